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
  if (!text) return 0;
  const std::size_t length = std::strlen(text);
  std::size_t fit = 0;
  for (std::size_t i = 0; i < length;) {
    const std::size_t next = i + CharBytes(text, i, length);
    if (next > max_bytes) break;
    fit = i = next;
  }
  return fit;
}

void CopyToField(char* field, std::size_t size, const char* text) {
  if (size == 0) return;
  const std::size_t n = GbkPrefixBytes(text, size - 1);
  if (n) std::memcpy(field, text, n);
  std::memset(field + n, 0, size - n);
}

CString FirstCharacters(const CString& text, int max_chars) {
  const char* s = text;
  const std::size_t length = static_cast<std::size_t>(text.GetLength());
  std::size_t i = 0;
  for (int count = 0; i < length && count < max_chars; ++count) i += CharBytes(s, i, length);
  return i == length ? text : text.Left(static_cast<int>(i));
}

}  // namespace sym_text
