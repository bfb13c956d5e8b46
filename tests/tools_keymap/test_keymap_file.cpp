// keymap_configure.xml: the text written, what a real XML reader reads of it, what is read back,
// and when the file is written at all.
#include <string>
#include <vector>

#include "keymap_fixture.h"
#include "test_support/command.h"
#include "test_support/files.h"

namespace {

namespace fs = std::filesystem;
using test_support::ReadFile;
using test_support::WriteFile;

// xmllint's reading of an XPath expression over the file; the file's GBK goes through iconv first.
std::string XmlRead(const fs::path& file, const std::string& xpath) {
  auto [status, out] = test_support::RunCommand("iconv -f GBK -t UTF-8 " + test_support::ShellQuote(file.string()) +
                                                " | xmllint --xpath " + test_support::ShellQuote(xpath) + " -");
  if (status != 0) return "<xmllint failed>";
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

// Two items: a multi-line macro with every character that needs escaping, and a GBK name.
void FillTwoItems(keymap_manager& keymap) {
  keymap_item refit = Item("zoom", 116, false, true, {4},
                           "~ Command `ProCmdViewRefit` ;\r\n~ Command `ProCmdDwgRegen` ;", "a & b < \"c\" 'd' >");
  refit.balt = true;
  keymap.StoreItem(refit);
  keymap.StoreItem(Item("反选", 'R', true, false, {1, 2}, "", "[反选]", "[反选]"));
  keymap.SetStart(true);
}

const char kTwoItems[] =
    "<keymap_manager m_bstart=\"1\" keymap_item_count=\"2\">\r\n"
    "<keymap_item key_name=\"116\" bshift=\"1\" balt=\"1\" bctrl=\"0\" _PRO_MDL_ASSEMBLY=\"0\" _PRO_MDL_PART=\"0\" "
    "_PRO_MDL_DRAWING=\"1\" _PRO_MDL_3DSECTION=\"0\" _PRO_MDL_2DSECTION=\"0\" _PRO_MDL_LAYOUT=\"0\" "
    "_PRO_MDL_DWGFORM=\"0\" _PRO_MDL_MFG=\"0\" _PRO_MDL_REPORT=\"0\" _PRO_MDL_MARKUP=\"0\" _PRO_MDL_DIAGRAM=\"0\" "
    "item_name=\"zoom\" action_on_sel_one=\"a &amp; b &lt; &quot;c&quot; &apos;d&apos; &gt;\" "
    "action_on_sel_no=\"~ Command `ProCmdViewRefit` ;\r\n~ Command `ProCmdDwgRegen` ;\" action_on_sel_more=\"\"/>\r\n"
    "<keymap_item key_name=\"82\" bshift=\"0\" balt=\"0\" bctrl=\"1\" _PRO_MDL_ASSEMBLY=\"1\" _PRO_MDL_PART=\"1\" "
    "_PRO_MDL_DRAWING=\"0\" _PRO_MDL_3DSECTION=\"0\" _PRO_MDL_2DSECTION=\"0\" _PRO_MDL_LAYOUT=\"0\" "
    "_PRO_MDL_DWGFORM=\"0\" _PRO_MDL_MFG=\"0\" _PRO_MDL_REPORT=\"0\" _PRO_MDL_MARKUP=\"0\" _PRO_MDL_DIAGRAM=\"0\" "
    "item_name=\"反选\" action_on_sel_one=\"[反选]\" action_on_sel_no=\"\" action_on_sel_more=\"[反选]\"/>\r\n"
    "</keymap_manager>\r\n";

TEST_F(KeymapTest, FileRoundTrip) {
  FillTwoItems(keymap_);
  const std::map<CString, keymap_item> written = keymap_.Items();
  SaveKeymapConfigure();
  // Items in name order (byte order: ASCII before GBK), attributes in file order.
  EXPECT_EQ(ReadFile(File()), kTwoItems);

  // A real reader sees the same document.
  EXPECT_EQ(XmlRead(File(), "count(/keymap_manager/keymap_item)"), "2");
  EXPECT_EQ(XmlRead(File(), "string(/keymap_manager/@keymap_item_count)"), "2");
  EXPECT_EQ(XmlRead(File(), "string(/keymap_manager/keymap_item[2]/@item_name)"), u8"反选");
  EXPECT_EQ(XmlRead(File(), "string(/keymap_manager/keymap_item[2]/@action_on_sel_one)"), u8"[反选]");
  EXPECT_EQ(XmlRead(File(), "string(/keymap_manager/keymap_item[1]/@action_on_sel_one)"), "a & b < \"c\" 'd' >");
  EXPECT_EQ(XmlRead(File(), "string(/keymap_manager/keymap_item[1]/@key_name)"), "116");

  // Read back into an empty key map: the same items and switch.
  keymap_ = keymap_manager();
  ASSERT_TRUE(LoadKeymapConfigure());
  EXPECT_TRUE(keymap_.m_bstart);
  EXPECT_TRUE(keymap_.Items() == written);
  // Read and not edited: written again, the same.
  SaveKeymapConfigure();
  EXPECT_EQ(ReadFile(File()), kTwoItems);
}

TEST_F(KeymapTest, ReadingRules) {
  struct Case {
    const char* what;
    const char* text;                // nullptr: no file
    bool answer;                     // LoadKeymapConfigure's
    bool on;                         // m_bstart after
    std::vector<const char*> names;  // items after, in name order
  };
  const Case cases[] = {
      {"no file", nullptr, false, false, {}},
      {"count below the items",
       "<keymap_manager m_bstart=\"1\" keymap_item_count=\"1\">"
       "<keymap_item item_name=\"b\"/><keymap_item item_name=\"a\"/></keymap_manager>",
       true,
       true,
       {"b"}},
      {"count above the items",
       "<keymap_manager keymap_item_count=\"2147483647\">"
       "<keymap_item item_name=\"b\"/><keymap_item item_name=\"a\"/></keymap_manager>",
       true,
       false,
       {"a", "b"}},
      {"negative count",
       "<keymap_manager m_bstart=\"1\" keymap_item_count=\"-3\"><keymap_item/></keymap_manager>",
       true,
       true,
       {}},
      {"a later item of one name replaces",
       "<keymap_manager keymap_item_count=\"2\"><keymap_item item_name=\"x\" "
       "key_name=\"1\"/><keymap_item item_name=\"x\" key_name=\"2\"/></keymap_manager>",
       true,
       false,
       {"x"}},
      {"other elements between items",
       "<keymap_manager keymap_item_count=\"2\"><keymap_item item_name=\"a\"/>"
       "<note/><keymap_item item_name=\"b\"/></keymap_manager>",
       true,
       false,
       {"a", "b"}},
      {"not well formed", "<keymap_manager keymap_item_count=\"1\"><keymap_item item_name=\"a\"/>", false, false, {}},
      {"another root", "<global_configure/>", false, false, {}},
      {"empty file", "", false, false, {}},
  };
  for (const Case& c : cases) {
    keymap_ = keymap_manager();
    fs::remove(File());
    if (c.text) WriteFile(File(), c.text);
    EXPECT_EQ(LoadKeymapConfigure(), c.answer) << c.what;
    EXPECT_EQ(keymap_.m_bstart, c.on) << c.what;
    std::vector<std::string> names;
    for (const auto& entry : keymap_.Items()) names.emplace_back(entry.first);
    EXPECT_EQ(names, std::vector<std::string>(c.names.begin(), c.names.end())) << c.what;
  }
  // Missing attributes read as 0, false and the empty text; the last of two items of one name
  // is the one kept.
  keymap_ = keymap_manager();
  WriteFile(File(),
            "<keymap_manager keymap_item_count=\"2\"><keymap_item item_name=\"x\" key_name=\"1\"/>"
            "<keymap_item item_name=\"x\" key_name=\"2\" _PRO_MDL_MFG=\"5\"/></keymap_manager>");
  ASSERT_TRUE(LoadKeymapConfigure());
  const keymap_item* x = keymap_.Find("x");
  ASSERT_NE(x, nullptr);
  keymap_item want = Item("x", 2, false, false, {37}, "");
  EXPECT_TRUE(*x == want);
}

// A broken file is kept under a name of its own: an older backup stays.
TEST_F(KeymapTest, WrittenOnlyWhenReadOrEditedAndABrokenFileIsKept) {
  const std::string broken = "<keymap_manager keymap_item_count=\"1\"><keymap_item item_name=\"lost?\"";
  struct Case {
    const char* what;
    const char* before;  // the file at start-up, nullptr for none
    bool edit;
    bool written;  // a key map is there afterwards (else the file is as it was)
    bool backup;   // the file of before is kept as .bak2 (the older .bak stays)
  };
  const Case cases[] = {
      {"no file, no edit", nullptr, false, false, false},
      {"no file, an edit", nullptr, true, true, false},
      {"a key map, no edit", "<keymap_manager m_bstart=\"1\" keymap_item_count=\"0\"/>", false, true, false},
      {"a broken file, no edit", broken.c_str(), false, false, false},
      {"a broken file, an edit", broken.c_str(), true, true, true},
      {"another document, an edit", "<global_configure m_scale=\"2\"/>", true, true, true},
  };
  for (const Case& c : cases) {
    keymap_ = keymap_manager();
    fs::remove(File());
    fs::remove(File("keymap_configure.xml.bak2"));
    WriteFile(File("keymap_configure.xml.bak"), "an older backup");
    if (c.before) WriteFile(File(), c.before);
    LoadKeymapConfigure();
    if (c.edit) keymap_.StoreItem(Item("new", 'N', false, false, {2}, "macro"));
    SaveKeymapConfigure();
    std::string after = ReadFile(File());
    if (c.written) {
      EXPECT_EQ(after.rfind("<keymap_manager ", 0), 0u) << c.what << ": " << after;
      EXPECT_EQ(test_support::RunCommand("xmllint --noout " + test_support::ShellQuote(File().string())).exit_code, 0)
          << c.what;
    } else {
      EXPECT_EQ(fs::exists(File()), c.before != nullptr) << c.what;
      if (c.before) {
        EXPECT_EQ(after, c.before) << c.what;
      }
    }
    EXPECT_EQ(ReadFile(File("keymap_configure.xml.bak")), "an older backup") << c.what;
    EXPECT_EQ(fs::exists(File("keymap_configure.xml.bak2")), c.backup) << c.what;
    if (c.backup) {
      EXPECT_EQ(ReadFile(File("keymap_configure.xml.bak2")), c.before) << c.what;
    }
  }
}

// Another session wrote the file after this one read it: the items this session added, changed
// or removed go onto what the other wrote, each by its name; the other's items and switch stay.
TEST_F(KeymapTest, ThisSessionsEditsGoOntoAnotherSessionsKeyMapItemByItem) {
  keymap_.StoreItem(Item("keep", 'K', true, false, {2}, "k"));
  keymap_.StoreItem(Item("gone", 'G', true, false, {2}, "g"));
  SaveKeymapConfigure();
  keymap_ = keymap_manager();
  ASSERT_TRUE(LoadKeymapConfigure());
  // The other session adds "theirs", changes "keep" and switches the key map on.
  WriteFile(File(),
            "<keymap_manager m_bstart=\"1\" keymap_item_count=\"3\">\r\n"
            "<keymap_item key_name=\"71\" bctrl=\"1\" item_name=\"gone\" action_on_sel_no=\"g\"/>\r\n"
            "<keymap_item key_name=\"75\" bctrl=\"1\" item_name=\"keep\" action_on_sel_no=\"changed there\"/>\r\n"
            "<keymap_item key_name=\"84\" bctrl=\"1\" item_name=\"theirs\" action_on_sel_no=\"t\"/>\r\n"
            "</keymap_manager>\r\n");
  // This session adds "new" and removes "gone".
  keymap_.StoreItem(Item("new", 'N', true, false, {2}, "n"));
  ASSERT_TRUE(keymap_.EraseItem("gone"));
  SaveKeymapConfigure();

  const std::string after = ReadFile(File());
  keymap_ = keymap_manager();
  ASSERT_TRUE(LoadKeymapConfigure());
  std::vector<std::string> names;
  for (const auto& entry : keymap_.Items()) names.emplace_back(static_cast<const char*>(entry.first));
  EXPECT_EQ(names, (std::vector<std::string>{"keep", "new", "theirs"})) << after;
  EXPECT_EQ(keymap_.Find("keep")->action_on_sel_no, CString("changed there"));
  EXPECT_EQ(keymap_.Find("new")->key, 'N');
  EXPECT_TRUE(keymap_.m_bstart);
  EXPECT_NE(after.find(" keymap_item_count=\"3\""), std::string::npos) << after;
  EXPECT_EQ(test_support::RunCommand("xmllint --noout " + test_support::ShellQuote(File().string())).exit_code, 0);
}

}  // namespace
