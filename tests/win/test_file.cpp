#include "win/file.h"
#include "win/path.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "temp_dir.h"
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

// A save killed before its rename leaves its temporary file; the next replacement of that file
// removes it, but never one whose writer still runs, nor one of another file.
TEST_F(FileTest, StaleTemporaryOfAKilledSaveIsRemovedAtTheNextReplacement) {
  wintest::WriteFile(dir / "model.drw", "old");
  const pid_t killed = fork();
  ASSERT_GE(killed, 0);
  if (killed == 0) {
    FILE* f = win::OpenFile("c:\\model.drw", "wb");
    if (f) fputs("half of a save", f), fflush(f);
    raise(SIGKILL);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(killed, &status, 0), killed);
  ASSERT_TRUE(WIFSIGNALED(status));
  const std::vector<std::string> left = Names(dir.path());
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[0].rfind(".model.drw." + std::to_string(killed) + ".", 0), 0u) << left[0];
  EXPECT_EQ(left[1], "model.drw");
  EXPECT_EQ(wintest::ReadFile(dir / "model.drw"), "old");

  // pid 1 always runs; an old-style name and one of another file are no temporary files of model.drw.
  const std::vector<std::string> kept = {".model.drw.1.7", ".model.drw.12345", ".other.drw." + std::to_string(killed) + ".0"};
  for (const std::string& name : kept) wintest::WriteFile(dir / name, "x");
  FILE* f = win::OpenFile("c:\\model.drw", "wb");
  ASSERT_NE(f, nullptr);
  fputs("new", f);
  ASSERT_EQ(fclose(f), 0);
  EXPECT_EQ(wintest::ReadFile(dir / "model.drw"), "new");
  std::vector<std::string> expected = kept;
  expected.push_back("model.drw");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Names(dir.path()), expected);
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
