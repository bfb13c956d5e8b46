// Regular-expression searches over narrow GBK text that only match whole characters.
#pragma once

#include <cstddef>
#include <regex>
#include <string>
#include <vector>

namespace orsel::detail {

struct TextMatch {
    std::size_t pos = 0;
    std::size_t length = 0;
    std::size_t end() const { return pos + length; }
};

// Every match of the pattern from left to right, each search starting where the previous match
// ended. A double-byte GBK character never takes part in a match (its trail byte may look like
// an ASCII letter or '@').
std::vector<TextMatch> FindAllGbk(const std::string& text, const std::regex& pattern);

// Blanks at both ends removed (space, tab, CR, LF).
std::string TrimBlanks(const std::string& text);

}  // namespace orsel::detail
