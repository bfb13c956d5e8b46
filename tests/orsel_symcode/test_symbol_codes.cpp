// The symbol-code table: reading symbol_asscii.txt and translating texts through it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "symcode/symbol_codes.h"

namespace {

namespace fs = std::filesystem;

class SymbolCodes : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "symcode.XXXXXX").string();
    dir_ = mkdtemp(tmpl.data());
    // The table is library-wide: every test starts from an empty one.
    ASSERT_TRUE(symcode::LoadSymbolFile(Table("").c_str()));
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Writes the bytes as the table file and answers its path.
  std::string Table(const std::string& bytes) {
    std::string path = dir_ + "/symbol_asscii.txt";
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  static std::string Translate(const char* text) {
    std::string out = "<untouched>";
    if (!symcode::TranslateText(text, &out)) return "<false>";
    return out;
  }

  std::string dir_;
};

struct TranslationCase {
  const char* name;
  const char* table;
  const char* text;
  const char* expected;
};

// Lines are read in text mode: LF or CR LF end a line. Texts in this file are GBK at run time.
const TranslationCase kCases[] = {
    {"shorter code first", "1\nab\nX\n2\nabc\nY\n", "abc ab", "Xc X"},
    {"longer code when the shorter is absent", "2\nabc\nY\n", "abcab", "Yab"},
    {"later code sees earlier translations", "1\na\nbb\n2\nb\nc\n", "ab", "ccc"},
    {"no rescan of an inserted translation", "1\na\naa\n", "aba", "aabaa"},
    {"occurrences do not overlap", "1\naa\nX\n", "aaa", "Xa"},
    {"CR LF lines", "1\r\n%%c\r\nΦ\r\n2\r\n%%d\r\n°\r\n", "%%c20%%d", "Φ20°"},
    {"empty code replaces nothing", "1\n\nX\n2\nq\nQ\n", "aq", "aQ"},
    {"same code twice: the later translation", "1\nab\nX\n2\nab\nY\n", "ab", "Y"},
    {"short trailing group is dropped", "1\nab\nX\n2\ncd\n", "abcd", "Xcd"},
    {"last line without a line end", "1\nab\nX", "ab", "X"},
    {"Chinese codes", "1\n直径\nΦ\n", "孔直径10", "孔Φ10"},
    // 中文 is D6 D0 CE C4; 形 is D0 CE and must not match across the two characters.
    {"no match from a trail byte", "1\n形\nX\n", "中文形", "中文X"},
    // 丂 is 81 40: its trail byte is '@'.
    {"ASCII code inside a double-byte character", "1\n@\nAT\n", "丂@", "丂AT"},
    {"few lines: empty table", "1\nab\n", "ab", "<false>"},
    {"empty file: empty table", "", "ab", "<false>"},
};

TEST_F(SymbolCodes, TranslatesTextsByTable) {
  for (const TranslationCase& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(symcode::LoadSymbolFile(Table(c.table).c_str()));
    EXPECT_EQ(Translate(c.text), c.expected);
  }
}

TEST_F(SymbolCodes, NumberLinesReadAsAtoi) {
  ASSERT_TRUE(symcode::LoadSymbolFile(
      Table("12abc\nA\nX\n  -3\nB\nY\nnone\nC\nZ\n99999999999999\nD\nW\n7\nE\nV\n7\nF\nU\n").c_str()));
  CString code;
  EXPECT_TRUE(symcode::CodeForNumber(12, &code));
  EXPECT_EQ(code, "A");
  EXPECT_TRUE(symcode::CodeForNumber(-3, &code));
  EXPECT_EQ(code, "B");
  EXPECT_TRUE(symcode::CodeForNumber(0, &code));
  EXPECT_EQ(code, "C");
  EXPECT_TRUE(symcode::CodeForNumber(2147483647, &code));
  EXPECT_EQ(code, "D");
  // The same number twice: the button inserts the later code, both codes still translate.
  EXPECT_TRUE(symcode::CodeForNumber(7, &code));
  EXPECT_EQ(code, "F");
  EXPECT_EQ(Translate("EF"), "VU");
  EXPECT_FALSE(symcode::CodeForNumber(8, &code));
}

TEST_F(SymbolCodes, TranslatesSingleSymbols) {
  std::string out = "kept";
  EXPECT_FALSE(symcode::TranslateSymbol("ab", &out));  // empty table
  EXPECT_FALSE(symcode::TranslateText("ab", &out));
  EXPECT_EQ(out, "kept");
  ASSERT_TRUE(symcode::LoadSymbolFile(Table("1\nab\nX\n2\nabc\nY\n").c_str()));
  EXPECT_TRUE(symcode::TranslateSymbol("abc", &out));
  EXPECT_EQ(out, "Y");
  EXPECT_FALSE(symcode::TranslateSymbol("abcd", &out));
  EXPECT_FALSE(symcode::TranslateSymbol("a", &out));
  EXPECT_EQ(out, "Y");
  // Long translations come back whole.
  std::string longText(300, 'x');
  ASSERT_TRUE(symcode::LoadSymbolFile(Table("1\nL\n" + longText + "\n").c_str()));
  EXPECT_TRUE(symcode::TranslateSymbol("L", &out));
  EXPECT_EQ(out, longText);
}

TEST_F(SymbolCodes, MissingFileKeepsTheTable) {
  ASSERT_TRUE(symcode::LoadSymbolFile(Table("1\nab\nX\n").c_str()));
  EXPECT_FALSE(symcode::LoadSymbolFile((dir_ + "/absent.txt").c_str()));
  EXPECT_EQ(Translate("ab"), "X");
  EXPECT_FALSE(symcode::LoadSymbolFile(nullptr));
  EXPECT_EQ(Translate("ab"), "X");
}

TEST_F(SymbolCodes, UnreadableFileEmptiesTheTable) {
  ASSERT_TRUE(symcode::LoadSymbolFile(Table("1\nab\nX\n").c_str()));
  fs::create_directory(dir_ + "/folder.txt");  // exists, but is no readable file
  EXPECT_FALSE(symcode::LoadSymbolFile((dir_ + "/folder.txt").c_str()));
  EXPECT_TRUE(symcode::TranslationMap().empty());
  EXPECT_TRUE(symcode::NumberMap().empty());
  EXPECT_EQ(Translate("ab"), "<false>");
}

TEST_F(SymbolCodes, WindowsPathsAreAccepted) {
  Table("1\nab\nX\n");
  std::string windows = dir_ + "\\symbol_asscii.txt";
  EXPECT_TRUE(symcode::LoadSymbolFile(windows.c_str()));
  EXPECT_EQ(Translate("ab"), "X");
}

}  // namespace
