#include "symbols/sym_def_obj.h"

#include <algorithm>

#include "symbols/gbk_text.h"

namespace sym_def {

namespace {

double Scaled(double c) { return c * g_draw_params.unit_scale + g_draw_params.margin; }

}  // namespace

sym_def_obj::~sym_def_obj() = default;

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
  line.follow_offset = 1;
  line.colour = colour;
  lines.push_back(line);
}

void sym_def_obj::_add_arc(double cx, double cy, double radius, double start, double end) {
  sym_draw_arc arc;
  arc.cx = Scaled(cx);
  arc.cy = Scaled(cy);
  arc.radius = radius * g_draw_params.unit_scale;
  arc.start = start;
  arc.end = end;
  arc.follow_offset = 1;
  arc.colour = colour;
  arcs.push_back(arc);
}

void sym_def_obj::_add_text(const char* text, double x, double y, std::int32_t align, double height) {
  sym_draw_text t;
  t.x = x;
  t.y = y;
  t.z = 0.0;
  sym_text::CopyToField(t.text, text);
  t.align = align;
  t.height = height;
  t.follow_offset = 1;
  t.colour = colour;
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
  _build();
  for (auto& a : arcs) a.follow_offset = follow_offset;
  for (auto& l : lines) l.follow_offset = follow_offset;
  for (auto& t : texts) t.follow_offset = follow_offset;
  if (!out) return;

  first_arc = static_cast<std::int32_t>(out->arcs.size());
  for (sym_draw_arc a : arcs) {
    a.cx += x;
    a.cy += y;
    a.lower_side = lower_side;
    a.reversed = reversed;
    a.colour = colour;
    out->arcs.push_back(a);
  }
  end_arc = static_cast<std::int32_t>(out->arcs.size());

  first_line = static_cast<std::int32_t>(out->lines.size());
  for (sym_draw_line l : lines) {
    l.x1 += x;
    l.x2 += x;
    l.y1 += y;
    l.y2 += y;
    l.lower_side = lower_side;
    l.reversed = reversed;
    l.colour = colour;
    out->lines.push_back(l);
  }
  end_line = static_cast<std::int32_t>(out->lines.size());

  first_text = static_cast<std::int32_t>(out->texts.size());
  for (sym_draw_text t : texts) {
    t.x += x;
    t.y += y;
    t.lower_side = lower_side;
    t.reversed = reversed;
    t.colour = colour;
    out->texts.push_back(t);
  }
  end_text = static_cast<std::int32_t>(out->texts.size());
}

void sym_def_obj::_translate(double dx, double dy) {
  if (!collector) return;
  // A collector cleared since the emission holds none of the part's entries any more.
  const auto end = [](std::int32_t e, std::size_t size) { return std::min<std::size_t>(e < 0 ? 0 : e, size); };
  for (std::size_t i = first_arc; i < end(end_arc, collector->arcs.size()); ++i) {
    collector->arcs[i].cx += dx;
    collector->arcs[i].cy += dy;
  }
  for (std::size_t i = first_line; i < end(end_line, collector->lines.size()); ++i) {
    sym_draw_line& l = collector->lines[i];
    l.x1 += dx;
    l.x2 += dx;
    l.y1 += dy;
    l.y2 += dy;
  }
  for (std::size_t i = first_text; i < end(end_text, collector->texts.size()); ++i) {
    collector->texts[i].x += dx;
    collector->texts[i].y += dy;
  }
}

}  // namespace sym_def
