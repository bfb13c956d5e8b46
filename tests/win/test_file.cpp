#include "win/file.h"
#include "win/debug.h"
#include "win/path.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <thread>
#include <vector>

#include "temp_dir.h"
#include "test_support/at_once.h"
#include "test_support/unprivileged.h"
#include "test_support/write_limit.h"

namespace {

class FileTest : public ::testing::Test {
 protected:
  void SetUp() override { win::SetDriveRoot('C', dir.path()); }

  // Reads a whole stream with fread in pieces of the given size.
  static std::string ReadAll(FILE* f, size_t piece) {
    std::string out;
    std::string buf(piece, '\0');
    size_t n;
    while ((n = fread(buf.data(), 1, piece, f)) > 0) out.append(buf.data(), n);
    return out;
  }

  std::string ReadText(const char* windows_path, size_t piece, size_t stream_buffer = 0) {
    FILE* f = win::OpenFile(windows_path, "r");
    EXPECT_NE(f, nullptr);
    if (!f) return {};
    if (stream_buffer) setvbuf(f, nullptr, _IOFBF, stream_buffer);
    std::string s = ReadAll(f, piece);
    fclose(f);
    return s;
  }

  wintest::TempDir dir;
};

TEST_F(FileTest, TextModeWritesCrLf) {
  FILE* f = win::OpenFile("c:\\out.txt", "w");
  ASSERT_NE(f, nullptr);
  fprintf(f, "a\nb\n");
  fclose(f);
  EXPECT_EQ(wintest::ReadFile(dir / "out.txt"), "a\r\nb\r\n");

  FILE* r = win::OpenFile("c:\\out.txt", "rt");
  ASSERT_NE(r, nullptr);
  char line[16];
  ASSERT_NE(fgets(line, sizeof line, r), nullptr);
  EXPECT_STREQ(line, "a\n");
  EXPECT_EQ(ftell(r), 3);  // positions are those on disk
  ASSERT_NE(fgets(line, sizeof line, r), nullptr);
  EXPECT_STREQ(line, "b\n");
  EXPECT_EQ(fgets(line, sizeof line, r), nullptr);
  fclose(r);

  // An explicit CR LF is written as Windows does: CR CR LF.
  f = win::OpenFile("c:\\out.txt", "w");
  fputs("x\r\n", f);
  fclose(f);
  EXPECT_EQ(wintest::ReadFile(dir / "out.txt"), "x\r\r\n");

  // Append in text mode.
  f = win::OpenFile("c:\\out.txt", "a");
  fputs("y\n", f);
  fclose(f);
  EXPECT_EQ(wintest::ReadFile(dir / "out.txt"), "x\r\r\ny\r\n");
}

TEST_F(FileTest, TextModeReadsAsWindowsDoes) {
  struct Case {
    std::string disk, text;
  };
  const Case cases[] = {
      {"a\r\nb\r\n", "a\nb\n"},
      {"a\rb", "a\rb"},      // lone CR is data
      {"a\r", "a\r"},        // CR at the end of the file
      {"a\r\r\n", "a\r\n"},  // CR before CR LF
      {"\n\n", "\n\n"},      // bare LF stays
      {std::string("a\x1A"
                   "b\r\nc",
                   6),
       std::string("a\x1A"
                   "b\nc",
                   5)},  // 0x1A is data
  };
  for (const auto& c : cases) {
    wintest::WriteFile(dir / "in.txt", c.disk);
    for (size_t piece : {1u, 2u, 3u, 64u}) EXPECT_EQ(ReadText("c:\\in.txt", piece, 2), c.text) << "piece " << piece;
  }
}

TEST_F(FileTest, CrLfAcrossBufferBoundaries) {
  // A CR LF pair split at every position of the stream buffer and of the file's own buffer.
  for (size_t at : {1u, 2u, 3u, 4095u, 4096u, 4097u, 8191u}) {
    std::string disk(at, 'x');
    disk += "\r\ny\r";
    wintest::WriteFile(dir / "b.txt", disk);
    std::string want(at, 'x');
    want += "\ny\r";
    EXPECT_EQ(ReadText("c:\\b.txt", 7, 3), want) << at;
    EXPECT_EQ(ReadText("c:\\b.txt", 4096), want) << at;
  }
}

TEST_F(FileTest, RecordImageSurvivesTextMode) {
  std::string image;
  for (int i = 0; i < 256; ++i) image.push_back(static_cast<char>(i));
  FILE* f = win::OpenFile("c:\\rec.dat", "w");
  ASSERT_EQ(fwrite(image.data(), 1, image.size(), f), image.size());
  fclose(f);
  // One 0x0A byte gains its CR on disk.
  std::string disk = wintest::ReadFile(dir / "rec.dat");
  EXPECT_EQ(disk.size(), 257u);
  EXPECT_EQ(disk.substr(9, 3), "\x09\r\n");

  f = win::OpenFile("c:\\rec.dat", "r");
  std::string back(256, '\0');
  EXPECT_EQ(fread(back.data(), 1, back.size(), f), 256u);
  EXPECT_EQ(fgetc(f), EOF);
  EXPECT_EQ(back, image);
  // Seeking uses positions on disk.
  EXPECT_EQ(fseek(f, 0, SEEK_END), 0);
  EXPECT_EQ(ftell(f), 257);
  EXPECT_EQ(fseek(f, 0, SEEK_SET), 0);
  EXPECT_EQ(fgetc(f), 0);
  fclose(f);
}

TEST_F(FileTest, BinaryModeIsUntouched) {
  FILE* f = win::OpenFile("c:\\bin.dat", "wb");
  fputs("a\nb\r\n", f);
  fclose(f);
  EXPECT_EQ(wintest::ReadFile(dir / "bin.dat"), "a\nb\r\n");
  f = win::OpenFile("c:\\bin.dat", "rb");
  EXPECT_EQ(ReadAll(f, 16), "a\nb\r\n");
  fclose(f);
}

// Every way a file is replaced: an OpenFile stream ("w", "wb", "w+") and ReplaceFileWith.
struct Replacing {
  const char* name;
  std::function<bool(const std::string& text)> write;
};

std::vector<Replacing> Replacings(const std::string& folder) {
  auto stream = [folder](const char* mode) {
    return [folder, mode](const std::string& text) {
      FILE* f = win::OpenFile("c:\\model.drw", mode);
      if (!f) return false;
      bool wrote = fwrite(text.data(), 1, text.size(), f) == text.size();
      return fclose(f) == 0 && wrote;
    };
  };
  return {{"w", stream("w")},
          {"wb", stream("wb")},
          {"w+b", stream("w+b")},
          {"ReplaceFileWith", [folder](const std::string& text) {
             return win::ReplaceFileWith(folder + "/model.drw", [&](const std::string& temporary) {
               std::ofstream out(temporary, std::ios::binary);
               out << text;
               out.close();
               return static_cast<bool>(out);
             });
           }}};
}

TEST_F(FileTest, FailedReplacementLeavesTheOldFileByteIdentical) {
  const std::string old_text = "{\"format\":\"host-model\"}";
  for (const Replacing& r : Replacings(dir.path())) {
    SCOPED_TRACE(r.name);
    wintest::WriteFile(dir / "model.drw", old_text);
    std::filesystem::permissions(dir / "model.drw", std::filesystem::perms::owner_read |
                                                        std::filesystem::perms::owner_write |
                                                        std::filesystem::perms::group_read);
    {
      test_support::WriteLimit full(4096);  // as a disk with 4 KiB free
      EXPECT_FALSE(r.write(std::string(64 * 1024, 'x')));
    }
    EXPECT_EQ(wintest::ReadFile(dir / "model.drw"), old_text);
    // Nothing is left beside it, and a whole write replaces it with its permissions.
    EXPECT_TRUE(r.write("new"));
    EXPECT_EQ(wintest::ReadFile(dir / "model.drw"), "new");
    EXPECT_EQ(
        std::filesystem::status(dir / "model.drw").permissions() & std::filesystem::perms::all,
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write | std::filesystem::perms::group_read);
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"model.drw"});
  }
}

// A file of another user keeps its owner and group, and its permissions, whichever way it is
// replaced (the owner only where this process may set it: as root).
TEST_F(FileTest, ReplacementKeepsOwnerGroupAndPermissions) {
  const bool root = geteuid() == 0;
  for (const Replacing& r : Replacings(dir.path())) {
    SCOPED_TRACE(r.name);
    const std::string path = dir / "model.drw";
    wintest::WriteFile(path, "old");
    if (root) {
      ASSERT_EQ(chown(path.c_str(), 4321, 4322), 0);
    }
    ASSERT_EQ(chmod(path.c_str(), 02640), 0);
    struct stat before, after;
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    ASSERT_TRUE(r.write("new"));
    EXPECT_EQ(wintest::ReadFile(path), "new");
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino);  // replaced, not written in place
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(after.st_mode & 07777, 02640u);
  }
}

std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Names of every length a folder holds (at most 255 bytes), in one, two, three and four bytes a
// character.
std::vector<std::string> LegalNames() {
  auto repeat = [](const std::string& unit, size_t times) {
    std::string s;
    for (size_t i = 0; i < times; ++i) s += unit;
    return s;
  };
  return {"model.drw",
          std::string(215, 'd'),
          std::string(216, 'd'),
          std::string(246, 'd') + ".drw",
          std::string(255, 'd'),
          repeat(u8"图", 85),         // 255 bytes of three-byte characters
          repeat(u8"é", 127) + "x",   // two-byte characters, the cut falls inside one
          repeat(u8"😀", 63) + "xyz",  // four-byte characters
          repeat(u8"图", 70) + std::string(45, 'a')};
}

// stem is the start of name, cut before a character, then "~" and 16 hex digits.
void ExpectCutFrom(const std::string& stem, const std::string& name) {
  ASSERT_GT(stem.size(), 17u);
  const std::string start = stem.substr(0, stem.size() - 17);
  EXPECT_EQ(stem[start.size()], '~');
  EXPECT_EQ(name.compare(0, start.size(), start), 0);
  EXPECT_NE(static_cast<unsigned char>(name[start.size()]) & 0xC0, 0x80);
}

// A temporary's name fits the folder for every legal target name, keeps a short name whole, cuts
// a long one only between characters, and tells two long names that share their start apart.
TEST(TemporaryName, FitsEveryLegalNameAndTellsItsTarget) {
  const std::string machine = win::ThisMachine();
  ASSERT_EQ(machine.size(), 16u);
  std::vector<std::string> seen;
  for (long name_max : {255L, 143L}) {
    for (const std::string& name : LegalNames()) {
      if (static_cast<long>(name.size()) > name_max) continue;
      SCOPED_TRACE(std::to_string(name_max) + ": " + name);
      // The longest process id Linux gives (2^22) and the last count.
      const std::string temporary = win::TemporaryName(name, machine, 4194304, 4294967295u, name_max);
      EXPECT_LE(static_cast<long>(temporary.size()), name_max);
      const std::string tail = "." + machine + ".4194304.4294967295";
      ASSERT_EQ(temporary.compare(temporary.size() - tail.size(), tail.size(), tail), 0);
      const std::string stem = temporary.substr(1, temporary.size() - 1 - tail.size());
      if (static_cast<long>(name.size()) <= name_max - 40) {
        EXPECT_EQ(stem, name);
        continue;
      }
      ExpectCutFrom(stem, name);
      seen.push_back(temporary);
    }
  }
  // Long names that differ only at their end.
  const std::string a = std::string(240, 'd') + ".a.drw", b = std::string(240, 'd') + ".b.drw";
  EXPECT_NE(win::TemporaryName(a, machine, 1, 0), win::TemporaryName(b, machine, 1, 0));
}

// A process id that no process here has (below the system's largest), 0 when none is found.
pid_t DeadPid() {
  long pid_max = 32768;
  if (FILE* f = fopen("/proc/sys/kernel/pid_max", "r")) {
    if (fscanf(f, "%ld", &pid_max) != 1) pid_max = 32768;
    fclose(f);
  }
  for (pid_t pid = static_cast<pid_t>(pid_max - 1); pid > 1000; --pid)
    if (kill(pid, 0) != 0 && errno == ESRCH) return pid;
  return 0;
}

// A save killed before its rename leaves its temporary file; the next replacement of that file
// removes it, for every legal name. Nothing else is removed: a hidden file of the user's that
// only has the form of a temporary, one of another machine or namespace, one whose writer runs,
// one of another file.
TEST_F(FileTest, StaleTemporaryOfAKilledSaveIsRemovedAtTheNextReplacement) {
  const std::string machine = win::ThisMachine();
  const std::string other_machine = machine == "0123456789abcdef" ? "fedcba9876543210" : "0123456789abcdef";
  const pid_t dead = DeadPid();
  ASSERT_NE(dead, 0);
  for (const std::string& name : LegalNames()) {
    SCOPED_TRACE(name);
    std::filesystem::remove_all(dir.path());
    std::filesystem::create_directories(dir.path());
    const std::string path = dir / name;
    wintest::WriteFile(path, "old");
    const pid_t killed = fork();
    ASSERT_GE(killed, 0);
    if (killed == 0) {
      win::FileReplacement save(path);
      if (save.ok()) (void)!write(save.ReleaseDescriptor(), "half", 4);
      raise(SIGKILL);
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(killed, &status, 0), killed);
    ASSERT_TRUE(WIFSIGNALED(status));
    const std::vector<std::string> left = Names(dir.path());
    ASSERT_EQ(left.size(), 2u);
    const std::string killed_save = left[0] == name ? left[1] : left[0];
    EXPECT_NE(killed_save.find("." + machine + "." + std::to_string(killed) + "."), std::string::npos);
    EXPECT_EQ(wintest::ReadFile(dir / name), "old");

    std::vector<std::string> kept = {win::TemporaryName(name, other_machine, dead, 0),
                                     win::TemporaryName(name, machine, 1, 7),  // pid 1 always runs
                                     win::TemporaryName("other.drw", machine, killed, 0)};
    const std::string users = "." + name + "." + std::to_string(dead) + ".1";
    if (users.size() <= 255) kept.push_back(users);
    for (const std::string& k : kept) wintest::WriteFile(dir / k, "x");
    ASSERT_TRUE(win::ReplaceFileWith(path, [](const std::string& temporary) {
      wintest::WriteFile(temporary, "new");
      return true;
    })) << std::strerror(errno);
    EXPECT_EQ(wintest::ReadFile(path), "new");
    std::vector<std::string> expected = kept;
    expected.push_back(name);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(dir.path()), expected);
  }
}

// A writer in a process-id namespace of its own (a container sharing the folder, or another
// machine on a share), whose process id runs nowhere here: a writer here leaves its temporary
// file alone, and both saves succeed, the later one standing. Two real processes.
TEST_F(FileTest, AWriterInAnotherProcessIdNamespaceKeepsItsTemporary) {
  const std::string target = dir / "settings.xml", go = dir / "go";
  wintest::WriteFile(target, "old");
  const pid_t pid_there = DeadPid();
  ASSERT_GT(pid_there, 1);
  // The writer gets pid_there in its namespace: the shell there is 1, the namespace's last pid
  // is set to the one before.
  const std::string command = "echo " + std::to_string(pid_there - 1) + " > /proc/sys/kernel/ns_last_pid && " +
                              FILE_WRITER_PATH + " '" + target + "' from-the-container '" + go + "' > '" + dir.path() +
                              "/there.out'; exit $?";
  const pid_t container = fork();
  ASSERT_GE(container, 0);
  if (container == 0) {
    execlp("unshare", "unshare", "--pid", "--fork", "--mount-proc", "sh", "-c", command.c_str(), nullptr);
    _exit(127);
  }
  const std::string prefix = ".settings.xml.";
  std::string theirs;
  for (int i = 0; i < 500 && theirs.empty(); ++i) {
    for (const std::string& n : Names(dir.path()))
      if (n.rfind(prefix, 0) == 0) theirs = n;
    if (theirs.empty()) usleep(10000);
  }
  ASSERT_FALSE(theirs.empty()) << "the writer in its own namespace did not start (unshare needs root)";
  EXPECT_NE(theirs.find("." + std::to_string(pid_there) + "."), std::string::npos) << theirs;
  EXPECT_EQ(theirs.find("." + win::ThisMachine() + "."), std::string::npos) << theirs;

  FILE* f = win::OpenFile(target.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  fputs("from-here", f);
  ASSERT_EQ(fclose(f), 0);
  EXPECT_EQ(wintest::ReadFile(target), "from-here");
  EXPECT_TRUE(std::filesystem::exists(dir / theirs));

  wintest::WriteFile(go, "");
  int status = 0;
  ASSERT_EQ(waitpid(container, &status, 0), container);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << wintest::ReadFile(dir / "there.out");
  EXPECT_EQ(wintest::ReadFile(dir / "there.out"), "closed\n");
  EXPECT_EQ(wintest::ReadFile(target), "from-the-container");
  EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"go", "settings.xml", "there.out"}));
}

// A program of the runtime under a file-size limit, started with the signal such a write raises
// at its default (it would end the program): the write fails with EFBIG, the old file stays and
// no temporary file is left.
TEST_F(FileTest, AWritePastTheFileSizeLimitFailsAndTheProgramGoesOn) {
  const std::string target = dir / "big.drw";
  wintest::WriteFile(target, "old");
  const std::string command = "ulimit -f 1; exec env --default-signal=XFSZ " + std::string(FILE_WRITER_PATH) + " '" +
                              target + "' " + std::string(4096, 'x');
  FILE* p = popen(command.c_str(), "r");
  ASSERT_NE(p, nullptr);
  char out[256] = {};
  const size_t n = fread(out, 1, sizeof out - 1, p);
  const int status = pclose(p);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal";
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(std::string(out, n), std::string("close failed: ") + std::strerror(EFBIG) + "\n");
  EXPECT_EQ(wintest::ReadFile(target), "old");
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"big.drw"});
}

// A link is written through: the file it names is replaced and the link stays. A link to a name
// where nothing is (a share not mounted) is not replaced by a file: the write fails there.
TEST_F(FileTest, LinksAreWrittenThroughAndStay) {
  std::filesystem::create_directories(dir / "share");
  wintest::WriteFile(dir / "share/there.xml", "old");
  struct Case {
    const char* link;
    std::string target;
    bool written;
  } const cases[] = {
      {"to_file.xml", dir / "share/there.xml", true},
      {"to_nothing.xml", dir / "share/new.xml", true},  // made through the link
      {"relative.xml", "share/there.xml", true},
      {"unmounted.xml", dir / "not_mounted/km.xml", false},
      {"loop_a.xml", "loop_b.xml", false},
  };
  std::filesystem::create_symlink("loop_a.xml", dir / "loop_b.xml");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    std::filesystem::create_symlink(c.target, dir / c.link);
    EXPECT_TRUE(win::IsSymbolicLink(("c:\\" + std::string(c.link)).c_str()));
    const size_t failed_before = win::FailedWriteCount();
    FILE* f = win::OpenFile(("c:\\" + std::string(c.link)).c_str(), "wb");
    EXPECT_EQ(f != nullptr, c.written);
    if (f) {
      fputs("new", f);
      EXPECT_EQ(fclose(f), 0);
      EXPECT_EQ(wintest::ReadFile(dir / c.link), "new");
    }
    EXPECT_EQ(win::FailedWriteCount() - failed_before, c.written ? 0u : 1u);
    EXPECT_TRUE(std::filesystem::is_symlink(dir / c.link));
    EXPECT_EQ(std::filesystem::read_symlink(dir / c.link), c.target);
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "not_mounted"));
  EXPECT_FALSE(win::IsSymbolicLink("c:\\share\\there.xml"));
  EXPECT_FALSE(win::IsSymbolicLink("c:\\missing.xml"));
}

// A file set aside never takes a name that is there, a link to nothing included. Eight processes
// moving their own files to one name at once: one takes it, the others keep their files.
TEST_F(FileTest, MovesAndNewFilesNeverReplaceAName) {
  wintest::WriteFile(dir / "a.xml", "a");
  wintest::WriteFile(dir / "a.xml.bak", "earlier copy");
  std::filesystem::create_symlink(dir / "nothing", dir / "a.xml.bak2");
  for (const char* taken : {"c:\\a.xml.bak", "c:\\a.xml.bak2"}) {
    SCOPED_TRACE(taken);
    errno = 0;
    EXPECT_FALSE(win::MoveFileNoReplace("c:\\a.xml", taken));
    EXPECT_EQ(errno, EEXIST);
    errno = 0;
    EXPECT_FALSE(win::WriteNewFile(taken, "new"));
    EXPECT_EQ(errno, EEXIST);
  }
  EXPECT_EQ(wintest::ReadFile(dir / "a.xml.bak"), "earlier copy");
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "a.xml.bak2"));
  EXPECT_TRUE(win::MoveFileNoReplace("c:\\a.xml", "c:\\a.xml.bak3"));
  EXPECT_EQ(wintest::ReadFile(dir / "a.xml.bak3"), "a");
  EXPECT_FALSE(std::filesystem::exists(dir / "a.xml"));
  EXPECT_TRUE(win::WriteNewFile("c:\\a.xml.bak4", "copy"));
  EXPECT_EQ(wintest::ReadFile(dir / "a.xml.bak4"), "copy");
  EXPECT_FALSE(win::MoveFileNoReplace("c:\\gone.xml", "c:\\gone.xml.bak"));
  EXPECT_EQ(errno, ENOENT);

  for (int i = 0; i < 8; ++i) wintest::WriteFile(dir / ("s" + std::to_string(i)), std::to_string(i));
  const std::vector<int> statuses = test_support::RunAtOnce(8, [](int i) {
    const std::string from = "c:\\s" + std::to_string(i);
    return win::MoveFileNoReplace(from.c_str(), "c:\\s.bak") ? 0 : errno == EEXIST ? 1 : 2;
  });
  EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 0), 1);
  EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 1), 7);
  int left = 0;
  for (int i = 0; i < 8; ++i) left += std::filesystem::exists(dir / ("s" + std::to_string(i)));
  EXPECT_EQ(left, 7);
}

// One holder at a time, among the processes of any number that read, change and write one file
// under its lock: every change stays. The lock file stays beside the file (a link's: beside the
// file it leads to); a lock that cannot be had says why.
TEST_F(FileTest, ALockIsHeldByOneAtATimeAndItsFileStays) {
  {
    const win::FileLock first("c:\\n.txt");
    ASSERT_TRUE(first.held());
    EXPECT_EQ(first.path(), dir / ".n.txt.lock");
    // Another open of the lock file, as another process's, waits and gives up.
    const win::FileLock second("c:\\n.txt", 20);
    EXPECT_FALSE(second.held());
    EXPECT_EQ(second.error(), ETIMEDOUT);
  }
  EXPECT_TRUE(win::FileLock("c:\\n.txt", 0).held());
  EXPECT_TRUE(std::filesystem::exists(dir / ".n.txt.lock"));

  std::filesystem::create_directory(dir / "real");
  std::filesystem::create_symlink(dir / "real/t.txt", dir / "link.txt");
  EXPECT_EQ(win::FileLock("c:\\link.txt").path(), dir / "real/.t.txt.lock");
  // A name as long as a name may be: the lock file's is cut as a temporary's is.
  const std::string longest(255, 'x');
  const win::FileLock cut(("c:\\" + longest).c_str());
  EXPECT_TRUE(cut.held());
  EXPECT_LE(std::filesystem::path(cut.path()).filename().string().size(), 255u);
  // A link or a folder where the lock file goes is not one.
  std::filesystem::create_directory(dir / ".d.txt.lock");
  std::filesystem::create_symlink(dir / "elsewhere", dir / ".l.txt.lock");
  const win::FileLock folder("c:\\d.txt"), link("c:\\l.txt"), nowhere("c:\\no\\x.txt");
  EXPECT_FALSE(folder.held());
  EXPECT_EQ(folder.error(), EISDIR);
  EXPECT_FALSE(link.held());
  EXPECT_EQ(link.error(), ELOOP);
  EXPECT_FALSE(std::filesystem::exists(dir / "elsewhere"));
  EXPECT_FALSE(nowhere.held());
  EXPECT_EQ(nowhere.error(), ENOENT);

  // Read, a pause, write: without the lock most increments would be lost.
  constexpr int kProcesses = 8, kRounds = 20;
  wintest::WriteFile(dir / "count.txt", "0");
  const std::vector<int> statuses = test_support::RunAtOnce(kProcesses, [](int) {
    for (int round = 0; round < kRounds; ++round) {
      const win::FileLock lock("c:\\count.txt");
      if (!lock.held()) return 1;
      std::string text;
      if (!win::ReadWholeFile("c:\\count.txt", false, &text)) return 2;
      sched_yield();
      if (!win::ReplaceFileWithBytes("c:\\count.txt", std::to_string(std::stoi(text) + 1), false)) return 3;
    }
    return 0;
  });
  EXPECT_EQ(statuses, std::vector<int>(kProcesses, 0));
  EXPECT_EQ(wintest::ReadFile(dir / "count.txt"), std::to_string(kProcesses * kRounds));
}

// Only a regular file is a lock file: whatever else another user left at its place is refused at
// once, without being opened (a FIFO's open waits for a writer that may never come), and the
// reason names the lock file and says what is there. It stays as it was.
TEST_F(FileTest, OnlyARegularFileIsALockFile) {
  wintest::WriteFile(dir / "real.lock", "");
  struct Case {
    const char* what;
    std::function<int(const std::string& at)> plant;
    int error;
    const char* is;
  } const cases[] = {
      {"a FIFO", [](const std::string& at) { return mkfifo(at.c_str(), 0644); }, EINVAL, "a FIFO"},
      {"a folder", [](const std::string& at) { return mkdir(at.c_str(), 0755); }, EISDIR, "a folder"},
      {"a link to a lock file", [&](const std::string& at) { return symlink((dir / "real.lock").c_str(), at.c_str()); },
       ELOOP, "a symbolic link"},
      {"a link to nothing", [&](const std::string& at) { return symlink((dir / "nowhere").c_str(), at.c_str()); },
       ELOOP, "a symbolic link"},
      {"a socket", [](const std::string& at) { return mknod(at.c_str(), S_IFSOCK | 0644, 0); }, EINVAL, "a socket"},
  };
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = "f" + std::to_string(n++) + ".txt", at = dir / ("." + name + ".lock");
    ASSERT_EQ(c.plant(at), 0) << std::strerror(errno);
    struct stat before;
    ASSERT_EQ(lstat(at.c_str(), &before), 0);
    const std::string windows = "c:\\" + name;
    // As another user too: the FIFO is root's, so its read-write open is refused to that user.
    const std::string other = test_support::RunUnprivileged([&] {
      const win::FileLock lock(windows.c_str());
      return lock.held() ? std::string("held") : std::to_string(lock.error()) + " " + lock.reason();
    });
    EXPECT_EQ(other, std::to_string(c.error) + " " + at + " is " + c.is + ", not a lock file");
    const win::FileLock lock(windows.c_str());
    EXPECT_FALSE(lock.held());
    EXPECT_EQ(lock.error(), c.error);
    EXPECT_EQ(lock.reason(), at + " is " + c.is + ", not a lock file");
    struct stat after;
    ASSERT_EQ(lstat(at.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_ino, before.st_ino);
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "nowhere"));
  EXPECT_EQ(wintest::ReadFile(dir / "real.lock"), "");
}

// A lock file is made so that every user who may write its file may lock it, whatever the umask of
// the session that made it; one its owner's earlier session left narrower is widened at the
// owner's next lock. A lock file another user may not open is told with its name.
TEST_F(FileTest, EveryUserMayLockALockFileWhateverTheUmask) {
  ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
  const mode_t umask_was = umask(077);
  const bool made = win::FileLock("c:\\u.txt").held();
  umask(umask_was);
  ASSERT_TRUE(made);
  struct stat st;
  ASSERT_EQ(stat((dir / ".u.txt.lock").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0666u);
  // Another user's session locks it, also over a share where a lock needs a file open for writing.
  EXPECT_EQ(test_support::RunUnprivileged([] {
              const win::FileLock lock("c:\\u.txt");
              return lock.held() ? "held" : lock.reason();
            }),
            "held");
  // Left narrower by an earlier session of this user: widened when this user next locks it.
  wintest::WriteFile(dir / ".w.txt.lock", "");
  ASSERT_EQ(chmod((dir / ".w.txt.lock").c_str(), 0600), 0);
  EXPECT_TRUE(win::FileLock("c:\\w.txt").held());
  ASSERT_EQ(stat((dir / ".w.txt.lock").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0666u);
  if (geteuid() != 0) return;  // the rest needs a second user
  // Another user's, narrower: not widened by this one, and told by name.
  wintest::WriteFile(dir / ".o.txt.lock", "");
  ASSERT_EQ(chmod((dir / ".o.txt.lock").c_str(), 0600), 0);
  EXPECT_EQ(test_support::RunUnprivileged([] {
              const win::FileLock lock("c:\\o.txt");
              return lock.held() ? "held" : lock.reason();
            }),
            dir / ".o.txt.lock: Permission denied");
  ASSERT_EQ(stat((dir / ".o.txt.lock").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
}

int g_pauses = 0;

// The wait is measured by the clock: a waiter held up at each pause (a loaded machine) gives up
// once the wait has passed, not after as many pauses as an unhindered wait would make; and never
// before the wait has passed. A test may set every lock's wait.
TEST_F(FileTest, ALockIsWaitedForByTheClock) {
  const win::FileLock holder("c:\\t.txt");
  ASSERT_TRUE(holder.held());
  g_pauses = 0;
  win::test::SetFileStepHook([](win::test::FileStep step) {
    if (step != win::test::FileStep::kWaiting) return;
    ++g_pauses;
    const timespec stall{0, 60 * 1000000L};
    nanosleep(&stall, nullptr);
  });
  const auto start = std::chrono::steady_clock::now();
  const win::FileLock waiter("c:\\t.txt", 50);
  const auto waited = std::chrono::steady_clock::now() - start;
  win::test::SetFileStepHook(nullptr);
  EXPECT_FALSE(waiter.held());
  EXPECT_EQ(waiter.error(), ETIMEDOUT);
  EXPECT_EQ(waiter.wait_ms(), 50);
  EXPECT_EQ(waiter.reason(), dir / ".t.txt.lock is still locked by another writer after 0.05 s");
  EXPECT_EQ(g_pauses, 1);
  EXPECT_GE(waited, std::chrono::milliseconds(50));
  // The production wait, and one set for every lock.
  EXPECT_EQ(win::FileLock::kWaitMs, 10000);
  win::test::SetLockWait(0);
  const win::FileLock quick("c:\\t.txt");
  win::test::SetLockWait(-1);
  EXPECT_FALSE(quick.held());
  EXPECT_EQ(quick.wait_ms(), 0);
  EXPECT_EQ(quick.reason(), dir / ".t.txt.lock is still locked by another writer after 0 s");
  EXPECT_EQ(g_pauses, 1);
}

// A file kept beside another never replaces a name: it takes the first free of "<name>.unsaved",
// "<name>.unsaved2" ..., also among processes keeping at one moment, each whole; beside a link, in
// the link's folder. A folder that refuses new files keeps nothing, a failed write.
TEST_F(FileTest, KeptFilesNeverReplaceAName) {
  wintest::WriteFile(dir / "k.xml", "file");
  wintest::WriteFile(dir / "k.xml.unsaved", "earlier");
  std::filesystem::create_symlink(dir / "nowhere", dir / "k.xml.unsaved2");
  std::string kept;
  ASSERT_TRUE(win::KeepBeside("c:\\k.xml", "a\nb", true, &kept));
  EXPECT_EQ(kept, "k.xml.unsaved3");
  EXPECT_EQ(wintest::ReadFile(dir / "k.xml.unsaved3"), "a\r\nb");
  EXPECT_EQ(wintest::ReadFile(dir / "k.xml"), "file");
  EXPECT_EQ(wintest::ReadFile(dir / "k.xml.unsaved"), "earlier");
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "k.xml.unsaved2"));
  EXPECT_FALSE(std::filesystem::exists(dir / "nowhere"));

  std::filesystem::create_directory(dir / "share");
  std::filesystem::create_symlink(dir / "share/l.xml", dir / "l.xml");
  ASSERT_TRUE(win::KeepBeside("c:\\l.xml", "x\n", false, &kept));
  EXPECT_EQ(wintest::ReadFile(dir / "l.xml.unsaved"), "x\n");
  EXPECT_TRUE(std::filesystem::is_empty(dir / "share"));

  constexpr int kProcesses = 8;
  const std::vector<int> statuses = test_support::RunAtOnce(kProcesses, [](int i) {
    std::string name;
    if (!win::KeepBeside("c:\\m.xml", std::string(4096, static_cast<char>('a' + i)), false, &name)) return 1;
    return name == win::KeptName("m.xml", 1) ? 0 : name.size() == 14 ? name.back() - '0' : 99;
  });
  std::set<int> numbers(statuses.begin(), statuses.end());
  EXPECT_EQ(numbers, (std::set<int>{0, 2, 3, 4, 5, 6, 7, 8}));
  std::set<char> contents;
  for (int i = 1; i <= kProcesses; ++i) {
    const std::string bytes = wintest::ReadFile(dir / win::KeptName("m.xml", i));
    ASSERT_EQ(bytes.size(), 4096u) << i;
    EXPECT_EQ(bytes, std::string(4096, bytes[0])) << i;
    contents.insert(bytes[0]);
  }
  EXPECT_EQ(contents.size(), static_cast<std::size_t>(kProcesses));

  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  if (geteuid() == 0) {
    ASSERT_EQ(chown(dir.path().c_str(), test_support::kUnprivilegedId, -1), 0);
  }
  ASSERT_EQ(chmod(dir.path().c_str(), 0555), 0);
  const std::string refused = test_support::RunUnprivileged([] {
    const std::size_t failed = win::FailedWriteCount();
    std::string name;
    const bool ok = win::KeepBeside("c:\\k.xml", "y", false, &name);
    const int err = errno;
    return std::string(ok ? "kept " + name : std::strerror(err)) + " " +
           std::to_string(win::FailedWriteCount() - failed);
  });
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  EXPECT_EQ(refused, "Permission denied 1");
}

// The name of a kept file fits the folder for every legal name, keeps a short name whole and cuts a
// long one between characters, telling two long names that share their start apart.
TEST(KeptName, FitsEveryLegalNameAndTellsItsFile) {
  EXPECT_EQ(win::KeptName("user_save.dat", 1), "user_save.dat.unsaved");
  EXPECT_EQ(win::KeptName("user_save.dat", 2), "user_save.dat.unsaved2");
  EXPECT_EQ(win::KeptName(u8"图.usf", 10), u8"图.usf.unsaved10");
  for (long name_max : {255L, 143L}) {
    for (const std::string& name : LegalNames()) {
      if (static_cast<long>(name.size()) > name_max) continue;
      for (int n : {1, 9, 100000}) {
        SCOPED_TRACE(std::to_string(name_max) + " " + std::to_string(n) + ": " + name);
        const std::string kept = win::KeptName(name, n, name_max);
        const std::string ending = n == 1 ? ".unsaved" : ".unsaved" + std::to_string(n);
        EXPECT_LE(static_cast<long>(kept.size()), name_max);
        ASSERT_EQ(kept.compare(kept.size() - ending.size(), ending.size(), ending), 0);
        const std::string stem = kept.substr(0, kept.size() - ending.size());
        if (name.size() + ending.size() <= static_cast<std::size_t>(name_max)) {
          EXPECT_EQ(stem, name);
          continue;
        }
        ExpectCutFrom(stem, name);
      }
    }
  }
  const std::string a = std::string(250, 'd') + ".a", b = std::string(250, 'd') + ".b";
  EXPECT_NE(win::KeptName(a, 1), win::KeptName(b, 1));
}

// Every write that failed is logged, for a program to tell what its user lost; a write that
// succeeded, a replacement given up on purpose and a name found taken are not.
TEST_F(FileTest, FailedWritesAreLogged) {
  const size_t before = win::FailedWriteCount();
  wintest::WriteFile(dir / "taken.xml", "x");
  struct Case {
    const char* what;
    std::function<bool()> write;
    std::string failed;  // the path logged; empty: none
    int error;
    bool written;
  } const cases[] = {
      {"a whole write",
       [] {
         FILE* f = win::OpenFile("c:\\ok.xml", "w");
         return f && fclose(f) == 0;
       },
       "", 0, true},
      {"a missing folder", [] { return win::OpenFile("c:\\no\\x.xml", "w") != nullptr; }, dir / "no/x.xml", ENOENT,
       false},
      {"an append in a missing folder", [] { return win::OpenFile("c:\\no\\x.log", "a") != nullptr; }, dir / "no/x.log",
       ENOENT, false},
      {"a full disk",
       [] {
         FILE* f = win::OpenFile("c:\\big.xml", "wb");
         if (!f) return false;
         test_support::WriteLimit full(16);
         fputs(std::string(64 * 1024, 'x').c_str(), f);
         return fclose(f) == 0;
       },
       dir / "big.xml", EFBIG, false},
      {"a folder", [] { return win::OpenFile("c:\\", "w") != nullptr; }, dir.path() + "/", EISDIR, false},
      {"a replacement given up",
       [this] {
         return win::ReplaceFileWith(dir / "r.xml", [](const std::string&) {
           errno = ENOSPC;
           return false;
         });
       },
       dir / "r.xml", ENOSPC, false},
      {"a replacement given up before it is put in place",
       [this] {
         const bool made = win::ReplaceFileWithBytes("c:\\taken.xml", "z", false, [] { return false; });
         EXPECT_EQ(errno, ECANCELED);
         EXPECT_EQ(wintest::ReadFile(dir / "taken.xml"), "x");
         return made;
       },
       "", 0, false},
      {"a replacement in text mode",
       [this] {
         return win::ReplaceFileWithBytes("c:\\taken.xml", "a\nb\n", true) &&
                wintest::ReadFile(dir / "taken.xml") == "a\r\nb\r\n";
       },
       "", 0, true},
      {"a name taken", [] { return win::WriteNewFile("c:\\taken.xml", "y"); }, "", 0, false},
      {"a move to a missing folder", [] { return win::MoveFileNoReplace("c:\\taken.xml", "c:\\no\\taken.xml"); },
       dir / "no/taken.xml", ENOENT, false},
  };
  size_t count = before;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.write(), c.written);
    const std::vector<win::FailedWrite> logged = win::FailedWritesSince(count);
    if (c.failed.empty()) {
      EXPECT_TRUE(logged.empty());
      continue;
    }
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].path, c.failed);
    EXPECT_EQ(logged[0].error, c.error);
    count = win::FailedWriteCount();
  }
  // The log keeps the last ones; the count goes on.
  const size_t start = win::FailedWriteCount();
  for (size_t i = 0; i < win::kKeptFailedWrites + 10; ++i)
    EXPECT_EQ(win::OpenFile(("c:\\no\\" + std::to_string(i)).c_str(), "w"), nullptr);
  EXPECT_EQ(win::FailedWriteCount() - start, win::kKeptFailedWrites + 10);
  const std::vector<win::FailedWrite> kept = win::FailedWritesSince(start);
  ASSERT_EQ(kept.size(), win::kKeptFailedWrites);
  EXPECT_EQ(kept.back().path, dir / ("no/" + std::to_string(win::kKeptFailedWrites + 9)));
  EXPECT_TRUE(win::FailedWritesSince(win::FailedWriteCount()).empty());
}

// A write whose failure loses nothing fails as any other (false, errno) but is traced, not
// counted, while a scope lives on this thread; other threads and later writes are counted.
TEST_F(FileTest, WritesThatLoseNothingAreTracedNotCounted) {
  wintest::WriteFile(dir / "kept.xml", "x");
  struct Case {
    const char* what;
    std::function<bool()> write;
    std::string path;  // the one that failed
  } const cases[] = {
      {"a stream", [] { return win::OpenFile("c:\\no\\a.xml", "w") != nullptr; }, dir / "no/a.xml"},
      {"a replacement", [] { return win::ReplaceFileWithBytes("c:\\no\\b.xml", "b", true); }, dir / "no/b.xml"},
      {"a new file", [] { return win::WriteNewFile("c:\\no\\c.xml", "c"); }, dir / "no/c.xml"},
      {"a move", [] { return win::MoveFileNoReplace("c:\\kept.xml", "c:\\no\\kept.xml"); }, dir / "no/kept.xml"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    win::ClearDebugTraces();
    const size_t before = win::FailedWriteCount();
    {
      win::WritesThatLoseNothing outer;
      win::WritesThatLoseNothing inner;
      errno = 0;
      EXPECT_FALSE(c.write());
      EXPECT_EQ(errno, ENOENT);
    }
    EXPECT_EQ(win::FailedWriteCount(), before);
    const std::vector<std::string> traces = win::DebugTraces();
    EXPECT_NE(
        std::find(traces.begin(), traces.end(), "not written, nothing lost: " + c.path + ": No such file or directory"),
        traces.end());
    // Once the scope ended the same failure is counted.
    EXPECT_FALSE(c.write());
    EXPECT_EQ(win::FailedWriteCount(), before + 1);
  }
  EXPECT_EQ(wintest::ReadFile(dir / "kept.xml"), "x");
  // Another thread's failure is counted while this thread's scope lives.
  const size_t before = win::FailedWriteCount();
  win::WritesThatLoseNothing scope;
  std::thread([] { EXPECT_EQ(win::OpenFile("c:\\no\\d.xml", "w"), nullptr); }).join();
  EXPECT_EQ(win::FailedWriteCount(), before + 1);
}

// The whole file, in either mode, also from a file that reports no size; a file past the limit
// and a missing one fail with their error.
TEST_F(FileTest, WholeFileReads) {
  wintest::WriteFile(dir / "crlf.xml", "<a/>\r\n<b/>\r\n\x1a");
  wintest::WriteFile(dir / "empty.xml", "");
  std::string bytes;
  EXPECT_TRUE(win::ReadWholeFile("c:\\crlf.xml", false, &bytes));
  EXPECT_EQ(bytes, "<a/>\r\n<b/>\r\n\x1a");
  EXPECT_TRUE(win::ReadWholeFile("c:\\crlf.xml", true, &bytes));
  EXPECT_EQ(bytes, "<a/>\n<b/>\n\x1a");
  EXPECT_TRUE(win::ReadWholeFile("c:\\empty.xml", false, &bytes));
  EXPECT_EQ(bytes, "");
  EXPECT_TRUE(win::ReadWholeFile("/proc/self/status", false, &bytes));  // size 0 in its folder
  EXPECT_EQ(bytes.rfind("Name:", 0), 0u);
  EXPECT_GT(bytes.size(), 200u);
  bytes = "stale";
  EXPECT_FALSE(win::ReadWholeFile("c:\\missing.xml", false, &bytes));
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(bytes, "");

  const std::string text(100000, 'z');
  wintest::WriteFile(dir / "long.xml", text);
  for (size_t limit : {size_t{100000}, size_t{99999}, size_t{0}}) {
    SCOPED_TRACE(limit);
    std::string into;
    size_t size = 0;
    const bool read = win::ReadWholeFile(
        "c:\\long.xml", false, limit,
        [&into](size_t n) {
          into.resize(n);
          return &into[0];
        },
        &size);
    EXPECT_EQ(read, limit >= text.size());
    if (read) {
      EXPECT_EQ(into.substr(0, size), text);
    } else {
      EXPECT_EQ(errno, EFBIG);
    }
  }
}

// A save refused because the folder is read-only says which folder; the old file stays.
TEST_F(FileTest, ReadOnlyFolderRefusalNamesTheFolder) {
  const std::string folder = dir / "ro";
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  wintest::WriteFile(folder + "/model.drw", "old");
  for (const std::string& path : {dir.path(), folder, folder + "/model.drw"})
    ASSERT_EQ(chown(path.c_str(), geteuid() == 0 ? test_support::kUnprivilegedId : geteuid(), -1), 0);
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
  const std::string text = test_support::RunUnprivileged([&] {
    std::string out;
    FILE* f = win::OpenFile("c:\\ro\\model.drw", "wb");
    out += f ? "opened" : win::FileErrorText(folder + "/model.drw", errno);
    out += "|";
    out += win::ReplaceFileWith(folder + "/new.drw", [](const std::string&) { return true; })
               ? "replaced"
               : win::FileErrorText(folder + "/new.drw", errno);
    return out;
  });
  const std::string named = "Permission denied: the folder " + folder + " cannot be written";
  EXPECT_EQ(text, named + "|" + named);
  EXPECT_EQ(wintest::ReadFile(folder + "/model.drw"), "old");
  // Other failures keep the C library's message alone.
  EXPECT_EQ(win::FileErrorText(dir / "missing/x.drw", ENOENT), "No such file or directory");
  EXPECT_EQ(win::FileErrorText(dir / "model.drw", EACCES), "Permission denied");
  chmod(folder.c_str(), 0755);
}

TEST_F(FileTest, StreamsWritingOneFileAtOnceLeaveOneWholeFile) {
  FILE* first = win::OpenFile("c:\\same.drw", "wb");
  FILE* second = win::OpenFile("c:\\same.drw", "wb");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  fputs(std::string(10000, 'a').c_str(), first);
  fputs("b", second);
  ASSERT_EQ(fclose(second), 0);
  EXPECT_EQ(wintest::ReadFile(dir / "same.drw"), "b");
  ASSERT_EQ(fclose(first), 0);
  EXPECT_EQ(wintest::ReadFile(dir / "same.drw"), std::string(10000, 'a'));
}

TEST_F(FileTest, OpenFailures) {
  errno = 0;
  EXPECT_EQ(win::OpenFile("c:\\missing.txt", "r"), nullptr);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(win::OpenFile("c:\\x.txt", "q"), nullptr);
  EXPECT_EQ(errno, EINVAL);
  EXPECT_EQ(win::OpenFile(nullptr, "r"), nullptr);
  EXPECT_EQ(win::OpenFile("c:\\nofolder\\x.txt", "w"), nullptr);
}

TEST_F(FileTest, GbkNamesAndCaseVariants) {
  FILE* f = win::OpenFile("c:\\乗\\技术条件.xml", "w");
  EXPECT_EQ(f, nullptr);  // the folder does not exist yet
  ASSERT_TRUE(CreateDirectoryA("c:\\乗", nullptr));
  EXPECT_FALSE(CreateDirectoryA("c:\\乗", nullptr));
  f = win::OpenFile("c:\\乗\\技术条件.xml", "w");
  ASSERT_NE(f, nullptr);
  fputs("<r/>\n", f);
  fclose(f);
  EXPECT_EQ(wintest::ReadFile(dir / u8"乗/技术条件.xml"), "<r/>\r\n");

  wintest::WriteFile(dir / "iso/hole_h.ttl", "H7\r\n");
  f = win::OpenFile("c:\\ISO\\hole_H.ttl", "r");
  ASSERT_NE(f, nullptr);
  char line[8];
  EXPECT_STREQ(fgets(line, sizeof line, f), "H7\n");
  fclose(f);
  EXPECT_EQ(_access("c:\\iso\\HOLE_h.TTL", 0), 0);
}

TEST_F(FileTest, AccessAndDelete) {
  wintest::WriteFile(dir / "dravik.dll", "old");
  std::filesystem::create_directories(dir / "sub");
  EXPECT_EQ(_access("c:\\dravik.dll", 0), 0);
  EXPECT_EQ(_access("c:\\dravik.dll", 6), 0);
  EXPECT_EQ(_access("c:\\sub", 0), 0);
  EXPECT_EQ(_access("c:\\nothing", 0), -1);
  EXPECT_FALSE(DeleteFileA("c:\\sub"));  // a folder is not a file
  EXPECT_TRUE(DeleteFileA("c:\\Dravik.DLL"));
  EXPECT_EQ(_access("c:\\dravik.dll", 0), -1);
  EXPECT_FALSE(DeleteFileA("c:\\dravik.dll"));
}

TEST_F(FileTest, FolderListing) {
  wintest::WriteFile(dir / "u/b.usf", "12");
  wintest::WriteFile(dir / "u/b.usf.2", "");
  wintest::WriteFile(dir / "u/C.dxf", "");
  wintest::WriteFile(dir / "u/a_x", "");
  wintest::WriteFile(dir / u8"u/乗.usf", "");
  std::filesystem::create_directories(dir / "u/Sub");
  std::filesystem::create_directory_symlink(dir / "u/Sub", dir / "u/Sub_link");
  std::filesystem::create_symlink(dir / "u/b.usf", dir / "u/b_link.usf");

  std::vector<std::string> names;
  WIN32_FIND_DATAA data;
  HANDLE h = FindFirstFileA("c:\\u\\*.*", &data);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  do {
    names.push_back(data.cFileName);
    if (names.back() == "Sub") {
      EXPECT_TRUE(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    }
    if (names.back() == "b.usf") {
      EXPECT_FALSE(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
      EXPECT_EQ(data.nFileSizeLow, 2u);
    }
    // Links are what they point at, and reparse points.
    const bool link = names.back() == "Sub_link" || names.back() == "b_link.usf";
    EXPECT_EQ((data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0, link) << names.back();
    if (names.back() == "Sub_link") {
      EXPECT_TRUE(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    }
    if (names.back() == "b_link.usf") {
      EXPECT_EQ(data.nFileSizeLow, 2u);
    }
  } while (FindNextFileA(h, &data));
  EXPECT_TRUE(FindClose(h));
  // Case-insensitive name order; GBK names as GBK bytes.
  const std::vector<std::string> want = {".",          "..",    "a_x", "b.usf",    "b.usf.2",
                                         "b_link.usf", "C.dxf", "Sub", "Sub_link", "乗.usf"};
  EXPECT_EQ(names, want);

  names.clear();
  h = FindFirstFileA("c:\\U\\*.USF", &data);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  do {
    names.push_back(data.cFileName);
  } while (FindNextFileA(h, &data));
  FindClose(h);
  EXPECT_EQ(names, (std::vector<std::string>{"b.usf", "b_link.usf", "乗.usf"}));

  EXPECT_EQ(FindFirstFileA("c:\\missing\\*.*", &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(FindFirstFileA("c:\\u\\*.pdf", &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(win::ListDirectory("c:\\u").size(), 8u);
  EXPECT_TRUE(win::ListDirectory("c:\\missing").empty());
}

// Every way of writing one folder names the same identity; another folder, a file and nothing
// differ or fail.
TEST_F(FileTest, FileIdentityNamesTheFolderHoweverItIsWritten) {
  std::filesystem::create_directories(dir / "u/Sub");
  std::filesystem::create_directories(dir / "u/\\");  // a Linux name that a Windows path cannot hold
  std::filesystem::create_directory_symlink(dir / "u", dir / "u/Sub/up");
  wintest::WriteFile(dir / "u/a.usf", "");
  win::FileIdentity u, other;
  ASSERT_TRUE(win::GetFileIdentity("c:\\u", &u));
  for (const char* same : {"c:\\u\\", "c:\\U", "c:\\u\\\\", "c:\\u\\Sub\\..", "c:\\u\\Sub\\up"}) {
    ASSERT_TRUE(win::GetFileIdentity(same, &other)) << same;
    EXPECT_TRUE(other == u) << same;
  }
  for (const char* different : {"c:\\u\\Sub", "c:\\u\\a.usf", "c:\\"}) {
    ASSERT_TRUE(win::GetFileIdentity(different, &other)) << different;
    EXPECT_FALSE(other == u) << different;
  }
  EXPECT_FALSE(win::GetFileIdentity("c:\\nothing", &other));
  EXPECT_FALSE(win::GetFileIdentity(nullptr, &other));
}

TEST(Wildcard, Patterns) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } const cases[] = {
      {"*.*", "noext", true}, {"*", "x.y", true},   {"*.usf", "A.USF", true}, {"*.usf", "a.usf.2", false},
      {"a?c", "abc", true},   {"a?c", "ac", false}, {"*x*", "yxz", true},     {"*.dxf", "dxf", false},
  };
  for (const auto& c : cases) EXPECT_EQ(win::MatchWildcard(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

}  // namespace
