#include "win/file.h"

#include "win/codepage.h"
#include "win/path.h"

#include <dirent.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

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

bool TextWrite(FILE* raw, const char* buf, size_t size) {
  size_t start = 0;
  for (size_t i = 0; i < size; ++i) {
    if (buf[i] != '\n') continue;
    if (i > start && fwrite(buf + start, 1, i - start, raw) != i - start) return false;
    if (fwrite("\r\n", 1, 2, raw) != 2) return false;
    start = i + 1;
  }
  return size <= start || fwrite(buf + start, 1, size - start, raw) == size - start;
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
  stream->failed = true;
  return -1;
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
    stream->raw = std::fopen(path.c_str(), raw_mode.c_str());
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

// The path a replacement writes: a link is followed to the file it names.
std::string ReplacedPath(const std::string& linux_path) {
  struct stat st;
  if (lstat(linux_path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    char resolved[PATH_MAX];
    if (realpath(linux_path.c_str(), resolved)) return resolved;
  }
  return linux_path;
}

// The folder of a path ("." for a bare name), with its trailing "/", and the name.
void SplitFolder(const std::string& path, std::string& folder, std::string& name) {
  size_t slash = path.rfind('/');
  folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  name = slash == std::string::npos ? path : path.substr(slash + 1);
}

// A decimal number of at most 9 digits, no sign, no leading zero; -1 otherwise.
long DecimalNumber(const std::string& text) {
  if (text.empty() || text.size() > 9 || (text[0] == '0' && text.size() > 1)) return -1;
  long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

// The writer's process id in a temporary file name ".<name>.<pid>.<n>" of the given file name,
// or 0 when the entry is no such name.
long TemporaryWriter(const std::string& entry, const std::string& name) {
  const std::string prefix = "." + name + ".";
  if (entry.size() <= prefix.size() || entry.compare(0, prefix.size(), prefix) != 0) return 0;
  const std::string rest = entry.substr(prefix.size());
  const size_t dot = rest.find('.');
  if (dot == std::string::npos || DecimalNumber(rest.substr(dot + 1)) < 0) return 0;
  const long pid = DecimalNumber(rest.substr(0, dot));
  return pid > 0 ? pid : 0;
}

// Removes the temporary files of name in folder whose writer no longer runs (a save killed
// before its rename). One whose process still runs, or runs as another user, is kept.
void RemoveStaleTemporaries(const std::string& folder, const std::string& name) {
  DIR* d = opendir(folder.empty() ? "." : folder.c_str());
  if (!d) return;
  const long self = static_cast<long>(getpid());
  while (dirent* e = readdir(d)) {
    const long pid = TemporaryWriter(e->d_name, name);
    if (pid == 0 || pid == self) continue;
    if (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    const std::string path = folder + e->d_name;
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) unlink(path.c_str());
  }
  closedir(d);
}

}  // namespace

FileReplacement::FileReplacement(const std::string& linux_path) : target_(ReplacedPath(linux_path)) {
  struct stat st;
  if (stat(target_.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      errno = EISDIR;
      return;
    }
    if (!S_ISREG(st.st_mode)) {
      // A device or a pipe (/dev/null, /dev/full) is written as it is.
      fd_ = open(target_.c_str(), O_RDWR | O_TRUNC | O_CLOEXEC);
      if (fd_ < 0) fd_ = open(target_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
      if (fd_ >= 0) {
        temporary_ = target_;
        direct_ = true;
      }
      return;
    }
    // A file that cannot be written is not replaced either.
    if (access(target_.c_str(), W_OK) != 0) return;
    keep_ = true;
    mode_ = st.st_mode & 07777;
    owner_ = st.st_uid;
    group_ = st.st_gid;
  }
  std::string folder, name;
  SplitFolder(target_, folder, name);
  RemoveStaleTemporaries(folder, name);
  // A hidden name with the writer's process id, ending in a number, so that no listing by
  // extension picks a temporary file up and a stale one can be told from one being written.
  // Private until committed: the old file's permissions are set then.
  static std::atomic<unsigned> counter{0};
  const std::string stem = folder + "." + name + "." + std::to_string(getpid()) + ".";
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary_ = stem + std::to_string(counter.fetch_add(1));
    fd_ = open(temporary_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, keep_ ? 0600 : 0666);
    if (fd_ >= 0 || errno != EEXIST) break;
  }
  if (fd_ < 0) temporary_.clear();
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
  if (ok && !direct_ && rename(temporary_.c_str(), target_.c_str()) != 0) ok = false, err = errno;
  if (ok) {
    temporary_.clear();
    return true;
  }
  Discard();
  errno = err;
  return false;
}

void FileReplacement::Discard() {
  int err = errno;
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
    file.Discard();
    errno = err ? err : EIO;
    return false;
  }
  return file.Commit();
}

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
