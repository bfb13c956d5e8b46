// Two sessions' changes to one settings file: the merge of the items (a table of cases), and
// WriteSettingsFile over a file another session wrote, removed or damaged meanwhile.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "host/session.h"
#include "settings/settings_file.h"
#include "settings/settings_merge.h"
#include "test_support/at_once.h"
#include "test_support/files.h"
#include "test_support/lock_stalls.h"
#include "test_support/write_limit.h"
#include "win/debug.h"
#include "win/file.h"
#include "xml/xml_doc.h"

namespace fs = std::filesystem;

namespace {

using test_support::ReadFile;
using test_support::WriteFile;

using Attribs = std::vector<std::pair<std::string, std::string>>;
struct Element {
  std::string name;
  Attribs attribs;
};

// A document in the settings writers' form (CXmlDoc: one element a line, CR LF).
std::string Doc(const Element& root, const std::vector<Element>& children = {}) {
  CXmlDoc doc;
  doc.AddElement(root.name.c_str(), 0);
  for (const auto& [n, v] : root.attribs) doc.SetAttrib(n.c_str(), v.c_str());
  for (const Element& e : children) {
    doc.AddElement(e.name.c_str(), CXmlDoc::XML_CHILD);
    doc.EnterElement();
    for (const auto& [n, v] : e.attribs) doc.SetAttrib(n.c_str(), v.c_str());
    doc.LeaveElement();
  }
  const CString& text = doc.m_doc_text;
  return std::string(static_cast<const char*>(text), static_cast<std::size_t>(text.GetLength()));
}

const SettingsItems kAttributes{"global_configure"};
const SettingsItems kKeymap{"keymap_manager", nullptr, false, "keymap_item", "item_name", "keymap_item_count"};
const SettingsItems kPdf{"pdf_configure", nullptr, false, "papers"};

// global_configure with the root's m_sym_height, m_init_str and two dim_config sections.
std::string Settings(const char* height, const char* text, const char* up1 = "0.01", const char* up2 = "0.01") {
  return Doc({"global_configure", {{"m_sym_height", height}, {"m_init_str", text}}},
             {{"dim_config", {{"pre", ""}, {"up", up1}}}, {"dim_config", {{"pre", ""}, {"up", up2}}}});
}

// A key map of items given as name and key code, and the switch.
std::string Keys(std::vector<std::pair<const char*, const char*>> items, const char* on = "0") {
  std::vector<Element> children;
  for (const auto& [name, code] : items) children.push_back({"keymap_item", {{"key_name", code}, {"item_name", name}}});
  return Doc({"keymap_manager", {{"m_bstart", on}, {"keymap_item_count", std::to_string(items.size())}}}, children);
}

std::string Pdf(const char* output, const char* paper, std::vector<const char*> files) {
  Attribs papers{{"paper_size", std::to_string(files.size())}};
  for (std::size_t i = 0; i < files.size(); ++i) papers.emplace_back("file_path" + std::to_string(i), files[i]);
  return Doc({"pdf_configure", {{"m_output_path", output}, {"m_paper_size", paper}, {"m_bPaperExtend", "0"}}},
             {{"papers", papers}});
}

TEST(SettingsMerge, ThisSessionsChangesGoOntoWhatAnotherWrote) {
  struct Case {
    const char* what;
    const SettingsItems& items;
    std::string read, mine, now;  // read: this session's text for what it read
    std::string merged;
    std::vector<std::string> both_changed;
  };
  const std::string two_keys = Keys({{"A", "65"}, {"C", "67"}});
  // clang-format off
  const Case cases[] = {
      {"each changed another attribute", kAttributes,
       Settings("0", "x"), Settings("11", "x"), Settings("0", "y"), Settings("11", "y"), {}},
      {"both changed one attribute: this session's stands, told", kAttributes,
       Settings("0", "x"), Settings("11", "x"), Settings("22", "x"), Settings("11", "x"), {"m_sym_height"}},
      {"both made the same change: not told", kAttributes,
       Settings("0", "x"), Settings("11", "x"), Settings("11", "x"), Settings("11", "x"), {}},
      {"sections by their order: the second dim_config", kAttributes,
       Settings("0", "x"), Settings("0", "x", "0.01", "0.5"), Settings("0", "x", "0.2", "0.7"),
       Settings("0", "x", "0.2", "0.5"), {"dim_config(2).up"}},
      {"an attribute the file now lacks keeps this session's", kAttributes,
       Settings("0", "x"), Settings("0", "x", "0.3"),
       Doc({"global_configure", {{"m_init_str", "y"}}}, {Element{"dim_config", {{"up", "0.01"}}}}),
       Settings("0", "y", "0.3"), {}},
      {"an attribute only the file now has is kept", kAttributes,
       Doc({"global_configure", {{"a", "1"}}}), Doc({"global_configure", {{"a", "2"}}}),
       Doc({"global_configure", {{"a", "1"}, {"newer", "n"}}}), Doc({"global_configure", {{"a", "2"}, {"newer", "n"}}}),
       {}},
      {"left out here (a value not finite), changed there: left out, told", kAttributes,
       Doc({"global_configure", {{"a", "1"}, {"b", "1"}}}), Doc({"global_configure", {{"b", "1"}}}),
       Doc({"global_configure", {{"a", "5"}, {"b", "2"}}}), Doc({"global_configure", {{"b", "2"}}}), {"a"}},
      {"a section this session no longer writes: left out", kAttributes,
       Doc({"global_configure", {}}, {{"extra", {{"a", "1"}}}, {"note", {{"m_cr", "1"}}}}),
       Doc({"global_configure", {}}, {{"note", {{"m_cr", "1"}}}}),
       Doc({"global_configure", {}}, {{"extra", {{"a", "1"}}}, {"note", {{"m_cr", "2"}}}}),
       Doc({"global_configure", {}}, {{"note", {{"m_cr", "2"}}}}), {}},
      {"... but for what the other session added to it", kAttributes,
       Doc({"global_configure", {}}, {{"extra", {{"a", "1"}}}}), Doc({"global_configure", {}}),
       Doc({"global_configure", {}}, {{"extra", {{"a", "1"}, {"b", "2"}}}}),
       Doc({"global_configure", {}}, {{"extra", {{"b", "2"}}}}), {}},
      {"added here and there: both, in name order, counted", kKeymap,
       Keys({}), Keys({{"B", "66"}}), two_keys, Keys({{"A", "65"}, {"B", "66"}, {"C", "67"}}), {}},
      {"added by both with other values: this session's, told", kKeymap,
       Keys({}), Keys({{"K", "75"}}), Keys({{"K", "76"}}), Keys({{"K", "75"}}), {"K"}},
      {"removed here, changed there: removed, told", kKeymap,
       two_keys, Keys({{"C", "67"}}), Keys({{"A", "90"}, {"C", "67"}}), Keys({{"C", "67"}}), {"A"}},
      {"removed there, not changed here: removed", kKeymap,
       two_keys, Keys({{"A", "65"}, {"C", "67"}}, "1"), Keys({{"C", "67"}}), Keys({{"C", "67"}}, "1"), {}},
      {"removed there, changed here: kept, told", kKeymap,
       two_keys, Keys({{"A", "90"}, {"C", "67"}}), Keys({{"C", "67"}}), Keys({{"A", "90"}, {"C", "67"}}), {"A"}},
      {"the switch there, an item here", kKeymap,
       two_keys, Keys({{"A", "65"}, {"B", "66"}, {"C", "67"}}), Keys({{"A", "65"}, {"C", "67"}}, "1"),
       Keys({{"A", "65"}, {"B", "66"}, {"C", "67"}}, "1"), {}},
      {"items past the count are not read, as the reader reads them", kKeymap,
       Keys({}), Keys({{"B", "66"}}),
       Doc({"keymap_manager", {{"m_bstart", "0"}, {"keymap_item_count", "1"}}},
           {{"keymap_item", {{"key_name", "65"}, {"item_name", "A"}}},
            {"keymap_item", {{"key_name", "67"}, {"item_name", "C"}}}}),
       Keys({{"A", "65"}, {"B", "66"}}), {}},
      {"a name twice: the last stands, as the reader stores it", kKeymap,
       Keys({}), Keys({{"B", "66"}}),
       Doc({"keymap_manager", {{"m_bstart", "0"}, {"keymap_item_count", "2"}}},
           {{"keymap_item", {{"key_name", "1"}, {"item_name", "A"}}},
            {"keymap_item", {{"key_name", "2"}, {"item_name", "A"}}}}),
       Keys({{"A", "2"}, {"B", "66"}}), {}},
      {"the sheet list is one item: this session's whole, told", kPdf,
       Pdf("c:\\o.pdf", "A0", {"1.pdf"}), Pdf("c:\\o.pdf", "A0", {"1.pdf", "2.pdf"}),
       Pdf("c:\\o.pdf", "A0", {"3.pdf"}), Pdf("c:\\o.pdf", "A0", {"1.pdf", "2.pdf"}), {"papers"}},
      {"the output here, the paper and the list there", kPdf,
       Pdf("c:\\o.pdf", "A0", {"1.pdf"}), Pdf("d:\\m.pdf", "A0", {"1.pdf"}),
       Pdf("c:\\o.pdf", "A3", {"3.pdf"}), Pdf("d:\\m.pdf", "A3", {"3.pdf"}), {}},
  };
  // clang-format on
  for (const Case& c : cases) {
    const SettingsMerge merge = MergeSettings(c.items, c.read, c.mine, c.now);
    EXPECT_TRUE(merge.readable) << c.what;
    EXPECT_EQ(merge.text, c.merged) << c.what;
    EXPECT_EQ(merge.both_changed, c.both_changed) << c.what;
    // Onto the file as read, the merge is the plain write.
    EXPECT_EQ(MergeSettings(c.items, c.read, c.mine, c.read).text, c.mine) << c.what;
  }
}

TEST(SettingsMerge, AFileThatIsNoDocumentOfItsKindCannotBeMergedOnto) {
  const SettingsItems qr{"global_configure", "tessin"};
  for (const char* now : {"", "<global_configure", "<keymap_manager/>", "<global_configure/>", "<a/><b/>"}) {
    EXPECT_FALSE(MergeSettings(qr, Doc({"global_configure", {}}), Doc({"global_configure", {}}), now).readable) << now;
    EXPECT_FALSE(SettingsTextReadable(qr, now)) << now;
  }
  EXPECT_TRUE(SettingsTextReadable(qr, "<global_configure><tessin/></global_configure>"));
}

// Text with NUL bytes in it, as a file can hold them.
template <std::size_t N>
std::string Bytes(const char (&text)[N]) {
  return std::string(text, N - 1);
}

// What the file now holds that the writer cannot write as it reads (a name it refuses, a NUL in a
// name, an attribute a name before it takes the place of, a key given twice) is left out, never
// written onto another element or item; merging the same changes onto the result changes nothing.
TEST(SettingsMerge, WhatTheWriterCannotWriteIsLeftOutNeverSpreadOntoAnother) {
  struct Case {
    const char* what;
    const SettingsItems& items;
    std::string read, mine, now, merged;
  };
  const std::string read_keys = Keys({{"B", "75"}}), mine_keys = Keys({{"A", "74"}, {"B", "75"}});
  const std::string three_keys = Keys({{"A", "74"}, {"B", "75"}, {"clear", "77"}});
  const std::string head =
      "<keymap_manager m_bstart=\"0\" keymap_item_count=\"2\">\r\n"
      "<keymap_item key_name=\"75\" item_name=\"B\"/>\r\n";
  const std::string tail = "</keymap_manager>\r\n";
  const std::string record_read = Doc({"global_configure", {{"m_sym_height", "0"}}},
                                      {{"note_configure", {{"m_cr", "1"}}}, {"mdl_record_conf", {{"m_dpi", "5"}}}});
  const std::string record_mine = Doc({"global_configure", {{"m_sym_height", "0"}}},
                                      {{"note_configure", {{"m_cr", "1"}}}, {"mdl_record_conf", {{"m_dpi", "7"}}}});
  // clang-format off
  const Case cases[] = {
      {"a NUL in an attribute name: the attribute left out, the item kept (the merge ends)", kKeymap,
       read_keys, mine_keys,
       head + Bytes("<keymap_item key_name=\"77\" item_name=\"clear\" a\0b=\"1\"/>\r\n") + tail, three_keys},
      {"an element name the writer refuses: the element left out whole", kKeymap,
       read_keys, mine_keys,
       head + "<keymap_item key_name=\"77\" item_name=\"clear\"/>\r\n"
              "<note\"x\" item_name=\"evil\" key_name=\"1\" action_on_sel_no=\"~ Command `ProCmdEvil` ;\"/>\r\n" + tail,
       three_keys},
      {"a section the writer refuses: not written into the one before it", kAttributes,
       record_read, record_mine,
       record_read.substr(0, record_read.rfind("</")) + "<extra\"x\" m_dpi=\"99\" w=\"1\"/>\r\n</global_configure>\r\n",
       record_mine},
      {"a NUL in an attribute name of the sheet list: the list kept without it", kPdf,
       Pdf("c:\\o.pdf", "A0", {"1.pdf"}), Pdf("d:\\m.pdf", "A0", {"1.pdf"}),
       Bytes("<pdf_configure m_output_path=\"x\" m_paper_size=\"A3\" m_bPaperExtend=\"0\">\r\n"
             "<papers paper_size=\"1\" a\0b=\"1\" file_path0=\"z.pdf\"/>\r\n</pdf_configure>\r\n"),
       Pdf("d:\\m.pdf", "A3", {"z.pdf"})},
      {"a NUL in an element item's name: no item past the count", kKeymap,
       read_keys, mine_keys, head + Bytes("<keymap_item\0x key_name=\"1\" item_name=\"X\"/>\r\n") + tail, mine_keys},
      {"a key given twice in one element: keyed and written by the first", kKeymap,
       read_keys, mine_keys,
       head + "<keymap_item key_name=\"77\" item_name=\"clear\" item_name=\"evil\"/>\r\n" + tail, three_keys},
      {"an element among the items: the items stay together, it after them", kKeymap,
       read_keys, mine_keys, head + "<note x=\"1\"/>\r\n<keymap_item key_name=\"77\" item_name=\"clear\"/>\r\n" + tail,
       Doc({"keymap_manager", {{"m_bstart", "0"}, {"keymap_item_count", "3"}}},
           {{"keymap_item", {{"key_name", "74"}, {"item_name", "A"}}},
            {"keymap_item", {{"key_name", "75"}, {"item_name", "B"}}},
            {"keymap_item", {{"key_name", "77"}, {"item_name", "clear"}}}, {"note", {{"x", "1"}}}})},
      {"an attribute the one before it takes the place of (\"a\" before \"a[0]\"): left out", kAttributes,
       Doc({"global_configure", {{"m_ui_scale[0]", "1"}, {"m_sym_height", "0"}}}),
       Doc({"global_configure", {{"m_ui_scale[0]", "1"}, {"m_sym_height", "3"}}}),
       "<global_configure m_ui_scale=\"5\" m_ui_scale[0]=\"2\" m_sym_height=\"0\" x=\"1\" x]=\"2\"/>\r\n",
       Doc({"global_configure", {{"m_ui_scale[0]", "1"}, {"m_sym_height", "3"}, {"m_ui_scale", "5"}, {"x", "1"}}})},
  };
  // clang-format on
  for (const Case& c : cases) {
    const SettingsMerge merge = MergeSettings(c.items, c.read, c.mine, c.now);
    EXPECT_TRUE(merge.readable) << c.what;
    EXPECT_EQ(merge.text, c.merged) << c.what;
    EXPECT_EQ(MergeSettings(c.items, c.read, c.mine, c.merged).text, c.merged) << c.what;
  }
}

// WriteSettingsFile when another session wrote the file after this one read it.
class SettingsWriteOverAnother : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "settings_merge.XXXXXX").string();
    root_ = mkdtemp(tmpl.data());
    // The message area takes texts through the message file of a registered add-in (once). The
    // folder is this process's: the fixture's tests run side by side, and a message file rewritten
    // by another process reads as empty while it is written.
    static const int addin = [] {
      const fs::path folder =
          fs::path(SUITE_BINARY_DIR) / "scratch" / "shell_settings" / ("merge_addin." + std::to_string(getpid()));
      WriteFile(folder / "text" / "Velkorn.txt", "USER %0s\n%0s\n");
      return host::RegisterAddin("shell_settings_tests", folder.string());
    }();
    ASSERT_GE(addin, 1);
    dir_ = root_ / "folder";
    fs::create_directories(dir_);
    path_ = CString(File().string().c_str());
    seen_ = host::MessageHistory().size();
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path File() const { return dir_ / "global_configure.xml"; }
  // This session reads the file, holding text.
  void Read(const std::string& text) {
    WriteFile(File(), text);
    state_.ReadFrom(path_, text);
  }
  bool Write(const std::string& text, const SettingsItems& items = kAttributes) {
    return WriteSettingsFile(state_, path_, "global_configure.xml", text, unreadable_, items);
  }
  // The lines put into the message area that name the text, since the last call.
  std::vector<std::string> Told(const std::string& text) {
    std::vector<std::string> lines;
    const auto history = host::MessageHistory();
    for (std::size_t i = seen_; i < history.size(); ++i)
      if (history[i].find(text) != std::string::npos) lines.push_back(history[i]);
    seen_ = history.size();
    return lines;
  }

  fs::path root_, dir_;
  CString path_;
  SettingsFileState state_;
  bool unreadable_ = false;
  std::size_t seen_ = 0;
};

TEST_F(SettingsWriteOverAnother, OnlyWhatThisSessionChangedGoesOntoIt) {
  Read(Settings("0", "x"));
  WriteFile(File(), Settings("22", "B"));  // another session
  // Changed nothing: nothing written.
  ASSERT_TRUE(Write(Settings("0", "x")));
  EXPECT_EQ(ReadFile(File()), Settings("22", "B"));
  // Changed the height and the second section: those go onto the other's file, the height told.
  ASSERT_TRUE(Write(Settings("11", "x", "0.01", "0.5")));
  EXPECT_EQ(ReadFile(File()), Settings("11", "B", "0.01", "0.5"));
  EXPECT_EQ(Told("global_configure.xml"),
            std::vector<std::string>{"global_configure.xml：m_sym_height也被另一会话修改，已保存本会话的值"});
  // Written again unchanged (the settings at unload after the dialog wrote them): nothing; what the
  // other session wrote stays.
  ASSERT_TRUE(Write(Settings("11", "x", "0.01", "0.5")));
  EXPECT_EQ(ReadFile(File()), Settings("11", "B", "0.01", "0.5"));
  // Changed once more: only that goes on, still onto the other's values.
  ASSERT_TRUE(Write(Settings("12", "x", "0.01", "0.5")));
  EXPECT_EQ(ReadFile(File()), Settings("12", "B", "0.01", "0.5"));
  EXPECT_TRUE(Told("global_configure.xml").empty());
  // Nothing else left in the folder but the lock file, which stays.
  std::set<std::string> left;
  for (const auto& e : fs::directory_iterator(dir_)) left.insert(e.path().filename().string());
  EXPECT_EQ(left, (std::set<std::string>{"global_configure.xml", ".global_configure.xml.lock"}));
}

// A session that changed nothing writes nothing over a file, whatever its form; a file it makes
// (none yet) or sets aside (unreadable) holds no change of it, so a failed write loses nothing: it
// is traced, not told, and not counted as a failed write. A change that fails is told with the
// system's reason and counted.
TEST_F(SettingsWriteOverAnother, AFailedWriteIsToldOnlyWhenItHeldAChange) {
  const std::string values = Settings("0", "x"), changed = Settings("11", "x");
  const std::string editors = "<global_configure>\n<s a='0'  b = \"x\" />\n</global_configure>";
  struct Case {
    const char* what;
    const char* file;  // at read; null: none
    bool unreadable;
    const std::string* written;
    bool writes, told;
  } const cases[] = {
      {"another form, nothing changed", editors.c_str(), false, &values, false, false},
      {"none yet, nothing changed", nullptr, false, &values, true, false},
      {"unreadable, nothing changed", "<global_configure", true, &values, true, false},
      {"none yet, a change", nullptr, false, &changed, true, true},
      {"another form, a change", editors.c_str(), false, &changed, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(File());
    if (c.file) WriteFile(File(), c.file);
    state_ = SettingsFileState();
    if (c.file) {
      state_.ReadFrom(path_, values);
    } else {
      state_.Read(nullptr, values);
    }
    unreadable_ = c.unreadable;
    Told("");
    win::ClearDebugTraces();
    const std::size_t failed = win::FailedWriteCount();
    {
      test_support::WriteLimit full(16);
      EXPECT_EQ(Write(*c.written), !c.writes);
    }
    EXPECT_EQ(win::FailedWriteCount() - failed, c.told ? 1u : 0u);
    const std::vector<std::string> told = Told("global_configure.xml");
    if (c.told) {
      EXPECT_EQ(told, std::vector<std::string>{"global_configure.xml无法写入（File too large），所做的更改未保存"});
    } else {
      EXPECT_TRUE(told.empty()) << told.front();
    }
    bool traced = false;
    for (const std::string& t : win::DebugTraces())
      traced = traced || t == "global_configure.xml: not written, nothing lost: File too large";
    EXPECT_EQ(traced, c.writes && !c.told);
    // Nothing of the file is lost: it holds what it held, or is kept aside whole.
    if (c.unreadable) {
      EXPECT_EQ(ReadFile(fs::exists(File()) ? File() : dir_ / "global_configure.xml.bak"), c.file);
    } else if (c.file) {
      EXPECT_EQ(ReadFile(File()), c.file);
    } else {
      EXPECT_FALSE(fs::exists(File()));
    }
  }
}

TEST_F(SettingsWriteOverAnother, AFileGoneOrDamagedMeanwhileGetsThisSessionsValues) {
  // Gone: written whole.
  Read(Settings("0", "x"));
  fs::remove(File());
  ASSERT_TRUE(Write(Settings("11", "x")));
  EXPECT_EQ(ReadFile(File()), Settings("11", "x"));
  // Damaged by another program: kept as .bak, told, written whole.
  Read(Settings("0", "x"));
  WriteFile(File(), "<global_configure m_sym_height=");
  ASSERT_TRUE(Write(Settings("11", "x")));
  EXPECT_EQ(ReadFile(File()), Settings("11", "x"));
  EXPECT_EQ(ReadFile(dir_ / "global_configure.xml.bak"), "<global_configure m_sym_height=");
  EXPECT_EQ(
      Told("global_configure.xml"),
      std::vector<std::string>{"global_configure.xml已无法读取，另存为global_configure.xml.bak后写入本会话的设置"});
  // Damaged, and this session changed nothing: nothing is written or moved.
  Read(Settings("0", "x"));
  WriteFile(File(), "garbage");
  ASSERT_TRUE(Write(Settings("0", "x")));
  EXPECT_EQ(ReadFile(File()), "garbage");
  EXPECT_FALSE(fs::exists(dir_ / "global_configure.xml.bak2"));
}

// Start-up found the file unreadable; another session set it aside and wrote its own since: this
// session's changes go onto that, which is not set aside.
TEST_F(SettingsWriteOverAnother, AFileUnreadableAtStartUpThatAnotherSessionReplacedIsMergedOnto) {
  WriteFile(File(), "garbage");
  state_.ReadFrom(path_, Settings("0", "x"));
  unreadable_ = true;
  WriteFile(File(), Settings("22", "B"));
  ASSERT_TRUE(Write(Settings("11", "x")));
  EXPECT_EQ(ReadFile(File()), Settings("11", "B"));
  EXPECT_FALSE(unreadable_);
  ASSERT_TRUE(Write(Settings("12", "x")));
  EXPECT_EQ(ReadFile(File()), Settings("12", "B"));
  EXPECT_FALSE(fs::exists(dir_ / "global_configure.xml.bak"));
}

// A file of one record is written whole by the later session, and only when it changed the record.
TEST_F(SettingsWriteOverAnother, AFileOfOneRecordIsWrittenWhole) {
  const SettingsItems whole{"Weld", nullptr, true};
  const std::string read = Doc({"Weld", {{"scale", "1.00"}, {"angle", "0.00"}}});
  Read(read);
  const std::string other = Doc({"Weld", {{"scale", "3.00"}, {"angle", "0.00"}}});
  WriteFile(File(), other);
  ASSERT_TRUE(Write(read, whole));
  EXPECT_EQ(ReadFile(File()), other);
  const std::string mine = Doc({"Weld", {{"scale", "1.00"}, {"angle", "9.00"}}});
  ASSERT_TRUE(Write(mine, whole));
  EXPECT_EQ(ReadFile(File()), mine);
  EXPECT_TRUE(Told("global_configure.xml").empty());
}

// Sessions that read the files, then end together, each changing items of its own (an attribute
// each, a key-map item each added or removed, one the switch), any of them held up at any point of
// its writes (the lock just had, a pause while it waits, just before or after a rename) for up to
// twice the wait for the lock: every change is in the file, or in the file its session was told it
// was kept in for want of the lock, and nothing else is told. Seeded rounds of two to six
// processes released at once, each after a pause of its own.
TEST_F(SettingsWriteOverAnother, SessionsEndingTogetherKeepEveryChange) {
  constexpr int kRounds = 20, kMost = 6, kWaitMs = 60;
  std::mt19937 random(5);
  const fs::path keys_file = dir_ / "keymap_configure.xml";
  const CString keys_path(keys_file.string().c_str());
  const test_support::ShortLockWait wait(kWaitMs);
  int kept_in_all = 0;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const int sessions = 2 + static_cast<int>(random() % (kMost - 1));
    for (const auto& e : fs::directory_iterator(dir_))
      if (e.path().filename().string().find(".unsaved") != std::string::npos) fs::remove(e.path());
    // Before: attributes a0 .. at "0", key items P0 .. (odd sessions remove theirs), switch off.
    Attribs before;
    std::vector<std::pair<std::string, std::string>> keys_before;
    for (int i = 0; i < sessions; ++i) {
      const std::string n = std::to_string(i);
      before.emplace_back("a" + n, "0");
      keys_before.emplace_back("P" + n, n);
    }
    const auto keymap = [](const std::vector<std::pair<std::string, std::string>>& items, const char* on) {
      std::vector<std::pair<const char*, const char*>> list;
      for (const auto& [name, code] : items) list.emplace_back(name.c_str(), code.c_str());
      return Keys(list, on);
    };
    const std::string settings_read = Doc({"global_configure", before});
    const std::string keys_read = keymap(keys_before, "0");
    WriteFile(File(), settings_read);
    WriteFile(keys_file, keys_read);
    std::vector<unsigned> pauses;
    std::vector<test_support::LockStall> stalls;
    std::vector<SettingsFileState> settings(static_cast<std::size_t>(sessions)), keys(settings.size());
    for (std::size_t i = 0; i < settings.size(); ++i) {
      pauses.push_back(static_cast<unsigned>(random() % 3000));
      stalls.push_back(test_support::RandomLockStall(random, 2 * kWaitMs));
      settings[i].ReadFrom(path_, settings_read);
      keys[i].ReadFrom(keys_path, keys_read);
    }
    const auto told_file = [&](int i) { return root_ / ("told." + std::to_string(i)); };
    const std::vector<int> statuses = test_support::RunAtOnce(sessions, [&](int i) {
      test_support::StallThisProcess(stalls[static_cast<std::size_t>(i)]);
      usleep(pauses[static_cast<std::size_t>(i)]);
      Attribs mine = before;
      mine[static_cast<std::size_t>(i)].second = std::to_string(round + 1);
      auto my_keys = keys_before;
      if (i % 2) my_keys.erase(my_keys.begin() + i);
      my_keys.emplace_back("N" + std::to_string(i), std::to_string(i));
      std::sort(my_keys.begin(), my_keys.end());
      bool unreadable = false;
      const std::size_t seen = host::MessageHistory().size();
      WriteSettingsFile(settings[static_cast<std::size_t>(i)], path_, "global_configure.xml",
                        Doc({"global_configure", mine}), unreadable, kAttributes);
      WriteSettingsFile(keys[static_cast<std::size_t>(i)], keys_path, "keymap_configure.xml",
                        keymap(my_keys, i == 0 ? "1" : "0"), unreadable, kKeymap);
      const auto history = host::MessageHistory();
      std::string told;
      for (std::size_t k = seen; k < history.size(); ++k) told += history[k] + "\n";
      WriteFile(told_file(i), told);
      return 0;
    });
    ASSERT_EQ(statuses, std::vector<int>(static_cast<std::size_t>(sessions), 0));
    const std::string settings_now = ReadFile(File()), keys_now = ReadFile(keys_file);
    // Both files whole, in the writer's form, of the items every session started from.
    EXPECT_TRUE(SettingsTextReadable(kAttributes, settings_now)) << settings_now;
    EXPECT_TRUE(SettingsTextReadable(kKeymap, keys_now)) << keys_now;
    std::set<std::string> kept_names;
    for (int i = 0; i < sessions; ++i) {
      SCOPED_TRACE("session " + std::to_string(i) + " held up " + std::to_string(stalls[i].ms) + " ms at step " +
                   std::to_string(static_cast<int>(stalls[i].step)) + " #" + std::to_string(stalls[i].occurrence));
      std::vector<std::string> told, others;
      std::string line;
      for (std::istringstream in(ReadFile(told_file(i))); std::getline(in, line);) told.push_back(line);
      const std::string n = std::to_string(i);
      // Where this session's change of each file is: the file, or the one it was told of.
      const std::string kept_settings = test_support::KeptFileTold(told, "global_configure.xml", &others);
      const std::string kept_keys = test_support::KeptFileTold(told, "keymap_configure.xml", &others);
      EXPECT_TRUE(others.empty()) << others.front();
      const std::string settings_there = kept_settings.empty() ? settings_now : ReadFile(dir_ / kept_settings);
      const std::string keys_there = kept_keys.empty() ? keys_now : ReadFile(dir_ / kept_keys);
      EXPECT_NE(settings_there.find(" a" + n + "=\"" + std::to_string(round + 1) + "\""), std::string::npos)
          << (kept_settings.empty() ? "global_configure.xml" : kept_settings) << ":\n"
          << settings_there;
      EXPECT_NE(keys_there.find("item_name=\"N" + n + "\""), std::string::npos)
          << (kept_keys.empty() ? "keymap_configure.xml" : kept_keys) << ":\n"
          << keys_there;
      if (i % 2) {
        EXPECT_EQ(keys_there.find("item_name=\"P" + n + "\""), std::string::npos) << keys_there;
      }
      if (i == 0) {
        EXPECT_NE(keys_there.find(" m_bstart=\"1\""), std::string::npos) << keys_there;
      }
      for (const std::string& kept : {kept_settings, kept_keys}) {
        if (kept.empty()) continue;
        EXPECT_TRUE(kept_names.insert(kept).second) << kept << " told twice";
        ++kept_in_all;
      }
    }
  }
  // The wait ran out for some session at least (the rounds draw holders held up past it).
  EXPECT_GT(kept_in_all, 0);
}

// A session that cannot have the file's lock writes nothing over the file: it keeps its changes
// beside it under a name of their own, and says which lock it could not have (naming the lock
// file) and where its changes are. Where they cannot be kept either, that is told too; a session
// that changed nothing keeps nothing and tells nothing.
TEST_F(SettingsWriteOverAnother, ASessionThatCannotHaveTheLockKeepsItsChangesBeside) {
  const fs::path lock = dir_ / ".global_configure.xml.lock";
  const std::string at = lock.string();
  const std::string kept_as = "），本会话的更改未写入该文件，已另存为";
  struct Case {
    const char* what;
    std::function<void()> plant;
    std::string reason;  // the lock's, as told
    std::size_t file_size_limit;
  } const cases[] = {
      {"a folder", [&] { fs::create_directory(lock); }, at + " is a folder, not a lock file", 0},
      {"a FIFO", [&] { ASSERT_EQ(mkfifo(at.c_str(), 0644), 0); }, at + " is a FIFO, not a lock file", 0},
      {"a symbolic link", [&] { fs::create_symlink(root_ / "elsewhere", lock); },
       at + " is a symbolic link, not a lock file", 0},
      {"held by another session past the wait", [] {}, "锁文件" + at + "被另一会话占用超过0.05秒", 0},
      {"a folder, and a disk too full to keep the changes", [&] { fs::create_directory(lock); },
       at + " is a folder, not a lock file", 16},
  };
  const test_support::ShortLockWait wait(50);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    Read(Settings("0", "x"));
    c.plant();
    Told("");
    const std::size_t failed = win::FailedWriteCount();
    {
      const win::FileLock other(path_);
      std::optional<test_support::WriteLimit> full;
      if (c.file_size_limit) full.emplace(c.file_size_limit);
      EXPECT_FALSE(Write(Settings("11", "x")));
      // Written again unchanged: as read, nothing to write.
      EXPECT_TRUE(Write(Settings("0", "x")));
    }
    EXPECT_EQ(ReadFile(File()), Settings("0", "x"));
    if (c.file_size_limit) {
      EXPECT_EQ(Told("global_configure.xml"),
                std::vector<std::string>{"global_configure.xml未能锁定（" + c.reason +
                                         "），本会话的更改未写入该文件，另存也失败（File too large），更改未保存"});
      EXPECT_FALSE(fs::exists(dir_ / "global_configure.xml.unsaved"));
      EXPECT_EQ(win::FailedWriteCount() - failed, 1u);
      continue;
    }
    EXPECT_EQ(Told("global_configure.xml"), std::vector<std::string>{"global_configure.xml未能锁定（" + c.reason +
                                                                     kept_as + "global_configure.xml.unsaved"});
    EXPECT_EQ(ReadFile(dir_ / "global_configure.xml.unsaved"), Settings("11", "x"));
    EXPECT_EQ(win::FailedWriteCount(), failed);
    // Once the lock can be had, the change is written; what was kept stays, and the next keeps
    // take names of their own.
    if (c.reason.compare(0, at.size(), at) != 0) {
      ASSERT_TRUE(Write(Settings("11", "x")));
      EXPECT_EQ(ReadFile(File()), Settings("11", "x"));
      EXPECT_EQ(ReadFile(dir_ / "global_configure.xml.unsaved"), Settings("11", "x"));
    }
  }
  // A missing file this session would only make with the values it read: nothing is kept, nothing
  // told; traced.
  fs::remove_all(dir_);
  fs::create_directories(dir_);
  fs::create_directory(lock);
  state_ = SettingsFileState();
  state_.Read(nullptr, Settings("0", "x"));
  win::ClearDebugTraces();
  EXPECT_FALSE(Write(Settings("0", "x")));
  EXPECT_TRUE(Told("global_configure.xml").empty());
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()),
            1);  // the folder at the lock's place
  bool traced = false;
  for (const std::string& t : win::DebugTraces())
    traced = traced || t == "global_configure.xml: not written, nothing lost: " + at + " is a folder, not a lock file";
  EXPECT_TRUE(traced);
  // Another session's change since is kept in the text this one keeps: what it would have written.
  fs::remove_all(dir_);
  fs::create_directories(dir_);
  Read(Settings("0", "x"));
  WriteFile(File(), Settings("0", "B"));
  fs::create_directory(lock);
  EXPECT_FALSE(Write(Settings("11", "x")));
  EXPECT_FALSE(Write(Settings("12", "x")));
  EXPECT_EQ(ReadFile(dir_ / "global_configure.xml.unsaved"), Settings("11", "B"));
  EXPECT_EQ(ReadFile(dir_ / "global_configure.xml.unsaved2"), Settings("12", "B"));
  EXPECT_EQ(ReadFile(File()), Settings("0", "B"));
}

// The replacement looks at the file once the new content is complete: one another session wrote
// in the meantime is left as it is, and nothing of the replacement stays behind.
TEST_F(SettingsWriteOverAnother, AReplacementIsNotPutOverAFileWrittenMeanwhile) {
  WriteFile(File(), "third");
  SettingsFileBytes planned{true, "read"};
  CString error;
  EXPECT_EQ(ReplaceSettingsFile(path_, false, "mine", &planned, &error), SettingsReplace::kChanged);
  EXPECT_EQ(ReadFile(File()), "third");
  planned.bytes = "third";
  EXPECT_EQ(ReplaceSettingsFile(path_, true, "a\nb", &planned, &error), SettingsReplace::kReplaced);
  EXPECT_EQ(ReadFile(File()), "a\r\nb");
  fs::remove(File());
  EXPECT_EQ(ReplaceSettingsFile(path_, false, "mine", &planned, &error), SettingsReplace::kChanged);
  EXPECT_FALSE(fs::exists(File()));
  EXPECT_TRUE(fs::is_empty(dir_));
}

}  // namespace
