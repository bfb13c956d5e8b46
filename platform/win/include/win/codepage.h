// Code-page conversions between the narrow GBK text of the add-ins, UTF-8 (Linux file names,
// terminal output) and wide text (wchar_t, UTF-32 here).
#pragma once

#include <string>
#include <string_view>

namespace win {

// Strict conversions: false (and out untouched) when the input holds a sequence that is not
// valid in its code page or has no form in the target one.
bool TryGbkToUtf8(std::string_view gbk, std::string& out);
bool TryUtf8ToGbk(std::string_view utf8, std::string& out);
bool TryGbkToWide(std::string_view gbk, std::wstring& out);
bool TryWideToGbk(std::wstring_view wide, std::string& out);

// Lenient conversions: a sequence that cannot be converted becomes '?' and the rest is kept, as
// the Windows code-page calls do: a UTF-8 character GBK cannot hold ("😀", "ß") is one '?'; each
// byte that is no UTF-8 character, and each other unit that cannot be converted, is one '?'.
std::string GbkToUtf8(std::string_view gbk);
std::string Utf8ToGbk(std::string_view utf8);
std::wstring GbkToWide(std::string_view gbk);
std::string WideToGbk(std::wstring_view wide);

// Bytes of the well-formed UTF-8 character that starts text (1 to 4), or 0 when text starts with
// none: a stray continuation byte, a sequence cut short, an overlong form, a surrogate, or a code
// point beyond U+10FFFF.
size_t Utf8CharLength(std::string_view text);

// Length of the longest prefix of gbk, at most max_bytes long, that ends on a character boundary.
// A lead byte with no byte after it in gbk counts as a character of its own.
size_t GbkCutLength(std::string_view gbk, size_t max_bytes);

// The text cut to at most max_bytes without splitting a two-byte character.
std::string CutGbk(std::string_view gbk, size_t max_bytes);

// Copies a C string into a fixed text field of size bytes: whole characters, at most size - 1
// bytes, and NULs to the end of the field (a stored field carries nothing of an earlier text).
// A null text gives an empty field.
void CopyGbkToField(char* field, size_t size, const char* text);

// True when byte b starts a two-byte GBK character (0x81..0xFE).
inline bool IsGbkLeadByte(unsigned char b) { return b >= 0x81 && b <= 0xFE; }

// True when byte b can follow a lead byte as the second byte of a GBK character (0x40..0xFE but
// 0x7F).
inline bool IsGbkTrailByte(unsigned char b) { return b >= 0x40 && b <= 0xFE && b != 0x7F; }

}  // namespace win
