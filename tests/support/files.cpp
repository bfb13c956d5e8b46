/*
 * Reads and writes whole files, and marks a folder's files with their bytes, modification time in
 * nanoseconds and inode, so that two marks can be compared and what was removed, touched,
 * rewritten or added listed.
 */
#include "test_support/files.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>

namespace test_support {

// The stream's buffer copied whole, not byte by byte.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  if (in) bytes << in.rdbuf();  // an empty file copies nothing and leaves the text empty
  return bytes.str();
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  // Missing parent folders are created first, so writing into a new folder works.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

std::map<std::string, FileMark> MarkFiles(const std::filesystem::path& folder) {
  std::map<std::string, FileMark> marks;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    struct stat st;
    // Folders and entries lstat cannot read are skipped; a symbolic link is marked itself, not its
    // target, with empty bytes.
    if (lstat(entry.path().c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
    FileMark& mark = marks[std::filesystem::relative(entry.path(), folder).string()];
    mark.bytes = S_ISREG(st.st_mode) ? ReadFile(entry.path()) : std::string();
    mark.modified_ns = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    mark.inode = st.st_ino;
  }
  return marks;
}

std::string ChangedFiles(const std::map<std::string, FileMark>& before, const std::map<std::string, FileMark>& after) {
  std::string changed;
  for (const auto& [name, mark] : before) {
    const auto now = after.find(name);
    if (now == after.end())
      changed += "removed " + name + "\n";
    else if (!(now->second == mark))
      changed += (now->second.bytes == mark.bytes ? "touched " : "rewritten ") + name + "\n";
  }
  for (const auto& [name, mark] : after)
    if (!before.count(name)) changed += "added " + name + "\n";
  return changed;
}

}  // namespace test_support
