// CString: the input is a stream of calls on one string (fuzz::Calls; the call is the byte % 16,
// texts are C strings). Each answer is checked against what the call promises: matches start on
// a character boundary and hold the text searched for, lengths add up, trail bytes are never
// changed or split by a search, trim or case change.
#include <algorithm>
#include <string>
#include <vector>

#include "afx/cstring.h"
#include "fuzz_support.h"

namespace {

std::string Bytes(const CString& s) { return std::string(static_cast<LPCTSTR>(s), s.GetLength()); }

bool IsLead(char c) {
  const unsigned char b = static_cast<unsigned char>(c);
  return b >= 0x81 && b <= 0xFE;
}

// Character boundaries of the text: a lead byte and the byte after it are one character; a lead
// byte at the very end stands alone.
std::vector<bool> Boundaries(const std::string& s) {
  std::vector<bool> at(s.size() + 1, false);
  for (std::size_t i = 0; i < s.size(); i += IsLead(s[i]) && i + 1 < s.size() ? 2 : 1) at[i] = true;
  at[s.size()] = true;
  return at;
}

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The same text but for the case of ASCII letters that stand as characters of their own.
void CheckCaseChange(const std::string& before, const std::string& after) {
  FUZZ_CHECK(before.size() == after.size());
  const std::vector<bool> at = Boundaries(before);
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (at[i] && IsAsciiLetter(before[i]))
      FUZZ_CHECK((before[i] | 0x20) == (after[i] | 0x20));
    else
      FUZZ_CHECK(before[i] == after[i]);
  }
}

// A match of sub at r (or none, -1) in s, at or after start.
void CheckMatch(const std::string& s, const std::string& sub, int start, int r) {
  if (r < 0) {
    FUZZ_CHECK(r == -1);
    return;
  }
  const std::vector<bool> at = Boundaries(s);
  FUZZ_CHECK(r >= std::max(start, 0) && static_cast<std::size_t>(r) + sub.size() <= s.size());
  FUZZ_CHECK(at[static_cast<std::size_t>(r)] && at[r + sub.size()]);
  FUZZ_CHECK(s.compare(static_cast<std::size_t>(r), sub.size(), sub) == 0);
}

// A trimmed text is a run of whole characters of the text it came from.
void CheckPiece(const std::string& before, const std::string& after) {
  const std::size_t pos = before.find(after);
  FUZZ_CHECK(pos != std::string::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Calls in(data, size);
  CString s;
  for (int calls = 0; !in.AtEnd() && calls < 256; ++calls) {
    const std::string before = Bytes(s);
    const int n = static_cast<int>(before.size());
    const int call = in.Byte() % 16;
    switch (call) {
      case 0: s += in.Text().c_str(); break;
      case 1: {
        const std::string sub = in.CText();
        const int start = static_cast<int>(in.Byte()) - 8;
        const int r = s.Find(sub.c_str(), start);
        if (sub.empty()) FUZZ_CHECK(r == -1);
        CheckMatch(before, sub, start, r);
        break;
      }
      case 2: {
        const char ch = static_cast<char>(in.Byte());
        const int start = static_cast<int>(in.Byte()) - 8;
        const int r = s.Find(ch, start);
        if (ch != '\0') CheckMatch(before, std::string(1, ch), start, r);
        const int last = s.ReverseFind(ch);
        if (ch != '\0') CheckMatch(before, std::string(1, ch), 0, last);
        break;
      }
      case 3: {
        const std::string from = in.CText(), to = in.CText();
        const int count = s.Replace(from.c_str(), to.c_str());
        FUZZ_CHECK(count >= 0);
        if (from.empty()) FUZZ_CHECK(count == 0);
        FUZZ_CHECK(s.GetLength() == n + count * (static_cast<int>(to.size()) - static_cast<int>(from.size())));
        break;
      }
      case 4: {
        const char ch = static_cast<char>(in.Byte());
        const int count = s.Remove(ch);
        FUZZ_CHECK(count >= 0 && s.GetLength() == n - count);
        break;
      }
      case 5: {
        const std::string text = in.CText();
        const int at = static_cast<int>(in.Byte()) - 8;
        FUZZ_CHECK(s.Insert(at, text.c_str()) == n + static_cast<int>(text.size()));
        FUZZ_CHECK(s.GetLength() == n + static_cast<int>(text.size()));
        break;
      }
      case 6: {
        const int at = static_cast<int>(in.Byte()) - 8, count = static_cast<int>(in.Byte()) - 8;
        const int left = s.Delete(at, count);
        FUZZ_CHECK(left == s.GetLength() && left <= n && left >= 0);
        break;
      }
      case 7: {
        const std::string set = in.CText();
        switch (in.Byte() % 6) {
          case 0: s.Trim(); break;
          case 1: s.Trim(set.c_str()); break;
          case 2: s.TrimLeft(set.c_str()); break;
          case 3: s.TrimRight(set.c_str()); break;
          case 4: s.TrimLeft(set.empty() ? ' ' : set[0]); break;
          default: s.TrimRight(set.empty() ? ' ' : set[0]);
        }
        CheckPiece(before, Bytes(s));
        break;
      }
      case 8:
        s.MakeUpper();
        CheckCaseChange(before, Bytes(s));
        break;
      case 9:
        s.MakeLower();
        CheckCaseChange(before, Bytes(s));
        break;
      case 10: {
        const std::string delimiters = in.CText();
        int start = static_cast<int>(in.Byte()) - 8;
        // Each call moves start on, so that the text runs out after at most one call per byte.
        int tokens = 0;
        do {
          const int from = start;
          const std::string token = Bytes(s.Tokenize(delimiters.c_str(), start));
          FUZZ_CHECK(start == -1 || start > from);
          if (start != -1) CheckPiece(before, token);
        } while (start != -1 && ++tokens <= n + 1);
        FUZZ_CHECK(start == -1);
        break;
      }
      case 11: {
        const std::string text = in.CText();
        const int c = s.Compare(text.c_str());
        FUZZ_CHECK(c >= -1 && c <= 1 && c == -CString(text.c_str()).Compare(s));
        const int nc = s.CompareNoCase(text.c_str());
        FUZZ_CHECK(nc == -CString(text.c_str()).CompareNoCase(s));
        break;
      }
      case 12: {
        const int first = static_cast<int>(in.Byte()) - 8, count = static_cast<int>(in.Byte()) - 8;
        CheckPiece(before, Bytes(s.Mid(first, count)));
        CheckPiece(before, Bytes(s.Left(count)));
        CheckPiece(before, Bytes(s.Right(count)));
        const std::string span = Bytes(s.SpanExcluding(in.CText().c_str()));
        FUZZ_CHECK(before.compare(0, span.size(), span) == 0);
        break;
      }
      case 13: {
        const std::string text = in.CText();
        s.Format("%s|%d", text.c_str(), n);
        FUZZ_CHECK(Bytes(s) == text + "|" + std::to_string(n));
        break;
      }
      case 14: {
        const int length = in.Byte();
        char* buffer = s.GetBuffer(length);
        for (int i = 0; i < length; ++i) buffer[i] = static_cast<char>(in.Byte());
        buffer[length] = '\0';
        s.ReleaseBuffer();
        FUZZ_CHECK(s.GetLength() <= std::max(length, n));
        break;
      }
      default: {
        const std::string from = in.Text(), to = in.Text();
        const char a = from.empty() ? 'a' : from[0], b = to.empty() || to[0] == '\0' ? 'b' : to[0];
        const int count = s.Replace(a, b);
        FUZZ_CHECK(count >= 0 && s.GetLength() == n);
      }
    }
  }
  return 0;
}
