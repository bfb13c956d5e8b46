// sym_def::sym_def_manager: turns one weld record into the primitives of a whole weld symbol in
// symbol units. The symbol's origin is the junction of leader and reference line. Along the line
// from there: the all-around circle with the site flag on it, the three-sided marks, the layer
// sides (upper above, lower below, all base symbols on one axis), the Z mark with the staggered
// texts, and the tail with its text at the line's end. Mirroring then turns the lower sides
// below the line and, for a leader on the right, runs the whole symbol to the left of the junction.
#pragma once

#include <memory>

#include "symbols/sym_def_layout.h"
#include "symbols/sym_def_weld_parts.h"
#include "symbols/sym_draw.h"
#include "symbols/weld_record.h"

namespace sym_def {

class sym_def_manager {
 public:
  sym_def_manager();
  virtual ~sym_def_manager();
  sym_def_manager(const sym_def_manager&) = delete;
  sym_def_manager& operator=(const sym_def_manager&) = delete;

  // Builds the parts of the record (text parts measure through g_current_builder, which must be
  // set up). Writes each layer's side byte while its sides are built and leaves it 0. True.
  bool _fill(hf_record& record);
  // Lays the parts out into the collector, emptied first. True.
  bool _layout();
  // Turns the lower sides below the line and applies a leader on the right. True.
  bool _mirror();
  // Moves every primitive of the collector. True.
  bool _translate_all(double dx, double dy);
  // The solid reference line from x0 to x1 on y 0, and when dashed the identification line at
  // dash_y: dashes 3.15 long with 1.05 between them.
  void _draw_reference_line(double x0, double x1, bool dashed, double dash_y);

  // The shift of a right-hand layout, besides the line's end: the site flag's width; without a
  // flag but with the all-around circle, the circle's width and 1.5 less one margin, so the
  // columns end as far before the junction as they start after it on the left; else 0.2.
  double RightLeaderOffset();

  sym_draw_data collector;
  hf_record record;
  std::unique_ptr<sym_def_obj_xianchang> site_flag;
  std::unique_ptr<sym_def_obj_zhouwei> all_around;
  std::unique_ptr<sym_def_layout_v> upper_three_sided;
  std::unique_ptr<sym_def_layout_v> lower_three_sided;
  std::unique_ptr<sym_def_layout_v> upper_sides;
  std::unique_ptr<sym_def_layout_v> lower_sides;
  std::unique_ptr<sym_def_obj_z> staggered_mark;
  std::unique_ptr<sym_def_layout_v> upper_staggered_texts;
  std::unique_ptr<sym_def_layout_v> lower_staggered_texts;
  std::unique_ptr<sym_def_obj_weibu> tail;
  std::unique_ptr<sym_def_layout_v> tail_texts;
  double ref_start_x = 0.0;
  double ref_end_x = 0.0;
};

// The dash of the identification line, and the space between dashes (not scaled).
constexpr double kDashLength = 3.15;
constexpr double kDashSpace = 1.05;

}  // namespace sym_def
