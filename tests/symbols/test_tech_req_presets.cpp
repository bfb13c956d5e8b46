// The technical-requirement presets of 技术条件.xml: the reading rules, a missing file, and
// hostile sizes and texts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "symbols/tech_req_presets.h"
#include "test_support/files.h"

namespace fs = std::filesystem;

namespace {
// Written by SetUp for each test and returned by GetTextFolder below, so every test points the
// folder at its own fresh temporary directory.
std::string g_folder;  // the add-in folder, with its trailing '/'
}

// Returns the fixture's current directory as SetUp set it, trailing slash included; the file that
// Read writes sits there as 技术条件.xml.
CString GetTextFolder() { return CString(g_folder.c_str()); }

namespace {

// Each test gets its own directory and its own presets_ object. Tests then call Read, or
// ReadTechReqPresets directly, and inspect TechReqPresets().
class TechReq : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "techreq.XXXXXX").string();
    // mkdtemp replaces the XXXXXX in the buffer in place and creates the directory. Writing
    // through tmpl.data() needs the non-const data() of C++17.
    dir_ = mkdtemp(tmpl.data());
    // The slash is appended here so the folder keeps the form that g_folder's comment describes.
    g_folder = dir_.string() + "/";
  }
  // Removes the directory together with the preset file written into it.
  void TearDown() override { fs::remove_all(dir_); }

  // Rewrites the file, then reloads. A reload first clears what an earlier read left, as the
  // missing-file test shows, so repeated calls within one test do not pile up notes.
  void Read(const std::string& bytes) {
    test_support::WriteFile(dir_ / u8"技术条件.xml", bytes);
    ReadTechReqPresets();
  }

  fs::path dir_;
  TechReqPresetsLifetime presets_;  // the state at load
};

// Doubles are compared exactly. The test values such as 3.5, 0.7 and 2.5 are written the same way
// in the XML, so they parse to the same double as the literals.
void ExpectStyle(const sym_note_style& s, const char* font, double height, double factor, double angle, int bold,
                 int underline) {
  EXPECT_STREQ(s.font_name, font);
  EXPECT_EQ(s.textHeight, height);
  EXPECT_EQ(s.textWidth_factor, factor);
  EXPECT_EQ(s.angle, angle);
  EXPECT_EQ(s.bblade, bold);
  EXPECT_EQ(s.bunderline, underline);
}

// The values a note keeps when the file gives it nothing: no description, title 技术要求, two "font"
// styles of height 7 and 10 with factor 0.8, and no lines.
void ExpectDefaultNote(const sym_note& n) {
  EXPECT_STREQ(n.description, "");
  EXPECT_STREQ(n.title.text, "技术要求");
  ExpectStyle(n.first_style, "font", 7.0, 0.8, 0.0, 0, 0);
  ExpectStyle(n.second_style, "font", 10.0, 0.8, 0.0, 0, 0);
  EXPECT_TRUE(n.lines.empty());
}

// Built to hit each rule. The first note's caption asks for 3 lines but holds 2. The second note
// has no style. The vector asks for 3 notes but holds 2, and the style list asks for 2 but holds
// 1.
const char kFile[] =
    "<sym_user_note>"
    "<m_sym_note_vector size=\"3\">"
    "<sym_note description=\"零件\"><sym_note_line caption=\"技术要求：\"/>"
    "<caption size=\"3\"><sym_note_line caption=\"1.去毛刺\"/><sym_note_line caption=\"2.未注倒角C1\"/></caption>"
    "<style><sym_note_style font_name=\"仿宋\" textHeight=\"3.5\" textWidth_factor=\"0.7\" angle=\"15\" bblade=\"1\" "
    "bunderline=\"1\"/><sym_note_style font_name=\"黑体\" textHeight=\"5\"/></style></sym_note>"
    "<sym_note description=\"焊件\"><sym_note_line caption=\"要求\"/><caption size=\"1\">"
    "<sym_note_line caption=\"焊缝打磨\"/></caption></sym_note>"
    "</m_sym_note_vector>"
    "<m_sym_note_style style_size=\"2\"><sym_note_style font_name=\"楷体\" textHeight=\"2.5\" "
    "textWidth_factor=\"1\" angle=\"0\" bblade=\"0\" bunderline=\"1\"/></m_sym_note_style>"
    "<current_note><sym_note description=\"当前\"><sym_note_line caption=\"说明\"/></sym_note></current_note>"
    "</sym_user_note>";

TEST_F(TechReq, ReadingRules) {
  Read(kFile);
  const tech_req_presets& g = TechReqPresets();
  ASSERT_EQ(g.notes.size(), 3u);

  const sym_note& a = *g.notes[0];
  EXPECT_STREQ(a.description, "零件");
  EXPECT_STREQ(a.title.text, "技术要求：");
  ASSERT_EQ(a.lines.size(), 3u);
  EXPECT_STREQ(a.lines[0].text, "1.去毛刺");
  EXPECT_STREQ(a.lines[1].text, "2.未注倒角C1");
  EXPECT_STREQ(a.lines[2].text, "test");  // its sym_note_line is missing
  ExpectStyle(a.first_style, "仿宋", 3.5, 0.7, 15.0, 1, 1);
  ExpectStyle(a.second_style, "黑体", 5.0, 0.0, 0.0, 0, 0);  // missing attributes read as 0

  // Without style the defaults stay, and the note after it is still read.
  const sym_note& b = *g.notes[1];
  EXPECT_STREQ(b.description, "焊件");
  EXPECT_STREQ(b.title.text, "要求");
  ASSERT_EQ(b.lines.size(), 1u);
  EXPECT_STREQ(b.lines[0].text, "焊缝打磨");
  ExpectStyle(b.first_style, "font", 7.0, 0.8, 0.0, 0, 0);
  ExpectStyle(b.second_style, "font", 10.0, 0.8, 0.0, 0, 0);

  ExpectDefaultNote(*g.notes[2]);  // size beyond the notes present

  ASSERT_EQ(g.styles.size(), 2u);
  ExpectStyle(g.styles[0], "楷体", 2.5, 1.0, 0.0, 0, 1);
  ExpectStyle(g.styles[1], "font", 10.0, 0.8, 0.0, 0, 0);

  EXPECT_STREQ(g.current.description, "当前");
  EXPECT_STREQ(g.current.title.text, "说明");
  EXPECT_TRUE(g.current.lines.empty());
}

// Three failing inputs follow: an empty file, another root element, and an unterminated tag. Each
// must leave both lists empty, just as a missing file does.
TEST_F(TechReq, MissingFileOrRootLeavesTheListsEmpty) {
  Read(kFile);
  ASSERT_FALSE(TechReqPresets().notes.empty());
  fs::remove(dir_ / u8"技术条件.xml");
  ReadTechReqPresets();  // a second read clears first
  EXPECT_TRUE(TechReqPresets().notes.empty());
  EXPECT_TRUE(TechReqPresets().styles.empty());

  for (const char* bytes : {"", "<other><m_sym_note_vector size=\"2\"/></other>", "<sym_user_note"}) {
    SCOPED_TRACE(bytes);
    Read(bytes);
    EXPECT_TRUE(TechReqPresets().notes.empty());
    EXPECT_TRUE(TechReqPresets().styles.empty());
  }
  // Constructing a new lifetime object puts current back to the default note, so it no longer
  // shows what the earlier reads loaded.
  TechReqPresetsLifetime reload;
  ExpectDefaultNote(TechReqPresets().current);
}

// Counts past a bound are clamped to that bound. Negative counts read as 0, and so does text that
// is not a plain decimal number, "0x10" included.
TEST_F(TechReq, HostileSizesAreBounded) {
  struct Case {
    const char* notes;
    const char* styles;
    const char* lines;
    size_t want_notes, want_styles, want_lines;
  };
  const Case cases[] = {
      {"2147483647", "99999999999", "2147483647", kMaxTechReqPresets, kMaxTechReqStyles, kMaxTechReqLinesPerNote},
      {"-5", "-2147483648", "-1", 0, 0, 0},
      {"abc", "", "0x10", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.notes);
    Read(std::string("<sym_user_note><m_sym_note_vector size=\"") + c.notes + "\"/><m_sym_note_style style_size=\"" +
         c.styles + "\"/><current_note><sym_note><caption size=\"" + c.lines +
         "\"/></sym_note></current_note></sym_user_note>");
    EXPECT_EQ(TechReqPresets().notes.size(), c.want_notes);
    EXPECT_EQ(TechReqPresets().styles.size(), c.want_styles);
    EXPECT_EQ(TechReqPresets().current.lines.size(), c.want_lines);
  }

  // Every note asking for the most lines: the lines of the whole file stay within their bound.
  std::string many = "<sym_user_note><m_sym_note_vector size=\"64\">";
  // Each note on its own asks for the most lines a note may hold. The total across all 64 notes
  // must still stop at the file-wide bound.
  for (int i = 0; i < 64; ++i) many += "<sym_note><caption size=\"2147483647\"/></sym_note>";
  Read(many + "</m_sym_note_vector></sym_user_note>");
  size_t lines = 0;
  for (const auto& n : TechReqPresets().notes) lines += n->lines.size();
  EXPECT_EQ(lines, static_cast<size_t>(kMaxTechReqLinesInFile));
}

TEST_F(TechReq, LongTextsAreCutAtTheirFieldsOnACharacterBoundary) {
  auto repeat = [](const char* s, int n) {
    std::string r;
    for (int i = 0; i < n; ++i) r += s;
    return r;
  };
  // "中" is two bytes: each field's last byte would split one.
  std::string description = repeat("中", 150), line = repeat("中", 300), font = repeat("中", 30);
  // With two-byte characters, the title keeps 249 of them (498 bytes), because a 250th would reach
  // 500 bytes. The leading "a" shifts the line by one byte, so 249 characters then fill exactly
  // 499 bytes. This shows the cut falls at a character boundary and not merely at an even byte.
  Read("<sym_user_note><m_sym_note_vector size=\"1\"><sym_note description=\"" + description +
       "\"><sym_note_line caption=\"" + line + "\"/><caption size=\"1\"><sym_note_line caption=\"a" + line +
       "\"/></caption><style><sym_note_style font_name=\"" + font +
       "\"/></style></sym_note></m_sym_note_vector></sym_user_note>");
  ASSERT_EQ(TechReqPresets().notes.size(), 1u);
  const sym_note& n = *TechReqPresets().notes[0];
  EXPECT_EQ(std::string(n.description), repeat("中", 99));
  EXPECT_EQ(std::string(n.title.text), repeat("中", 249));
  ASSERT_EQ(n.lines.size(), 1u);
  EXPECT_EQ(std::string(n.lines[0].text), "a" + repeat("中", 249));  // exactly 499 bytes
  EXPECT_EQ(std::string(n.first_style.font_name), repeat("中", 27));
}

}  // namespace
