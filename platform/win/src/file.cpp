#include "win/file.h"

#include "win/codepage.h"
#include "win/debug.h"
#include "win/path.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <csignal>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>

namespace win {
namespace {

// A cookie stream over a binary FILE: text mode does the CR LF translation, and a replacement
// ("w" modes) is put in place at the close when every write succeeded.
struct Stream {
  FILE* raw;
  bool text;
  std::unique_ptr<FileReplacement> replacement;
  bool failed = false;
};

void RecordFailedWrite(const std::string& linux_path, int err);

// A write past the file-size limit (RLIMIT_FSIZE) fails with EFBIG, as a write past a quota fails
// on Windows: the signal that would end the process instead is ignored by every program of the
// runtime (host-run, Folvir, the tests) from its start. The programs it starts get it back
// (win/process.h).
[[maybe_unused]] const bool kFileSizeSignalIgnored = [] { return std::signal(SIGXFSZ, SIG_IGN) != SIG_ERR; }();

ssize_t TextRead(FILE* raw, char* buf, size_t size) {
  size_t n = 0;
  while (n < size) {
    int c = getc(raw);
    if (c == EOF) break;
    if (c == '\r') {
      // Look at the next byte, also across the raw stream's buffer boundary.
      int next = getc(raw);
      if (next == '\n') {
        c = '\n';
      } else if (next != EOF) {
        ungetc(next, raw);
      }
    }
    buf[n++] = static_cast<char>(c);
  }
  if (n == 0 && ferror(raw)) return -1;
  return static_cast<ssize_t>(n);
}

// What text mode puts on disk for size bytes of data: each LF as CR LF.
std::string TextImage(const char* data, size_t size) {
  std::string out;
  out.reserve(size + size / 16);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == '\n') out += '\r';
    out += data[i];
  }
  return out;
}

bool TextWrite(FILE* raw, const char* buf, size_t size) {
  const std::string image = TextImage(buf, size);
  return fwrite(image.data(), 1, image.size(), raw) == image.size();
}

ssize_t StreamRead(void* cookie, char* buf, size_t size) {
  auto* stream = static_cast<Stream*>(cookie);
  if (stream->text) return TextRead(stream->raw, buf, size);
  size_t n = fread(buf, 1, size, stream->raw);
  return n == 0 && ferror(stream->raw) ? -1 : static_cast<ssize_t>(n);
}

ssize_t StreamWrite(void* cookie, const char* buf, size_t size) {
  auto* stream = static_cast<Stream*>(cookie);
  bool ok = stream->text ? TextWrite(stream->raw, buf, size) : fwrite(buf, 1, size, stream->raw) == size;
  if (ok) return static_cast<ssize_t>(size);
  // 0, never -1: the C library takes the answer as a count, and -1 made it write past the data.
  stream->failed = true;
  return 0;
}

// Positions are those of the file on disk, as the Windows library reports them.
int StreamSeek(void* cookie, off64_t* offset, int whence) {
  FILE* raw = static_cast<Stream*>(cookie)->raw;
  if (fseeko(raw, *offset, whence) != 0) return -1;
  *offset = ftello(raw);
  return 0;
}

int StreamClose(void* cookie) {
  std::unique_ptr<Stream> stream(static_cast<Stream*>(cookie));
  bool ok = fflush(stream->raw) == 0 && !ferror(stream->raw) && !stream->failed;
  int err = ok ? 0 : errno;
  if (fclose(stream->raw) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (stream->replacement) {
    if (ok) {
      ok = stream->replacement->Commit();
      err = errno;
    } else {
      errno = err;
      stream->replacement->Discard();
    }
  }
  if (ok) return 0;
  errno = err ? err : EIO;
  return -1;
}

bool ParseMode(const char* mode, std::string& raw_mode, bool& text) {
  if (!mode || (mode[0] != 'r' && mode[0] != 'w' && mode[0] != 'a')) return false;
  bool plus = false;
  text = true;
  for (const char* p = mode + 1; *p; ++p) {
    if (*p == '+')
      plus = true;
    else if (*p == 'b')
      text = false;
    else if (*p == 't')
      text = true;
    else if (*p == ',')
      break;  // ",ccs=..." encodings are not supported; the rest is ignored
  }
  raw_mode.assign(1, mode[0]);
  if (plus) raw_mode += '+';
  raw_mode += 'b';
  return true;
}

std::string UpperAscii(const std::string& s) {
  std::string r = s;
  for (char& c : r)
    if (static_cast<unsigned char>(c) < 0x80) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return r;
}

bool WildcardAt(const char* p, const char* n) {
  for (; *p; ++p) {
    if (*p == '*') {
      while (p[1] == '*') ++p;
      if (!p[1]) return true;
      for (const char* s = n; *s; ++s)
        if (WildcardAt(p + 1, s)) return true;
      return WildcardAt(p + 1, n + std::strlen(n));
    }
    if (!*n) return false;
    if (*p != '?') {
      unsigned char a = static_cast<unsigned char>(*p), b = static_cast<unsigned char>(*n);
      if (a < 0x80) a = static_cast<unsigned char>(std::toupper(a));
      if (b < 0x80) b = static_cast<unsigned char>(std::toupper(b));
      if (a != b) return false;
    }
    ++n;
  }
  return *n == 0;
}

// An open FindFirstFileA search.
struct FindState {
  std::vector<DirEntry> entries;
  size_t next = 0;
};

void FillFindData(const DirEntry& e, WIN32_FIND_DATAA* data) {
  std::memset(data, 0, sizeof *data);
  data->dwFileAttributes = e.is_directory ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
  if (e.is_link) data->dwFileAttributes |= FILE_ATTRIBUTE_REPARSE_POINT;
  data->nFileSizeHigh = static_cast<DWORD>(e.size >> 32);
  data->nFileSizeLow = static_cast<DWORD>(e.size & 0xFFFFFFFFu);
  std::strncpy(data->cFileName, e.name.c_str(), MAX_PATH - 1);
}

}  // namespace

FILE* OpenFile(const char* windows_path, const char* mode) {
  std::string raw_mode;
  bool text = true;
  if (!windows_path || !ParseMode(mode, raw_mode, text)) {
    errno = EINVAL;
    return nullptr;
  }
  std::string path = ToLinuxPath(windows_path);
  auto stream = std::make_unique<Stream>();
  stream->text = text;
  if (raw_mode[0] == 'w') {
    stream->replacement = std::make_unique<FileReplacement>(path);
    if (!stream->replacement->ok()) return nullptr;
    int fd = stream->replacement->ReleaseDescriptor();
    stream->raw = fdopen(fd, raw_mode.c_str());
    if (!stream->raw) {
      int err = errno;
      close(fd);
      errno = err;
      return nullptr;
    }
  } else {
    const bool writes = raw_mode[0] == 'a' || raw_mode.find('+') != std::string::npos;
    stream->raw = std::fopen(path.c_str(), raw_mode.c_str());
    if (!stream->raw && writes) RecordFailedWrite(path, errno);
    if (!stream->raw || !text) return stream->raw;
  }
  cookie_io_functions_t io{StreamRead, StreamWrite, StreamSeek, StreamClose};
  std::string cookie_mode = raw_mode.substr(0, raw_mode.size() - 1);
  FILE* f = fopencookie(stream.get(), cookie_mode.c_str(), io);
  if (!f) {
    int err = errno;
    std::fclose(stream->raw);
    errno = err;
    return nullptr;
  }
  stream.release();  // NOLINT(bugprone-unused-return-value): f owns it now; StreamClose frees it
  // Unbuffered (the binary stream below buffers): nothing translated waits in this stream, so
  // ftell is always the position on disk, as on Windows.
  setvbuf(f, nullptr, _IONBF, 0);
  return f;
}

namespace {

// The failed writes of this process (FailedWrites).
struct FailedWriteLog {
  std::mutex lock;
  std::deque<FailedWrite> kept;
  std::size_t count = 0;
};

FailedWriteLog& TheFailedWriteLog() {
  static FailedWriteLog log;
  return log;
}

// How many WritesThatLoseNothing live on this thread.
thread_local int t_writes_that_lose_nothing = 0;

void RecordFailedWrite(const std::string& linux_path, int err) {
  if (t_writes_that_lose_nothing > 0) {
    const int kept = errno;  // the caller answers with it
    const std::string text =
        "not written, nothing lost: " + linux_path + ": " + FileErrorText(linux_path, err ? err : EIO);
    OutputDebugStringA(Utf8ToGbk(text).c_str());
    errno = kept;
    return;
  }
  FailedWriteLog& log = TheFailedWriteLog();
  std::lock_guard<std::mutex> hold(log.lock);
  ++log.count;
  log.kept.push_back({linux_path, err ? err : EIO});
  if (log.kept.size() > kKeptFailedWrites) log.kept.pop_front();
}

// The name linux_path leads to: its links followed, also to a name where nothing is (a share not
// mounted), so that a write through a link never replaces the link. False (errno ELOOP) for a
// chain of links that does not end.
bool FollowLinks(const std::string& linux_path, std::string* resolved) {
  std::string path = linux_path;
  for (int hop = 0; hop < 40; ++hop) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      *resolved = path;
      return true;
    }
    char target[PATH_MAX];
    const ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
    if (n <= 0) {
      *resolved = path;
      return true;
    }
    // A relative link is relative to its own folder.
    const size_t slash = path.rfind('/');
    if (target[0] == '/' || slash == std::string::npos)
      path.clear();
    else
      path.resize(slash + 1);
    path.append(target, static_cast<size_t>(n));
  }
  errno = ELOOP;
  return false;
}

// The path a replacement writes (linux_path itself when its links do not end).
std::string ReplacedPath(const std::string& linux_path) {
  std::string resolved;
  return FollowLinks(linux_path, &resolved) ? resolved : linux_path;
}

// The folder of a path ("." for a bare name), with its trailing "/", and the name.
void SplitFolder(const std::string& path, std::string& folder, std::string& name) {
  size_t slash = path.rfind('/');
  folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  name = slash == std::string::npos ? path : path.substr(slash + 1);
}

// A decimal number of at most 10 digits, no sign, no leading zero; -1 otherwise.
long DecimalNumber(const std::string& text) {
  if (text.empty() || text.size() > 10 || (text[0] == '0' && text.size() > 1)) return -1;
  long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

std::string Hex16(std::uint64_t value) {
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(value));
  return hex;
}

std::uint64_t Fnv1a(const std::string& text) {
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

const char kUnknownMachine[] = "0000000000000000";

// name itself when it has at most budget bytes; else its start, cut on a UTF-8 character, with
// "~" and 16 hex digits of the whole name, in budget bytes (at least 18): a cut name still tells
// the name it came from.
std::string CutName(const std::string& name, long budget) {
  constexpr long kHashed = 1 + 16;
  budget = std::max(budget, kHashed + 1);
  if (static_cast<long>(name.size()) <= budget) return name;
  size_t cut = static_cast<size_t>(budget - kHashed);
  while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
  return name.substr(0, cut) + "~" + Hex16(Fnv1a(name));
}

// What a temporary name keeps of the target's name: the whole name, or when the name is too long
// to fit with the rest, its start cut as CutName cuts it.
std::string TemporaryStem(const std::string& name, long name_max) {
  // ".<stem>" then ".<machine>.<pid>.<n>" at their longest (16 hex digits, 10 and 10 digits).
  constexpr long kTail = 1 + 16 + 1 + 10 + 1 + 10;
  return CutName(name, name_max - 1 - kTail);
}

// The tests' hooks (win::test).
std::atomic<int> g_lock_wait{-1};
std::atomic<void (*)(test::FileStep)> g_file_step{nullptr};

void AtStep(test::FileStep step) {
  if (auto* hook = g_file_step.load()) {
    const int err = errno;
    hook(step);
    errno = err;
  }
}

long NameMax(const std::string& folder) {
  const long max = pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
  return max > 0 ? max : 255;
}

// The writer's process id when entry names one of this machine's temporary files of the file
// whose stem is given, else 0.
long OwnTemporaryWriter(const std::string& entry, const std::string& stem) {
  const std::string prefix = "." + stem + "." + ThisMachine() + ".";
  if (entry.size() <= prefix.size() || entry.compare(0, prefix.size(), prefix) != 0) return 0;
  const std::string rest = entry.substr(prefix.size());
  const size_t dot = rest.find('.');
  if (dot == std::string::npos || DecimalNumber(rest.substr(dot + 1)) < 0) return 0;
  const long pid = DecimalNumber(rest.substr(0, dot));
  return pid > 0 ? pid : 0;
}

// Removes the temporary files of name in folder that this machine made and whose writer no
// longer runs here (a save killed before its rename). Nothing else is removed: not one of a
// writer that runs (also as another user), nor one of another machine or process-id namespace,
// of an earlier boot, or of a name that only looks like one.
void RemoveStaleTemporaries(const std::string& folder, const std::string& name, long name_max) {
  if (ThisMachine().empty()) return;
  DIR* d = opendir(folder.empty() ? "." : folder.c_str());
  if (!d) return;
  const std::string stem = TemporaryStem(name, name_max);
  const long self = static_cast<long>(getpid());
  while (dirent* e = readdir(d)) {
    const long pid = OwnTemporaryWriter(e->d_name, stem);
    if (pid == 0 || pid == self) continue;
    if (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    const std::string path = folder + e->d_name;
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) unlink(path.c_str());
  }
  closedir(d);
}

// rename that never replaces: false with EEXIST when to is taken. Where the file system has no
// such rename, a second name (a hard link, which refuses a taken name too), then the first removed.
bool RenameNoReplace(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return false;
  if (link(from.c_str(), to.c_str()) != 0) return false;
  if (unlink(from.c_str()) == 0) return true;
  const int err = errno;
  unlink(to.c_str());
  errno = err;
  return false;
}

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

const std::string& ThisMachine() {
  // The boot id tells this run of this kernel from every other machine and from earlier boots;
  // the process-id namespace's inode tells a container apart from the host it runs on. Both
  // are what makes a process id mean one process.
  static const std::string machine = [] {
    std::string boot;
    if (FILE* f = std::fopen("/proc/sys/kernel/random/boot_id", "re")) {
      char line[64] = {};
      if (std::fgets(line, sizeof line, f)) boot = line;
      std::fclose(f);
    }
    while (!boot.empty() && (boot.back() == '\n' || boot.back() == ' ')) boot.pop_back();
    struct stat ns;
    if (boot.size() < 32 || stat("/proc/self/ns/pid", &ns) != 0) return std::string();
    const std::uint64_t h = Fnv1a(boot + ":" + std::to_string(static_cast<unsigned long long>(ns.st_ino)));
    const std::string hex = Hex16(h);
    return hex == kUnknownMachine ? std::string("0000000000000001") : hex;
  }();
  return machine;
}

std::string TemporaryName(const std::string& name, const std::string& machine, long pid, unsigned n, long name_max) {
  return "." + TemporaryStem(name, name_max) + "." + machine + "." + std::to_string(pid) + "." + std::to_string(n);
}

FileReplacement::FileReplacement(const std::string& linux_path, Target target) : new_file_(target == Target::kNewFile) {
  if (new_file_) {
    // Nothing that is there is replaced, a link (even to nothing) neither.
    struct stat st;
    if (lstat(linux_path.c_str(), &st) == 0) {
      errno = EEXIST;
      return;
    }
    target_ = linux_path;
  } else if (!FollowLinks(linux_path, &target_)) {
    RecordFailedWrite(linux_path, errno);
    return;
  }
  struct stat st;
  if (!new_file_ && stat(target_.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      errno = EISDIR;
      RecordFailedWrite(target_, errno);
      return;
    }
    if (!S_ISREG(st.st_mode)) {
      // A device or a pipe (/dev/null, /dev/full) is written as it is.
      fd_ = open(target_.c_str(), O_RDWR | O_TRUNC | O_CLOEXEC);
      if (fd_ < 0) fd_ = open(target_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
      if (fd_ < 0) {
        RecordFailedWrite(target_, errno);
        return;
      }
      temporary_ = target_;
      direct_ = true;
      return;
    }
    // A file that cannot be written is not replaced either.
    if (access(target_.c_str(), W_OK) != 0) {
      RecordFailedWrite(target_, errno);
      return;
    }
    keep_ = true;
    mode_ = st.st_mode & 07777;
    owner_ = st.st_uid;
    group_ = st.st_gid;
  }
  std::string folder, name;
  SplitFolder(target_, folder, name);
  const long name_max = NameMax(folder);
  RemoveStaleTemporaries(folder, name, name_max);
  // A hidden name telling the machine and the writer, ending in a number, so that no listing by
  // extension picks a temporary file up and a stale one can be told from one being written.
  // Private until committed: the old file's permissions are set then.
  static std::atomic<unsigned> counter{0};
  const std::string& machine = ThisMachine().empty() ? std::string(kUnknownMachine) : ThisMachine();
  const long pid = static_cast<long>(getpid());
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary_ = folder + TemporaryName(name, machine, pid, counter.fetch_add(1), name_max);
    fd_ = open(temporary_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, keep_ ? 0600 : 0666);
    if (fd_ >= 0 || errno != EEXIST) break;
  }
  if (fd_ < 0) {
    temporary_.clear();
    RecordFailedWrite(target_, errno);
  }
}

FileReplacement::~FileReplacement() { Discard(); }

int FileReplacement::ReleaseDescriptor() {
  // The caller's copy; this one stays open to set the owner and permissions at the commit.
  return fcntl(fd_, F_DUPFD_CLOEXEC, 0);
}

bool FileReplacement::Commit() {
  if (temporary_.empty()) {
    errno = EINVAL;
    return false;
  }
  bool ok = true;
  int err = 0;
  if (keep_) {
    // The owner and group where this process may set them (the group alone, else neither), then
    // the permissions, which a change of owner may have cut.
    if (fchown(fd_, owner_, group_) != 0) (void)!fchown(fd_, static_cast<uid_t>(-1), group_);
    if (fchmod(fd_, mode_) != 0) ok = false, err = errno;
  }
  if (fd_ >= 0 && close(fd_) != 0 && ok) ok = false, err = errno;
  fd_ = -1;
  if (ok && !direct_) {
    AtStep(test::FileStep::kRename);
    const bool renamed =
        new_file_ ? RenameNoReplace(temporary_, target_) : rename(temporary_.c_str(), target_.c_str()) == 0;
    if (!renamed) ok = false, err = errno;
    AtStep(test::FileStep::kRenamed);
  }
  if (ok) {
    temporary_.clear();
    return true;
  }
  if (new_file_ && err == EEXIST) {
    // Another writer made the file first: not a failed write, the caller takes another name.
    unlink(temporary_.c_str());
    temporary_.clear();
  }
  errno = err;
  Discard();
  errno = err;
  return false;
}

void FileReplacement::Discard() {
  const bool pending = !temporary_.empty();
  const int err = errno;
  Abandon();
  if (pending) RecordFailedWrite(target_, err);
  errno = err;
}

void FileReplacement::Abandon() {
  const int err = errno;
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (!temporary_.empty() && !direct_) unlink(temporary_.c_str());
  temporary_.clear();
  errno = err;
}

bool ReplaceFileWith(const std::string& linux_path, const std::function<bool(const std::string& temporary)>& write) {
  FileReplacement file(linux_path);
  if (!file.ok()) return false;
  if (!write(file.temporary())) {
    int err = errno;
    errno = err ? err : EIO;
    file.Discard();
    errno = err ? err : EIO;
    return false;
  }
  return file.Commit();
}

bool ReadWholeFile(const char* windows_path, bool text_mode, std::size_t limit,
                   const std::function<char*(std::size_t n)>& room, std::size_t* size) {
  *size = 0;
  if (!windows_path) {
    errno = ENOENT;
    return false;
  }
  FILE* f = OpenFile(windows_path, text_mode ? "r" : "rb");
  if (!f) return false;
  auto fail = [f](int err) {
    std::fclose(f);
    errno = err;
    return false;
  };
  // A text stream has no descriptor: it is read on from the smallest size.
  struct stat st;
  std::size_t expected = 0;
  const int fd = fileno(f);
  if (fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) expected = static_cast<std::size_t>(st.st_size);
  if (expected > limit) return fail(EFBIG);
  std::size_t want = std::min(expected + 1, limit);  // one byte more shows the end of the file
  for (;;) {
    char* buffer = room(want);
    *size += std::fread(buffer + *size, 1, want - *size, f);
    if (*size < want) break;
    if (want == limit) {
      // The limit is reached: the file must end here.
      char more;
      if (std::fread(&more, 1, 1, f) == 1) return fail(EFBIG);
      break;
    }
    want = limit - want <= want + 65536 ? limit : want * 2 + 65536;
  }
  if (std::ferror(f)) return fail(errno ? errno : EIO);
  std::fclose(f);
  return true;
}

bool ReadWholeFile(const char* windows_path, bool text_mode, std::string* bytes) {
  std::size_t size = 0;
  const bool ok = ReadWholeFile(
      windows_path, text_mode, bytes->max_size(),
      [bytes](std::size_t n) {
        bytes->resize(n);
        return &(*bytes)[0];
      },
      &size);
  bytes->resize(ok ? size : 0);
  return ok;
}

bool IsSymbolicLink(const char* windows_path) {
  struct stat st;
  return windows_path && lstat(ToLinuxPath(windows_path).c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool MoveFileNoReplace(const char* windows_from, const char* windows_to) {
  if (!windows_from || !windows_to) {
    errno = EINVAL;
    return false;
  }
  const std::string to = ToLinuxPath(windows_to);
  if (RenameNoReplace(ToLinuxPath(windows_from), to)) return true;
  // The file that was to be made is not written; a taken name is no failure (another is tried).
  const int err = errno;
  if (err != EEXIST) RecordFailedWrite(to, err);
  errno = err;
  return false;
}

namespace {

// Writes bytes to the replacement's temporary file and puts it in place, unless keep answers false.
bool CommitBytes(FileReplacement& file, const std::string& bytes, const std::function<bool()>& keep) {
  if (!file.ok()) return false;
  const int fd = file.ReleaseDescriptor();
  bool written = fd >= 0 && WriteAll(fd, bytes.data(), bytes.size());
  int err = written ? 0 : errno;
  if (fd >= 0 && close(fd) != 0 && written) written = false, err = errno;
  if (!written) {
    errno = err ? err : EIO;
    file.Discard();
    return false;
  }
  if (keep && !keep()) {
    file.Abandon();
    errno = ECANCELED;
    return false;
  }
  return file.Commit();
}

}  // namespace

bool WriteNewFile(const char* windows_path, const std::string& bytes) {
  if (!windows_path) {
    errno = EINVAL;
    return false;
  }
  FileReplacement file(ToLinuxPath(windows_path), FileReplacement::Target::kNewFile);
  return CommitBytes(file, bytes, {});
}

bool ReplaceFileWithBytes(const char* windows_path, const std::string& bytes, bool text_mode,
                          const std::function<bool()>& keep) {
  if (!windows_path) {
    errno = EINVAL;
    return false;
  }
  FileReplacement file(ToLinuxPath(windows_path));
  return CommitBytes(file, text_mode ? TextImage(bytes.data(), bytes.size()) : bytes, keep);
}

namespace {

// What is at a lock file's place when it is no regular file, and the errno it gives.
const char* NotALockFile(mode_t mode, int* err) {
  *err = EINVAL;
  if (S_ISDIR(mode)) {
    *err = EISDIR;
    return "a folder";
  }
  if (S_ISLNK(mode)) {
    *err = ELOOP;
    return "a symbolic link";
  }
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "no regular file";
}

std::int64_t MonotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// A wait as a text: "10 s", "0.25 s".
std::string Seconds(int ms) {
  char text[32];
  if (ms % 1000 == 0)
    std::snprintf(text, sizeof text, "%d s", ms / 1000);
  else
    std::snprintf(text, sizeof text, "%g s", ms / 1000.0);
  return text;
}

// The wait every lock of this process takes instead of the one it asks, or -1: the one a test
// set (SetLockWait), else the environment's WIN_LOCK_WAIT_MS (a test's setting, read once).
int LockWaitSet() {
  const int set = g_lock_wait.load();
  if (set >= 0) return set;
  static const int from_environment = [] {
    const char* text = std::getenv("WIN_LOCK_WAIT_MS");
    const long ms = text ? DecimalNumber(text) : -1;
    return static_cast<int>(std::min<long>(ms, INT_MAX));
  }();
  return from_environment;
}

}  // namespace

FileLock::FileLock(const char* windows_path, int wait_ms) {
  const int set = LockWaitSet();
  wait_ms_ = std::max(set >= 0 ? set : wait_ms, 0);
  if (!windows_path) {
    error_ = EINVAL;
    return;
  }
  std::string folder, name;
  SplitFolder(ReplacedPath(ToLinuxPath(windows_path)), folder, name);
  path_ = folder + "." + TemporaryStem(name, NameMax(folder)) + ".lock";
  // Whatever is there and is no regular file is not opened at all (a device's open may act).
  struct stat st;
  if (lstat(path_.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    kind_ = NotALockFile(st.st_mode, &error_);
    return;
  }
  // Never through a link, never waiting (a FIFO put there meanwhile opens at once and is refused
  // below); read-only where another user's lock file may not be written (a lock on this machine
  // needs no write).
  constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  int fd = open(path_.c_str(), O_RDWR | O_CREAT | kFlags, 0666);
  if (fd < 0 && errno == EACCES) {
    // Missing too: the folder refuses it, as told.
    fd = open(path_.c_str(), O_RDONLY | kFlags);
    if (fd < 0 && errno == ENOENT) errno = EACCES;
  }
  if (fd < 0) {
    error_ = errno;
    // A link or a folder put there since the look above.
    if (lstat(path_.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) kind_ = NotALockFile(st.st_mode, &error_);
    return;
  }
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    kind_ = NotALockFile(st.st_mode, &error_);
    close(fd);
    return;
  }
  // Every user who may write the file may lock it: the umask of whoever made the lock file does
  // not narrow it (a lock file an earlier version made narrower is widened by its owner).
  if (st.st_uid == geteuid() && (st.st_mode & 0666) != 0666) (void)!fchmod(fd, (st.st_mode & 07777) | 0666);
  // Polled (flock has no time limit): 1 ms at first, up to 16 ms between tries, until the
  // monotonic clock shows the wait has passed, however long each pause took.
  const std::int64_t deadline = MonotonicNs() + static_cast<std::int64_t>(wait_ms_) * 1000000;
  for (long step = 1;; step = std::min(step * 2, 16L)) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
      fd_ = fd;
      AtStep(test::FileStep::kLocked);
      return;
    }
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) break;
    const std::int64_t left = deadline - MonotonicNs();
    if (left <= 0) break;
    AtStep(test::FileStep::kWaiting);
    const timespec wait{0, static_cast<long>(std::min<std::int64_t>(step * 1000000L, left))};
    nanosleep(&wait, nullptr);
  }
  error_ = errno == EWOULDBLOCK ? ETIMEDOUT : errno;
  close(fd);
}

FileLock::~FileLock() {
  if (fd_ >= 0) close(fd_);  // the lock goes with the file's last descriptor
}

std::string FileLock::reason() const {
  if (held()) return std::string();
  if (path_.empty()) return std::strerror(error_);
  if (kind_) return path_ + " is " + kind_ + ", not a lock file";
  if (error_ == ETIMEDOUT) return path_ + " is still locked by another writer after " + Seconds(wait_ms_);
  return path_ + ": " + FileErrorText(path_, error_);
}

std::string KeptName(const std::string& name, int n, long name_max) {
  const std::string ending = ".unsaved" + (n >= 2 ? std::to_string(n) : std::string());
  return CutName(name, name_max - static_cast<long>(ending.size())) + ending;
}

bool KeepBeside(const char* windows_path, const std::string& bytes, bool text_mode, std::string* kept_name) {
  if (!windows_path) {
    errno = EINVAL;
    return false;
  }
  std::string folder, name;
  SplitFolder(ToLinuxPath(windows_path), folder, name);
  const long name_max = NameMax(folder);
  const std::string image = text_mode ? TextImage(bytes.data(), bytes.size()) : bytes;
  for (int n = 1;; ++n) {
    const std::string kept = KeptName(name, n, name_max);
    FileReplacement file(folder + kept, FileReplacement::Target::kNewFile);
    if (CommitBytes(file, image, {})) {
      if (kept_name && !TryUtf8ToGbk(kept, *kept_name)) *kept_name = Utf8ToGbk(kept);
      return true;
    }
    if (errno != EEXIST) return false;
  }
}

std::size_t FailedWriteCount() {
  FailedWriteLog& log = TheFailedWriteLog();
  std::lock_guard<std::mutex> hold(log.lock);
  return log.count;
}

std::vector<FailedWrite> FailedWritesSince(std::size_t count) {
  FailedWriteLog& log = TheFailedWriteLog();
  std::lock_guard<std::mutex> hold(log.lock);
  const std::size_t first_kept = log.count - log.kept.size();
  const std::size_t from = count > first_kept ? count - first_kept : 0;
  if (from >= log.kept.size()) return {};
  return std::vector<FailedWrite>(log.kept.begin() + static_cast<std::ptrdiff_t>(from), log.kept.end());
}

WritesThatLoseNothing::WritesThatLoseNothing() { ++t_writes_that_lose_nothing; }
WritesThatLoseNothing::~WritesThatLoseNothing() { --t_writes_that_lose_nothing; }

std::string FileErrorText(const std::string& linux_path, int err) {
  std::string text = std::strerror(err);
  if (err != EACCES && err != EPERM && err != EROFS) return text;
  std::string folder, name;
  SplitFolder(ReplacedPath(linux_path), folder, name);
  if (folder.size() > 1) folder.pop_back();  // "/a/b/" -> "/a/b"; "/" stays
  if (access(folder.empty() ? "." : folder.c_str(), W_OK | X_OK) == 0) return text;
  if (folder.empty()) {
    char here[PATH_MAX];
    folder = getcwd(here, sizeof here) ? here : ".";
  }
  return text + ": the folder " + folder + " cannot be written";
}

std::vector<DirEntry> ListDirectory(const char* windows_folder) {
  std::vector<DirEntry> result;
  std::string folder = ToLinuxPath(windows_folder ? windows_folder : "");
  if (folder.empty()) folder = ".";
  DIR* d = opendir(folder.c_str());
  if (!d) return result;
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    struct stat st;
    std::string full = (folder + (folder.back() == '/' ? "" : "/")).append(name);
    DirEntry entry;
    entry.is_link = lstat(full.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
    if (stat(full.c_str(), &st) == 0) {
      entry.is_directory = S_ISDIR(st.st_mode);
      entry.size = entry.is_directory ? 0 : static_cast<std::uint64_t>(st.st_size);
    }
    if (!TryUtf8ToGbk(name, entry.name)) entry.name = Utf8ToGbk(name);
    result.push_back(std::move(entry));
  }
  closedir(d);
  std::sort(result.begin(), result.end(), [](const DirEntry& a, const DirEntry& b) {
    std::string ua = UpperAscii(a.name), ub = UpperAscii(b.name);
    return ua != ub ? ua < ub : a.name < b.name;
  });
  return result;
}

bool GetFileIdentity(const char* windows_path, FileIdentity* identity) {
  if (!windows_path || !identity) return false;
  std::string path = ToLinuxPath(windows_path);
  struct stat st;
  if (stat(path.empty() ? "." : path.c_str(), &st) != 0) return false;
  identity->volume = static_cast<std::uint64_t>(st.st_dev);
  identity->index = static_cast<std::uint64_t>(st.st_ino);
  return true;
}

bool MatchWildcard(const std::string& pattern, const std::string& name) {
  if (pattern == "*.*" || pattern == "*") return true;
  return WildcardAt(pattern.c_str(), name.c_str());
}

}  // namespace win

namespace win::test {

void SetLockWait(int wait_ms) { g_lock_wait = wait_ms; }
void SetFileStepHook(void (*hook)(FileStep step)) { g_file_step = hook; }

}  // namespace win::test

BOOL DeleteFileA(LPCSTR lpFileName) {
  if (!lpFileName) return FALSE;
  std::string path = win::ToLinuxPath(lpFileName);
  struct stat st;
  if (lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return FALSE;
  return unlink(path.c_str()) == 0 ? TRUE : FALSE;
}

BOOL CreateDirectoryA(LPCSTR lpPathName, LPSECURITY_ATTRIBUTES) {
  if (!lpPathName) return FALSE;
  std::string path = win::ToLinuxPath(lpPathName);
  return mkdir(path.c_str(), 0777) == 0 ? TRUE : FALSE;
}

int _access(const char* path, int mode) {
  if (!path) {
    errno = EINVAL;
    return -1;
  }
  int how = F_OK;
  if (mode & 2) how |= W_OK;
  if (mode & 4) how |= R_OK;
  return access(win::ToLinuxPath(path).c_str(), how) == 0 ? 0 : -1;
}

HANDLE FindFirstFileA(LPCSTR lpFileName, LPWIN32_FIND_DATAA lpFindFileData) {
  if (!lpFileName || !lpFindFileData) return INVALID_HANDLE_VALUE;
  // Split "folder\pattern" at the last separator; a GBK trail byte 0x5C is no separator.
  std::string text = lpFileName;
  size_t cut = std::string::npos;
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (win::IsGbkLeadByte(c) && i + 1 < text.size()) {
      ++i;
      continue;
    }
    if (c == '\\' || c == '/' || (c == ':' && i == 1)) cut = i;
  }
  std::string folder = cut == std::string::npos ? std::string() : text.substr(0, cut + 1);
  std::string pattern = cut == std::string::npos ? text : text.substr(cut + 1);
  if (pattern.empty()) return INVALID_HANDLE_VALUE;

  std::string linux_folder = win::ToLinuxPath(folder.empty() ? "." : folder.c_str());
  struct stat st;
  if (stat(linux_folder.empty() ? "." : linux_folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    return INVALID_HANDLE_VALUE;

  auto* state = new win::FindState;
  bool root = linux_folder == "/" || (folder.size() == 3 && folder[1] == ':') || folder == "\\";
  if (!root) {
    for (const char* dot : {".", ".."}) {
      if (win::MatchWildcard(pattern, dot)) state->entries.push_back({dot, true, 0});
    }
  }
  for (auto& e : win::ListDirectory(folder.empty() ? "." : folder.c_str()))
    if (win::MatchWildcard(pattern, e.name)) state->entries.push_back(std::move(e));
  if (state->entries.empty()) {
    delete state;
    return INVALID_HANDLE_VALUE;
  }
  win::FillFindData(state->entries[0], lpFindFileData);
  state->next = 1;
  return state;
}

BOOL FindNextFileA(HANDLE hFindFile, LPWIN32_FIND_DATAA lpFindFileData) {
  if (!hFindFile || hFindFile == INVALID_HANDLE_VALUE || !lpFindFileData) return FALSE;
  auto* state = static_cast<win::FindState*>(hFindFile);
  if (state->next >= state->entries.size()) return FALSE;
  win::FillFindData(state->entries[state->next++], lpFindFileData);
  return TRUE;
}

BOOL FindClose(HANDLE hFindFile) {
  if (!hFindFile || hFindFile == INVALID_HANDLE_VALUE) return FALSE;
  delete static_cast<win::FindState*>(hFindFile);
  return TRUE;
}
