// Fixed drawings of parts as tables of strokes in local units, drawn through the part's own
// _add_line and _add_arc (so a part that overrides them still sees every stroke).
#pragma once

#include <vector>

#include "symbols/sym_def_obj.h"

namespace sym_def {

struct sym_stroke {
  enum Kind { kLine, kArc } kind;
  // kLine: x1, y1, x2, y2; kArc: cx, cy, radius, start, end (degrees).
  double v[5];
};

inline sym_stroke Line(double x1, double y1, double x2, double y2) { return {sym_stroke::kLine, {x1, y1, x2, y2, 0}}; }
inline sym_stroke Arc(double cx, double cy, double r, double start, double end) {
  return {sym_stroke::kArc, {cx, cy, r, start, end}};
}

inline void DrawStroke(sym_def_obj& part, const sym_stroke& s) {
  if (s.kind == sym_stroke::kLine)
    part._add_line(s.v[0], s.v[1], s.v[2], s.v[3]);
  else
    part._add_arc(s.v[0], s.v[1], s.v[2], s.v[3], s.v[4]);
}

inline void DrawStrokes(sym_def_obj& part, const std::vector<sym_stroke>& strokes) {
  for (const sym_stroke& s : strokes) DrawStroke(part, s);
}

}  // namespace sym_def
