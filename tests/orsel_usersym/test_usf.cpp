// The user-symbol record and its .usf file.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "test_support.h"
#include "win/debug.h"

using namespace usersym_test;

namespace {

const std::string kUsf = USF_FIXTURES;

// Offsets in sample.usf (two lines, one arc, two texts).
constexpr std::size_t kName = 547;
// Name and description take 500 bytes each, so the script begins 1,000 bytes after the name; its
// 10,000 bytes end where the line count begins.
constexpr std::size_t kScript = 1547;
constexpr std::size_t kLineCount = 11547;
// After the four-byte line count come two lines of 32 bytes each, then the arc count.
constexpr std::size_t kArcCount = kLineCount + 4 + 2 * 32;
// One arc of 40 bytes sits between the arc count and the text count.
constexpr std::size_t kTextCount = kArcCount + 4 + 40;
constexpr std::size_t kFirstText = kTextCount + 4;
// Two text records of 1,032 bytes each end the file.
constexpr std::size_t kSampleSize = kFirstText + 2 * 1032;

// Writes v as four bytes, lowest first, over the bytes already there, so b must already hold at +
// 4 bytes.
void PutInt32(std::vector<char>& b, std::size_t at, std::int32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
}

// A record with geometry and names that a failed load must not lose or must empty.
UserSymbol Marked() {
  // ResetToNew gives one line and one arc, and the name and scale are set on top of that. A
  // refused load can then be told apart from one that cleared or replaced the record.
  UserSymbol s;
  s.ResetToNew();
  std::strcpy(s.m_name, "keep");
  s.m_scale = 3;
  return s;
}

TEST(Usf, NewRecordSavesAsTheGoldenFile) {
  std::string dir = FreshFolder("golden");
  UserSymbol s;
  EXPECT_STREQ(s.m_path, "user_sym");
  EXPECT_STREQ(s.m_name, "user_sym");
  EXPECT_STREQ(s.m_description, "自定义符号");
  EXPECT_EQ(s.m_placement, 1);
  ASSERT_TRUE(s.SaveUsf(WinPath(dir + "/new.usf").c_str()));
  std::vector<char> bytes = ReadBytes(dir + "/new.usf");
  // 11,559 is the line-count offset 11,547 plus three four-byte counts, so a new record's file
  // carries no line, arc or text entries.
  EXPECT_EQ(bytes.size(), kUsfEmptySize);
  EXPECT_EQ(bytes.size(), 11559u);
  EXPECT_EQ(bytes, ReadBytes(kUsf + "/new_record.usf"));
}

TEST(Usf, LoadReadsEveryFieldAndSaveWritesThemBack) {
  std::string dir = FreshFolder("sample");
  UserSymbol s;
  ASSERT_TRUE(s.LoadUsf(WinPath(kUsf + "/sample.usf").c_str()));
  EXPECT_DOUBLE_EQ(s.m_scale, 12.5);
  EXPECT_DOUBLE_EQ(s.m_reserved, 7.25);
  EXPECT_DOUBLE_EQ(s.m_arrow_x, 0.5);
  EXPECT_DOUBLE_EQ(s.m_arrow_y, 0.25);
  EXPECT_EQ(s.m_border, 1);
  EXPECT_EQ(s.m_placement, 2);
  EXPECT_STREQ(s.m_name, "weld_mark");
  EXPECT_STREQ(s.m_description, "焊接标记");
  EXPECT_STREQ(s.m_script, "line(0.000,0.000,1.000,0.500)\r\n");
  // The path field is the path opened (the file lies outside the library folder).
  EXPECT_EQ(std::string(s.m_path), WinPath(kUsf + "/sample.usf"));
  ASSERT_EQ(s.m_lines.size(), 2u);
  EXPECT_DOUBLE_EQ(s.m_lines[1].x1, 0.25);
  EXPECT_DOUBLE_EQ(s.m_lines[1].y2, 0.375);
  ASSERT_EQ(s.m_arcs.size(), 1u);
  EXPECT_DOUBLE_EQ(s.m_arcs[0].end_angle, 180);
  EXPECT_DOUBLE_EQ(s.m_arcs[0].radius, 0.25);
  ASSERT_EQ(s.m_texts.size(), 2u);
  EXPECT_STREQ(s.m_texts[0].text, "材料");
  EXPECT_DOUBLE_EQ(s.m_texts[0].height, 0.05);
  EXPECT_TRUE(s.m_texts[0].replace);
  EXPECT_STREQ(s.m_texts[0].value, "Q235");
  EXPECT_FALSE(s.m_texts[0].use_param);
  EXPECT_STREQ(s.m_texts[1].text, "PART_NO");
  EXPECT_TRUE(s.m_texts[1].use_param);

  // Written back, only the path field differs from the file read.
  std::memset(s.m_path, 0, sizeof s.m_path);
  // Because of the zeroing above, the bytes past this string match the sample's zero padding, so
  // the saved file can equal it byte for byte.
  std::strcpy(s.m_path, "\\user_symbol\\old.usf");
  ASSERT_TRUE(s.SaveUsf(WinPath(dir + "/copy.usf").c_str()));
  EXPECT_EQ(ReadBytes(dir + "/copy.usf"), ReadBytes(kUsf + "/sample.usf"));
}

TEST(Usf, LoadTracesMagicAndVersion) {
  std::vector<char> b = ReadBytes(kUsf + "/sample.usf");
  // Offset 3 holds the version, right after the two-character magic and its NUL; 7 replaces the
  // expected 1.
  PutInt32(b, 3, 7);
  std::string dir = FreshFolder("traces");
  WriteBytes(dir + "/v7.usf", b);
  UserSymbol s;
  win::ClearDebugTraces();
  ASSERT_TRUE(s.LoadUsf(WinPath(kUsf + "/sample.usf").c_str()));
  EXPECT_FALSE(s.LoadUsf(WinPath(dir + "/v7.usf").c_str()));
  // Each load traces the magic read against 64 and then the version read against 1. The good file
  // gives two matching pairs, and the altered one fails at the version.
  EXPECT_EQ(win::DebugTraces(),
            (std::vector<std::string>{"win_version :64 64", "version :1 1", "win_version :64 64", "version :7 1"}));
}

TEST(Usf, ResetToNewKeepsOnlyThePlacement) {
  UserSymbol s;
  ASSERT_TRUE(s.LoadUsf(WinPath(kUsf + "/sample.usf").c_str()));
  s.ResetToNew();
  ASSERT_EQ(s.m_lines.size(), 1u);
  EXPECT_DOUBLE_EQ(s.m_lines[0].x1, 0);
  EXPECT_DOUBLE_EQ(s.m_lines[0].y1, 0);
  EXPECT_DOUBLE_EQ(s.m_lines[0].x2, 1);
  EXPECT_DOUBLE_EQ(s.m_lines[0].y2, 1);
  ASSERT_EQ(s.m_arcs.size(), 1u);
  EXPECT_DOUBLE_EQ(s.m_arcs[0].cx, 0.5);
  EXPECT_DOUBLE_EQ(s.m_arcs[0].cy, 0.5);
  EXPECT_DOUBLE_EQ(s.m_arcs[0].start_angle, 0);
  EXPECT_DOUBLE_EQ(s.m_arcs[0].end_angle, 360);
  EXPECT_DOUBLE_EQ(s.m_arcs[0].radius, 0.5);
  EXPECT_TRUE(s.m_texts.empty());
  EXPECT_DOUBLE_EQ(s.m_scale, 1.0);
  EXPECT_DOUBLE_EQ(s.m_reserved + s.m_arrow_x + s.m_arrow_y, 0);
  EXPECT_EQ(s.m_border, 0);
  // Placement 2 comes from the sample and survives the reset; every other field is back to its new
  // value.
  EXPECT_EQ(s.m_placement, 2);
  for (const char* f : {s.m_path, s.m_name, s.m_description})
    EXPECT_EQ(std::memcmp(f, std::string(500, '\0').data(), 500), 0);
  EXPECT_EQ(std::memcmp(s.m_script, std::string(10000, '\0').data(), 10000), 0);
}

TEST(Usf, ScriptSummarisesLinesThenArcsWithinItsField) {
  UserSymbol s;
  s.ResetToNew();
  s.RegenerateScript();
  EXPECT_STREQ(s.m_script, "line(0.000,0.000,1.000,1.000)\r\narc(0.500,0.500,0.000,360.000,0.500)\r\n");
  s.m_lines.assign(400, UserSymbolLine{0.5, 0.5, 0.5, 0.5});
  s.RegenerateScript();
  // Each of the 400 lines writes 31 characters, 12,400 in all, so the text is cut at 9,999 to
  // leave the NUL inside the 10,000-byte field.
  EXPECT_EQ(std::strlen(s.m_script), 9999u);
}

TEST(Usf, PathUnderTheLibraryFolderIsStrippedAndSavedBack) {
  std::string dir = FreshFolder("user_symbol/x");
  std::string folder(LibraryFolder());
  UserSymbol s;
  s.ResetToNew();
  ASSERT_TRUE(s.SaveUsf((folder + "\\user_symbol\\x\\a.usf").c_str()));

  UserSymbol loaded;
  ASSERT_TRUE(loaded.LoadUsf((folder + "\\user_symbol\\x\\a.usf").c_str()));
  // Loading from under the library folder keeps only the part of the path after that folder.
  EXPECT_STREQ(loaded.m_path, "\\user_symbol\\x\\a.usf");

  // Saving to the stripped path writes the same file again, now holding that path.
  loaded.m_scale = 42;
  // Removing the file first shows that saving to the stripped path writes it anew under the
  // library folder.
  std::filesystem::remove(dir + "/a.usf");
  ASSERT_TRUE(loaded.SaveUsf(loaded.m_path));
  UserSymbol again;
  ASSERT_TRUE(again.LoadUsf((folder + "\\user_symbol\\x\\a.usf").c_str()));
  EXPECT_DOUBLE_EQ(again.m_scale, 42);
  EXPECT_STREQ(again.m_path, "\\user_symbol\\x\\a.usf");
}

TEST(Usf, SaveReportsAFileThatCannotBeWritten) {
  std::string dir = FreshFolder("unwritable");
  UserSymbol s;
  EXPECT_FALSE(s.SaveUsf(WinPath(dir + "/no/such/folder/a.usf").c_str()));
  EXPECT_FALSE(s.SaveUsf(WinPath(dir).c_str()));  // a folder
  // /dev/full accepts the open, but every write to it fails, so the save must report failure even
  // though the file opened.
  EXPECT_FALSE(s.SaveUsf("/dev/full"));
}

TEST(Usf, MissingFileLeavesTheRecordUnchanged) {
  UserSymbol s = Marked();
  EXPECT_FALSE(s.LoadUsf("\\no\\such\\file.usf"));
  EXPECT_EQ(s.m_lines.size(), 1u);
  EXPECT_EQ(s.m_arcs.size(), 1u);
  EXPECT_STREQ(s.m_name, "keep");
}

// Files that are refused leave the record as it was, geometry included.
TEST(Usf, RefusesBadHeadersTruncationAndImpossibleCounts) {
  const std::vector<char> sample = ReadBytes(kUsf + "/sample.usf");
  ASSERT_EQ(sample.size(), kSampleSize);
  struct Case {
    const char* what;
    std::vector<char> bytes;
  };
  std::vector<Case> cases;
  auto with = [&](const char* what, auto change) {
    std::vector<char> b = sample;
    change(b);
    cases.push_back({what, b});
  };
  with("magic 64 without its NUL", [](auto& b) { b[2] = 'x'; });
  with("magic 46", [](auto& b) {
    b[0] = '4';
    b[1] = '6';
  });
  with("version 2", [](auto& b) { PutInt32(b, 3, 2); });
  with("version 0", [](auto& b) { PutInt32(b, 3, 0); });
  with("empty file", [](auto& b) { b.clear(); });
  // The cuts fall in the magic, in the version, in the header, at and inside the line count, one
  // byte short of the lines, at the text count, one byte short of the first text and one byte
  // short of the whole file.
  for (std::size_t cut : {std::size_t{2}, std::size_t{6}, std::size_t{100}, kLineCount, kLineCount + 2, kArcCount - 1,
                          kTextCount, kFirstText + 1031, kSampleSize - 1})
    with("truncated", [cut](auto& b) { b.resize(cut); });
  with("line count beyond the data", [](auto& b) { PutInt32(b, kLineCount, 3); });
  with("huge line count", [](auto& b) { PutInt32(b, kLineCount, 0x7FFFFFFF); });
  // Counts that the remaining bytes cannot hold are refused, whether one record too many or close
  // to the int32 limit.
  with("huge arc count", [](auto& b) { PutInt32(b, kArcCount, 0x40000000); });
  with("huge text count", [](auto& b) { PutInt32(b, kTextCount, 1 << 28); });

  std::string dir = FreshFolder("refused");
  for (const auto& c : cases) {
    WriteBytes(dir + "/bad.usf", c.bytes);
    UserSymbol s = Marked();
    EXPECT_FALSE(s.LoadUsf(WinPath(dir + "/bad.usf").c_str())) << c.what << " " << c.bytes.size();
    // Marked's one line and one arc, its name and its scale must all survive every refusal.
    EXPECT_TRUE(s.m_lines.size() == 1 && s.m_arcs.size() == 1 && s.m_texts.empty()) << c.what;
    EXPECT_STREQ(s.m_name, "keep") << c.what;
    EXPECT_DOUBLE_EQ(s.m_scale, 3) << c.what;
  }
}

TEST(Usf, NegativeCountsReadAsNoRecords) {
  std::vector<char> b = ReadBytes(kUsf + "/sample.usf");
  // No lines: the line count says -5 and the two lines are gone from the file.
  PutInt32(b, kLineCount, -5);
  // A negative count reads as no records. Erasing the two lines' 64 bytes puts the arc count right
  // after the line count, as in a file with no lines.
  b.erase(b.begin() + kLineCount + 4, b.begin() + kArcCount);
  std::string dir = FreshFolder("negative");
  WriteBytes(dir + "/neg.usf", b);
  UserSymbol s;
  ASSERT_TRUE(s.LoadUsf(WinPath(dir + "/neg.usf").c_str()));
  EXPECT_TRUE(s.m_lines.empty());
  EXPECT_EQ(s.m_arcs.size(), 1u);
  EXPECT_EQ(s.m_texts.size(), 2u);
}

TEST(Usf, TextFieldsWithoutTheirNulAreCut) {
  std::vector<char> b = ReadBytes(kUsf + "/sample.usf");
  // Name: 497 x 'A', one GBK character and a 'B' filling the field.
  std::string name = std::string(497, 'A') + "中" + "B";
  ASSERT_EQ(name.size(), 500u);
  std::memcpy(&b[kName], name.data(), 500);
  // Script: 10,000 x 'S'.
  std::memset(&b[kScript], 'S', 10000);
  // First text: 498 x 'T' and a GBK character whose trail byte is the field's last byte.
  std::string text = std::string(498, 'T') + "字";
  ASSERT_EQ(text.size(), 500u);
  std::memcpy(&b[kFirstText + 16], text.data(), 500);
  // Its value: 500 x 'V'.
  std::memset(&b[kFirstText + 529], 'V', 500);
  std::string dir = FreshFolder("unterminated");
  WriteBytes(dir + "/u.usf", b);

  UserSymbol s;
  ASSERT_TRUE(s.LoadUsf(WinPath(dir + "/u.usf").c_str()));
  // The 500-byte field has no NUL; cutting it to 499 bytes drops only the B and keeps the whole
  // two-byte character.
  EXPECT_EQ(std::string(s.m_name), std::string(497, 'A') + "中");
  // 10,000 bytes of S with no NUL are cut to 9,999.
  EXPECT_EQ(std::strlen(s.m_script), 9999u);
  ASSERT_EQ(s.m_texts.size(), 2u);
  // Cutting to 499 bytes would leave the character's lead byte alone, so the whole character goes
  // and 498 bytes stay.
  EXPECT_EQ(std::string(s.m_texts[0].text), std::string(498, 'T'));
  // The value field, 500 bytes of V with no NUL, is cut to 499 like the others.
  EXPECT_EQ(std::string(s.m_texts[0].value), std::string(499, 'V'));
  // The second text was not touched and still reads as stored.
  EXPECT_STREQ(s.m_texts[1].text, "PART_NO");
}

}  // namespace
