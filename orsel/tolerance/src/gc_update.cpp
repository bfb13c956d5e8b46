#include "tolerance/gc_update.h"

#include <cctype>
#include <cstdlib>
#include <regex>
#include <vector>

#include "gbk_search.h"
#include "tolerance/tolerance_table.h"
#include "win/debug.h"

namespace orsel {

namespace {

using detail::FindAllGbk;
using detail::TextMatch;

// Debugger output of the rewrite.
void Trace(const char* text) { OutputDebugStringA(text); }

std::string ToStd(const CString& text) { return std::string(static_cast<LPCTSTR>(text), text.GetLength()); }

// A zone code: letters (or commas), its grade digits and the opening parenthesis, e.g. "H7(",
// "js6(", "H11(".
const std::regex& ZoneCodePattern() {
    static const std::regex re(R"([a-z,A-Z]+[0-9]+\()");
    return re;
}

// A deviation in stacked-text notation, e.g. "@++0.021@#" or "@-+0.000@#".
const std::regex& DeviationPattern() {
    static const std::regex re(R"(@[\+,-][\+,-]?[0-9]+\.?[0-9]+@#)");
    return re;
}

}  // namespace

bool GC_UPDATE(CString folder, double size, CString lineText, CString* newText) {
    *newText = lineText;
    const std::string line = ToStd(lineText);
    Trace("_get_gc_name");
    const std::vector<TextMatch> codes = FindAllGbk(line, ZoneCodePattern());
    const std::vector<TextMatch> deviations = FindAllGbk(line, DeviationPattern());
    for (const TextMatch& code : codes) Trace(line.substr(code.pos, code.length).c_str());
    if (codes.empty() || deviations.size() != 2 * codes.size()) return false;

    // Each zone runs from its code through its second deviation and a closing ")" after it.
    // Its two deviations must lie between its code and the next one.
    std::vector<TextMatch> zones;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const TextMatch& first = deviations[2 * i];
        const TextMatch& second = deviations[2 * i + 1];
        const std::size_t limit = i + 1 < codes.size() ? codes[i + 1].pos : line.size();
        if (first.pos < codes[i].end() || second.end() > limit) return false;
        std::size_t end = second.end();
        if (end < line.size() && line[end] == ')') ++end;
        zones.push_back({codes[i].pos, end - codes[i].pos});
    }

    std::vector<CString> pieces;
    for (const TextMatch& code : codes) {
        const std::string text = line.substr(code.pos, code.length - 1);
        std::string digits, letters;
        for (char c : text) {
            if (std::isdigit(static_cast<unsigned char>(c))) {
                digits.push_back(c);
            } else {
                letters.push_back(c);
            }
        }
        if (text.find("JS") != std::string::npos) letters = "JS";
        if (text.find("js") != std::string::npos) letters = "js";
        Trace(("GC_UPDATE  name:" + letters).c_str());

        const bool hole = letters[0] >= 'A' && letters[0] <= 'Z';
        CString path;
        path.Format(hole ? "%s\\hole_%s.ttl" : "%s\\shaft_%s.ttl", static_cast<LPCTSTR>(folder), letters.c_str());
        Trace("path:" + path);
        const int grade = std::atoi(digits.c_str());
        CString trace;
        trace.Format("GC_UPDATE: path=%s  %f %d", static_cast<LPCTSTR>(path), size, grade);
        Trace(trace);

        ToleranceRowEntry entry;
        if (!LookupTolerance(path, size, grade, &entry)) {
            Trace("failed");
            return false;
        }
        double lower = entry.lowerDeviation / 1000.0;
        double upper;
        if (letters.find("js") != std::string::npos || letters.find("JS") != std::string::npos) {
            upper = lower;
            lower = -lower;
        } else {
            upper = entry.upperDeviation / 1000.0;
        }
        CString piece;
        piece.Format("%s%s(@+%+.3f@#@-%+.3f@#)", letters.c_str(), digits.c_str(), upper, lower);
        pieces.push_back(piece);
        Trace("new_tmp=" + piece);
    }

    // Replace the zones from the last to the first so that earlier offsets stay valid.
    std::string result = line;
    for (std::size_t i = zones.size(); i-- > 0;) {
        result.replace(zones[i].pos, zones[i].length, ToStd(pieces[i]));
    }
    *newText = CString(result.c_str(), static_cast<int>(result.size()));
    Trace(*newText);
    return true;
}

}  // namespace orsel
