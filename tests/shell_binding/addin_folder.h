// A scratch add-in folder for the binding tests; GetTextFolder answers it.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "afx/cstring.h"

namespace bindingtest {

extern std::string g_folder;  // with a trailing '/'

class AddinFolder {
 public:
  AddinFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "binding.XXXXXX").string();
    path_ = mkdtemp(tmpl.data());
    g_folder = path_ + "/";
  }
  ~AddinFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string operator/(const std::string& rel) const { return path_ + "/" + rel; }
  void Install(const std::string& from, const std::string& name) const {
    std::filesystem::copy_file(from, *this / name, std::filesystem::copy_options::overwrite_existing);
  }

 private:
  std::string path_;
};

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace bindingtest
