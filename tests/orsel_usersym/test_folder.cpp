// The user-symbol library folder and its index.
#include <gtest/gtest.h>

#include "test_support.h"
#include "test_support/command.h"
#include "test_support/files.h"
#include "usersym/symbol_folder.h"
#include "win/debug.h"
#include "xml/xml_doc.h"

using namespace usersym_test;

namespace {

// Each case pairs a name with its expected cut: a final dot followed only by digits is removed,
// and so is a bare final dot ("a." gives "a"). "rev.x" and "a.usf.2x" keep theirs because a
// non-digit follows the dot, and a dotted folder inside a path ("v.2") is not cut, since only the
// end of the string counts.
TEST(SymbolFolder, CutVersionSuffix) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"a.usf.3", "a.usf"},
      {"a.usf", "a.usf"},
      {"a.", "a"},
      {"old", "old"},
      {"rev.2", "rev"},
      {"rev.x", "rev.x"},
      {"a.usf.2x", "a.usf.2x"},
      {"", ""},
      {"C:\\lib\\v.2\\old", "C:\\lib\\v.2\\old"},
      {"C:\\lib\\b.usf.12", "C:\\lib\\b.usf"},
      {"符号.usf.1", "符号.usf"},
  };
  // Streaming c.in puts the failing input in the message, because every case runs under this one
  // test.
  for (const auto& c : cases) EXPECT_STREQ(CutVersionSuffix(c.in), c.out) << c.in;
}

void Touch(const std::string& path) { WriteBytes(path, {'x'}); }

// README is left out for having no dot. b.usf.2 cuts to b.usf and so is listed once, and the
// folder rev.2 is listed as rev. Folders appear with or without a dot, which gives five entries.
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
  // The folder listed as rev keeps its real name rev.2 in its children's full paths; only the
  // label is cut.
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
  // The top level holds a.usf, m and x.usf, and a.usf.1 is dropped because it cuts to the already
  // listed a.usf. Inside m, both x.usf and a.usf stay although the outer folder holds those names,
  // and the outer x.usf, listed after m, stays although m holds one.
  std::vector<SymbolFolderEntry> list = ListSymbolFolder(WinPath(dir).c_str());
  ASSERT_EQ(list.size(), 3u);
  EXPECT_STREQ(list[0].file_name, "a.usf");
  EXPECT_STREQ(list[1].file_name, "m");
  EXPECT_EQ(list[1].children.size(), 2u);
  EXPECT_STREQ(list[2].file_name, "x.usf");
}

// Linked folders are listed but not entered: two links of a folder to itself would otherwise
// make 2^40 folders of the index.
TEST(SymbolFolder, LinkedFoldersAreNotEntered) {
  std::string dir = FreshFolder("lib_links/user_symbol");
  Touch(dir + "/a.usf");
  // self1 points by absolute path and self2 by the relative "." at the folder itself, so entering
  // either would repeat the whole scan.
  std::filesystem::create_directory_symlink(dir, dir + "/self1");
  std::filesystem::create_directory_symlink(".", dir + "/self2");
  std::filesystem::create_directories(dir + "/real");
  Touch(dir + "/real/r.usf");
  std::filesystem::create_symlink(dir + "/a.usf", dir + "/b.usf");  // a linked file is listed

  const std::string win = WinPath(dir) + "\\";
  std::vector<SymbolFolderEntry> list = ListSymbolFolder(win.c_str());
  ASSERT_EQ(list.size(), 5u);
  const char* names[] = {"a.usf", "b.usf", "real", "self1", "self2"};
  for (size_t i = 0; i < list.size(); ++i) EXPECT_STREQ(list[i].file_name, names[i]) << i;
  EXPECT_EQ(list[2].children.size(), 1u);
  for (size_t i : {3u, 4u}) {
    EXPECT_TRUE(list[i].is_folder) << i;
    EXPECT_TRUE(list[i].children.empty()) << i;
  }
  // Writing the index walks the same folder, so it too must finish despite the links; the index
  // goes one level up, outside the folder it lists.
  ASSERT_TRUE(WriteFolderXml(win.c_str(), WinPath(dir + "/../Folder.xml").c_str()));
}

// A folder whose name holds a backslash makes a path that names another folder: "\\" the one it is
// in, "\\.." the one above. Those already listed are left out (traced), so the scan ends; the
// others are listed. However deep real folders nest, the scan stops entering them at 64.
TEST(SymbolFolder, FoldersNamingAListedFolderAreLeftOutAndDepthIsBounded) {
  std::string dir = FreshFolder("lib_backslash/user_symbol");
  Touch(dir + "/a.usf");
  // Backslashes are ordinary name characters on Linux and become separators only in the Windows
  // form. So the folder named by a lone backslash gives the path of dir itself, and m's folder
  // named backslash-dot-dot gives the path of dir again.
  std::filesystem::create_directories(dir + "/\\");
  std::filesystem::create_directories(dir + "/m/\\..");
  std::filesystem::create_directories(dir + "/m/n\\");
  std::filesystem::create_directories(dir + "/m/n");
  Touch(dir + "/m/n/x.usf");
  win::ClearDebugTraces();

  const std::string win = WinPath(dir) + "\\";
  std::vector<SymbolFolderEntry> list = ListSymbolFolder(win.c_str());
  ASSERT_EQ(list.size(), 2u);
  EXPECT_STREQ(list[0].file_name, "a.usf");
  EXPECT_STREQ(list[1].file_name, "m");
  // "m\\n\\" names m\\n, which byte order lists first: it stays, its double does not.
  ASSERT_EQ(list[1].children.size(), 1u);
  EXPECT_STREQ(list[1].children[0].file_name, "n");
  ASSERT_EQ(list[1].children[0].children.size(), 1u);
  EXPECT_STREQ(list[1].children[0].children[0].file_name, "x.usf");
  // Three folders are left out and each is traced once: the lone backslash, backslash-dot-dot, and
  // n followed by a backslash, the double of n.
  int traced = 0;
  for (const std::string& t : win::DebugTraces()) traced += t.find("symbol folder left out") != std::string::npos;
  EXPECT_EQ(traced, 3);
  ASSERT_TRUE(WriteFolderXml(win.c_str(), WinPath(dir + "/../Folder.xml").c_str()));

  std::string deep = FreshFolder("lib_deep/user_symbol");
  std::string at = deep;
  // Seventy nested folders named d, more than the 64 the scan enters.
  for (int i = 0; i < 70; ++i) at += "/d";
  std::filesystem::create_directories(at);
  list = ListSymbolFolder(WinPath(deep).c_str());
  int levels = 0;
  // Each step follows the first child down; every level here holds one d, so the count is the
  // depth listed.
  for (const std::vector<SymbolFolderEntry>* l = &list; !l->empty(); l = &(*l)[0].children) ++levels;
  EXPECT_EQ(levels, 65);  // 64 folders entered, the 65th listed without its contents
}

TEST(SymbolFolder, MissingFolderListsNothing) {
  EXPECT_TRUE(ListSymbolFolder(WinPath(LibraryFolderLinux() + "/no_such_folder").c_str()).empty());
}

}  // namespace

namespace {

using test_support::ReadFile;
using test_support::RunCommand;

// Runs xmllint on the index, checks for exit status 0 and drops one trailing newline so the value
// compares to a plain string. The expression is wrapped in single quotes for the shell, so it must
// hold none itself.
std::string XPath(const std::string& file, const std::string& expr) {
  auto [status, out] = RunCommand("xmllint --xpath '" + expr + "' '" + file + "'");
  EXPECT_EQ(status, 0) << "xmllint --xpath " << expr;
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

TEST(FolderXml, IndexOfALibraryFolder) {
  const std::string lib = FreshFolder("lib_index");
  const std::string dir = lib + "/user_symbol";
  std::filesystem::create_directories(dir + "/sub");
  Touch(dir + "/b.usf");
  Touch(dir + "/b.usf.2");
  Touch(dir + "/c.dxf");
  Touch(dir + "/sub/x.usf");
  Touch(dir + u8"/符号.usf");  // UTF-8 on disk, GBK in the index
  const std::string win_dir = WinPath(dir) + "\\";
  const std::string index = lib + "/Folder.xml";
  ASSERT_TRUE(WriteFolderXml(win_dir.c_str(), WinPath(index).c_str()));

  const std::string text = ReadFile(index);
  // rfind with start 0 can only match at position 0, so this checks that the file begins with the
  // GB2312 declaration and the root element, each line ending in CRLF.
  EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<dir dir=\"" + win_dir + "\">\r\n", 0), 0u)
      << text;
  // The exact text differs by element: a file element writes full_dir before file_name and closes
  // itself, while a folder element writes file_name first and stays open for its children.
  EXPECT_NE(text.find("<file full_dir=\"" + win_dir + "b.usf\" file_name=\"b.usf\"/>\r\n"), std::string::npos);
  EXPECT_NE(text.find("<file file_name=\"sub\" full_dir=\"" + win_dir + "sub\">\r\n"), std::string::npos);

  // A real parser reads it.
  ASSERT_EQ(RunCommand("xmllint --noout '" + index + "'").exit_code, 0);
  // Four entries, because b.usf.2 is folded into b.usf.
  EXPECT_EQ(XPath(index, "count(/dir/file)"), "4");
  EXPECT_EQ(XPath(index, "string(/dir/@dir)"), win_dir);
  EXPECT_EQ(XPath(index, "string(/dir/file[1]/@file_name)"), "b.usf");
  EXPECT_EQ(XPath(index, "string(/dir/file[2]/@file_name)"), "c.dxf");
  EXPECT_EQ(XPath(index, "string(/dir/file[3]/@file_name)"), "sub");
  EXPECT_EQ(XPath(index, "string(/dir/file[3]/file/@full_dir)"), win_dir + "sub\\x.usf");
  // The GBK name stored in the index comes back from xmllint equal to the UTF-8 name on disk.
  EXPECT_EQ(XPath(index, "string(/dir/file[4]/@file_name)"), u8"符号.usf");

  // And so does the document class.
  CXmlDoc doc;
  ASSERT_TRUE(CXmlDoc::LoadFileToString(WinPath(index).c_str(), doc.m_doc_text, doc.m_result, doc.m_doc_flags));
  ASSERT_TRUE(doc.ParseDocument()) << doc.m_result;
  std::vector<std::string> names;
  // Each call finds the next file element. EnterElement and LeaveElement around each read keep the
  // search among the root's children, and after the last one the current element is still the
  // root.
  while (doc.FindChildElement("file")) {
    doc.EnterElement();
    names.push_back(std::string(doc.GetAttrib("file_name")));
    doc.LeaveElement();
  }
  EXPECT_EQ(names, (std::vector<std::string>{"b.usf", "c.dxf", "sub", "符号.usf"}));
  EXPECT_STREQ(doc.GetTagName(doc.GetCurrentElement()), "dir");
  EXPECT_EQ(std::string(doc.GetAttrib("dir")), win_dir);
}

TEST(FolderXml, MissingFolderGivesTheRootAlone) {
  const std::string lib = FreshFolder("lib_missing");
  const std::string win_dir = WinPath(lib + "/user_symbol") + "\\";
  const std::string index = lib + "/Folder.xml";
  ASSERT_TRUE(WriteFolderXml(win_dir.c_str(), WinPath(index).c_str()));
  // With no folder to list, only the declaration and a self-closing root are written, and that is
  // still valid XML.
  EXPECT_EQ(ReadFile(index), "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<dir dir=\"" + win_dir + "\"/>\r\n");
  EXPECT_EQ(RunCommand("xmllint --noout '" + index + "'").exit_code, 0);
}

TEST(FolderXml, FailedWriteIsReported) {
  const std::string lib = FreshFolder("lib_nowrite");
  // The index path lies in folders that do not exist, so the write fails and false comes back.
  EXPECT_FALSE(WriteFolderXml(WinPath(lib).c_str(), WinPath(lib + "/no/such/Folder.xml").c_str()));
}

}  // namespace
