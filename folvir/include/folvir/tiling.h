// Page classes and the tiling of pages onto A0 sheets. Sizes are in PDF points.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace folvir {

constexpr int kLevels = 7;              // classes and levels 0 (A0) to 6 (A6)
constexpr double kSheetWidth = 2380.0;  // A0 sheet, portrait
constexpr double kSheetHeight = 3368.0;
constexpr double kSizeTolerance = 5.0;

// The slot of a level: its size and how a slot of the level above is cut into it.
struct LevelGrid {
  double width;
  double height;
  int columns;
  int rows;
};
const LevelGrid& Level(int k);

// Size class (0 to 6) of a page of width w and height h.
int ClassifyPage(double w, double h);
// True when the page's orientation differs from the slot of its class (never for a square page).
bool NeedsRotation(int size_class, double w, double h);

// Number of A0 sheets for n[k] pages of class k.
int CountSheets(const std::array<int, kLevels>& n);

struct Slot {
  double x;  // lower left corner
  double y;
  int sheet;  // from 1
};

struct TilePage {
  int size_class;
  double width;
  double height;
  bool rotate;
};

// The cells of a job, level by level: a cell is its level's slot, widened and heightened as far as
// the largest page of its class needs (turned as it is placed) and as the cut of the level below
// needs, so that every page lies inside its cell and the cells of one cut lie side by side inside
// their parent. Exported sheets are a little larger than their slots (an A2 1190.55 points wide in
// a slot of 1190): two of them side by side make the cells of their job 1190.55 wide.
using Cells = std::array<LevelGrid, kLevels>;
Cells JobCells(const std::vector<TilePage>& pages);

// Level-0 slots, cells sheet_height high: one per sheet at (gap, gap), or, on continuous paper, all
// on sheet 1 stacked from the top down.
std::vector<Slot> FirstLevelSlots(int sheets, bool continuous, double gap, double sheet_height);
// Cuts parents[first...] in order into cells of level k (1 to 6): the level's columns and rows of
// the given cell.
std::vector<Slot> CutSlots(const std::vector<Slot>& parents, std::size_t first, int level, const LevelGrid& cell,
                           double gap);

// One page placed: the point and rotation handed to the page placement, the box the placed
// page covers, and the cell it was given (a turned page is anchored at its cell's right edge).
struct Placement {
  std::size_t page;  // index into the page list
  int sheet;
  double x;
  double y;
  bool rotate;  // turned by 90 degrees counter-clockwise about (x, y)
  double left, bottom, right, top;
  double slot_x, slot_y, slot_width, slot_height;
};

// Places every page in its cell, in placement order. sheets receives the sheet count.
std::vector<Placement> PlaceTiles(const std::vector<TilePage>& pages, bool continuous, double gap, int* sheets);

// One output page: its size and the tiles on it. Every tile is placed at
// ((x - shift_x) * scale, (y - shift_y) * scale) and scaled by scale, the factor of the job.
struct OutputPage {
  int sheet;
  double width;
  double height;
  double shift_x;
  double shift_y;
  std::vector<Placement> tiles;
};

// The output pages of a tiling, one per sheet or one tall page with continuous paper, the gap
// between their tiles and the one factor by which the whole job is scaled. The layout of a page
// spans the origin, its tiles (each its cell, which holds its page at its real size) and the gap
// beyond the last ones. The job prints at 1:1 with the largest gap, up
// to the configured one (a negative one counts as 0), at which every page holds its layout;
// only when the tiles do not fit even without a gap (a cell larger than its level's slot) is the gap 0
// and the job scaled by the smallest factor that any of its pages needs. No output page when there
// is no page.
struct JobLayout {
  double scale = 1.0;
  double gap = 0.0;
  std::vector<OutputPage> pages;
};
JobLayout LayoutPages(const std::vector<TilePage>& pages, bool continuous, double gap);

}  // namespace folvir
