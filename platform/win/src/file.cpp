#include "win/file.h"

#include "win/codepage.h"
#include "win/path.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

namespace win {
namespace {

// Text-mode stream: a cookie FILE over a binary FILE that does the CR LF translation.
struct TextStream {
  FILE* raw;
};

ssize_t TextRead(void* cookie, char* buf, size_t size) {
  FILE* raw = static_cast<TextStream*>(cookie)->raw;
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

ssize_t TextWrite(void* cookie, const char* buf, size_t size) {
  FILE* raw = static_cast<TextStream*>(cookie)->raw;
  size_t start = 0;
  for (size_t i = 0; i < size; ++i) {
    if (buf[i] != '\n') continue;
    if (i > start && fwrite(buf + start, 1, i - start, raw) != i - start) return -1;
    if (fwrite("\r\n", 1, 2, raw) != 2) return -1;
    start = i + 1;
  }
  if (size > start && fwrite(buf + start, 1, size - start, raw) != size - start) return -1;
  return static_cast<ssize_t>(size);
}

// Positions are those of the file on disk, as the Windows library reports them.
int TextSeek(void* cookie, off64_t* offset, int whence) {
  FILE* raw = static_cast<TextStream*>(cookie)->raw;
  if (fseeko(raw, *offset, whence) != 0) return -1;
  *offset = ftello(raw);
  return 0;
}

int TextClose(void* cookie) {
  auto* stream = static_cast<TextStream*>(cookie);
  int r = fclose(stream->raw);
  delete stream;
  return r;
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
  FILE* raw = std::fopen(path.c_str(), raw_mode.c_str());
  if (!raw || !text) return raw;
  auto* stream = new TextStream{raw};
  cookie_io_functions_t io{TextRead, TextWrite, TextSeek, TextClose};
  std::string cookie_mode = raw_mode.substr(0, raw_mode.size() - 1);
  FILE* f = fopencookie(stream, cookie_mode.c_str(), io);
  if (!f) {
    int err = errno;
    std::fclose(raw);
    delete stream;
    errno = err;
    return nullptr;
  }
  // Unbuffered (the binary stream below buffers): nothing translated waits in this stream, so
  // ftell is always the position on disk, as on Windows.
  setvbuf(f, nullptr, _IONBF, 0);
  return f;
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
    std::string full = folder + (folder.back() == '/' ? "" : "/") + name;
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
