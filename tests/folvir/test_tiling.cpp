// Page classes, sheet counts, slots and the layout of the output pages.
#include "folvir/tiling.h"

#include <gtest/gtest.h>

#include <array>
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
    {"A0", 2383.94, 3370.39, 0}, {"A1", 1683.78, 2383.94, 1}, {"A2", 1190.55, 1683.78, 2},
    {"A3", 841.89, 1190.55, 3},  {"A4", 595.28, 841.89, 4},   {"A5", 419.53, 595.28, 5},
    {"A6", 297.64, 419.53, 6},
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
      {297, 421, 6},     {302, 426, 6},     {302.01, 426, 5},  {302, 426.01, 5},
      {842, 1191, 3},    {847, 1195, 3},    {847, 1195.5, 2},  {595, 842, 4},
      {2385, 1689, 1},   {2385.5, 1689, 0}, {5000, 8000, 0},   {10, 10, 6},
      {1684, 1684, 1},   {1690, 1690, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ClassifyPage(c.w, c.h), c.size_class) << c.w << " x " << c.h;
  EXPECT_FALSE(NeedsRotation(1, 1684, 1684));
  EXPECT_FALSE(NeedsRotation(6, 10, 10));
}

TEST(CountSheets, HalvesUpTheLevels) {
  struct Case {
    std::array<int, kLevels> n;
    int sheets;
  } cases[] = {
      {{0, 0, 0, 0, 0, 0, 0}, 0}, {{1, 3, 0, 0, 0, 0, 0}, 3}, {{0, 0, 0, 0, 1, 0, 0}, 1},
      {{0, 2, 0, 0, 0, 0, 0}, 1}, {{0, 3, 0, 0, 0, 0, 0}, 2}, {{0, 0, 0, 0, 0, 0, 64}, 1},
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
  // A1 pages listed before the A0 page: the A0 page still takes sheet 1.
  auto placed =
      PlaceTiles(Pages({{2384, 1684}, {1684, 2384}, {2384, 1684}, {2384, 3370}}), false, g, &sheets);
  EXPECT_EQ(sheets, 3);
  ExpectPlaced(placed, 3, {1, g, g, false});
  ExpectPlaced(placed, 0, {2, g, g + 1684 + g, false});
  ExpectPlaced(placed, 1, {2, g + 2380, g, true});
  ExpectPlaced(placed, 2, {3, g, g + 1684 + g, false});
}

TEST(PlaceTiles, SlotsOfEveryLevelInOrder) {
  // One page of each class 6..1 beside an A0: every level cut from the unused slot above.
  double g = 10;
  int sheets = 0;
  auto placed = PlaceTiles(Pages({{297, 421}, {595, 421}, {595, 842}, {1190, 842}, {1190, 1684},
                                  {2380, 1684}, {2380, 3368}}),
                           false, g, &sheets);
  EXPECT_EQ(sheets, 2);
  ExpectPlaced(placed, 6, {1, g, g, false});
  ExpectPlaced(placed, 5, {2, g, 1684 + 2 * g, false});                         // A1 upper half
  ExpectPlaced(placed, 4, {2, g, g, false});                                    // A2 left of the lower half
  ExpectPlaced(placed, 3, {2, 1190 + 2 * g, 842 + 2 * g, false});               // A3 upper of the right
  ExpectPlaced(placed, 2, {2, 1190 + 2 * g, g, false});                         // A4 left of the lower
  ExpectPlaced(placed, 1, {2, 1190 + 595 + 3 * g, 421 + 2 * g, false});         // A5 upper of the right
  ExpectPlaced(placed, 0, {2, 1190 + 595 + 3 * g, g, false});                   // A6 left of the lower
}

TEST(PlaceTiles, ContinuousPaperStacksSheetsFromTheTop) {
  double g = 10;
  auto slots = FirstLevelSlots(3, true, g);
  ASSERT_EQ(slots.size(), 3u);
  EXPECT_DOUBLE_EQ(slots[0].y, 2 * 3368 + g + 2 * g);
  EXPECT_DOUBLE_EQ(slots[2].y, g);
  for (const Slot& s : slots) EXPECT_EQ(s.sheet, 1);

  std::vector<TilePage> pages = Pages({{2384, 3370}, {2384, 3370}, {2384, 3370}});
  auto out = LayoutPages(pages, true, g);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_DOUBLE_EQ(out[0].width, 2380);
  EXPECT_DOUBLE_EQ(out[0].height, 10104);
  ASSERT_EQ(out[0].tiles.size(), 3u);
  EXPECT_EQ(out[0].tiles[0].page, 0u);
  EXPECT_GT(out[0].tiles[0].y, out[0].tiles[1].y);
}

// Every tile, as it is placed, lies within its page; the factor is the same for every tile of
// a page.
void ExpectInside(const std::vector<OutputPage>& out) {
  for (const OutputPage& pg : out) {
    EXPECT_GT(pg.scale, 0);
    EXPECT_LE(pg.scale, 1);
    for (const Placement& t : pg.tiles) {
      double l = (t.left - pg.shift_x) * pg.scale, r = (t.right - pg.shift_x) * pg.scale;
      double b = (t.bottom - pg.shift_y) * pg.scale, tp = (t.top - pg.shift_y) * pg.scale;
      EXPECT_GE(l, -1e-9) << "sheet " << pg.sheet << " page " << t.page;
      EXPECT_GE(b, -1e-9) << "sheet " << pg.sheet << " page " << t.page;
      EXPECT_LE(r, pg.width + 1e-9) << "sheet " << pg.sheet << " page " << t.page;
      EXPECT_LE(tp, pg.height + 1e-9) << "sheet " << pg.sheet << " page " << t.page;
    }
  }
}

TEST(LayoutPages, OneA4IsScaledToKeepItsGapsOnTheSheet) {
  auto out = LayoutPages(Pages({{595, 842}}), false, 10);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_DOUBLE_EQ(out[0].width, 2380);
  EXPECT_DOUBLE_EQ(out[0].height, 3368);
  // The tile reaches 2556 + 842 + the gap above it = 3408.
  EXPECT_DOUBLE_EQ(out[0].scale, 3368.0 / 3408.0);
  EXPECT_DOUBLE_EQ(out[0].shift_x, 0);
  EXPECT_DOUBLE_EQ(out[0].shift_y, 0);
  ExpectInside(out);
  // No gap and an exact fit: unscaled.
  out = LayoutPages(Pages({{595, 842}}), false, 0);
  EXPECT_DOUBLE_EQ(out[0].scale, 1.0);
}

TEST(LayoutPages, NothingFallsOutsideThePage) {
  struct Case {
    std::vector<std::pair<double, double>> sizes;
    bool continuous;
    double gap;
  } cases[] = {
      {{{2383.94, 3370.39}}, false, 10},
      {{{1683.78, 2383.94}, {2383.94, 1683.78}, {1683.78, 2383.94}}, false, 0},
      {{{595.28, 841.89}, {297.64, 419.53}, {419.53, 297.64}, {841.89, 1190.55}}, false, 10},
      {{{5000, 8000}, {595, 842}}, false, 10},
      {{{297, 421}, {297, 421}, {297, 421}, {421, 297}, {297, 421}}, false, 100},
      {{{2383.94, 3370.39}, {1190.55, 1683.78}, {297.64, 419.53}}, true, 10},
      {{{595, 842}, {842, 595}}, false, -20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sizes.size());
    auto pages = Pages(c.sizes);
    auto out = LayoutPages(pages, c.continuous, c.gap);
    size_t tiles = 0;
    for (const OutputPage& pg : out) tiles += pg.tiles.size();
    EXPECT_EQ(tiles, pages.size());
    ExpectInside(out);
  }
}

TEST(LayoutPages, NoPageNoOutputPage) {
  EXPECT_TRUE(LayoutPages({}, false, 10).empty());
  EXPECT_TRUE(LayoutPages({}, true, 10).empty());
}

}  // namespace
