// ISO tolerance tables (.ttl): one file per zone letter, a header line listing the grades and
// one line per range of nominal sizes with one "upper/lower" cell (micrometres) per grade.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "afx/cstring.h"

namespace orsel {

// One size range of one grade.
struct ToleranceRowEntry {
  double lowerSize = 0;       // inclusive
  double upperSize = 0;       // inclusive
  double upperDeviation = 0;  // micrometres
  double lowerDeviation = 0;  // micrometres; the symmetric value of a js cell
};

// A parsed table.
struct ToleranceTable {
  // Column order; a column whose header number does not fit an int has no grade and adds no
  // entries.
  std::vector<std::optional<int>> grades;
  std::map<int, std::vector<ToleranceRowEntry>> rowsByGrade;  // file order per grade
  CString filePath;
  std::vector<CString> lines;

  // Reads and parses the file; false when it cannot be opened or has no header line.
  bool Load(const CString& path);
  // The first entry of the grade whose range holds the size (bounds inclusive).
  bool Find(double size, int grade, ToleranceRowEntry* entry) const;
};

// The parsed table at the Windows path. Tables are kept by path, each read again only when its
// file changed (device, inode, size, modification or status-change time to the nanosecond), so
// an edited table is seen at the next lookup. Null when the file cannot be read or has no
// header line.
std::shared_ptr<const ToleranceTable> LoadToleranceTable(const CString& path);

// Looks the size and grade up in the table at the Windows path. False without a message on
// every failure.
bool LookupTolerance(const CString& path, double size, int grade, ToleranceRowEntry* entry);

}  // namespace orsel
