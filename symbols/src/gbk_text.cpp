/*
 * Takes GBK text by whole characters: the byte prefix and the field copy go to the win codepage
 * helpers, and FirstCharacters walks the text a character at a time.
 */
#include "symbols/gbk_text.h"

#include <cstring>

#include "win/codepage.h"

namespace sym_text {

namespace {

// Bytes of the character starting at text[i] (text holds length bytes).
std::size_t CharBytes(const char* text, std::size_t i, std::size_t length) {
  return (win::IsGbkLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < length) ? 2 : 1;
}

}  // namespace

std::size_t GbkPrefixBytes(const char* text, std::size_t max_bytes) {
  return text ? win::GbkCutLength(text, max_bytes) : 0;
}

void CopyToField(char* field, std::size_t size, const char* text) { win::CopyGbkToField(field, size, text); }

CString FirstCharacters(const CString& text, int max_chars) {
  const char* s = text;
  const std::size_t length = static_cast<std::size_t>(text.GetLength());
  std::size_t i = 0;
  // For "a", one two-byte character, then "b" (4 bytes) and max_chars 2, i goes 0 to 1 to 3, so
  // the first 3 bytes are kept; a lead byte in the last position counts as one byte, so i never
  // passes length.
  for (int count = 0; i < length && count < max_chars; ++count) i += CharBytes(s, i, length);
  return i == length ? text : text.Left(static_cast<int>(i));
}

}  // namespace sym_text
