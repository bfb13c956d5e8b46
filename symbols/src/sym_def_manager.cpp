/*
 * Builds one record's symbol drawing along a reference line. The constructor makes the fixed parts
 * and empty columns and links each side column to its sanmian and staggered-text columns. _fill
 * copies the record and fills the columns from its layers. _layout then moves a cursor t
 * rightwards, emitting each present group into collector, draws the reference line and aligns the
 * linked columns. _mirror flips lower-side items below the line and shifts x for a right-hand
 * leader, so it uses the ref_end_x that _layout records.
 */
#include "symbols/sym_def_manager.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "symbols/sym_def_factory.h"

namespace sym_def {

namespace {

double Margin() { return g_draw_params.margin; }

template <typename T>
std::unique_ptr<T> Decoration(int type, sym_def_obj* parent = nullptr) {
  // The caller must name the class that the type number makes, since the cast does not check it.
  return std::unique_ptr<T>(static_cast<T*>(CreateDecorationPart(type, parent).release()));
}

// A record text read within its 200-byte field.
CString FieldText(const char* field) {
  // Every record text is read this way, stopping at the first zero byte or at the field's end.
  return CString(std::string(field, strnlen(field, sizeof(hf_record::weibu_text))).c_str());
}

bool IsBaseType(std::int32_t type) {
  return type >= sym_def_weld_base::kFirstType && type <= sym_def_weld_base::kLastType;
}

// The three-sided mark of a side: 1..4 the open squares 101..104; 0 none. Any other value makes
// no mark, like 0, so the marks keep the indexes of the sides they stand beside.
bool HasThreeSidedMark(const hf_layer_side& side) {
  // A mark also needs the side's base symbol to be in range.
  const std::int32_t mark = *side.sanmian;
  return mark >= 1 && mark <= sym_def_obj_sanmian::kLastType - sym_def_obj_sanmian::kFirstType &&
         IsBaseType(*side.base_sym);
}

void ScanThreeSided(hf_record& r, hf_layer_side (*side_of)(hf_layer&), sym_def_layout& column) {
  for (hf_layer& layer : r.layers) {
    const hf_layer_side side = side_of(layer);
    if (!HasThreeSidedMark(side)) return;
    // Layer k's mark becomes child k of the column, so _align_linked pairs it with the side of the
    // same index; mark 1 makes type kFirstType + 1.
    column.Append(CreateDecorationPart(sym_def_obj_sanmian::kFirstType + *side.sanmian, nullptr));
  }
}

void ScanStaggered(hf_record& r, hf_layer_side (*side_of)(hf_layer&), sym_def_layout& column) {
  for (hf_layer& layer : r.layers) {
    const CString text = FieldText(side_of(layer).jiaocuo_text);
    // An empty text ends the scan, so later layers' texts are not read.
    if (text.IsEmpty()) return;
    // Category 3 makes a free text; the parent and side arguments are not used for texts.
    column.Append(CreatePart(3, sym_def_obj_text::kFree, text, nullptr, 0));
  }
}

void BuildSide(hf_layer& layer, hf_layer_side fields, int which, sym_def_layout& column) {
  // A base of -1 means this layer has no side here.
  if (*fields.base_sym == -1) return;
  // A base number outside 1..22 makes no side (CreateLayerSide answers null).
  column.Append(CreateLayerSide(layer, *fields.base_sym, *fields.addition_sym, FieldText(fields.left_text), which));
}

int SwapAlignRows(int align) {
  // Maps 1..3 to 7..9 and back, e.g. 2 becomes 8; 4..6 and other values stay.
  return align >= 1 && align <= 3 ? align + 6 : align >= 7 && align <= 9 ? align - 6 : align;
}
int SwapAlignColumns(int align) {
  if (align < 1 || align > 9) return align;
  const int column = (align - 1) % 3;
  // Column is (align - 1) % 3: the first gains 2 and the last loses 2, e.g. 4 becomes 6 and 9
  // becomes 7; 5 stays.
  return column == 0 ? align + 2 : column == 2 ? align - 2 : align;
}

}  // namespace

sym_def_manager::sym_def_manager()
    : site_flag(Decoration<sym_def_obj_xianchang>(51)),
      all_around(Decoration<sym_def_obj_zhouwei>(52)),
      upper_three_sided(std::make_unique<sym_def_layout_v>()),
      lower_three_sided(std::make_unique<sym_def_layout_v>()),
      upper_sides(std::make_unique<sym_def_layout_v>()),
      lower_sides(std::make_unique<sym_def_layout_v>()),
      staggered_mark(Decoration<sym_def_obj_z>(54)),
      upper_staggered_texts(std::make_unique<sym_def_layout_v>()),
      lower_staggered_texts(std::make_unique<sym_def_layout_v>()),
      tail_texts(std::make_unique<sym_def_layout_v>()) {
  tail = Decoration<sym_def_obj_weibu>(55, tail_texts.get());
  // Order in linked does not matter; each linked column is aligned to this column by index.
  upper_sides->linked = {upper_three_sided.get(), upper_staggered_texts.get()};
  lower_sides->linked = {lower_three_sided.get(), lower_staggered_texts.get()};
  all_around->follow_offset = 0;
  tail->follow_offset = 0;
  site_flag->follow_offset = 0;
}

sym_def_manager::~sym_def_manager() = default;

bool sym_def_manager::_fill(hf_record& r) {
  // _layout and _mirror read their settings from this stored record.
  record = r;
  site_flag->present = r.xianchang != 0;
  all_around->present = r.zhouwei != 0;
  // The all-around part is told whether the flag is also drawn.
  all_around->with_flag = r.xianchang != 0;

  // Each side's marks stop at the first layer without one.
  ScanThreeSided(r, Up, *upper_three_sided);
  ScanThreeSided(r, Down, *lower_three_sided);

  for (hf_layer& layer : r.layers) {
    // layer.side is set to the side being built before each BuildSide call.
    layer.side = 1;
    BuildSide(layer, Up(layer), 1, *upper_sides);
    layer.side = 0;
    BuildSide(layer, Down(layer), 0, *lower_sides);
  }

  // The staggered mark depends only on r.jiaocuo; its texts are scanned whether or not it is
  // present.
  staggered_mark->present = r.jiaocuo != 0;
  ScanStaggered(r, Up, *upper_staggered_texts);
  ScanStaggered(r, Down, *lower_staggered_texts);

  tail->tail_kind = r.weibu;
  tail->follow_offset = 0;
  // Every non-empty piece between line feeds and carriage returns is a line, so a text of line
  // breaks alone gives none.
  const std::string text = static_cast<const char*>(FieldText(r.weibu_text));
  std::size_t start = 0;
  while (start <= text.size()) {
    // find_first_of gives npos when no break remains, which is clamped to the end.
    const std::size_t stop = std::min(text.find_first_of("\r\n", start), text.size());
    // "AB\r\nC" gives the lines AB and C; the empty piece between \r and \n adds nothing.
    if (stop > start) {
      auto line = CreateTextPart(text.substr(start, stop - start).c_str(), sym_def_obj_text::kFree);
      line->follow_offset = 0;
      // Stacked texts keep their y when flipped to the lower side in _mirror.
      line->stacked = true;
      tail_texts->Append(std::move(line));
    }
    // After the last piece stop equals the size, so start passes it and the loop ends.
    start = stop + 1;
  }
  // The column stacks upwards: the first line goes on top.
  std::reverse(tail_texts->children.begin(), tail_texts->children.end());
  return true;
}

bool sym_def_manager::_layout() {
  // Earlier output is dropped, so each layout starts from an empty collector.
  collector.clear();
  const double gap = g_draw_params.gap;
  // The side with the dashed line (xuxian 0 upper, 1 lower) starts gap away from the line; lower y
  // values are negated later in _mirror.
  const double up = record.xuxian == 0 ? gap : 0.0;
  const double down = record.xuxian == 1 ? gap : 0.0;
  site_flag->dash_position = record.xuxian;
  const std::uint8_t right = record.leader_side == 1 ? 1 : 0;

  // The circle is centred on the junction; the flag stands on it, or on the line.
  const bool circle = all_around->_is_present();
  const bool flag = site_flag->_is_present();
  // Drawn reversed so _mirror keeps it centred on the junction.
  if (circle) all_around->_emit(&collector, -all_around->_width() * 0.5, -all_around->_height() * 0.5, 1, 0);
  if (flag) site_flag->_emit(&collector, -Margin(), circle ? up + g_draw_params.unit_scale * 0.5 : up, right, 0);
  // t starts past the flag, or else the circle, plus 1.5: flag width 4 gives 5.5, and nothing
  // present gives 1.5.
  double t = (flag ? site_flag->_width() : circle ? all_around->_width() : 0.0) + 1.5;

  const bool upper_marks = upper_three_sided->_is_present(), lower_marks = lower_three_sided->_is_present();
  if (upper_marks) upper_three_sided->_emit(&collector, t, up, 0, 0);
  if (lower_marks) lower_three_sided->_emit(&collector, t, down, 0, 1);
  // Both sanmian columns start at t, so t moves past the wider one.
  if (upper_marks || lower_marks) t += std::max(upper_three_sided->_width(), lower_three_sided->_width());

  // All base symbols on one axis at t + h.
  const bool upper = upper_sides->_is_present(), lower = lower_sides->_is_present();
  if (upper && lower) {
    const double h = std::max(upper_sides->_half_width(), lower_sides->_half_width());
    upper_sides->_emit(&collector, t + h - upper_sides->_half_width(), up, 0, 0);
    lower_sides->_emit(&collector, t + h - lower_sides->_half_width(), down, 0, 1);
    // Both columns share the axis t + h: halves 3 and 5 put the upper at t + 2 and the lower at t,
    // then t moves past h, the wider right extent and 0.5.
    t += h +
         std::max(upper_sides->_width() - upper_sides->_half_width(),
                  lower_sides->_width() - lower_sides->_half_width()) +
         0.5;
  } else if (upper) {
    upper_sides->_emit(&collector, t, up, 0, 0);
    t += upper_sides->_width() + 0.5;
  } else if (lower) {
    lower_sides->_emit(&collector, t, down, 0, 1);
    t += lower_sides->_width() + 0.5;
  }

  if (staggered_mark->_is_present()) {
    // The staggered mark is centred vertically on the line.
    staggered_mark->_emit(&collector, t, -staggered_mark->_height() * 0.5, 0, 0);
    t += staggered_mark->_width();
    upper_staggered_texts->mode = sym_def_layout::kLeftAligned;
    lower_staggered_texts->mode = sym_def_layout::kLeftAligned;
    const bool upper_texts = upper_staggered_texts->_is_present(), lower_texts = lower_staggered_texts->_is_present();
    if (upper_texts) upper_staggered_texts->_emit(&collector, t, up, 0, 0);
    if (lower_texts) lower_staggered_texts->_emit(&collector, t, down, 0, 1);
    if (upper_texts && lower_texts)
      t += std::max(upper_staggered_texts->_width(), lower_staggered_texts->_width());
    else if (upper_texts)
      t += upper_staggered_texts->_width();
    else if (lower_texts)
      t += lower_staggered_texts->_width();
  }

  // The tail's point touches the line's end, its text beside it.
  tail->_emit(&collector, t, -tail->_height() * 0.5, right, 0);
  // Tail texts are drawn only when tail_kind is non-zero.
  if (tail->tail_kind != 0) {
    tail_texts->mode = sym_def_layout::kLeftAligned;
    tail_texts->_emit(&collector, t + tail->_width(), -tail_texts->_height() * 0.5, right, 0);
  }

  // The line runs to one margin past t; dashes go on the gap side unless xuxian is 2.
  _draw_reference_line(0.0, Margin() + t, record.xuxian != 2, record.xuxian == 0 ? gap : -gap);
  // Each three-sided mark and staggered text to the height of the side with its index.
  upper_sides->_align_linked();
  lower_sides->_align_linked();
  return true;
}

void sym_def_manager::_draw_reference_line(double x0, double x1, bool dashed, double dash_y) {
  ref_start_x = x0;
  ref_end_x = x1;
  // Every segment is horizontal.
  const auto add = [this](double a, double b, double y) {
    sym_draw_line line;
    line.x1 = a;
    line.x2 = b;
    line.y1 = y;
    line.y2 = y;
    collector.lines.push_back(line);
  };
  add(x0, x1, 0.0);
  if (!dashed) return;
  double a = x0;
  // With dash length 2, space 1 and x1 7 the dashes are 0-2 and 3-5, and the check below adds 6-7.
  for (double e = a + kDashLength; e <= x1; e = a + kDashLength) {
    add(a, e, dash_y);
    a = a + kDashSpace + kDashLength;
  }
  if (x1 > a) add(a, x1, dash_y);
}

double sym_def_manager::RightLeaderOffset() {
  // A flag takes priority over the circle; with neither the offset is 0.2.
  if (site_flag->_is_present()) return site_flag->_width();
  if (all_around->_is_present()) return all_around->_width() + 1.5 - Margin();
  return 0.2;
}

bool sym_def_manager::_mirror() {
  const bool right = record.leader_side == 1;
  const double b = RightLeaderOffset();
  // Reversed x is negated about the junction; otherwise a right leader moves x left by ref_end_x,
  // and follow items move a further b.
  const auto shift_x = [&](double& x, std::uint8_t reversed, std::uint8_t follow) {
    if (reversed)
      x = -x;
    else if (right)
      x -= ref_end_x;
    if (right && follow) x -= b;
  };
  for (sym_draw_line& l : collector.lines) {
    // Lower-side items are mirrored across the line.
    if (l.lower_side) {
      l.y1 = -l.y1;
      l.y2 = -l.y2;
    }
    shift_x(l.x1, l.reversed, l.follow_offset);
    shift_x(l.x2, l.reversed, l.follow_offset);
  }
  // A reversed arc (the all-around circle, centred on the junction) keeps its x.
  for (sym_draw_arc& a : collector.arcs) {
    if (a.lower_side) {
      a.cy = -a.cy;
      const double start = a.start;
      // Angles are negated and swapped so the arc keeps its direction: 30..90 becomes -90..-30.
      a.start = -a.end;
      a.end = -start;
    }
    if (right && !a.reversed) a.cx -= ref_end_x;
    if (right && a.follow_offset) a.cx -= b;
  }
  for (sym_draw_text& t : collector.texts) {
    if (t.lower_side) {
      t.y = -t.y;
      // A non-stacked text also drops by its height: y 2 with height 1 becomes -3.
      if (!t.stacked) t.y -= t.text_height;
      t.align = SwapAlignRows(t.align);
    }
    // Reversed texts have their left and right columns swapped.
    if (t.reversed) t.align = SwapAlignColumns(t.align);
    shift_x(t.x, t.reversed, t.follow_offset);
  }
  return true;
}

bool sym_def_manager::_translate_all(double dx, double dy) {
  // Every collected line, arc and text moves by the same dx, dy.
  for (sym_draw_line& l : collector.lines) Move(l, dx, dy);
  for (sym_draw_arc& a : collector.arcs) Move(a, dx, dy);
  for (sym_draw_text& t : collector.texts) Move(t, dx, dy);
  return true;
}

}  // namespace sym_def
