// File access and text helpers of the user-symbol code.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "win/types.h"

namespace usf {

// The whole file; false when it cannot be opened or read.
bool ReadFile(const char* path, std::vector<char>& bytes);
// Creates or truncates the file and writes the bytes; false when it cannot be created or written.
bool WriteFile(const char* path, const std::vector<char>& bytes);
bool FileExists(const char* path);

// Length of the longest prefix of text of at most max bytes that ends on a GBK character boundary.
std::size_t GbkPrefixLength(const char* text, std::size_t max);

// The path with every occurrence of the library folder removed.
std::string StripLibraryFolder(const char* path);

// Libraries by Windows path.
HMODULE LoadLibraryFile(const char* path);
void* GetLibraryProc(HMODULE module, const char* name);
void FreeLibraryModule(HMODULE module);

// A message box with an OK button.
void ShowMessage(const char* text);

// A line to the debugger output.
void Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace usf
