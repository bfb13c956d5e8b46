// sym_def::sym_def_obj: the abstract part of a symbol tree. A part draws itself in its own
// coordinates (_build), and on emission copies its primitives, moved to where it stands, into a
// shared collector, remembering which entries are its own.
#pragma once

#include <cstdint>
#include <vector>

#include "afx/cstring.h"
#include "symbols/sym_draw.h"

namespace sym_def {

class sym_def_obj {
 public:
  sym_def_obj() = default;
  sym_def_obj(const sym_def_obj&) = delete;
  sym_def_obj& operator=(const sym_def_obj&) = delete;

  // Virtual operations, in slot order.
  virtual ~sym_def_obj();
  // Outer box: the local box scaled by the unit scale, padded by one margin on every side.
  virtual double _left();
  virtual double _right();
  virtual double _top();
  virtual double _bottom();
  virtual double _width();
  virtual double _height();
  virtual double _half_width();  // x of the part's vertical axis, from its left
  virtual double _half_height();
  // 1 weld base, 2 weld auxiliary, 3 text, 4 layout, layer side or decoration, 5 geometric
  // tolerance, 6 surface roughness.
  virtual int _category() = 0;
  virtual CString _name() = 0;
  virtual int _type_id() = 0;
  virtual bool _is_present();
  // Builds the part and appends its primitives, moved by (x, y) and carrying the two flags,
  // to the collector: arcs, then lines, then texts.
  virtual void _emit(sym_draw_data* collector, double x, double y, std::uint8_t reversed, std::uint8_t lower_side);
  // Moves what the last emission appended.
  virtual void _translate(double dx, double dy);
  virtual void _set_value(double v);
  // Local box, before scaling: (0, 1) x (0, 1) unless a part says otherwise.
  virtual double _local_left();
  virtual double _local_right();
  virtual double _local_top();
  virtual double _local_bottom();
  // Draws the part into its own arrays; nothing here.
  virtual void _build();
  // Local units in, symbol units stored: c x unit scale + margin (the radius only scaled).
  virtual void _add_line(double x1, double y1, double x2, double y2);
  virtual void _add_arc(double cx, double cy, double radius, double start, double end);
  // Position already in symbol units; the text is cut to 499 bytes on a character boundary.
  virtual void _add_text(const char* text, double x, double y, std::int32_t align, double height);

  // Index ranges of the last emission in its collector (first inclusive, end exclusive).
  std::int32_t first_line = 0;
  std::int32_t end_line = 0;
  std::int32_t first_arc = 0;
  std::int32_t end_arc = 0;
  std::int32_t first_text = 0;
  std::int32_t end_text = 0;
  double value = 0.0;
  // The part's own primitives, in part coordinates, rebuilt at every emission.
  std::vector<sym_draw_line> lines;
  std::vector<sym_draw_arc> arcs;
  std::vector<sym_draw_text> texts;
  bool present = true;
  double emit_x = 0.0;
  double emit_y = 0.0;
  sym_draw_data* collector = nullptr;  // of the last emission; not owned
  std::uint8_t side = 0;               // weld bases: 1 above the reference line, 0 below
  std::uint8_t follow_offset = 1;      // copied into every primitive emitted
  std::int32_t colour = 65280;         // likewise

 private:
  // Appends the own primitives, moved by (x, y), with the flags and colour; sets the range.
  template <typename Primitive>
  void Append(const std::vector<Primitive>& own, double x, double y, std::uint8_t reversed, std::uint8_t lower_side,
              std::vector<Primitive>* out, std::int32_t* first, std::int32_t* end) const;
};

}  // namespace sym_def
