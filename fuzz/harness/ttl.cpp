// Tolerance tables: the input is one .ttl file. It is read and looked up for every grade its
// header names, at the bounds of its first rows and at a few fixed sizes; an entry found holds
// the size asked for.
#include <climits>
#include <cmath>
#include <vector>

#include "fuzz_support.h"
#include "tolerance/tolerance_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = fuzz::WriteScratch("table.ttl", data, size);
  orsel::ToleranceTable table;
  if (!table.Load(path.c_str())) return 0;

  std::vector<int> grades = {0, 1, 7, INT_MIN, INT_MAX};
  for (const auto& g : table.grades)
    if (g) grades.push_back(*g);
  std::vector<double> sizes = {0, 2, 25, 500, -1, 1e308, NAN};
  for (const auto& [grade, rows] : table.rowsByGrade) {
    for (std::size_t i = 0; i < rows.size() && i < 8; ++i) {
      sizes.push_back(rows[i].lowerSize);
      sizes.push_back(rows[i].upperSize);
    }
  }
  for (std::size_t g = 0; g < grades.size() && g < 64; ++g) {
    for (double s : sizes) {
      orsel::ToleranceRowEntry e;
      if (table.Find(s, grades[g], &e)) FUZZ_CHECK(e.lowerSize <= s && s <= e.upperSize);
    }
  }
  orsel::ToleranceRowEntry e;
  orsel::LookupTolerance(path.c_str(), 2, 7, &e);
  return 0;
}
