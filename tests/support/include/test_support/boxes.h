// Boxes placed on a page, and what is wrong with them: the merger's tests and its fuzz harness
// check its layouts with it.
#pragma once

#include <string>
#include <vector>

namespace test_support {

// A box in points: its left and right x, its bottom and top y.
struct Box {
  double left, bottom, right, top;
};

// What is wrong with sheets placed on a page, where cells[i] is the cell of sheets[i]: a sheet
// outside the page or outside its cell, a cell outside the page, two sheets or two cells that share
// more than a strip tol wide; "" when nothing is.
std::string PlacementFaults(const Box& page, const std::vector<Box>& sheets, const std::vector<Box>& cells, double tol);

}  // namespace test_support
