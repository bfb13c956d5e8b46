// CString: GBK-aware searches, Format, comparison order, buffers.
// The literals below are GBK at run time: 誠 = D5 5C (trail '\'), 癅 = B0 40 (trail '@'),
// 癆 = B0 41 (trail 'A'), 癮 = B0 61 (trail 'a'), 纙 = C0 7A (trail 'z').
#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "afx/cstring.h"

namespace {

// Copies exactly GetLength() bytes, so trail bytes and embedded NULs survive and the tests compare
// raw byte sequences rather than C strings.
std::string Bytes(const CString& s) { return std::string(static_cast<LPCTSTR>(s), s.GetLength()); }

// Every later byte-level expectation relies on the literals being GBK, so this checks that the
// three characters become the six bytes listed above.
TEST(CStringGbk, LiteralsAreGbk) {
  CString s("誠癅癆");
  ASSERT_EQ(Bytes(s), std::string("\xD5\x5C\xB0\x40\xB0\x41"));
}

// One Find check: the byte index of the first match of pattern at or after byte offset start, or
// -1.
struct FindCase {
  const char* text;
  const char* pattern;
  int start;
  int expected;
};

TEST(CStringGbk, FindNeverMatchesInsideACharacter) {
  const FindCase cases[] = {
      {"誠\\", "\\", 0, 2},  // the trail '\' of 誠 is skipped, the real one found
      {"誠", "\\", 0, -1},
      {"癅@", "@", 0, 2},
      {"癆A", "A", 0, 2},
      {"癮a", "a", 0, 2},
      {"纙z", "z", 0, 2},
      {"a誠b", "誠", 0, 1},
      {"a誠b", "誠", 2, -1},                // start inside a character moves to the next one
      {"\xB0\x41\x41", "\x41\x41", 0, -1},  // a match may not start on a trail byte
      {"\xB0\x41", "\xB0", 0, -1},          // nor end inside a character
      {"abcabc", "bc", 2, 4},
      {"abc", "", 0, -1},
      {"abc", "c", 5, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CString(c.text).Find(c.pattern, c.start), c.expected) << c.text << " / " << c.pattern;
  }
  // The char overload keeps the same rule: in "x癅" (78 B0 40), a start of 1 lands on the lead B0,
  // the walk steps past its trail '@' and the result is -1.
  EXPECT_EQ(CString("誠\\").Find('\\'), 2);
  EXPECT_EQ(CString("癅").Find('@'), -1);
  EXPECT_EQ(CString("x癅").Find('@', 1), -1);
}

TEST(CStringGbk, ReverseFindSkipsTrailBytes) {
  // The last 5C byte here is the trail of 誠, so the last backslash that begins a character is at
  // 1, not 3.
  EXPECT_EQ(CString("a\\誠").ReverseFind('\\'), 1);
  EXPECT_EQ(CString("誠").ReverseFind('\\'), -1);
  // Offsets: c0 :1 \2 d3 i4 r5 \6, then 誠 at 7..8, so splitting a path on its last separator never
  // cuts into a name whose trail byte is 5C.
  EXPECT_EQ(CString("c:\\dir\\誠.xml").ReverseFind('\\'), 6);
  EXPECT_EQ(CString("abc").ReverseFind('x'), -1);
}

TEST(CStringGbk, ReplaceAndRemoveKeepCharactersWhole) {
  CString s("誠\\癅@");
  // Only the standalone backslash and '@' count; the same bytes inside 誠 and 癅 stay, so each call
  // returns 1.
  EXPECT_EQ(s.Replace("\\", "/"), 1);
  EXPECT_EQ(s.Replace('@', '#'), 1);
  EXPECT_EQ(Bytes(s), std::string("\xD5\x5C/\xB0\x40#"));

  CString t("癆A癮a");
  // The trail 41 of 癆 stays while the real 'A' grows to three bytes; the literal below is split so
  // that "a" is not read as part of the hex escape \x61.
  EXPECT_EQ(t.Replace("A", "xyz"), 1);
  EXPECT_EQ(Bytes(t), std::string("\xB0\x41xyz\xB0\x61"
                                  "a"));

  CString u("誠\\誠\\");
  // Returns the number of bytes removed, 2, and leaves both double-byte characters whole.
  EXPECT_EQ(u.Remove('\\'), 2);
  EXPECT_EQ(Bytes(u), std::string("\xD5\x5C\xD5\x5C"));

  CString v("aXaXa");
  EXPECT_EQ(v.Replace("aXa", "b"), 1);  // left to right, no overlap
  EXPECT_EQ(Bytes(v), "bXa");
  CString w("abc");
  // An empty pattern replaces nothing and returns 0; an empty replacement shortens the text.
  EXPECT_EQ(w.Replace("", "x"), 0);
  EXPECT_EQ(w.Replace("b", ""), 1);
  EXPECT_EQ(Bytes(w), "ac");
}

TEST(CStringGbk, CaseChangesLeaveTrailBytes) {
  CString s("癆癮纙Ab");
  // Only single-byte ASCII letters change case; trail bytes 41, 61 and 7A are parts of characters.
  // The split literal keeps A and B, both hex digits, from extending \x7A.
  s.MakeUpper();
  EXPECT_EQ(Bytes(s), std::string("\xB0\x41\xB0\x61\xC0\x7A"
                                  "AB"));
  s.MakeLower();
  EXPECT_EQ(Bytes(s), std::string("\xB0\x41\xB0\x61\xC0\x7A"
                                  "ab"));
  // Case folding applies to the single-byte X/x only, so these compare equal.
  EXPECT_EQ(CString("癆X").CompareNoCase("癆x"), 0);
  EXPECT_NE(CString("癆").CompareNoCase("癮"), 0);  // trail bytes are not folded
}

TEST(CStringGbk, TrimWalksWholeCharacters) {
  // From the right, the last 5C goes, but the 5C before it is the trail of 誠, so trimming stops
  // there; bytes 5C D5 5C 5C become D5 5C.
  CString s("\\誠\\");
  s.Trim('\\');
  EXPECT_EQ(Bytes(s), std::string("\xD5\x5C"));
  CString t("  a b \r\n");
  t.Trim();
  EXPECT_EQ(Bytes(t), "a b");
  // The final 40 is the trail of 癅 and stays; TrimLeft then removes the real leading '@'.
  CString u("@癅");
  u.TrimRight("@");
  EXPECT_EQ(Bytes(u), std::string("@\xB0\x40"));
  u.TrimLeft("@");
  EXPECT_EQ(Bytes(u), std::string("\xB0\x40"));
}

TEST(CStringGbk, TokenizeAndSpanExcluding) {
  CString s("a\\誠\\b");
  int pos = 0;
  std::vector<std::string> tokens;
  // The loop ends when Tokenize sets pos to -1; the 5C inside 誠 is no delimiter, so the middle
  // token is 誠 itself.
  for (CString tok = s.Tokenize("\\", pos); pos != -1; tok = s.Tokenize("\\", pos)) tokens.push_back(Bytes(tok));
  ASSERT_EQ(tokens.size(), 3u);
  EXPECT_EQ(tokens[0], "a");
  EXPECT_EQ(tokens[1], std::string("\xD5\x5C"));
  EXPECT_EQ(tokens[2], "b");

  // Leading and repeated delimiters are skipped; after "x" at index 2 and its delimiter at 3, pos
  // is 4. The third call finds no token, returns empty and sets pos to -1.
  CString d(",,x,,y,");
  pos = 0;
  EXPECT_EQ(Bytes(d.Tokenize(",", pos)), "x");
  EXPECT_EQ(pos, 4);
  EXPECT_EQ(Bytes(d.Tokenize(",", pos)), "y");
  EXPECT_EQ(Bytes(d.Tokenize(",", pos)), "");
  EXPECT_EQ(pos, -1);

  // The scan stops at '@', the first character from the set; the trail 5C of 誠 is not one.
  EXPECT_EQ(Bytes(CString("誠@x").SpanExcluding("\\@")), std::string("\xD5\x5C"));
}

TEST(CStringFormat, CLocaleAndLongResults) {
  // A process locale with a decimal comma must not change the output: build one with localedef.
  std::string dir = std::string(SUITE_BINARY_DIR) + "/locales";
  // The locale is built once into a folder of the suite and reused when present; LOCPATH makes
  // setlocale look there.
  std::string cmd = "mkdir -p '" + dir + "' && (test -d '" + dir + "/de_DE.UTF-8' || localedef -i de_DE -f UTF-8 '" +
                    dir + "/de_DE.UTF-8')";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << "localedef (packages libc-bin, locales) is needed";
  setenv("LOCPATH", dir.c_str(), 1);
  ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr);
  // Proves the decimal comma took effect, so the Format check below cannot pass vacuously.
  char probe[32];
  std::snprintf(probe, sizeof probe, "%.1f", 1.5);
  ASSERT_STREQ(probe, "1,5");
  CString s;
  s.Format("%d|%ld|%f|%s", -12, 4294967296L, 1.0, "x");
  EXPECT_EQ(Bytes(s), "-12|4294967296|1.000000|x");
  // Restores the C locale for the checks below and for later tests.
  std::setlocale(LC_NUMERIC, "C");

  // 100,000 bytes plus the two brackets give 100002, longer than any small fixed buffer.
  std::string big(100000, 'q');
  s.Format("<%s>", big.c_str());
  EXPECT_EQ(s.GetLength(), 100002);
  EXPECT_EQ(s.Left(2), "<q");
  s.Format("%s", "");
  EXPECT_TRUE(s.IsEmpty());
  s.Format("%f", 1e300);  // 301 digits before the point
  // 301 digits, the point and 6 decimals: 308.
  EXPECT_EQ(s.GetLength(), 308);
  EXPECT_EQ(s.Right(7), ".000000");
  // The extremes of int and of the 64-bit long, and negative zero keeping its sign.
  s.Format("%d|%ld|%f", INT_MIN, LONG_MIN, -0.0);
  EXPECT_EQ(Bytes(s), "-2147483648|-9223372036854775808|-0.000000");
  s.Format("%s%d bytes", "", 512);
  EXPECT_EQ(Bytes(s), "512 bytes");
  CString self("abc");
  self.Format("%s-%s", static_cast<LPCTSTR>(self), "x");  // its own text as an argument
  EXPECT_EQ(Bytes(self), "abc-x");
  s.Format("%.2f", 2.345);
  EXPECT_EQ(Bytes(s), "2.35");  // 2.345 is 2.34499.. in binary: printf's rounding holds
}

TEST(CStringCompare, UnsignedByteOrder) {
  // 0xB0 sorts after every ASCII byte; signed chars would put it first.
  EXPECT_LT(CString("z"), CString("癆"));
  EXPECT_GT(CString("癆"), "z");
  EXPECT_LT(CString("癆"), CString("誠"));
  // Compare returns exactly -1, 0 or 1, not a byte difference.
  EXPECT_EQ(CString("a").Compare("b"), -1);
  EXPECT_EQ(CString("b").Compare("a"), 1);
  EXPECT_EQ(CString("ab").Compare("ab"), 0);
  EXPECT_EQ(CString("z").Compare("\xB0\x41"), -1);
  // A prefix sorts before the longer text.
  EXPECT_LT(CString("ab"), CString("abc"));
  EXPECT_TRUE(CString("x") == "x");
  EXPECT_TRUE("x" != CString("y"));
}

TEST(CStringBasics, SlicesInsertDeleteAndBuffer) {
  // Out-of-range positions are clamped: Mid(9) and Right(-1) give empty, Left(9) the whole text,
  // Insert(99) appends, GetAt(99) gives NUL and SetAt(99) does nothing. Insert and Delete return
  // the new length: 6, 7, then 5 once "he" goes.
  CString s("hello");
  EXPECT_EQ(s.Mid(1, 3), "ell");
  EXPECT_EQ(s.Mid(3), "lo");
  EXPECT_EQ(s.Mid(9), "");
  EXPECT_EQ(s.Left(9), "hello");
  EXPECT_EQ(s.Right(2), "lo");
  EXPECT_EQ(s.Right(-1), "");
  EXPECT_EQ(s.Insert(0, "<"), 6);
  EXPECT_EQ(s.Insert(99, '>'), 7);
  EXPECT_EQ(s.Delete(1, 2), 5);
  EXPECT_EQ(s, "<llo>");
  EXPECT_EQ(s[0], '<');
  EXPECT_EQ(s.GetAt(99), '\0');
  s.SetAt(0, '(');
  s.SetAt(99, '!');
  EXPECT_EQ(s, "(llo>");
  EXPECT_EQ(s + ')' + "!" + CString("?"), "(llo>)!?");

  CString b;
  // The length after ReleaseBuffer() comes from the NUL written at 299.
  char* p = b.GetBuffer(300);
  std::memset(p, 'x', 299);
  p[299] = '\0';
  b.ReleaseBuffer();
  EXPECT_EQ(b.GetLength(), 299);
  p = b.GetBuffer(10);
  std::strcpy(p, "short");
  b.ReleaseBuffer();
  EXPECT_EQ(b, "short");
  b.GetBuffer(20);
  // An explicit length truncates to three bytes whatever the buffer holds.
  b.ReleaseBuffer(3);
  EXPECT_EQ(b, "sho");

  // A null pointer makes an empty string.
  CString n(static_cast<const char*>(nullptr));
  EXPECT_TRUE(n.IsEmpty());
  n += "a";
  n.Empty();
  EXPECT_TRUE(n.IsEmpty());
}

}  // namespace
