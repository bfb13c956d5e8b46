// File, library and text helpers of the user-symbol code.
#pragma once

#include <cstddef>
#include <vector>

#include "afx/cstring.h"
#include "win/types.h"

namespace usf {

// The whole file; false when it cannot be opened or read.
bool ReadFile(LPCSTR path, std::vector<char>& bytes);
// Creates or truncates the file and writes the bytes; false when it cannot be created or written.
bool WriteFile(LPCSTR path, const std::vector<char>& bytes);
bool FileExists(LPCSTR path);

// The path with every occurrence of the library folder removed.
CString StripLibraryFolder(const CString& path);

// A message box with an OK button.
void ShowMessage(LPCSTR text);

// A line to the debugger output.
void Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace usf
