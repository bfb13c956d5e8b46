// Shared libraries by Windows path, over dlopen (RTLD_NOW | RTLD_LOCAL).
#pragma once

#include <string>

#include "win/types.h"

// Untyped export address; void (*)() so that casts to the real type raise no warning.
using FARPROC = void (*)();

// Loads the library at the Windows path (through win::ToLinuxPath). A bare name with no
// folder is taken from the current folder when a file of that name is there, else dlopen's
// own search. Null when it cannot be loaded (win::LastLoadError says why).
HMODULE LoadLibraryA(LPCSTR lpLibFileName);
// The export of that name; null when missing. Ordinals are not supported.
FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName);
BOOL FreeLibrary(HMODULE hLibModule);
// Full path of a loaded module in Windows form (win::ToWindowsPath); null module: the program.
// Answers the length copied; when the buffer is too small the path is cut, NUL-terminated, and
// the answer is nSize.
DWORD GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize);
// Null name: the program itself. Else the already loaded library of that path, or null.
HMODULE GetModuleHandleA(LPCSTR lpModuleName);

namespace win {

// The loaded module that holds the given code or data address (for example a function of
// the library asking for its own module); null when none does. No reference is added.
HMODULE ModuleFromAddress(const void* address);
// dlerror text of the last failed LoadLibraryA, GetProcAddress or GetModuleHandleA.
std::string LastLoadError();

}  // namespace win
