// A scratch add-in folder for the binding tests; GetTextFolder answers it.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "afx/cstring.h"
#include "test_support/files.h"

namespace bindingtest {

// Defined in the binding test file and set by each AddinFolder, so GetTextFolder follows the
// newest one.
extern std::string g_folder;  // with a trailing '/'

class AddinFolder {
 public:
  AddinFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "binding.XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place and creates the directory.
    path_ = mkdtemp(tmpl.data());
    g_folder = path_ + "/";
  }
  // The error_code overload keeps the destructor from throwing.
  ~AddinFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string operator/(const std::string& rel) const { return path_ + "/" + rel; }
  // Overwriting lets a test install over an earlier copy.
  void Install(const std::string& from, const std::string& name) const {
    std::filesystem::copy_file(from, *this / name, std::filesystem::copy_options::overwrite_existing);
  }

 private:
  std::string path_;
};

using test_support::ReadFile;
using test_support::WriteFile;

}  // namespace bindingtest
