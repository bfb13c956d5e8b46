/*
 * Runs pattern searches on a copy where each double-byte GBK character is masked, so no match
 * starts or ends inside one; offsets are unchanged, so match positions index the original text.
 */
#include "gbk_search.h"

#include "win/codepage.h"

namespace orsel::detail {

std::string MaskDoubleByte(const std::string& text) {
  std::string masked = text;
  for (std::size_t i = 0; i < masked.size(); ++i) {
    // A lead byte in the last position has no trail byte and stays as it is; ++i skips the trail
    // byte so it is never read as a lead byte.
    if (win::IsGbkLeadByte(static_cast<unsigned char>(masked[i])) && i + 1 < masked.size()) {
      masked[i] = kMaskedByte;
      masked[i + 1] = kMaskedByte;
      ++i;
    }
  }
  return masked;
}

std::vector<TextMatch> FindAllGbk(const std::string& text, PatternSearch pattern) {
  std::vector<TextMatch> found;
  const std::string masked = MaskDoubleByte(text);
  TextMatch m;
  for (std::size_t from = 0; from < masked.size() && pattern(masked, from, &m); from = m.end()) {
    // An empty match would leave `from` unchanged and loop forever.
    if (m.length == 0) break;  // none of our patterns matches empty text
    found.push_back(m);
  }
  return found;
}

bool FindFirstGbk(const std::string& text, PatternSearch pattern, TextMatch* match) {
  const std::string masked = MaskDoubleByte(text);
  // An empty match counts as no match.
  return pattern(masked, 0, match) && match->length > 0;
}

std::string TrimBlanks(const std::string& text) {
  const char* blanks = " \t\r\n";
  const auto first = text.find_first_not_of(blanks);
  // All-blank or empty text yields an empty string.
  if (first == std::string::npos) return std::string();
  const auto last = text.find_last_not_of(blanks);
  return text.substr(first, last - first + 1);
}

}  // namespace orsel::detail
