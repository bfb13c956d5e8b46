// The user-symbol library folder and its index.
#include <gtest/gtest.h>

#include "test_support.h"
#include "usersym/symbol_folder.h"

using namespace usersym_test;

namespace {

TEST(SymbolFolder, CutVersionSuffix) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"a.usf.3", "a.usf"}, {"a.usf", "a.usf"},   {"a.", "a"},         {"old", "old"},
      {"rev.2", "rev"},     {"rev.x", "rev.x"},   {"a.usf.2x", "a.usf.2x"}, {"", ""},
      {"C:\\lib\\v.2\\old", "C:\\lib\\v.2\\old"}, {"C:\\lib\\b.usf.12", "C:\\lib\\b.usf"},
      {"符号.usf.1", "符号.usf"},
  };
  for (const auto& c : cases) EXPECT_STREQ(CutVersionSuffix(c.in), c.out) << c.in;
}

void Touch(const std::string& path) { WriteBytes(path, {'x'}); }

TEST(SymbolFolder, ListsFoldersAndDottedFilesOncePerCutName) {
  std::string dir = FreshFolder("lib_list/user_symbol");
  Touch(dir + "/b.usf");
  Touch(dir + "/b.usf.2");
  Touch(dir + "/c.dxf");
  Touch(dir + "/README");
  std::filesystem::create_directories(dir + "/rev.2");
  Touch(dir + "/rev.2/a.usf");
  std::filesystem::create_directories(dir + "/old");
  std::filesystem::create_directories(dir + "/Z");

  const std::string win = WinPath(dir) + "\\";
  std::vector<SymbolFolderEntry> list = ListSymbolFolder(win.c_str());
  // Byte order: "Z" before the lower-case names.
  ASSERT_EQ(list.size(), 5u);
  const struct {
    bool folder;
    const char* name;
    std::string full;
  } expected[] = {{true, "Z", win + "Z"},
                  {false, "b.usf", win + "b.usf"},
                  {false, "c.dxf", win + "c.dxf"},
                  {true, "old", win + "old"},
                  {true, "rev", win + "rev"}};
  for (size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(list[i].is_folder, expected[i].folder) << i;
    EXPECT_STREQ(list[i].file_name, expected[i].name) << i;
    EXPECT_EQ(std::string(list[i].full_dir), expected[i].full) << i;
  }
  ASSERT_EQ(list[4].children.size(), 1u);
  EXPECT_STREQ(list[4].children[0].file_name, "a.usf");
  EXPECT_EQ(std::string(list[4].children[0].full_dir), win + "rev.2\\a.usf");
  // Without the trailing backslash the same.
  EXPECT_EQ(ListSymbolFolder(WinPath(dir).c_str()).size(), 5u);
}

// A subfolder does not make the folder forget the names it listed, nor lend it its own.
TEST(SymbolFolder, EachFolderKeepsItsOwnNames) {
  std::string dir = FreshFolder("lib_dedupe/user_symbol");
  Touch(dir + "/a.usf");
  std::filesystem::create_directories(dir + "/m");
  Touch(dir + "/m/x.usf");
  Touch(dir + "/m/a.usf");
  Touch(dir + "/x.usf");
  Touch(dir + "/a.usf.1");
  std::vector<SymbolFolderEntry> list = ListSymbolFolder(WinPath(dir).c_str());
  ASSERT_EQ(list.size(), 3u);
  EXPECT_STREQ(list[0].file_name, "a.usf");
  EXPECT_STREQ(list[1].file_name, "m");
  EXPECT_EQ(list[1].children.size(), 2u);
  EXPECT_STREQ(list[2].file_name, "x.usf");
}

TEST(SymbolFolder, MissingFolderListsNothing) {
  EXPECT_TRUE(ListSymbolFolder(WinPath(LibraryFolderLinux() + "/no_such_folder").c_str()).empty());
}

}  // namespace
