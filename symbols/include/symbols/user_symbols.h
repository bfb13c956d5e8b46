// Symbols that come ready-made from Orsel rather than from the part tree: the bar code (its bar
// and space runs) and the library symbol (lines, arcs and texts of the symbol manager). Both are
// turned into primitives and placed through the general creator, then sized.
#pragma once

#include <cstdint>
#include <vector>

#include "host/kit.h"
#include "symbols/sym_draw.h"

struct UserSymbolResult;

namespace sym_def {

// A symbol that builds and places itself in a drawing.
class user_center_line {
 public:
  virtual ~user_center_line();
  // True when an instance was placed.
  virtual bool _create(ProMdl drawing) = 0;
};

// A bar code: one module is width factor / 5 wide, every bar 10 high from y = 0, the first run
// at x = 0. The placed instance is sized to the height (millimetres) in sheet units.
class user_center_line_barcode : public user_center_line {
 public:
  user_center_line_barcode();
  // Draws the bars, places the symbol free at the pick point and sizes it; false, and nothing
  // sized, when no instance was placed.
  bool _create(ProMdl drawing) override;
  // The vertical lines of one bar, drawn with a pen of one step x factor: a pen apart, the
  // first and the last half a pen inside the edges left and left + width x factor.
  void _fill_bar(double left, double width, double factor);

  std::vector<std::int32_t> m_colours;  // 1 bar, 0 space
  std::vector<std::int32_t> m_widths;   // modules of each run
  double m_width_factor = 1.0;
  double m_height = 10.0;
  double m_pick_point[3] = {0, 0, 0};
  double m_pen_step = 0.05;
  sym_draw_data m_collector;
};

}  // namespace sym_def

// The library symbol placed on the current drawing: free at a left-button pick (placement 0),
// with one or several picked leaders (1, 2). True when an instance was placed; it is then sized
// to the symbol's scale in millimetres.
bool PlaceUserSymbol(const UserSymbolResult& result);
