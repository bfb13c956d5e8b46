#include "win/codepage.h"

#include <gtest/gtest.h>

namespace {

// "技术条件" in GBK and in UTF-8, written as bytes so the test does not depend on the
// compiler's execution character set.
const std::string kGbk = "\xBC\xBC\xCA\xF5\xCC\xF5\xBC\xFE";
const std::string kUtf8 = "\xE6\x8A\x80\xE6\x9C\xAF\xE6\x9D\xA1\xE4\xBB\xB6";

TEST(Codepage, NarrowLiteralsAreGbk) {
  // The whole build compiles narrow literals to GBK.
  EXPECT_EQ(std::string("技术条件"), kGbk);
}

TEST(Codepage, RoundTrips) {
  EXPECT_EQ(win::GbkToUtf8(kGbk), kUtf8);
  EXPECT_EQ(win::Utf8ToGbk(kUtf8), kGbk);
  EXPECT_EQ(win::GbkToWide(kGbk), L"技术条件");
  EXPECT_EQ(win::WideToGbk(L"技术条件"), kGbk);
  // A GBK trail byte of 0x5C ("乗" is 81 5C) stays part of its character.
  EXPECT_EQ(win::GbkToUtf8("a\x81\x5C"
                           "b"),
            "a\xE4\xB9\x97"
            "b");
  EXPECT_EQ(win::GbkToUtf8(""), "");
}

TEST(Codepage, InvalidInput) {
  std::string out = "keep";
  EXPECT_FALSE(win::TryGbkToUtf8("ab\xFF", out));
  EXPECT_EQ(out, "keep");
  EXPECT_FALSE(win::TryWideToGbk(L"\U0001F600", out));  // no GBK form
  EXPECT_EQ(win::GbkToUtf8("a\xFF"
                           "b"),
            "a?b");
  EXPECT_EQ(win::GbkToUtf8("a\xB0"), "a?");  // truncated at the end
  EXPECT_EQ(win::WideToGbk(L"x\U0001F600y"), "x?y");
}

// ASCII text (the common case, copied without iconv) and text whose last unit is not ASCII give
// the same answers through every conversion; a NUL inside the text is kept.
TEST(Codepage, AsciiAndMixedTextTheSameWay) {
  const std::string ascii("part\x00 7\x7F", 8);
  const std::wstring wide_ascii(L"part\0 7\x7F", 8);
  EXPECT_EQ(win::GbkToWide(ascii), wide_ascii);
  EXPECT_EQ(win::WideToGbk(wide_ascii), ascii);
  EXPECT_EQ(win::GbkToUtf8(ascii), ascii);
  EXPECT_EQ(win::Utf8ToGbk(ascii), ascii);
  std::wstring wide;
  std::string narrow;
  EXPECT_TRUE(win::TryGbkToWide(ascii, wide));
  EXPECT_EQ(wide, wide_ascii);
  EXPECT_TRUE(win::TryWideToGbk(wide_ascii, narrow));
  EXPECT_EQ(narrow, ascii);
  // A long key of letters, then a GBK character at its end.
  const std::string key(200, 'z');
  EXPECT_EQ(win::GbkToWide(key + kGbk), std::wstring(200, L'z') + L"技术条件");
  EXPECT_EQ(win::WideToGbk(std::wstring(200, L'z') + L"技术条件"), key + kGbk);
  // A wide unit that is no character (negative) is not taken for ASCII.
  narrow = "keep";
  EXPECT_FALSE(win::TryWideToGbk(std::wstring(1, static_cast<wchar_t>(-65)), narrow));
  EXPECT_EQ(narrow, "keep");
}

}  // namespace
