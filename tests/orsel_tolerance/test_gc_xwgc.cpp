// Geometric-tolerance values by characteristic, size and grade.
#include <gtest/gtest.h>

#include "tolerance/gc_update.h"

namespace {

// One lookup: characteristic name, size, grade, whether a value is found, and the value expected
// then.
struct XwgcCase {
  const char* name;
  double size;
  int grade;
  bool found;
  double value;
};

// Edges on both axes: grades 0 and 13 are not found while 1 and 12 are. Size -1 is found and -2 is
// not, 500 is found and 600 is not (for 圆度). 10000 is found and 10000.5 is not (for 圆跳动 and 同轴度).
const XwgcCase kCases[] = {
    {"圆度", 450, 12, true, 155},      {"圆度", 500, 1, true, 1.5},
    {"圆柱度", 3, 1, true, 0.1},  // a shared bound belongs to the first row
    {"圆度", 600, 1, false, 0},        {"圆度", 100, 13, false, 0},
    {"圆度", 100, 0, false, 0},        {"圆度", -1, 1, true, 0.1},
    {"圆度", -2, 1, false, 0},         {"位置度", 10, 5, false, 0},
    {"同轴度", 9000, 12, true, 4000},  {"全跳动", 1, 9, true, 15},
    {"对称度", 1.5, 9, true, 20},      {"圆跳动", 10000, 1, true, 12},
    {"同轴度", 10000.5, 1, false, 0},  {"直线度", 10, 12, true, 60},
    {"平面度", 10.5, 12, true, 80},    {"直线度", 6300.5, 6, true, 100},
    {"平行度", 25, 7, true, 20},       {"倾斜度", 30, 4, true, 6},
    {"垂直度", 10000, 12, true, 4000},
};

TEST(GcXwgc, Cases) {
  for (const XwgcCase& c : kCases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.size) + " " + std::to_string(c.grade));
    // The value -7 shows, on a miss, that the out value is left untouched.
    double value = -7;
    // ASSERT so a wrong found flag stops the test before the value is checked.
    ASSERT_EQ(orsel::GC_XWGC(c.size, c.grade, c.name, &value), c.found);
    if (c.found) {
      EXPECT_DOUBLE_EQ(value, c.value);
    } else {
      EXPECT_DOUBLE_EQ(value, -7);
    }
  }
}

}  // namespace
