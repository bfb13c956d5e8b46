/*
 * Builds one symbol part. A subclass's _build draws lines, arcs and texts through _add_line,
 * _add_arc and _add_text into the part's own vectors. _emit clears those vectors, rebuilds them
 * and appends moved copies to a shared sym_draw_data collector, recording each kind's [first, end)
 * index range there. _translate later shifts just those ranges, so it relies on _emit having run
 * against the same collector. Extents scale the local bounds by unit_scale, and right and top are
 * widened by two margins.
 */
#include "symbols/sym_def_obj.h"

#include <algorithm>

#include "symbols/gbk_text.h"

namespace sym_def {

namespace {

double Scaled(double c) { return c * g_draw_params.unit_scale + g_draw_params.margin; }

// Moves entries first to end - 1; a collector cleared since then holds none of them any more.
template <typename Primitive>
void MoveRange(std::vector<Primitive>* entries, std::int32_t first, std::int32_t end, double dx, double dy) {
  // Negative bounds clamp to 0 and the end clamps to the collector's current size, so only entries
  // that still exist are moved.
  const std::size_t stop = std::min<std::size_t>(end < 0 ? 0 : end, entries->size());
  for (std::size_t i = first < 0 ? 0 : first; i < stop; ++i) Move((*entries)[i], dx, dy);
}

}  // namespace

sym_def_obj::~sym_def_obj() = default;

// Only _right and _top add two margins, so _width is unit_scale times the local width plus 2
// margins. For the base bounds 0..1 with the SetDrawingParameters values that is 12.53 + 3.58 ≈
// 16.1.
double sym_def_obj::_left() { return g_draw_params.unit_scale * _local_left(); }
double sym_def_obj::_right() { return g_draw_params.unit_scale * _local_right() + 2 * g_draw_params.margin; }
double sym_def_obj::_top() { return g_draw_params.unit_scale * _local_top() + 2 * g_draw_params.margin; }
double sym_def_obj::_bottom() { return g_draw_params.unit_scale * _local_bottom(); }
double sym_def_obj::_width() { return _right() - _left(); }
double sym_def_obj::_height() { return _top() - _bottom(); }
double sym_def_obj::_half_width() { return _width() * 0.5; }
double sym_def_obj::_half_height() { return _height() * 0.5; }
bool sym_def_obj::_is_present() { return present; }
void sym_def_obj::_set_value(double v) { value = v; }
double sym_def_obj::_local_left() { return 0.0; }
double sym_def_obj::_local_right() { return 1.0; }
double sym_def_obj::_local_top() { return 1.0; }
double sym_def_obj::_local_bottom() { return 0.0; }
void sym_def_obj::_build() {}

void sym_def_obj::_add_line(double x1, double y1, double x2, double y2) {
  sym_draw_line line;
  line.x1 = Scaled(x1);
  line.x2 = Scaled(x2);
  line.y1 = Scaled(y1);
  line.y2 = Scaled(y2);
  // _emit overwrites follow_offset after _build, so this value survives only for primitives added
  // outside _emit.
  line.follow_offset = 1;
  line.colour = colour;
  lines.push_back(line);
}

void sym_def_obj::_add_arc(double cx, double cy, double radius, double start, double end) {
  sym_draw_arc arc;
  arc.cx = Scaled(cx);
  arc.cy = Scaled(cy);
  // The radius is a length, not a position, so it is only scaled and gets no margin; the angles
  // stay in degrees.
  arc.radius = radius * g_draw_params.unit_scale;
  arc.start = start;
  arc.end = end;
  arc.follow_offset = 1;
  arc.colour = colour;
  arcs.push_back(arc);
}

void sym_def_obj::_add_text(const char* text, double x, double y, std::int32_t align, double height) {
  sym_draw_text t;
  // Unlike lines and arcs, the text position is stored as given, with no scaling and no margin, so
  // callers pass drawing units.
  t.x = x;
  t.y = y;
  t.z = 0.0;
  sym_text::CopyToField(t.text, text);
  t.align = align;
  t.height = height;
  t.follow_offset = 1;
  t.colour = colour;
  // The part's value becomes the text angle, truncated to an integer.
  t.angle = static_cast<std::int32_t>(value);
  texts.push_back(t);
}

void sym_def_obj::_emit(sym_draw_data* out, double x, double y, std::uint8_t reversed, std::uint8_t lower_side) {
  emit_x = x;
  emit_y = y;
  collector = out;
  lines.clear();
  arcs.clear();
  texts.clear();
  // Clearing first keeps repeated _emit calls from accumulating primitives from earlier builds.
  _build();
  for (auto& a : arcs) a.follow_offset = follow_offset;
  for (auto& l : lines) l.follow_offset = follow_offset;
  for (auto& t : texts) t.follow_offset = follow_offset;
  // With a null collector the local vectors are still rebuilt, but no ranges are recorded and
  // _translate then does nothing.
  if (!out) return;

  Append(arcs, x, y, reversed, lower_side, &out->arcs, &first_arc, &end_arc);
  Append(lines, x, y, reversed, lower_side, &out->lines, &first_line, &end_line);
  Append(texts, x, y, reversed, lower_side, &out->texts, &first_text, &end_text);
}

// Copies each primitive, offsets it by (x, y), stamps side, reversal and the part's colour, and
// appends it. For example, with 5 lines already in out and 3 of its own, first becomes 5 and end
// becomes 8.
template <typename Primitive>
void sym_def_obj::Append(const std::vector<Primitive>& own, double x, double y, std::uint8_t reversed,
                         std::uint8_t lower_side, std::vector<Primitive>* out, std::int32_t* first,
                         std::int32_t* end) const {
  *first = static_cast<std::int32_t>(out->size());
  for (Primitive p : own) {
    Move(p, x, y);
    p.lower_side = lower_side;
    p.reversed = reversed;
    p.colour = colour;
    out->push_back(p);
  }
  *end = static_cast<std::int32_t>(out->size());
}

// Shifts only what this part last emitted; before any _emit with a collector this is a no-op.
void sym_def_obj::_translate(double dx, double dy) {
  if (!collector) return;
  MoveRange(&collector->arcs, first_arc, end_arc, dx, dy);
  MoveRange(&collector->lines, first_line, end_line, dx, dy);
  MoveRange(&collector->texts, first_text, end_text, dx, dy);
}

}  // namespace sym_def
