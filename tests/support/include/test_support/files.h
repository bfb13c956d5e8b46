// Whole files as byte strings.
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace test_support {

// The file's bytes; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);

// Writes the bytes, replacing the file and creating its missing parent folders.
void WriteFile(const std::filesystem::path& path, const std::string& bytes);

// A file as a test compares it before and after a session: its bytes, its modification time and
// its inode (a replacement gets another).
struct FileMark {
  std::string bytes;
  long long modified_ns = 0;
  unsigned long long inode = 0;
  bool operator==(const FileMark& o) const {
    return bytes == o.bytes && modified_ns == o.modified_ns && inode == o.inode;
  }
};
// Every file below folder, by its path relative to it (links not followed).
std::map<std::string, FileMark> MarkFiles(const std::filesystem::path& folder);
// The files added, removed or changed from before to after, one a line; empty when none.
std::string ChangedFiles(const std::map<std::string, FileMark>& before, const std::map<std::string, FileMark>& after);

}  // namespace test_support
