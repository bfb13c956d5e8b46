/*
 * Implements CString as a byte string over std::string that treats its text as GBK. Public indices
 * are byte offsets, but searching, replacing, removing, trimming, case changes and tokenizing walk
 * whole characters through CharLen, so the trail byte of a two-byte character is never matched or
 * changed on its own. MatchAt and InSet are the shared matchers, TrimText does the work for every
 * Trim form, and Format goes through FormatV, which formats in the C locale. The comparison and
 * concatenation operators at the end are built from Compare, a byte-wise helper and operator+=.
 */
#include "afx/cstring.h"

#include <clocale>
#include <cstdio>
#include <cstring>
#include <locale.h>

#include "win/codepage.h"

namespace {

// Length of the character starting at byte i: a GBK lead byte with a following byte is two
// bytes long; a lead byte at the very end stands alone.
inline size_t CharLen(const char* s, size_t size, size_t i) {
  return (win::IsGbkLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < size) ? 2 : 1;
}

// Treats a null pointer as an empty string, so callers can pass null where text is optional.
inline size_t SafeLen(const char* s) { return s ? std::strlen(s) : 0; }

// True when a whole pattern sits at boundary i of s and ends on a boundary.
bool MatchAt(const char* s, size_t size, size_t i, const char* pat, size_t patLen) {
  // An empty pattern, or one that would run past the end of s, never matches.
  if (patLen == 0 || i + patLen > size || std::memcmp(s + i, pat, patLen) != 0) return false;
  // Example: s holds a two-byte character followed by 'a', and the pattern is one byte equal to
  // that lead byte; memcmp matches at 0, but j steps from 0 to 2 rather than 1, so the match is
  // rejected.
  size_t j = i;
  while (j < i + patLen) j += CharLen(s, size, j);
  return j == i + patLen;
}

// True when the character at s[i] (length n) is one of the characters of set.
bool InSet(const char* s, size_t i, size_t n, const char* set) {
  // A null set matches nothing, so spanning or trimming with a null set keeps the whole text.
  if (!set) return false;
  size_t setLen = std::strlen(set);
  // The set is walked by its own character boundaries, and a character only matches a set entry of
  // the same length, so a single byte never matches half of a two-byte entry.
  for (size_t k = 0; k < setLen; k += CharLen(set, setLen, k)) {
    if (CharLen(set, setLen, k) == n && std::memcmp(set + k, s + i, n) == 0) return true;
  }
  return false;
}

// Only single-byte ASCII whitespace counts as blank; a two-byte character is never trimmed by the
// blank forms.
bool IsBlankChar(const char* s, size_t i, size_t n) {
  if (n != 1) return false;
  char c = s[i];
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// One C locale object is created on first use and kept for the process; FormatV switches the
// thread to it so number formatting does not follow the user's locale.
locale_t CLocale() {
  static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return loc;
}

// Reduces the arbitrary sign of std::string::compare to -1, 0 or 1.
int Sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

char FoldLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The text with ASCII letters folded to lower case, outside GBK characters.
std::string FoldCase(const char* s, size_t size) {
  std::string out(s, size);
  for (size_t i = 0; i < size;) {
    size_t n = CharLen(s, size, i);
    // Only single-byte characters are folded; both bytes of a two-byte character are copied
    // unchanged, even when a trail byte lies in 'A'..'Z'.
    if (n == 1) out[i] = FoldLower(s[i]);
    i += n;
  }
  return out;
}

}  // namespace

// A null pointer gives an empty string.
CString::CString(const char* text) : text_(text ? text : "") {}

// Copies exactly length bytes, including any zero bytes; a null pointer or a non-positive length
// leaves the string empty.
CString::CString(const char* text, int length) {
  if (text && length > 0) text_.assign(text, static_cast<size_t>(length));
}

// A non-positive repeat count gives an empty string.
CString::CString(char ch, int repeat) {
  if (repeat > 0) text_.assign(static_cast<size_t>(repeat), ch);
}

CString& CString::operator=(const char* text) {
  if (!text) {
    text_.clear();
  } else {
    text_.assign(text);  // safe when text points into this string
  }
  return *this;
}

CString& CString::operator=(char ch) {
  text_.assign(1, ch);
  return *this;
}

CString& CString::operator+=(const CString& other) {
  text_ += other.text_;
  return *this;
}

CString& CString::operator+=(const char* text) {
  if (text) text_.append(text);
  return *this;
}

CString& CString::operator+=(char ch) {
  text_ += ch;
  return *this;
}

char CString::GetAt(int index) const {
  // An out-of-range index returns a zero character instead of failing; SetAt likewise ignores an
  // out-of-range write.
  if (index < 0 || static_cast<size_t>(index) >= text_.size()) return '\0';
  return text_[static_cast<size_t>(index)];
}

void CString::SetAt(int index, char ch) {
  if (index < 0 || static_cast<size_t>(index) >= text_.size()) return;
  text_[static_cast<size_t>(index)] = ch;
}

// A null pointer compares as the empty string; the comparison stops at the pointer's terminator,
// so a zero byte inside this string makes it compare greater.
int CString::Compare(LPCTSTR text) const { return Sign(text_.compare(text ? text : "")); }

// Folds the ASCII letters of both sides to lower case and compares the copies: "ABC" against "abd"
// compares "abc" with "abd" and gives -1.
int CString::CompareNoCase(LPCTSTR text) const {
  std::string a = FoldCase(text_.data(), text_.size());
  std::string b = FoldCase(text ? text : "", SafeLen(text));
  return Sign(a.compare(b));
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

// Offsets and counts are in bytes and are clamped: "hello" with first 3 and count 10 cuts count to
// 2 and gives "lo". A negative first starts at 0, and a first at or past the end gives an empty
// string.
CString CString::Mid(int first, int count) const {
  int len = GetLength();
  if (first < 0) first = 0;
  if (count < 0) count = 0;
  if (first >= len) return CString();
  if (count > len - first) count = len - first;
  return CString(text_.data() + first, count);
}

CString CString::Left(int count) const { return Mid(0, count); }

// Takes the last count bytes: "hello" with count 2 starts at offset 3 and gives "lo"; a count
// above the length returns the whole text.
CString CString::Right(int count) const {
  int len = GetLength();
  if (count < 0) count = 0;
  if (count > len) count = len;
  return Mid(len - count, count);
}

// Returns the prefix before the first character found in charSet, or the whole text when there is
// none or charSet is null.
CString CString::SpanExcluding(LPCTSTR charSet) const {
  const char* s = text_.data();
  size_t size = text_.size(), i = 0;
  while (i < size) {
    size_t n = CharLen(s, size, i);
    if (InSet(s, i, n, charSet)) break;
    i += n;
  }
  return CString(s, static_cast<int>(i));
}

// A start inside a two-byte character moves on to the next boundary, and a trail byte equal to ch
// is never reported because only boundaries are tested.
int CString::Find(char ch, int start) const {
  char pat[2] = {ch, '\0'};
  const char* s = text_.data();
  size_t size = text_.size();
  if (start < 0) start = 0;
  for (size_t i = 0; i < size; i += CharLen(s, size, i)) {
    if (i >= static_cast<size_t>(start) && MatchAt(s, size, i, pat, 1)) return static_cast<int>(i);
  }
  return -1;
}

// An empty or null pattern returns -1; otherwise the result is the byte offset of the first match
// that starts at a boundary at or after start and ends on a boundary.
int CString::Find(LPCTSTR sub, int start) const {
  size_t patLen = SafeLen(sub);
  if (patLen == 0) return -1;
  const char* s = text_.data();
  size_t size = text_.size();
  if (start < 0) start = 0;
  for (size_t i = 0; i < size; i += CharLen(s, size, i)) {
    if (i >= static_cast<size_t>(start) && MatchAt(s, size, i, sub, patLen)) return static_cast<int>(i);
  }
  return -1;
}

// Walks forward over whole characters and keeps the last single-byte match, because only a forward
// walk tells trail bytes apart from characters.
int CString::ReverseFind(char ch) const {
  const char* s = text_.data();
  size_t size = text_.size();
  int found = -1;
  for (size_t i = 0; i < size; i += CharLen(s, size, i)) {
    if (CharLen(s, size, i) == 1 && s[i] == ch) found = static_cast<int>(i);
  }
  return found;
}

// Writes in place without changing the length, so s stays valid; only single-byte characters equal
// to oldCh change.
int CString::Replace(char oldCh, char newCh) {
  const char* s = text_.data();
  size_t size = text_.size();
  int count = 0;
  for (size_t i = 0; i < size; i += CharLen(s, size, i)) {
    if (CharLen(s, size, i) == 1 && s[i] == oldCh) {
      text_[i] = newCh;
      ++count;
    }
  }
  return count;
}

int CString::Replace(LPCTSTR oldText, LPCTSTR newText) {
  size_t patLen = SafeLen(oldText);
  if (patLen == 0) return 0;
  const std::string pat(oldText);
  const std::string rep(newText ? newText : "");
  const char* s = text_.data();
  size_t size = text_.size();
  std::string out;
  int count = 0;
  // Builds the result in a separate string, so matches are found only in the original text and
  // inserted text is never scanned again: replacing "a" with "aa" in "aa" gives "aaaa" and returns
  // 2.
  for (size_t i = 0; i < size;) {
    if (MatchAt(s, size, i, pat.data(), patLen)) {
      out += rep;
      i += patLen;
      ++count;
    } else {
      size_t n = CharLen(s, size, i);
      out.append(s + i, n);
      i += n;
    }
  }
  // With no match the text is left untouched; otherwise the rebuilt copy takes its place. Remove
  // does the same.
  if (count) text_.swap(out);
  return count;
}

// Drops only single-byte characters equal to ch; two-byte characters are always copied whole.
int CString::Remove(char ch) {
  const char* s = text_.data();
  size_t size = text_.size();
  std::string out;
  out.reserve(size);
  int count = 0;
  for (size_t i = 0; i < size;) {
    size_t n = CharLen(s, size, i);
    if (n == 1 && s[i] == ch) {
      ++count;
    } else {
      out.append(s + i, n);
    }
    i += n;
  }
  if (count) text_.swap(out);
  return count;
}

// The index is a byte offset clamped to 0..length; the new length is returned.
int CString::Insert(int index, char ch) {
  char text[2] = {ch, '\0'};
  if (index < 0) index = 0;
  if (index > GetLength()) index = GetLength();
  text_.insert(static_cast<size_t>(index), text, 1);
  return GetLength();
}

// A null text inserts nothing, but the length is still returned.
int CString::Insert(int index, LPCTSTR text) {
  if (index < 0) index = 0;
  if (index > GetLength()) index = GetLength();
  if (text) text_.insert(static_cast<size_t>(index), std::string(text));
  return GetLength();
}

// Removes up to count bytes from index, cutting count at the end of the text; a non-positive
// count, or an index at or past the end, changes nothing.
int CString::Delete(int index, int count) {
  int len = GetLength();
  if (index < 0) index = 0;
  if (count > 0 && index < len) {
    if (count > len - index) count = len - index;
    text_.erase(static_cast<size_t>(index), static_cast<size_t>(count));
  }
  return GetLength();
}

namespace {

// Trims characters for which pred(s, i, n) holds, walking whole characters.
template <typename Pred>
void TrimText(std::string& text, bool left, bool right, Pred pred) {
  const char* s = text.data();
  size_t size = text.size();
  size_t begin = 0, end = size;
  size_t i = 0;
  // The left pass stops at the first character the predicate rejects.
  if (left) {
    while (i < size) {
      size_t n = CharLen(s, size, i);
      if (!pred(s, i, n)) break;
      i += n;
    }
    begin = i;
  }
  if (right) {
    // Walk forward so that trail bytes are never read as characters of their own.
    size_t lastKeep = begin;
    // The right pass records the end of the last kept character. For "  ab  " trimmed of blanks on
    // both sides, begin is 2 and lastKeep ends at 4, giving "ab". If every character is trimmed,
    // lastKeep stays at begin and the result is empty.
    for (size_t j = begin; j < size;) {
      size_t n = CharLen(s, size, j);
      if (!pred(s, j, n)) lastKeep = j + n;
      j += n;
    }
    end = lastKeep;
  }
  if (end < begin) end = begin;
  text = text.substr(begin, end - begin);
}

}  // namespace

// Trims the right end first, then the left.
CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(char ch) { return TrimRight(ch).TrimLeft(ch); }
CString& CString::Trim(LPCTSTR charSet) { return TrimRight(charSet).TrimLeft(charSet); }

CString& CString::TrimLeft() {
  TrimText(text_, true, false, IsBlankChar);
  return *this;
}

CString& CString::TrimLeft(char ch) {
  char set[2] = {ch, '\0'};
  return TrimLeft(set);
}

CString& CString::TrimLeft(LPCTSTR charSet) {
  TrimText(text_, true, false, [charSet](const char* s, size_t i, size_t n) { return InSet(s, i, n, charSet); });
  return *this;
}

CString& CString::TrimRight() {
  TrimText(text_, false, true, IsBlankChar);
  return *this;
}

CString& CString::TrimRight(char ch) {
  char set[2] = {ch, '\0'};
  return TrimRight(set);
}

CString& CString::TrimRight(LPCTSTR charSet) {
  TrimText(text_, false, true, [charSet](const char* s, size_t i, size_t n) { return InSet(s, i, n, charSet); });
  return *this;
}

// Only single-byte lower-case ASCII letters change; two-byte characters keep both bytes, and
// MakeLower below follows the same rule.
CString& CString::MakeUpper() {
  const char* s = text_.data();
  size_t size = text_.size();
  for (size_t i = 0; i < size;) {
    size_t n = CharLen(s, size, i);
    if (n == 1 && s[i] >= 'a' && s[i] <= 'z') text_[i] = static_cast<char>(s[i] - 'a' + 'A');
    i += n;
  }
  return *this;
}

CString& CString::MakeLower() {
  const char* s = text_.data();
  size_t size = text_.size();
  for (size_t i = 0; i < size;) {
    size_t n = CharLen(s, size, i);
    if (n == 1) text_[i] = FoldLower(s[i]);
    i += n;
  }
  return *this;
}

// start is an in/out byte offset. The token begins after any leading delimiters, and start moves
// past the delimiter that ended it, or becomes -1 when no token remains. For "a,,b" with ",": the
// first call returns "a" and sets start to 2; the next skips the comma at 2, returns "b" and sets
// start to 4; the third sees start equal to the size and returns empty with start -1.
CString CString::Tokenize(LPCTSTR delimiters, int& start) const {
  const char* s = text_.data();
  size_t size = text_.size();
  if (start < 0 || static_cast<size_t>(start) >= size) {
    start = -1;
    return CString();
  }
  // With no delimiters the rest of the text is one token, and start moves to the length, so the
  // next call ends with -1.
  if (SafeLen(delimiters) == 0) {
    CString rest = Mid(start);
    start = GetLength();
    return rest;
  }
  // Character boundary at or after start.
  size_t i = 0;
  while (i < static_cast<size_t>(start)) i += CharLen(s, size, i);
  while (i < size && InSet(s, i, CharLen(s, size, i), delimiters)) i += CharLen(s, size, i);
  if (i >= size) {
    start = -1;
    return CString();
  }
  size_t from = i;
  while (i < size && !InSet(s, i, CharLen(s, size, i), delimiters)) i += CharLen(s, size, i);
  // Past the delimiter that ended the token (a two-byte delimiter is skipped whole).
  start = static_cast<int>(i < size ? i + CharLen(s, size, i) : i);
  return CString(s + from, static_cast<int>(i - from));
}

void CString::Format(LPCTSTR format, ...) {
  va_list args;
  va_start(args, format);
  FormatV(format, args);
  va_end(args);
}

void CString::FormatV(LPCTSTR format, va_list args) {
  if (!format) {
    text_.clear();
    return;
  }
  // Formats under the C locale for this thread and restores the previous locale before returning.
  locale_t previous = uselocale(CLocale());
  va_list copy;
  // Each vsnprintf pass uses up a va_list, so each pass works on its own copy and args stays
  // usable for the second pass.
  va_copy(copy, args);
  char small[256];
  // First tries a 256-byte buffer. n is the full length needed, so a result of 256 bytes or more
  // leads to a second pass into n + 1 bytes; the extra byte holds the terminator and is then cut
  // off.
  int n = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  // A formatting error leaves the string empty.
  if (n < 0) {
    text_.clear();
  } else if (static_cast<size_t>(n) < sizeof small) {
    text_.assign(small, static_cast<size_t>(n));
  } else {
    std::string out(static_cast<size_t>(n) + 1, '\0');
    va_copy(copy, args);
    std::vsnprintf(&out[0], out.size(), format, copy);
    va_end(copy);
    out.resize(static_cast<size_t>(n));
    text_.swap(out);
  }
  uselocale(previous);
}

LPTSTR CString::GetBuffer() { return &text_[0]; }

// Grows the string with zero bytes to at least minLength but never shrinks it.
LPTSTR CString::GetBuffer(int minLength) {
  if (minLength > GetLength()) text_.resize(static_cast<size_t>(minLength));
  return &text_[0];
}

// A negative length means up to the first zero byte within the current size; a length above the
// current one is ignored, so this only ever shrinks the text.
void CString::ReleaseBuffer(int newLength) {
  if (newLength < 0) {
    newLength = static_cast<int>(strnlen(text_.data(), text_.size()));
  }
  if (newLength < GetLength()) text_.resize(static_cast<size_t>(newLength));
}

namespace {
inline int Cmp(const CString& a, LPCTSTR b) { return a.Compare(b); }
}  // namespace

bool operator==(const CString& a, const CString& b) {
  // Compares the lengths and then every byte, so zero bytes inside the text count; the pointer
  // forms go through Compare instead.
  return a.GetLength() == b.GetLength() &&
         std::memcmp(static_cast<LPCTSTR>(a), static_cast<LPCTSTR>(b), a.GetLength()) == 0;
}
bool operator==(const CString& a, LPCTSTR b) { return Cmp(a, b) == 0; }
bool operator==(LPCTSTR a, const CString& b) { return Cmp(b, a) == 0; }
bool operator!=(const CString& a, const CString& b) { return !(a == b); }
bool operator!=(const CString& a, LPCTSTR b) { return !(a == b); }
bool operator!=(LPCTSTR a, const CString& b) { return !(a == b); }

namespace {
// Byte-wise order over the shorter length; when one string is a prefix of the other, the shorter
// sorts first.
int CmpStrings(const CString& a, const CString& b) {
  size_t la = static_cast<size_t>(a.GetLength()), lb = static_cast<size_t>(b.GetLength());
  int c = std::memcmp(static_cast<LPCTSTR>(a), static_cast<LPCTSTR>(b), la < lb ? la : lb);
  if (c != 0) return c;
  return la < lb ? -1 : (la > lb ? 1 : 0);
}
}  // namespace

bool operator<(const CString& a, const CString& b) { return CmpStrings(a, b) < 0; }
bool operator<(const CString& a, LPCTSTR b) { return Cmp(a, b) < 0; }
// With the pointer on the left, the arguments to Cmp are swapped and the sign test is reversed: a
// < b holds when b compares greater than a.
bool operator<(LPCTSTR a, const CString& b) { return Cmp(b, a) > 0; }
bool operator>(const CString& a, const CString& b) { return CmpStrings(a, b) > 0; }
bool operator>(const CString& a, LPCTSTR b) { return Cmp(a, b) > 0; }
bool operator>(LPCTSTR a, const CString& b) { return Cmp(b, a) < 0; }
bool operator<=(const CString& a, const CString& b) { return CmpStrings(a, b) <= 0; }
bool operator<=(const CString& a, LPCTSTR b) { return Cmp(a, b) <= 0; }
bool operator<=(LPCTSTR a, const CString& b) { return Cmp(b, a) >= 0; }
bool operator>=(const CString& a, const CString& b) { return CmpStrings(a, b) >= 0; }
bool operator>=(const CString& a, LPCTSTR b) { return Cmp(a, b) >= 0; }
bool operator>=(LPCTSTR a, const CString& b) { return Cmp(b, a) <= 0; }

// Each form builds a result from the left operand and appends the right one through operator+=.
CString operator+(const CString& a, const CString& b) {
  CString r(a);
  r += b;
  return r;
}
CString operator+(const CString& a, LPCTSTR b) {
  CString r(a);
  r += b;
  return r;
}
CString operator+(LPCTSTR a, const CString& b) {
  CString r(a);
  r += b;
  return r;
}
CString operator+(const CString& a, char b) {
  CString r(a);
  r += b;
  return r;
}
CString operator+(char a, const CString& b) {
  CString r(a);
  r += b;
  return r;
}
