#include "tolerance/tolerance_table.h"

#include <regex>

#include "gbk_search.h"
#include "table_file.h"

namespace orsel {

namespace {

using detail::FindAllGbk;
using detail::TextMatch;
using detail::TrimBlanks;

const char kHeaderMarker[] = "\"Basic Size\"";

// A size range such as "10 - 18": the lower bound, blanks, a dash, blanks, the upper bound.
const std::regex& RangePattern() {
    static const std::regex re(R"(-*[\d,-]+\s+-\s+-*\d+)");
    return re;
}

// A cell "upper/lower" or "value" in double quotes; "" is an empty cell that keeps its column.
const std::regex& CellPattern() {
    static const std::regex re(R"("-*[\d\.*\d*,-]+/?-*\d*\.*\d*"|"")");
    return re;
}

std::string EraseAll(std::string text, const std::string& what) {
    for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p)) {
        text.erase(p, what.size());
    }
    return text;
}

std::vector<int> ParseGrades(const std::string& headerLine) {
    const std::string text = TrimBlanks(EraseAll(headerLine, kHeaderMarker));
    std::vector<std::string> tokens;
    std::string token;
    for (char c : text) {
        if (c == ' ') {
            if (!token.empty()) tokens.push_back(token);
            token.clear();
        } else if (c == '"' && token.empty()) {
            continue;
        } else {
            token.push_back(c);
        }
    }
    if (!token.empty()) tokens.push_back(token);

    std::vector<int> grades;
    for (std::string t : tokens) {
        t = EraseAll(EraseAll(t, "\\"), "\"");
        grades.push_back(static_cast<int>(detail::AtofC(t)));
    }
    return grades;
}

void ParseRange(const std::string& row, double* lower, double* upper) {
    *lower = 0;
    *upper = 0;
    const std::vector<TextMatch> ranges = FindAllGbk(row, RangePattern());
    if (ranges.empty()) return;
    const std::string text = row.substr(ranges[0].pos, ranges[0].length);
    const std::size_t blank = text.find_first_of(" \t\r\n\f\v");
    *lower = detail::AtofC(text.substr(0, blank));
    // The dash that separates the numbers follows the first run of blanks.
    const std::size_t dash = text.find('-', text.find_first_not_of(" \t\r\n\f\v", blank));
    *upper = detail::AtofC(TrimBlanks(text.substr(dash + 1)));
}

struct Cell {
    bool empty = true;
    double upper = 0;
    double lower = 0;
};

std::vector<Cell> ParseCells(const std::string& row) {
    std::vector<Cell> cells;
    for (const TextMatch& m : FindAllGbk(row, CellPattern())) {
        std::string text = row.substr(m.pos, m.length);
        Cell cell;
        if (text == "\"\"") {
            // Two quotes directly after other text close and open a quoted text, no empty cell.
            if (m.pos > 0 && row[m.pos - 1] != ' ' && row[m.pos - 1] != '\t') continue;
            cells.push_back(cell);
            continue;
        }
        text = TrimBlanks(EraseAll(text, "\""));
        cell.empty = false;
        const std::size_t slash = text.find('/');
        if (slash == std::string::npos) {
            cell.lower = detail::AtofC(text);
        } else {
            cell.upper = detail::AtofC(text.substr(0, slash));
            cell.lower = detail::AtofC(text.substr(slash + 1));
        }
        cells.push_back(cell);
    }
    return cells;
}

}  // namespace

bool ToleranceTable::Load(const CString& path) {
    filePath = path;
    grades.clear();
    rowsByGrade.clear();
    lines.clear();
    std::vector<std::string> text;
    if (!detail::ReadTableLines(path, &text)) return false;
    for (const std::string& t : text) lines.emplace_back(t.c_str(), static_cast<int>(t.size()));

    std::size_t header = 0;
    while (header < text.size() && text[header].find(kHeaderMarker) == std::string::npos) ++header;
    if (header == text.size()) return false;
    grades = ParseGrades(text[header]);

    for (std::size_t i = header + 1; i < text.size(); ++i) {
        const std::string row = TrimBlanks(text[i]);
        if (row.empty()) continue;
        ToleranceRowEntry entry;
        ParseRange(row, &entry.lowerSize, &entry.upperSize);
        const std::vector<Cell> cells = ParseCells(row);
        for (std::size_t j = 0; j < cells.size() && j < grades.size(); ++j) {
            if (cells[j].empty) continue;
            entry.upperDeviation = cells[j].upper;
            entry.lowerDeviation = cells[j].lower;
            rowsByGrade[grades[j]].push_back(entry);
        }
    }
    return true;
}

bool ToleranceTable::Find(double size, int grade, ToleranceRowEntry* entry) const {
    if (grades.empty() || rowsByGrade.empty()) return false;
    const auto it = rowsByGrade.find(grade);
    if (it == rowsByGrade.end()) return false;
    for (const ToleranceRowEntry& e : it->second) {
        if (e.lowerSize <= size && size <= e.upperSize) {
            *entry = e;
            return true;
        }
    }
    return false;
}

bool LookupTolerance(const CString& path, double size, int grade, ToleranceRowEntry* entry) {
    ToleranceTable table;
    return table.Load(path) && table.Find(size, grade, entry);
}

}  // namespace orsel
