#include "folvir/tiling.h"

#include <algorithm>
#include <cmath>

namespace folvir {

namespace {

const LevelGrid kGrid[kLevels] = {
    {2380, 3368, 1, 1},  // the sheet itself
    {2380, 1684, 1, 2}, {1190, 1684, 2, 1}, {1190, 842, 1, 2}, {595, 842, 2, 1}, {595, 421, 1, 2}, {297, 421, 2, 1},
};

// Longer and shorter side limits of classes 6 down to 1.
struct Limit {
  int size_class;
  double longer;
  double shorter;
};
const Limit kLimits[] = {
    {6, 421, 297}, {5, 595, 421}, {4, 842, 595}, {3, 1190, 842}, {2, 1684, 1190}, {1, 2380, 1684},
};

bool Landscape(int size_class) { return size_class % 2 == 1; }

}  // namespace

const LevelGrid& Level(int k) { return kGrid[k]; }

int ClassifyPage(double w, double h) {
  double a = std::max(w - kSizeTolerance, h - kSizeTolerance);
  double b = std::min(w - kSizeTolerance, h - kSizeTolerance);
  for (const Limit& l : kLimits)
    if (a <= l.longer && b <= l.shorter) return l.size_class;
  return 0;
}

bool NeedsRotation(int size_class, double w, double h) { return Landscape(size_class) ? h > w : w > h; }

int CountSheets(const std::array<int, kLevels>& n) {
  int count = n[kLevels - 1];
  for (int k = kLevels - 2; k >= 0; --k) count = (count + 1) / 2 + n[k];
  return count;
}

Cells JobCells(const std::vector<TilePage>& pages) {
  Cells cells;
  for (int k = 0; k < kLevels; ++k) cells[k] = kGrid[k];
  for (const TilePage& p : pages) {
    LevelGrid& c = cells[p.size_class];
    c.width = std::max(c.width, p.rotate ? p.height : p.width);
    c.height = std::max(c.height, p.rotate ? p.width : p.height);
  }
  for (int k = kLevels - 2; k >= 0; --k) {
    const LevelGrid& below = cells[k + 1];
    cells[k].width = std::max(cells[k].width, below.columns * below.width);
    cells[k].height = std::max(cells[k].height, below.rows * below.height);
  }
  return cells;
}

std::vector<Slot> FirstLevelSlots(int sheets, bool continuous, double gap, double sheet_height) {
  std::vector<Slot> slots;
  slots.reserve(static_cast<std::size_t>(std::max(sheets, 0)));
  if (!continuous) {
    for (int i = 1; i <= sheets; ++i) slots.push_back({gap, gap, i});
  } else {
    for (int k = sheets - 1; k >= 0; --k) slots.push_back({gap, k * sheet_height + gap + k * gap, 1});
  }
  return slots;
}

std::vector<Slot> CutSlots(const std::vector<Slot>& parents, std::size_t first, int level, const LevelGrid& cell,
                           double gap) {
  const LevelGrid& g = kGrid[level];
  std::vector<Slot> slots;
  if (first < parents.size()) slots.reserve((parents.size() - first) * static_cast<std::size_t>(g.columns * g.rows));
  for (std::size_t p = first; p < parents.size(); ++p)
    for (int i = 0; i < g.columns; ++i)
      for (int r = g.rows; r >= 1; --r)
        slots.push_back(
            {parents[p].x + i * (cell.width + gap), parents[p].y + (r - 1) * (cell.height + gap), parents[p].sheet});
  return slots;
}

std::vector<Placement> PlaceTiles(const std::vector<TilePage>& pages, bool continuous, double gap, int* sheets) {
  std::array<int, kLevels> n{};
  for (const TilePage& p : pages) ++n[p.size_class];
  int count = CountSheets(n);
  if (sheets) *sheets = count;

  const Cells cells = JobCells(pages);
  std::vector<Placement> placed;
  placed.reserve(pages.size());
  std::vector<Slot> slots = FirstLevelSlots(count, continuous, gap, cells[0].height);
  for (int k = 0; k < kLevels; ++k) {
    if (k > 0) slots = CutSlots(slots, static_cast<std::size_t>(n[k - 1]), k, cells[k], gap);
    std::size_t used = 0;
    for (std::size_t i = 0; i < pages.size(); ++i) {
      const TilePage& p = pages[i];
      if (p.size_class != k) continue;
      const Slot& s = slots[used++];
      Placement t;
      t.page = i;
      t.sheet = s.sheet;
      t.rotate = p.rotate;
      t.y = s.y;
      t.slot_x = s.x;
      t.slot_y = s.y;
      t.slot_width = cells[k].width;
      t.slot_height = cells[k].height;
      if (p.rotate) {
        // Turned counter-clockwise about its anchor: it covers the height to the left of it.
        t.x = s.x + cells[k].width;
        t.left = t.x - p.height;
        t.right = t.x;
        t.bottom = t.y;
        t.top = t.y + p.width;
      } else {
        t.x = s.x;
        t.left = t.x;
        t.right = t.x + p.width;
        t.bottom = t.y;
        t.top = t.y + p.height;
      }
      placed.push_back(t);
    }
  }
  return placed;
}

namespace {

// The layout at one gap, with the factor it needs.
JobLayout LayoutAtGap(const std::vector<TilePage>& pages, bool continuous, double gap) {
  int sheets = 0;
  std::vector<Placement> placed = PlaceTiles(pages, continuous, gap, &sheets);
  JobLayout job;
  if (placed.empty()) return job;
  std::vector<OutputPage>& out = job.pages;
  if (continuous) {
    out.push_back({1, kSheetWidth, sheets * kSheetHeight, 0.0, 0.0, {}});
  } else {
    for (int s = 1; s <= sheets; ++s) out.push_back({s, kSheetWidth, kSheetHeight, 0.0, 0.0, {}});
  }
  for (const Placement& t : placed) out[continuous ? 0 : t.sheet - 1].tiles.push_back(t);

  // The layout of a page spans the origin, its tiles and the gap beyond the last ones. A tile
  // spans its cell, which holds its page at the page's real size: an exported sheet is a little
  // larger than its level's slot (an A1 sheet 2383.94 points wide in a slot of 2380), and what
  // lies beyond the output page is lost.
  for (OutputPage& page : out) {
    double left = 0, bottom = 0, right = 0, top = 0;
    for (const Placement& t : page.tiles) {
      const double l = std::min(t.slot_x, t.left), b = std::min(t.slot_y, t.bottom),
                   r = std::max(t.slot_x + t.slot_width, t.right), tp = std::max(t.slot_y + t.slot_height, t.top);
      left = std::min(left, l);
      bottom = std::min(bottom, b);
      right = std::max(right, r + gap);
      top = std::max(top, tp + gap);
    }
    if (right - left > page.width) job.scale = std::min(job.scale, page.width / (right - left));
    if (top - bottom > page.height) job.scale = std::min(job.scale, page.height / (top - bottom));
    page.shift_x = left;
    page.shift_y = bottom;
  }
  job.gap = gap;
  return job;
}

}  // namespace

JobLayout LayoutPages(const std::vector<TilePage>& pages, bool continuous, double gap) {
  const double wanted = std::max(gap, 0.0);
  JobLayout job = LayoutAtGap(pages, continuous, wanted);
  if (job.scale == 1.0 || wanted == 0.0) return job;
  JobLayout tight = LayoutAtGap(pages, continuous, 0.0);
  if (tight.scale != 1.0) return tight;  // too large even without a gap: scaled, no gap
  // The largest gap at which every sheet still holds its layout: the extents grow with the gap.
  double fits = 0.0, too_wide = wanted;
  for (int step = 0; step < 40; ++step) {
    const double mid = (fits + too_wide) / 2;
    if (LayoutAtGap(pages, continuous, mid).scale == 1.0)
      fits = mid;
    else
      too_wide = mid;
  }
  return fits == 0.0 ? tight : LayoutAtGap(pages, continuous, fits);
}

}  // namespace folvir
