// Shared helpers of the user-symbol tests.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "usersym/library_folder.h"
#include "usersym/user_symbol.h"
#include "win/path.h"

namespace usersym_test {

inline std::vector<char> ReadBytes(const std::string& linux_path) {
  std::ifstream f(linux_path, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& linux_path, const std::vector<char>& bytes) {
  std::ofstream f(linux_path, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Windows form of a Linux path, and back.
inline std::string WinPath(const std::string& p) { return win::ToWindowsPath(p); }
inline std::string LinuxPath(const std::string& p) { return win::ToLinuxPath(p); }

// The library folder (the test program's folder) in Linux form.
inline std::string LibraryFolderLinux() {
  UserSymbol computes_it;
  (void)computes_it;
  return LinuxPath(std::string(LibraryFolder()));
}

// A fresh folder under the library folder for one test.
inline std::string FreshFolder(const std::string& name) {
  std::string dir = LibraryFolderLinux() + "/" + name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace usersym_test
