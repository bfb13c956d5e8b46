#include "gbk_search.h"

#include "win/codepage.h"

namespace orsel::detail {

namespace {

// Each double-byte character becomes two bytes that no pattern of ours matches, so offsets stay.
std::string MaskDoubleByte(const std::string& text) {
    std::string masked = text;
    for (std::size_t i = 0; i < masked.size(); ++i) {
        if (win::IsGbkLeadByte(static_cast<unsigned char>(masked[i])) && i + 1 < masked.size()) {
            masked[i] = '\x01';
            masked[i + 1] = '\x01';
            ++i;
        }
    }
    return masked;
}

}  // namespace

std::vector<TextMatch> FindAllGbk(const std::string& text, const std::regex& pattern) {
    std::vector<TextMatch> found;
    const std::string masked = MaskDoubleByte(text);
    auto it = std::sregex_iterator(masked.begin(), masked.end(), pattern);
    for (; it != std::sregex_iterator(); ++it) {
        if (it->length(0) == 0) continue;
        found.push_back({static_cast<std::size_t>(it->position(0)), static_cast<std::size_t>(it->length(0))});
    }
    return found;
}

std::string TrimBlanks(const std::string& text) {
    const char* blanks = " \t\r\n";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return std::string();
    const auto last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

}  // namespace orsel::detail
