// CString: the narrow (GBK) string of the MFC layer.
//
// Every search, replacement, trim and case change walks whole GBK characters: a lead byte
// 0x81..0xFE takes the next byte as its trail, and a trail byte ('\\', '@', a letter ...) never
// matches on its own. Indexes, lengths, Mid, Left, Right, Insert and Delete count bytes.
// Comparisons run in unsigned byte order. Format runs in the C locale with no fixed buffer.
#pragma once

#include <cstdarg>
#include <string>

#include "win/types.h"

using LPCTSTR = const char*;
using LPTSTR = char*;

class CString {
 public:
  CString() = default;
  CString(const CString&) = default;
  CString(CString&&) noexcept = default;
  CString(const char* text);  // NOLINT: implicit, as in MFC; null reads as empty
  CString(const char* text, int length);
  explicit CString(char ch, int repeat = 1);
  ~CString() = default;

  CString& operator=(const CString&) = default;
  CString& operator=(CString&&) noexcept = default;
  CString& operator=(const char* text);
  CString& operator=(char ch);

  CString& operator+=(const CString& other);
  CString& operator+=(const char* text);
  CString& operator+=(char ch);

  int GetLength() const { return static_cast<int>(text_.size()); }
  bool IsEmpty() const { return text_.empty(); }
  void Empty() { text_.clear(); }

  operator LPCTSTR() const { return text_.c_str(); }  // NOLINT: implicit, as in MFC

  // Byte access; an index out of range reads as 0 and SetAt ignores it.
  char GetAt(int index) const;
  char operator[](int index) const { return GetAt(index); }
  void SetAt(int index, char ch);

  // -1, 0 or 1 in unsigned byte order; CompareNoCase folds ASCII letters only.
  int Compare(LPCTSTR text) const;
  int CompareNoCase(LPCTSTR text) const;

  CString Mid(int first) const;
  CString Mid(int first, int count) const;
  CString Left(int count) const;
  CString Right(int count) const;
  CString SpanExcluding(LPCTSTR charSet) const;

  // Byte index of the first match at or after start (at a character boundary), -1 when none.
  int Find(char ch, int start = 0) const;
  int Find(LPCTSTR sub, int start = 0) const;
  int ReverseFind(char ch) const;

  // Number of replacements / removals.
  int Replace(char oldCh, char newCh);
  int Replace(LPCTSTR oldText, LPCTSTR newText);
  int Remove(char ch);

  // Both return the new length.
  int Insert(int index, char ch);
  int Insert(int index, LPCTSTR text);
  int Delete(int index, int count = 1);

  CString& Trim();
  CString& Trim(char ch);
  CString& Trim(LPCTSTR charSet);
  CString& TrimLeft();
  CString& TrimLeft(char ch);
  CString& TrimLeft(LPCTSTR charSet);
  CString& TrimRight();
  CString& TrimRight(char ch);
  CString& TrimRight(LPCTSTR charSet);

  CString& MakeUpper();
  CString& MakeLower();

  // Next token at or after start; start moves past its delimiter, or becomes -1 when no
  // token is left (the result is then empty).
  CString Tokenize(LPCTSTR delimiters, int& start) const;

  void Format(LPCTSTR format, ...) __attribute__((format(printf, 2, 3)));
  void FormatV(LPCTSTR format, va_list args);

  // Writable buffer of at least minLength bytes plus the terminator, holding the current text.
  // ReleaseBuffer(-1) takes the length up to the first NUL.
  LPTSTR GetBuffer();
  LPTSTR GetBuffer(int minLength);
  void ReleaseBuffer(int newLength = -1);

 private:
  std::string text_;
};

bool operator==(const CString& a, const CString& b);
bool operator==(const CString& a, LPCTSTR b);
bool operator==(LPCTSTR a, const CString& b);
bool operator!=(const CString& a, const CString& b);
bool operator!=(const CString& a, LPCTSTR b);
bool operator!=(LPCTSTR a, const CString& b);
bool operator<(const CString& a, const CString& b);
bool operator<(const CString& a, LPCTSTR b);
bool operator<(LPCTSTR a, const CString& b);
bool operator>(const CString& a, const CString& b);
bool operator>(const CString& a, LPCTSTR b);
bool operator>(LPCTSTR a, const CString& b);
bool operator<=(const CString& a, const CString& b);
bool operator<=(const CString& a, LPCTSTR b);
bool operator<=(LPCTSTR a, const CString& b);
bool operator>=(const CString& a, const CString& b);
bool operator>=(const CString& a, LPCTSTR b);
bool operator>=(LPCTSTR a, const CString& b);

CString operator+(const CString& a, const CString& b);
CString operator+(const CString& a, LPCTSTR b);
CString operator+(LPCTSTR a, const CString& b);
CString operator+(const CString& a, char b);
CString operator+(char a, const CString& b);
