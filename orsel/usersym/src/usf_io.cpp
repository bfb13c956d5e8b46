/*
 * Small helpers for the user-symbol code: existence of a file, removal of the library folder from
 * a path, a message box and a debugger trace. The library folder is kept in one function-local
 * string. ComputeLibraryFolder fills it from the folder of the module holding this code, and
 * LibraryFolder returns it, still empty until the first computation.
 */
#include "usf_io.h"

#include <cstdarg>
#include <cstdio>

#include "afx/afx.h"
#include "usersym/library_folder.h"
#include "win/debug.h"
#include "win/codepage.h"
#include "win/file.h"
#include "win/library.h"

namespace {

// Built on first use: the application object computes the folder while the library's globals
// are still being constructed.
CString& LibraryFolderStorage() {
  static CString folder;
  return folder;
}

}  // namespace

namespace usf {

bool FileExists(LPCSTR path) { return path && _access(path, 0) == 0; }

CString StripLibraryFolder(const CString& path) {
  CString out = path;
  // Every occurrence is removed, not only a leading one.
  out.Replace(LibraryFolder(), "");
  return out;
}

void ShowMessage(LPCSTR text) { AfxMessageBox(text); }

void Trace(const char* format, ...) {
  char line[1024];
  va_list args;
  va_start(args, format);
  // vsnprintf cuts a longer line to 1023 bytes and always ends it with a NUL.
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  OutputDebugStringA(line);
}

}  // namespace usf

CString GetModuleFolder(const void* address_in_module) {
  HMODULE module = win::ModuleFromAddress(address_in_module);
  if (!module) return CString();
  char path[4096] = {};
  DWORD n = GetModuleFileNameA(module, path, sizeof path);
  // A result equal to the buffer size means the path was cut, so it is refused rather than used
  // truncated.
  if (n == 0 || n >= sizeof path) return CString();
  CString folder(path);
  int slash = folder.ReverseFind('\\');
  // The path is kept up to its last backslash, without it: "C:\\app\\x.dll" gives "C:\\app".
  return slash < 0 ? CString() : folder.Left(slash);
}

void ComputeLibraryFolder() {
  LibraryFolderStorage() = GetModuleFolder(reinterpret_cast<const void*>(&ComputeLibraryFolder));
}

const CString& LibraryFolder() { return LibraryFolderStorage(); }
