/*
 * Checks sheets placed on a page: every sheet and cell must lie within the page, every sheet
 * within its cell, and no two sheets or two cells may overlap, each fault added as one line of
 * text.
 */
#include "test_support/boxes.h"

#include <algorithm>
#include <sstream>

namespace test_support {

namespace {

// y grows upward, so inside means bottom no lower and top no higher; each edge may pass the outer
// one by tol.
bool Inside(const Box& inner, const Box& outer, double tol) {
  return inner.left >= outer.left - tol && inner.bottom >= outer.bottom - tol && inner.right <= outer.right + tol &&
         inner.top <= outer.top + tol;
}

// Both the shared width and the shared height must exceed tol; boxes sharing a strip 0.5 wide with
// tol 1 do not overlap.
bool Overlap(const Box& a, const Box& b, double tol) {
  return std::min(a.right, b.right) - std::max(a.left, b.left) > tol &&
         std::min(a.top, b.top) - std::max(a.bottom, b.bottom) > tol;
}

std::string Text(const Box& b) {
  std::ostringstream out;
  out.precision(10);
  out << "(" << b.left << ", " << b.bottom << ")-(" << b.right << ", " << b.top << ")";
  return out.str();
}

}  // namespace

std::string PlacementFaults(const Box& page, const std::vector<Box>& sheets, const std::vector<Box>& cells,
                            double tol) {
  std::string faults;
  if (sheets.size() != cells.size()) return "sheets and cells differ in number\n";
  for (size_t i = 0; i < sheets.size(); ++i) {
    const std::string which = "sheet " + std::to_string(i) + " " + Text(sheets[i]);
    if (!Inside(sheets[i], page, tol)) faults += which + " outside the page " + Text(page) + "\n";
    if (!Inside(cells[i], page, tol)) faults += "cell " + Text(cells[i]) + " outside the page " + Text(page) + "\n";
    if (!Inside(sheets[i], cells[i], tol)) faults += which + " outside its cell " + Text(cells[i]) + "\n";
    for (size_t j = 0; j < i; ++j) {
      if (Overlap(sheets[i], sheets[j], tol))
        faults += which + " overlaps sheet " + std::to_string(j) + " " + Text(sheets[j]) + "\n";
      if (Overlap(cells[i], cells[j], tol))
        faults += "cell " + Text(cells[i]) + " overlaps cell " + Text(cells[j]) + "\n";
    }
  }
  return faults;
}

}  // namespace test_support
