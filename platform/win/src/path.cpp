/*
 * Translates between Windows paths (GBK text, drive letters, backslashes) and Linux paths. Each
 * drive letter maps to a root folder in a map that is filled lazily from WIN_DRIVE_<letter>
 * variables, changed by SetDriveRoot and written back out by DriveRootEnvironment. An unmapped
 * drive resolves to "/". ToLinuxPath also repairs the letter case of components that do not exist
 * as written. ToWindowsPath picks the drive whose root is the longest prefix of the path.
 */
#include "win/path.h"

#include "win/codepage.h"
#include "state.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <vector>

namespace win {
namespace {

// Drive roots start from the environment (WIN_DRIVE_C=/some/folder ...), so that a program
// started by the layer sees the drives of its parent.
std::map<char, std::string> RootsFromEnvironment() {
  std::map<char, std::string> roots;
  for (char d = 'A'; d <= 'Z'; ++d) {
    std::string name = std::string("WIN_DRIVE_") + d;
    const char* value = std::getenv(name.c_str());
    // An empty value maps nothing.
    if (value && *value) roots[d] = value;
  }
  return roots;
}

// Read at the first use, and again at the first use after ResetDriveRoots.
bool g_roots_read = false;

// After ResetDriveRoots the next call rereads the environment, discarding any SetDriveRoot
// changes.
std::map<char, std::string>& DriveRoots() {
  static std::map<char, std::string> roots;
  if (!g_roots_read) {
    roots = RootsFromEnvironment();
    g_roots_read = true;
  }
  return roots;
}

// Drive letters are case-insensitive: 'c' and 'C' share a key.
char DriveKey(char drive) { return static_cast<char>(std::toupper(static_cast<unsigned char>(drive))); }

bool Exists(const std::string& path) {
  struct stat st;
  // lstat, so a dangling symbolic link still counts as existing.
  return lstat(path.c_str(), &st) == 0;
}

bool EqualsIgnoreAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    // UTF-8 multibyte sequences hold no ASCII bytes, so folding ASCII bytes alone is safe.
    if (x < 0x80) x = static_cast<unsigned char>(std::tolower(x));
    if (y < 0x80) y = static_cast<unsigned char>(std::tolower(y));
    if (x != y) return false;
  }
  return true;
}

// The entry of dir whose name equals name but for ASCII case; empty when there is none.
std::string FindCaseVariant(const std::string& dir, const std::string& name) {
  // An empty dir is the working directory. When several entries match, such as "Data" and "DATA",
  // the bytewise smallest is taken so the result does not depend on readdir order.
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return {};
  std::vector<std::string> matches;
  while (dirent* e = readdir(d)) {
    std::string_view n = e->d_name;
    if (n == "." || n == "..") continue;
    if (EqualsIgnoreAsciiCase(n, name)) matches.emplace_back(n);
  }
  closedir(d);
  if (matches.empty()) return {};
  return *std::min_element(matches.begin(), matches.end());
}

// Replaces each missing component by an existing entry that differs only in ASCII case.
std::string ResolveCase(const std::string& path) {
  // A path that exists as written is returned without reading any directory.
  if (path.empty() || Exists(path)) return path;
  bool absolute = path[0] == '/';
  bool trailing = path.size() > 1 && path.back() == '/';
  std::vector<std::string> parts;
  size_t pos = 0;
  // Empty components are dropped, so repeated slashes vanish. A trailing slash is put back at the
  // end.
  while (pos <= path.size()) {
    size_t next = path.find('/', pos);
    if (next == std::string::npos) next = path.size();
    if (next > pos) parts.push_back(path.substr(pos, next - pos));
    pos = next + 1;
  }
  std::string result = absolute ? "/" : "";
  bool resolving = true;
  for (size_t i = 0; i < parts.size(); ++i) {
    std::string part = parts[i];
    // "." and ".." are copied as given and never looked up. Example: with only
    // /home/u/game/save.dat present, "/home/u/GAME/Save.dat" becomes "/home/u/game/save.dat".
    if (resolving && part != "." && part != "..") {
      std::string candidate = result + part;
      if (!Exists(candidate)) {
        std::string variant = FindCaseVariant(result, part);
        if (!variant.empty())
          part = variant;
        else
          resolving = false;  // nothing below a missing component can exist
      }
    }
    result += part;
    if (i + 1 < parts.size()) result += '/';
  }
  if (trailing && !parts.empty()) result += '/';
  return result;
}

}  // namespace

void SetDriveRoot(char drive, std::string linux_root) {
  // An empty root removes the mapping, and the drive then resolves to "/".
  if (linux_root.empty())
    DriveRoots().erase(DriveKey(drive));
  else
    DriveRoots()[DriveKey(drive)] = std::move(linux_root);
}

std::string DriveRoot(char drive) {
  auto it = DriveRoots().find(DriveKey(drive));
  return it == DriveRoots().end() ? std::string("/") : it->second;
}

void ResetDriveRoots() { g_roots_read = false; }

std::vector<std::string> DriveRootEnvironment() {
  std::vector<std::string> env;
  // One WIN_DRIVE_X=root entry per mapped drive, in letter order. Execute passes these to spawned
  // programs.
  for (const auto& [drive, root] : DriveRoots()) env.push_back(std::string("WIN_DRIVE_") + drive + "=" + root);
  return env;
}

std::string ToLinuxPath(std::string_view windows_path) {
  std::string text;
  // If TryGbkToUtf8 fails, the result of GbkToUtf8 is used instead.
  if (!TryGbkToUtf8(windows_path, text)) text = GbkToUtf8(windows_path);
  std::replace(text.begin(), text.end(), '\\', '/');

  std::string joined;
  // With root "/srv/c", "C:\x\y" becomes "/srv/c/x/y", and "C:" alone becomes "/srv/c/". "C:x" is
  // read as "C:\x". A path without a drive letter stays relative, or absolute when it starts with
  // a backslash.
  if (text.size() >= 2 && std::isalpha(static_cast<unsigned char>(text[0])) && text[1] == ':') {
    std::string root = DriveRoot(text[0]);
    size_t rest = 2;
    while (rest < text.size() && text[rest] == '/') ++rest;
    joined = root;
    if (joined.empty() || joined.back() != '/') joined += '/';
    joined += text.substr(rest);
  } else {
    joined = std::move(text);
  }

  // Collapse repeated separators: folder + "\name" with a folder that already ends in one.
  std::string path;
  path.reserve(joined.size());
  for (char c : joined) {
    if (c == '/' && !path.empty() && path.back() == '/') continue;
    path.push_back(c);
  }
  return ResolveCase(path);
}

std::string ToWindowsPath(std::string_view linux_path) {
  std::string path(linux_path);
  std::string best_drive;
  size_t best_len = 0;
  for (const auto& [drive, root] : DriveRoots()) {
    std::string r = root;
    while (r.size() > 1 && r.back() == '/') r.pop_back();
    // The path must equal the root or continue with '/' right after it, so "/srv/cdata" is not
    // under "/srv/c". A root of "/" matches every absolute path.
    bool under = path == r ||
                 (path.size() > r.size() && path.compare(0, r.size(), r) == 0 && (r == "/" || path[r.size()] == '/'));
    // The comparison is strict, so on equal lengths the earlier letter keeps the path. With C at
    // "/" and D at "/mnt/d", "/mnt/d/x" gives "D:\x" and "/etc" gives "C:\etc". When no root
    // matches, only the slashes are flipped.
    if (under && r.size() > best_len) {
      best_len = r.size();
      best_drive = std::string(1, drive) + ":";
      std::string rest = path.substr(r == "/" ? 0 : r.size());
      if (rest.empty() || rest[0] != '/') rest.insert(rest.begin(), '/');
      best_drive += rest;
    }
  }
  if (best_len > 0) path = best_drive;
  std::replace(path.begin(), path.end(), '/', '\\');
  std::string gbk;
  if (!TryUtf8ToGbk(path, gbk)) gbk = Utf8ToGbk(path);
  return gbk;
}

}  // namespace win
