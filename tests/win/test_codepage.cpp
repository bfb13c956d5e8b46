#include "win/codepage.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <utility>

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

// A UTF-8 character GBK cannot hold is one '?', as the Windows code-page calls give it, not one a
// byte; each byte that starts no UTF-8 character is one '?'.
TEST(Codepage, Utf8CharactersGbkCannotHoldAreOneQuestionMarkEach) {
  const std::pair<const char*, const char*> cases[] = {
      {u8"K😀6", "K?6"},
      {u8"ß", "?"},
      {u8"零件 A😀B", "零件 A?B"},  // the literal on the right is GBK
      {"K\xFF\xFE"
       "6",
       "K??6"},
      {"a\xE6\x8A", "a??"},          // cut short at the end
      {"\xC0\x80", "??"},            // an overlong NUL
      {"\xED\xA0\x80", "???"},       // a surrogate
      {"\xF4\x90\x80\x80", "????"},  // beyond U+10FFFF
  };
  for (const auto& [utf8, gbk] : cases) EXPECT_EQ(win::Utf8ToGbk(utf8), gbk) << utf8;
}

// Utf8CharLength against iconv's own UTF-8 decoder: every sequence of one and two bytes, every
// three-byte sequence of the leads where overlong forms and surrogates begin, and the four-byte leads
// about U+10FFFF.
TEST(Codepage, Utf8CharLengthAgreesWithIconv) {
  iconv_t cd = iconv_open("UTF-32LE", "UTF-8");
  ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
  // The bytes iconv takes as the first character of text: 0 when it refuses the text's start.
  const auto decoded = [&](std::string text) -> size_t {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char out[4];
    char* src = text.data();
    size_t src_left = text.size();
    char* dst = out;
    size_t dst_left = sizeof out;
    const size_t r = iconv(cd, &src, &src_left, &dst, &dst_left);
    if (dst_left != 0) return 0;  // nothing written: refused or cut short
    (void)r;
    return text.size() - src_left;
  };
  const auto check = [&](const std::string& text) {
    ASSERT_EQ(win::Utf8CharLength(text), decoded(text)) << testing::PrintToString(text);
  };
  for (int a = 0; a < 256; ++a) {
    check(std::string(1, static_cast<char>(a)));
    for (int b = 0; b < 256; ++b) check({static_cast<char>(a), static_cast<char>(b)});
  }
  for (int lead : {0xE0, 0xE1, 0xED, 0xEE, 0xEF})
    for (int b = 0; b < 256; ++b)
      for (int c = 0; c < 256; ++c) check({static_cast<char>(lead), static_cast<char>(b), static_cast<char>(c)});
  for (int lead : {0xF0, 0xF4, 0xF5, 0xF8})
    for (int b = 0; b < 256; ++b)
      for (int c : {0x41, 0x80, 0xBF})
        check({static_cast<char>(lead), static_cast<char>(b), static_cast<char>(c), '\x80'});
  iconv_close(cd);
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
