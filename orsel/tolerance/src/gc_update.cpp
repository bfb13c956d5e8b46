#include "tolerance/gc_update.h"

#include <cctype>
#include <string>
#include <vector>

#include "gbk_search.h"
#include "table_file.h"
#include "tolerance/tolerance_table.h"
#include "win/debug.h"

namespace orsel {

namespace {

using detail::FindAllGbk;
using detail::SkipWhile;
using detail::TextMatch;

// Debugger output of the rewrite.
void Trace(const char* text) { OutputDebugStringA(text); }

std::string ToStd(const CString& text) { return std::string(static_cast<LPCTSTR>(text), text.GetLength()); }

// A zone code: letters (or commas), its grade digits and the opening parenthesis, e.g. "H7(",
// "js6(", "H11(" (the pattern [a-z,A-Z]+[0-9]+\().
bool IsZoneLetter(char c) { return detail::IsAsciiLetter(c) || c == ','; }

// The end of the zone code whose letters end at pos, or 0.
std::size_t ZoneCodeRest(const std::string& text, std::size_t pos) {
  const std::size_t paren = SkipWhile(text, pos, detail::IsDigit);
  return paren > pos && paren < text.size() && text[paren] == '(' ? paren + 1 : 0;
}

bool SearchZoneCode(const std::string& text, std::size_t from, TextMatch* match) {
  return detail::SearchRunThenRest(text, from, IsZoneLetter, ZoneCodeRest, match);
}

// A deviation in stacked-text notation, e.g. "@++0.021@#" or "@-+0.000@#": "@", one or two signs
// ('+', ',' or '-'), at least two digits with at most one '.' between them, "@#" (the pattern
// @[\+,-][\+,-]?[0-9]+\.?[0-9]+@#).
bool IsSign(char c) { return c == '+' || c == ',' || c == '-'; }

// The end of the deviation that begins with the '@' at pos, or 0 when none begins there.
std::size_t DeviationEnd(const std::string& text, std::size_t pos) {
  std::size_t p = pos + 1;
  if (p >= text.size() || !IsSign(text[p])) return 0;
  ++p;
  if (p < text.size() && IsSign(text[p])) ++p;
  const std::size_t whole = SkipWhile(text, p, detail::IsDigit);
  if (whole == p) return 0;
  std::size_t end = whole;
  if (end < text.size() && text[end] == '.') {
    end = SkipWhile(text, end + 1, detail::IsDigit);
    if (end == whole + 1) return 0;
  } else if (whole - p < 2) {
    return 0;
  }
  if (text.compare(end, 2, "@#") != 0) return 0;
  return end + 2;
}

bool SearchDeviation(const std::string& text, std::size_t from, TextMatch* match) {
  for (std::size_t at = text.find('@', from); at != std::string::npos; at = text.find('@', at + 1)) {
    if (const std::size_t end = DeviationEnd(text, at)) {
      *match = {at, end - at};
      return true;
    }
  }
  return false;
}

// The end of a zone whose last deviation ends at pos: after the ")" that closes the zone when one
// follows before limit (text between, such as blanks, is part of the zone), else pos itself.
// Parentheses opened after the deviation are skipped in pairs.
std::size_t ZoneEnd(const std::string& masked, std::size_t pos, std::size_t limit) {
  int depth = 0;
  for (std::size_t p = pos; p < limit; ++p) {
    if (masked[p] == '(') {
      ++depth;
    } else if (masked[p] == ')') {
      if (depth == 0) return p + 1;
      --depth;
    }
  }
  return pos;
}

}  // namespace

// NOLINTNEXTLINE(performance-unnecessary-value-param): the signature of the export GC_UPDATE
bool GC_UPDATE(CString folder, double size, CString lineText, CString* newText) {
  *newText = lineText;
  const std::string line = ToStd(lineText);
  Trace("_get_gc_name");
  const std::vector<TextMatch> codes = FindAllGbk(line, SearchZoneCode);
  const std::vector<TextMatch> deviations = FindAllGbk(line, SearchDeviation);
  for (const TextMatch& code : codes) Trace(line.substr(code.pos, code.length).c_str());
  if (codes.empty() || deviations.size() != 2 * codes.size()) return false;

  // Each zone runs from its code through its second deviation and the ")" that closes it.
  // Its two deviations must lie between its code and the next one.
  const std::string masked = detail::MaskDoubleByte(line);
  std::vector<TextMatch> zones;
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const TextMatch& first = deviations[2 * i];
    const TextMatch& second = deviations[2 * i + 1];
    const std::size_t limit = i + 1 < codes.size() ? codes[i + 1].pos : line.size();
    if (first.pos < codes[i].end() || second.end() > limit) return false;
    const std::size_t end = ZoneEnd(masked, second.end(), limit);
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
    // A grade too large for an int is in no table.
    int grade = 0;
    const bool gradeRead = detail::DigitsToInt(digits, &grade);
    CString trace;
    trace.Format("GC_UPDATE: path=%s  %f %d", static_cast<LPCTSTR>(path), size, grade);
    Trace(trace);

    ToleranceRowEntry entry;
    if (!gradeRead || !LookupTolerance(path, size, grade, &entry)) {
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

  // The line with each zone replaced by its piece.
  std::string result;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < zones.size(); ++i) {
    result.append(line, kept, zones[i].pos - kept);
    result.append(ToStd(pieces[i]));
    kept = zones[i].end();
  }
  result.append(line, kept, std::string::npos);
  *newText = CString(result.c_str(), static_cast<int>(result.size()));
  Trace(*newText);
  return true;
}

}  // namespace orsel
