/*
 * Maps the module functions onto the dynamic loader. An HMODULE is a dlopen handle cast to a
 * pointer, and paths cross between the Windows and Linux forms through ToLinuxPath and
 * ToWindowsPath. The latest loader error is copied into a static string that LastLoadError
 * returns. A handle from LoadLibraryA holds a loader reference that FreeLibrary releases, while
 * ModuleFromAddress and GetModuleHandleA drop the reference they take before returning the handle.
 */
#include "win/library.h"

#include "win/codepage.h"
#include "win/debug.h"
#include "win/path.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <cstring>

namespace win {
namespace {

std::string& LoadError() {
  static std::string error;
  return error;
}

// dlerror clears itself when read, so its text is copied. With no error pending the text is "".
void KeepDlError() {
  const char* e = dlerror();
  LoadError() = e ? e : "";
}

HMODULE ToModule(void* handle) { return reinterpret_cast<HMODULE>(handle); }
void* ToHandle(HMODULE module) { return reinterpret_cast<void*>(module); }

std::string ProgramPath() {
  char buf[PATH_MAX];
  // readlink writes no terminator, so the returned length builds the string. A longer path is cut
  // at PATH_MAX - 1 bytes.
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  return std::string(buf, static_cast<size_t>(n));
}

}  // namespace

// Symbolic links are kept: a module is where it was loaded from.
static std::string AbsolutePath(const std::string& path) {
  // Works purely on text: a relative path is joined to the working directory, empty and "." parts
  // are dropped, and ".." removes the last kept part. ".." at the root stays at the root. For
  // example "/a/b/../c/./d" gives "/a/c/d". If getcwd fails, the path comes back unchanged.
  std::string full = path;
  if (full.empty() || full[0] != '/') {
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd)) return path;
    full = std::string(cwd) + "/" + full;
  }
  std::string out;
  size_t pos = 0;
  while (pos < full.size()) {
    size_t next = full.find('/', pos);
    if (next == std::string::npos) next = full.size();
    std::string part = full.substr(pos, next - pos);
    if (part == "..") {
      size_t cut = out.rfind('/');
      out.erase(cut == std::string::npos ? 0 : cut);
    } else if (!part.empty() && part != ".") {
      out += "/" + part;
    }
    pos = next + 1;
  }
  return out.empty() ? "/" : out;
}

HMODULE ModuleFromAddress(const void* address) {
  Dl_info info;
  if (!address || dladdr(address, &info) == 0 || !info.dli_fname) return nullptr;
  // RTLD_NOLOAD gives a handle only when the object that dladdr named is already loaded.
  void* handle = dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
  if (!handle) return nullptr;
  dlclose(handle);  // RTLD_NOLOAD took a reference; the module stays loaded by its owner
  return ToModule(handle);
}

std::string LastLoadError() { return LoadError(); }

}  // namespace win

HMODULE LoadLibraryA(LPCSTR lpLibFileName) {
  if (!lpLibFileName || !*lpLibFileName) return nullptr;
  std::string path = win::ToLinuxPath(lpLibFileName);
  // dlopen searches the library path for a name without a slash. Prefixing "./" makes a regular
  // file of that name in the working directory load instead. RTLD_NOW makes unresolved symbols
  // fail here rather than at first call.
  if (path.find('/') == std::string::npos) {
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) path = "./" + path;
  }
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    win::KeepDlError();
    // The trace names the path as given and the reason; dlerror starts with the Linux path when
    // the library itself is at fault (not one it needs).
    std::string reason = win::LastLoadError();
    // Example: "/x/a.so: cannot open shared object file" becomes "cannot open shared object file".
    if (reason.rfind(path + ": ", 0) == 0) reason.erase(0, path.size() + 2);
    OutputDebugStringA(("LoadLibraryA: " + std::string(lpLibFileName) + ": " + win::Utf8ToGbk(reason)).c_str());
  }
  return win::ToModule(handle);
}

FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName) {
  // Windows passes ordinals as pointers below 0x10000.
  if (!hModule || reinterpret_cast<std::uintptr_t>(lpProcName) < 0x10000) return nullptr;
  // Clears any earlier error so that KeepDlError reports this lookup's error only.
  dlerror();
  void* sym = dlsym(win::ToHandle(hModule), lpProcName);
  if (!sym) {
    win::KeepDlError();
    return nullptr;
  }
  return reinterpret_cast<FARPROC>(sym);
}

BOOL FreeLibrary(HMODULE hLibModule) {
  if (!hLibModule) return FALSE;
  return dlclose(win::ToHandle(hLibModule)) == 0 ? TRUE : FALSE;
}

DWORD GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize) {
  if (!lpFilename || nSize == 0) return 0;
  std::string path;
  if (!hModule) {
    path = win::ProgramPath();
  } else {
    link_map* map = nullptr;
    if (dlinfo(win::ToHandle(hModule), RTLD_DI_LINKMAP, &map) != 0 || !map) return 0;
    // An empty l_name, as the main program has, falls back to the executable's own path.
    path = map->l_name && *map->l_name ? map->l_name : win::ProgramPath();
    path = win::AbsolutePath(path);
  }
  if (path.empty()) return 0;
  std::string windows = win::ToWindowsPath(path);
  // On truncation nSize - 1 characters and a terminator are written and nSize is returned. For
  // example, a 12-character path with nSize 10 copies 9 characters and returns 10. Otherwise the
  // length without the terminator is returned.
  if (windows.size() >= nSize) {
    std::memcpy(lpFilename, windows.data(), nSize - 1);
    lpFilename[nSize - 1] = '\0';
    return nSize;
  }
  std::memcpy(lpFilename, windows.c_str(), windows.size() + 1);
  return static_cast<DWORD>(windows.size());
}

HMODULE GetModuleHandleA(LPCSTR lpModuleName) {
  if (!lpModuleName) {
    // dlopen(nullptr) names the main program. Its reference is dropped at once.
    void* self = dlopen(nullptr, RTLD_LAZY);
    if (self) dlclose(self);
    return win::ToModule(self);
  }
  std::string path = win::ToLinuxPath(lpModuleName);
  void* handle = dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
  if (!handle) {
    win::KeepDlError();
    return nullptr;
  }
  dlclose(handle);
  return win::ToModule(handle);
}
