// Page classes, sheet counts, slots and the layout of the output pages.
#include "folvir/tiling.h"

#include "pdf_check.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

using namespace folvir;

namespace {

// ISO 216 sizes in points (mm / 25.4 * 72).
struct IsoCase {
  const char* name;
  double w, h;  // portrait
  int size_class;
};
const IsoCase kIso[] = {
    {"A0", 2383.94, 3370.39, 0}, {"A1", 1683.78, 2383.94, 1}, {"A2", 1190.55, 1683.78, 2}, {"A3", 841.89, 1190.55, 3},
    {"A4", 595.28, 841.89, 4},   {"A5", 419.53, 595.28, 5},   {"A6", 297.64, 419.53, 6},
};

TEST(Classify, EveryIsoSizeInBothOrientations) {
  for (const IsoCase& c : kIso) {
    EXPECT_EQ(ClassifyPage(c.w, c.h), c.size_class) << c.name;
    EXPECT_EQ(ClassifyPage(c.h, c.w), c.size_class) << c.name << " landscape";
    // Odd classes have landscape slots.
    bool landscape_slot = c.size_class % 2 == 1;
    EXPECT_EQ(NeedsRotation(c.size_class, c.w, c.h), landscape_slot) << c.name;
    EXPECT_EQ(NeedsRotation(c.size_class, c.h, c.w), !landscape_slot) << c.name << " landscape";
  }
}

TEST(Classify, ToleranceOfFivePointsInclusive) {
  struct Case {
    double w, h;
    int size_class;
  } cases[] = {
      {297, 421, 6},   {302, 426, 6},    {302.01, 426, 5}, {302, 426.01, 5}, {842, 1191, 3},
      {847, 1195, 3},  {847, 1195.5, 2}, {595, 842, 4},    {2385, 1689, 1},  {2385.5, 1689, 0},
      {5000, 8000, 0}, {10, 10, 6},      {1684, 1684, 1},  {1690, 1690, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ClassifyPage(c.w, c.h), c.size_class) << c.w << " x " << c.h;
  EXPECT_FALSE(NeedsRotation(1, 1684, 1684));
  EXPECT_FALSE(NeedsRotation(6, 10, 10));
}

TEST(CountSheets, HalvesUpTheLevels) {
  struct Case {
    std::array<int, kLevels> n;
    int sheets;
  } cases[] = {
      {{0, 0, 0, 0, 0, 0, 0}, 0},  {{1, 3, 0, 0, 0, 0, 0}, 3}, {{0, 0, 0, 0, 1, 0, 0}, 1},
      {{0, 2, 0, 0, 0, 0, 0}, 1},  {{0, 3, 0, 0, 0, 0, 0}, 2}, {{0, 0, 0, 0, 0, 0, 64}, 1},
      {{0, 0, 0, 0, 0, 0, 65}, 2}, {{2, 1, 1, 1, 1, 1, 1}, 3}, {{0, 1, 1, 1, 1, 1, 2}, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(CountSheets(c.n), c.sheets);
}

std::vector<TilePage> Pages(const std::vector<std::pair<double, double>>& sizes) {
  std::vector<TilePage> pages;
  for (auto [w, h] : sizes) {
    int k = ClassifyPage(w, h);
    pages.push_back({k, w, h, NeedsRotation(k, w, h)});
  }
  return pages;
}

struct Where {
  int sheet;
  double x, y;
  bool rotate;
};
void ExpectPlaced(const std::vector<Placement>& placed, size_t page, const Where& w) {
  for (const Placement& t : placed)
    if (t.page == page) {
      EXPECT_EQ(t.sheet, w.sheet) << "page " << page;
      EXPECT_DOUBLE_EQ(t.x, w.x) << "page " << page;
      EXPECT_DOUBLE_EQ(t.y, w.y) << "page " << page;
      EXPECT_EQ(t.rotate, w.rotate) << "page " << page;
      return;
    }
  ADD_FAILURE() << "page " << page << " not placed";
}

TEST(PlaceTiles, OneA4PortraitAndLandscape) {
  int sheets = 0;
  auto placed = PlaceTiles(Pages({{595, 842}}), false, 10, &sheets);
  EXPECT_EQ(sheets, 1);
  ExpectPlaced(placed, 0, {1, 10, 2556, false});
  placed = PlaceTiles(Pages({{842, 595}}), false, 10, &sheets);
  ExpectPlaced(placed, 0, {1, 10 + 595, 2556, true});
  // Gap 0: the exact quarter of the quarter.
  placed = PlaceTiles(Pages({{595, 842}}), false, 0, &sheets);
  ExpectPlaced(placed, 0, {1, 0, 2526, false});
}

TEST(PlaceTiles, ThreeA1AndOneA0) {
  int sheets = 0;
  double g = 10;
  // A1 pages listed before the A0 page: the A0 page still takes sheet 1. The pages, 2384 wide,
  // widen their cells: the turned one is anchored at 2384.
  auto placed = PlaceTiles(Pages({{2384, 1684}, {1684, 2384}, {2384, 1684}, {2384, 3370}}), false, g, &sheets);
  EXPECT_EQ(sheets, 3);
  ExpectPlaced(placed, 3, {1, g, g, false});
  ExpectPlaced(placed, 0, {2, g, g + 1684 + g, false});
  ExpectPlaced(placed, 1, {2, g + 2384, g, true});
  ExpectPlaced(placed, 2, {3, g, g + 1684 + g, false});
}

TEST(PlaceTiles, SlotsOfEveryLevelInOrder) {
  // One page of each class 6..1 beside an A0: every level cut from the unused slot above.
  double g = 10;
  int sheets = 0;
  auto placed =
      PlaceTiles(Pages({{297, 421}, {595, 421}, {595, 842}, {1190, 842}, {1190, 1684}, {2380, 1684}, {2380, 3368}}),
                 false, g, &sheets);
  EXPECT_EQ(sheets, 2);
  ExpectPlaced(placed, 6, {1, g, g, false});
  ExpectPlaced(placed, 5, {2, g, 1684 + 2 * g, false});                  // A1 upper half
  ExpectPlaced(placed, 4, {2, g, g, false});                             // A2 left of the lower half
  ExpectPlaced(placed, 3, {2, 1190 + 2 * g, 842 + 2 * g, false});        // A3 upper of the right
  ExpectPlaced(placed, 2, {2, 1190 + 2 * g, g, false});                  // A4 left of the lower
  ExpectPlaced(placed, 1, {2, 1190 + 595 + 3 * g, 421 + 2 * g, false});  // A5 upper of the right
  ExpectPlaced(placed, 0, {2, 1190 + 595 + 3 * g, g, false});            // A6 left of the lower
}

TEST(PlaceTiles, ContinuousPaperStacksSheetsFromTheTop) {
  double g = 10;
  auto slots = FirstLevelSlots(3, true, g, 3368);
  ASSERT_EQ(slots.size(), 3u);
  EXPECT_DOUBLE_EQ(slots[0].y, 2 * 3368 + g + 2 * g);
  EXPECT_DOUBLE_EQ(FirstLevelSlots(3, true, 0, 3370)[0].y, 2 * 3370);
  EXPECT_DOUBLE_EQ(slots[2].y, g);
  for (const Slot& s : slots) EXPECT_EQ(s.sheet, 1);

  std::vector<TilePage> pages = Pages({{2384, 3370}, {2384, 3370}, {2384, 3370}});
  auto job = LayoutPages(pages, true, g);
  ASSERT_EQ(job.pages.size(), 1u);
  const OutputPage& out = job.pages[0];
  EXPECT_DOUBLE_EQ(out.width, 2380);
  EXPECT_DOUBLE_EQ(out.height, 10104);
  ASSERT_EQ(out.tiles.size(), 3u);
  EXPECT_EQ(out.tiles[0].page, 0u);
  EXPECT_GT(out.tiles[0].y, out.tiles[1].y);
  // With the gap the width would be g + 2384 + g: the gap gives way and the sheets abut, each
  // in a cell as high as it is (3370), and the sheets, 2384 wide, print at 2380 / 2384.
  EXPECT_DOUBLE_EQ(job.scale, 2380.0 / 2384);
  EXPECT_EQ(job.gap, 0.0);
  EXPECT_DOUBLE_EQ(out.tiles[0].y, 2 * 3370);
  EXPECT_DOUBLE_EQ(out.tiles[2].y, 0);
}

// Every slot and every page, as they are placed at the job's factor, lie within their output page.
void ExpectInside(const JobLayout& job) {
  EXPECT_GT(job.scale, 0);
  EXPECT_LE(job.scale, 1);
  const double k = job.scale, tol = 1e-9;
  for (const OutputPage& pg : job.pages) {
    for (const Placement& t : pg.tiles) {
      SCOPED_TRACE("sheet " + std::to_string(pg.sheet) + " page " + std::to_string(t.page));
      EXPECT_GE((t.slot_x - pg.shift_x) * k, -1e-9);
      EXPECT_GE((t.slot_y - pg.shift_y) * k, -1e-9);
      EXPECT_LE((t.slot_x + t.slot_width - pg.shift_x) * k, pg.width + 1e-9);
      EXPECT_LE((t.slot_y + t.slot_height - pg.shift_y) * k, pg.height + 1e-9);
      EXPECT_GE((t.left - pg.shift_x) * k, -tol);
      EXPECT_GE((t.bottom - pg.shift_y) * k, -tol);
      EXPECT_LE((t.right - pg.shift_x) * k, pg.width + tol);
      EXPECT_LE((t.top - pg.shift_y) * k, pg.height + tol);
    }
  }
}

// ISO 216 sheets, a little larger than their slots.
const std::pair<double, double> kIsoA0{2383.94, 3370.39}, kIsoA1{1683.78, 2383.94}, kIsoA2{1190.55, 1683.78},
    kIsoA3{841.89, 1190.55}, kIsoA4{595.28, 841.89}, kIsoA5{419.53, 595.28}, kIsoA6{297.64, 419.53};

// A job prints at 1:1: the gap gives way, down to 0, to keep every sheet's layout on it. Only
// tiles that do not fit even without a gap scale the job, by the smallest factor that one of its
// sheets needs, and every sheet takes it. Sheets count at their real sizes: an ISO sheet is a
// little larger than its slot, so a sheet that reaches an edge of its output page scales the job
// by its slot over its own size (an A0 or A1 sheet by 2380 / 2383.94). A sheet larger than its
// slot widens every cell of its level in the job, and the cells above that hold them.
TEST(LayoutPages, GapGivesWayBeforeTheJobIsScaled) {
  const double g = 10, iso_a1 = 2380 / 2383.94;
  // The slots' own sizes, portrait.
  const std::pair<double, double> a0{2380, 3368}, a1{1684, 2380}, a2{1190, 1684}, a4{595, 842}, a6{297, 421};
  struct Case {
    const char* name;
    std::vector<std::pair<double, double>> sizes;
    bool continuous;
    double gap;
    double scale;
  } cases[] = {
      // With the gap, the A1 pages and their gaps would need 3368 / (g + 1684 + g + 1684 + g).
      {"A1 slots", {a1, a1, a1}, false, g, 1.0},
      // The A4 in the top left quarter of the top left quarter would reach 2526 + 3g + 842 + g.
      {"A0 and A4 slots", {a0, a4}, false, g, 1.0},
      {"A0, A2 and six A6 slots", {a0, a2, a6, a6, a6, a6, a6, a6}, false, g, 1.0},
      {"one A4, a wide gap", {a4}, false, 500, 1.0},
      {"continuous with gaps", {a0, a0}, true, g, 1.0},
      {"every class in its slot, no gap", {a0, a1, {2380, 1684}, a2, {842, 1190}, a4, {842, 595}, a6}, false, 0, 1.0},
      // An ISO A4 or A6 sheet in a left slot stays on the page.
      {"ISO A4 and A6 on the left", {kIsoA4, kIsoA6}, false, g, 1.0},
      // ISO sheets that reach the right edge: A1 2383.94 wide, two A2 side by side 1190 + 1190.55.
      {"ISO A1 sheets, portrait and turned", {kIsoA1, kIsoA1, kIsoA1}, false, g, iso_a1},
      {"ISO A1 sheet, landscape", {{2383.94, 1683.78}}, false, g, iso_a1},
      {"ISO A0 and A4", {kIsoA0, kIsoA4}, false, g, iso_a1},
      {"ISO A2 beside A2", {kIsoA2, kIsoA2}, false, g, 2380 / (2 * 1190.55)},
      // A turned A1 and a landscape one lie in cells 2383.94 wide, as an A0 does.
      {"ISO every class, no gap",
       {kIsoA0, kIsoA1, {2383.94, 1683.78}, kIsoA2, kIsoA3, kIsoA4, {841.89, 595.28}, kIsoA5, kIsoA6, kIsoA6, kIsoA6},
       false,
       0,
       iso_a1},
      {"ISO continuous, no gap", {kIsoA0, kIsoA1, kIsoA4}, true, 0, iso_a1},
      // A0 sheets stacked on continuous paper: 3368 + 3370.39 high on 6736, 2383.94 wide on 2380.
      {"ISO continuous A0 sheets", {kIsoA0, kIsoA0}, true, g, iso_a1},
      // Four cells of the A4, 600 wide, side by side.
      {"over the slot within the class's tolerance", {{2385, 3373}, {600, 847}}, false, g, 2380 / 2400.0},
      {"just beyond the tolerance", {{2385.5, 3368}, a4}, false, g, 2380 / 2385.5},
      {"larger than A0", {{5000, 8000}, kIsoA4, kIsoA4}, false, 0, 3368.0 / 8000},
      {"larger than A0 with gaps", {{5000, 8000}, kIsoA4}, false, g, 3368.0 / 8000},
      {"larger than A0, continuous", {a0, {3000, 3368}}, true, g, 2380.0 / 3000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto pages = Pages(c.sizes);
    JobLayout job = LayoutPages(pages, c.continuous, c.gap);
    if (c.scale == 1.0)
      EXPECT_EQ(job.scale, 1.0);
    else
      EXPECT_NEAR(job.scale, c.scale, 1e-12);
    EXPECT_EQ(job.gap, 0.0);
    size_t tiles = 0;
    for (const OutputPage& pg : job.pages) tiles += pg.tiles.size();
    EXPECT_EQ(tiles, pages.size());
    ExpectInside(job);
  }
}

TEST(LayoutPages, NothingFallsOutsideThePage) {
  struct Case {
    std::vector<std::pair<double, double>> sizes;
    bool continuous;
    double gap;
  } cases[] = {
      {{kIsoA0}, false, 10},
      {{kIsoA1, {2383.94, 1683.78}, kIsoA1}, false, 0},
      {{kIsoA4, kIsoA6, {419.53, 297.64}, kIsoA3}, false, 10},
      {{{5000, 8000}, {595, 842}}, false, 10},
      {{{8000, 5000}, {595, 842}}, false, 10},
      {{{297, 421}, {297, 421}, {297, 421}, {421, 297}, {297, 421}}, false, 100},
      {{kIsoA0, kIsoA2, kIsoA6}, true, 10},
      {{{595, 842}, {842, 595}}, false, -20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sizes.size());
    auto pages = Pages(c.sizes);
    auto job = LayoutPages(pages, c.continuous, c.gap);
    size_t tiles = 0;
    for (const OutputPage& pg : job.pages) tiles += pg.tiles.size();
    EXPECT_EQ(tiles, pages.size());
    ExpectInside(job);
  }
}

// For any mix of sizes and orientations, on sheets or continuous paper, at any gap: every page lies
// inside its output page and inside its own cell, and no two pages nor two cells overlap.
TEST(LayoutPages, RandomMixesNeverOverlap) {
  std::mt19937 rng(50);
  const double gaps[] = {0, 10, -5, 40};
  for (int round = 0; round < 3000; ++round) {
    std::vector<std::pair<double, double>> sizes(1 + rng() % 16);
    for (auto& size : sizes) size = pdfcheck::RandomSheetSize(rng);
    const bool continuous = rng() % 4 == 0;
    const JobLayout job = LayoutPages(Pages(sizes), continuous, gaps[rng() % 4]);
    SCOPED_TRACE("round " + std::to_string(round));
    ASSERT_GT(job.scale, 0);
    ASSERT_LE(job.scale, 1);
    size_t tiles = 0;
    for (const OutputPage& pg : job.pages) {
      const double k = job.scale, x0 = pg.shift_x, y0 = pg.shift_y;
      std::vector<pdfcheck::Box> sheets, cells;
      for (const Placement& t : pg.tiles) {
        sheets.push_back({(t.left - x0) * k, (t.bottom - y0) * k, (t.right - x0) * k, (t.top - y0) * k});
        cells.push_back({(t.slot_x - x0) * k, (t.slot_y - y0) * k, (t.slot_x + t.slot_width - x0) * k,
                         (t.slot_y + t.slot_height - y0) * k});
      }
      tiles += pg.tiles.size();
      const std::string faults = pdfcheck::PlacementFaults({0, 0, pg.width, pg.height}, sheets, cells, 1e-7);
      ASSERT_EQ(faults, "") << "sheet " << pg.sheet;
    }
    EXPECT_EQ(tiles, sizes.size());
  }
}

TEST(LayoutPages, NoPageNoOutputPage) {
  EXPECT_TRUE(LayoutPages({}, false, 10).pages.empty());
  EXPECT_TRUE(LayoutPages({}, true, 10).pages.empty());
}

}  // namespace
