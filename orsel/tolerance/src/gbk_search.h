// Pattern searches over narrow GBK text that only match whole characters.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace orsel::detail {

struct TextMatch {
  std::size_t pos = 0;
  std::size_t length = 0;
  std::size_t end() const { return pos + length; }
};

// A pattern: finds its leftmost match that starts at or after `from` and returns true, reading
// the text once from `from` to the match's end (or to the text's end when it finds none). Every
// double-byte character of the text it gets is two bytes of the value kMaskedByte.
using PatternSearch = bool (*)(const std::string& masked, std::size_t from, TextMatch* match);

// The value that stands for both bytes of a double-byte character: no pattern matches it.
constexpr char kMaskedByte = '\x01';

// The text with each double-byte GBK character as two kMaskedByte bytes; offsets stay.
std::string MaskDoubleByte(const std::string& text);

// Every non-empty match of the pattern from left to right, each search starting where the
// previous match ended. A double-byte GBK character never takes part in a match (its trail byte
// may look like an ASCII letter or '@'). Linear in the length of the text.
std::vector<TextMatch> FindAllGbk(const std::string& text, PatternSearch pattern);

// The first match only.
bool FindFirstGbk(const std::string& text, PatternSearch pattern, TextMatch* match);

// Character classes of the patterns (ASCII only; the C locale's).
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The end of the run of characters of a class that begins at pos (pos itself when there is none).
template <typename Class>
std::size_t SkipWhile(const std::string& text, std::size_t pos, Class inClass) {
  while (pos < text.size() && inClass(text[pos])) ++pos;
  return pos;
}

// The leftmost match, at or after from, of a pattern that begins with a run of characters of a
// class, where what may follow depends only on where the run ends (so every start inside a run
// fares like the run's first character). rest(text, runEnd) is the end of the match that follows
// the run, or 0 when none does. Reads each character a bounded number of times.
template <typename Class, typename Rest>
bool SearchRunThenRest(const std::string& text, std::size_t from, Class inRun, Rest rest, TextMatch* match) {
  std::size_t start = from;
  while (start < text.size()) {
    if (!inRun(text[start])) {
      ++start;
      continue;
    }
    const std::size_t runEnd = SkipWhile(text, start, inRun);
    if (const std::size_t end = rest(text, runEnd)) {
      *match = {start, end - start};
      return true;
    }
    start = runEnd;
  }
  return false;
}

// Blanks at both ends removed (space, tab, CR, LF).
std::string TrimBlanks(const std::string& text);

}  // namespace orsel::detail
