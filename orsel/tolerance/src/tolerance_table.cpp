#include "tolerance/tolerance_table.h"

#include <mutex>
#include <string>

#include "gbk_search.h"
#include "table_file.h"

namespace orsel {

namespace {

using detail::FindAllGbk;
using detail::SkipWhile;
using detail::TextMatch;
using detail::TrimBlanks;

const char kHeaderMarker[] = "\"Basic Size\"";

// A size range such as "10 - 18": a run of digits, commas and dashes, blanks, a dash, blanks,
// dashes and the digits of the upper bound (the pattern -*[\d,-]+\s+-\s+-*\d+).
bool IsRangeChar(char c) { return detail::IsDigit(c) || c == ',' || c == '-'; }

// The end of the range whose first number ends at pos, or 0.
std::size_t RangeRest(const std::string& text, std::size_t pos) {
  std::size_t p = SkipWhile(text, pos, detail::IsBlank);
  if (p == pos || p >= text.size() || text[p] != '-') return 0;
  const std::size_t afterDash = p + 1;
  p = SkipWhile(text, afterDash, detail::IsBlank);
  if (p == afterDash) return 0;
  const std::size_t digits = SkipWhile(text, p, [](char c) { return c == '-'; });
  const std::size_t end = SkipWhile(text, digits, detail::IsDigit);
  return end > digits ? end : 0;
}

bool SearchRange(const std::string& text, std::size_t from, TextMatch* match) {
  return detail::SearchRunThenRest(text, from, IsRangeChar, RangeRest, match);
}

// A cell "upper/lower" or "value" in double quotes: a run of digits, '.', '*', ',' and '-', then
// optionally '/', dashes, digits, dots and digits (the pattern "-*[\d\.*\d*,-]+/?-*\d*\.*\d*");
// or "", an empty cell that keeps its column.
bool IsCellChar(char c) { return detail::IsDigit(c) || c == '.' || c == '*' || c == ',' || c == '-'; }

bool IsCellText(const std::string& text, std::size_t pos, std::size_t end) {
  std::size_t p = SkipWhile(text, pos, IsCellChar);
  if (p == pos || p > end) return false;
  if (p == end) return true;
  if (text[p] != '/') return false;
  p = SkipWhile(text, p + 1, [](char c) { return c == '-'; });
  p = SkipWhile(text, p, detail::IsDigit);
  p = SkipWhile(text, p, [](char c) { return c == '.'; });
  p = SkipWhile(text, p, detail::IsDigit);
  return p == end;
}

bool SearchCell(const std::string& text, std::size_t from, TextMatch* match) {
  std::size_t open = text.find('"', from);
  while (open != std::string::npos) {
    const std::size_t close = text.find('"', open + 1);
    if (close == std::string::npos) return false;
    if (close == open + 1 || IsCellText(text, open + 1, close)) {
      *match = {open, close + 1 - open};
      return true;
    }
    // No cell opens here; the closing quote may open the next one.
    open = close;
  }
  return false;
}

std::string EraseAll(const std::string& text, const std::string& what) {
  std::string rest;
  std::size_t from = 0;
  for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, from)) {
    rest.append(text, from, p - from);
    from = p + what.size();
  }
  rest.append(text, from, std::string::npos);
  return rest;
}

// One grade per header token; a token whose number does not fit an int names no grade.
std::vector<std::optional<int>> ParseGrades(const std::string& headerLine) {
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

  std::vector<std::optional<int>> grades;
  for (std::string t : tokens) {
    t = EraseAll(EraseAll(t, "\\"), "\"");
    int grade = 0;
    grades.push_back(detail::TruncateToInt(detail::AtofC(t), &grade) ? std::optional<int>(grade) : std::nullopt);
  }
  return grades;
}

void ParseRange(const std::string& row, double* lower, double* upper) {
  *lower = 0;
  *upper = 0;
  TextMatch range;
  if (!detail::FindFirstGbk(row, SearchRange, &range)) return;
  const std::string text = row.substr(range.pos, range.length);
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
  for (const TextMatch& m : FindAllGbk(row, SearchCell)) {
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
      if (cells[j].empty || !grades[j]) continue;
      entry.upperDeviation = cells[j].upper;
      entry.lowerDeviation = cells[j].lower;
      rowsByGrade[*grades[j]].push_back(entry);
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

std::shared_ptr<const ToleranceTable> LoadToleranceTable(const CString& path) {
  // A file's times count in ticks of its file system (up to 2 s): an edit within the tick of
  // the last read can leave its stamp as it was. A table is trusted only once its last
  // modification lies that far before the time it was read.
  constexpr long long kTimeGrain = 2000000000LL;
  struct Kept {
    detail::FileStamp stamp;
    long long readAt = 0;
    std::shared_ptr<const ToleranceTable> table;  // null: no header line
  };
  static std::mutex mutex;
  static std::map<std::string, Kept> kept;

  // The clock and the stamp are taken before the file is read: a change after them makes the
  // next lookup read the file again.
  const long long now = detail::WallClockNs();
  detail::FileStamp stamp;
  const std::string key(path, path.GetLength());
  if (!detail::StampTableFile(path, &stamp)) {
    std::lock_guard<std::mutex> lock(mutex);
    kept.erase(key);
    return nullptr;
  }
  {
    std::lock_guard<std::mutex> lock(mutex);
    const auto it = kept.find(key);
    if (it != kept.end() && it->second.stamp == stamp && stamp.modified <= it->second.readAt - kTimeGrain)
      return it->second.table;
  }
  auto table = std::make_shared<ToleranceTable>();
  if (!table->Load(path)) table.reset();
  std::lock_guard<std::mutex> lock(mutex);
  kept[key] = {stamp, now, table};
  return table;
}

bool LookupTolerance(const CString& path, double size, int grade, ToleranceRowEntry* entry) {
  const std::shared_ptr<const ToleranceTable> table = LoadToleranceTable(path);
  return table && table->Find(size, grade, entry);
}

}  // namespace orsel
