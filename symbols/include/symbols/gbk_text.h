// Narrow (GBK) texts cut to a limit without splitting a two-byte character: fixed text fields of
// records (counted in bytes) and host text lines (counted in characters).
#pragma once

#include <cstddef>

#include "afx/cstring.h"

namespace sym_text {

// Length in bytes of the longest prefix of text, at most max_bytes long, that ends on a
// character boundary. A lead byte with no trail byte before the end counts as one character.
std::size_t GbkPrefixBytes(const char* text, std::size_t max_bytes);

// Copies text into a field of size bytes: whole characters, at most size - 1 bytes, and NULs up
// to the end of the field (a stored field carries nothing of an earlier text). A null text gives
// an empty field.
void CopyToField(char* field, std::size_t size, const char* text);
template <std::size_t N>
void CopyToField(char (&field)[N], const char* text) {
  CopyToField(field, N, text);
}

// The text cut to its first max_chars characters (a two-byte character counts as one, as in the
// host's wide lines).
CString FirstCharacters(const CString& text, int max_chars);

}  // namespace sym_text
