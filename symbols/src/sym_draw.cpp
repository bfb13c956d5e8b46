/*
 * Holds the shared drawing parameters and the helpers that shift line, arc and text primitives by
 * an offset.
 */
#include "symbols/sym_draw.h"

namespace sym_def {

sym_draw_params g_draw_params;

void Move(sym_draw_line& l, double dx, double dy) {
  l.x1 += dx;
  l.x2 += dx;
  l.y1 += dy;
  l.y2 += dy;
}

void Move(sym_draw_arc& a, double dx, double dy) {
  // An arc moves by its centre only; its radius and angles are unchanged.
  a.cx += dx;
  a.cy += dy;
}

void Move(sym_draw_text& t, double dx, double dy) {
  t.x += dx;
  t.y += dy;
}

void SetDrawingParameters() {
  // 3.5, 0.5 and 2.5 divided by 0.2794; the gap takes the margin's value.
  g_draw_params.unit_scale = 12.526843235504654;
  g_draw_params.string_size = 12.526843235504654;
  g_draw_params.stacked_offset = 8.94774516821761;
  g_draw_params.margin = 1.789549033643522;
  g_draw_params.gap = 1.789549033643522;
}

// Returns every parameter to its default-constructed value.
void ResetDrawingParameters() { g_draw_params = sym_draw_params(); }

}  // namespace sym_def
