/*
 * Gives each tolerance test its own mkdtemp folder under /tmp, writes table files into it byte for
 * byte, and removes it with rm -rf in TearDown; IsoFolder names the shipped tables in the source
 * tree.
 */
#include "table_fixture.h"

#include <cstdlib>
#include <fstream>

namespace tol_test {

void TableFolder::SetUp() {
  char pattern[] = "/tmp/orsel_tol_XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  dir_ = pattern;
}

void TableFolder::TearDown() {
  // dir_ stays empty when mkdtemp failed in SetUp, and then nothing is removed.
  if (!dir_.empty()) {
    const std::string cmd = "rm -rf '" + dir_ + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
  }
}

std::string TableFolder::Write(const std::string& name, const std::string& content) const {
  const std::string path = dir_ + "/" + name;
  std::ofstream out(path, std::ios::binary);
  out << content;
  return path;
}

std::string IsoFolder() { return std::string(SUITE_SOURCE_DIR) + "/resources/iso"; }

}  // namespace tol_test
