// File, library and text helpers of the user-symbol code.
#pragma once

#include <cstddef>
#include <string>

#include "afx/cstring.h"
#include "win/types.h"

namespace usf {

bool FileExists(LPCSTR path);

// The path with every occurrence of the library folder removed.
CString StripLibraryFolder(const CString& path);

// A message box with an OK button.
void ShowMessage(LPCSTR text);

// A line to the debugger output.
void Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace usf
