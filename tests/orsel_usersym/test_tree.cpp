// The symbol manager's tree, filled from the index of a fixture folder.
#include <gtest/gtest.h>

#include <functional>

#include "test_support.h"
#include "usersym/symbol_folder.h"
#include "usersym/symbol_tree.h"

using namespace usersym_test;

namespace {

void Touch(const std::string& path) { WriteBytes(path, {'x'}); }

// "label/image" per item, children in brackets.
std::string Shape(const CColumnTreeCtrl& tree, HTREEITEM item) {
  std::string s;
  for (; item; item = tree.GetNextSiblingItem(item)) {
    if (!s.empty()) s += " ";
    s += std::string(tree.GetItemText(item)) + "/" + std::to_string(tree.GetItemImage(item));
    if (tree.ItemHasChildren(item)) s += "[" + Shape(tree, tree.GetChildItem(item)) + "]";
  }
  return s;
}

TEST(SymbolTree, FilledFromTheIndexWithImagesAndPaths) {
  const std::string lib = FreshFolder("tree_lib");
  const std::string dir = lib + "/user_symbol";
  std::filesystem::create_directories(dir + "/a");
  Touch(dir + "/a/x.usf");
  Touch(dir + "/b.usf");
  Touch(dir + "/b.usf.2");
  Touch(dir + "/c.dxf");
  std::filesystem::create_directories(dir + "/old");
  std::filesystem::create_directories(dir + "/rev.x");
  std::filesystem::create_directories(dir + "/rev.2");
  const std::string root = WinPath(dir) + "\\";
  const std::string index = WinPath(lib) + "\\Folder.xml";
  ASSERT_TRUE(WriteFolderXml(root.c_str(), index.c_str()));

  CColumnTreeCtrl tree;
  // The stale item shows that loading clears the tree before filling it.
  tree.InsertItem("stale");
  LoadFolderTree(tree, index.c_str());
  HTREEITEM top = tree.GetRootItem();
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(tree.GetNextSiblingItem(top), nullptr);
  EXPECT_TRUE(tree.IsExpanded(top));
  // Image 0 marks the root, labelled with the index's dir; 1 marks folders and 2 files. b.usf.2
  // folds into b.usf, rev.2 appears as rev, and rev.x, whose suffix is not cut, gets image 2.
  EXPECT_EQ(Shape(tree, top), root + "/0[a/1[x.usf/2] b.usf/2 c.dxf/2 old/1 rev/1 rev.x/2]");

  HTREEITEM a = tree.GetChildItem(top);
  HTREEITEM x = tree.GetChildItem(a);
  // The root's path drops the trailing backslash of its label, and a child's path joins the labels
  // with backslashes.
  EXPECT_EQ(std::string(GetTreeItemPath(tree, top)), WinPath(dir));
  EXPECT_EQ(std::string(GetTreeItemPath(tree, x)), WinPath(dir) + "\\a\\x.usf");

  // An index that cannot be read leaves the tree empty.
  LoadFolderTree(tree, (WinPath(lib) + "\\missing.xml").c_str());
  EXPECT_EQ(tree.GetRootItem(), nullptr);
}

TEST(SymbolTree, HeaderHasTheListColumnAndTheScrollBarGap) {
  CColumnTreeCtrl tree;
  SetupSymbolTreeHeader(tree);
  ASSERT_EQ(tree.Columns().size(), 1u);
  EXPECT_STREQ(tree.Columns()[0].heading, "符号列表");
  EXPECT_EQ(tree.Columns()[0].width, 180);
  ASSERT_EQ(tree.SecondColumns().size(), 1u);
  // The second header takes the vertical scroll bar width plus 5, read from the system at run
  // time.
  EXPECT_EQ(tree.SecondColumns()[0].width, GetSystemMetrics(SM_CXVSCROLL) + 5);
}

}  // namespace
