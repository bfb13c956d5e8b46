#include "symbols/sym_def_weld_parts.h"

#include <algorithm>
#include <vector>

#include "sym_strokes.h"
#include "symbols/sym_def_layout.h"

namespace sym_def {

namespace {

double Margin() { return g_draw_params.margin; }
double Unit() { return g_draw_params.unit_scale; }
double Q() { return g_draw_params.margin / g_draw_params.unit_scale; }

// ---- base symbols ----------------------------------------------------------------------------

struct BaseRow {
  const char* name;
  double right;
  double top;
  std::vector<sym_stroke> strokes;
};

// Row n - 1 is base type n. Most numbers are the box's right edge halved plus or minus a
// constant. Types 9 and 10, 17 and 18, 19 and 20 share a name, and 10 (a seam outline) and 18 (a
// circle between two lines) look swapped against their names: the stored weld records and the
// dialog's palette address them by these numbers, so they stay. Type 22's name begins with a
// blank.
const BaseRow kBaseRows[22] = {
    /*  1 */ {"i型焊缝", 1.5, 1.0, {Line(0.4, 0, 0.4, 1), Line(1.1, 0, 1.1, 1)}},
    /*  2 */ {"V型焊缝", 1.5, 1.0, {Line(0.25, 1, 0.75, 0), Line(1.25, 1, 0.75, 0)}},
    /*  3 */ {"单边V型焊缝", 1.5, 1.0, {Line(0.25, 0, 0.25, 1), Line(0.25, 0, 1.25, 1)}},
    /*  4 */
    {"带钝边边V型焊缝", 1.5, 1.0, {Line(0.75, 0, 0.75, 0.4), Line(0.35, 1, 0.75, 0.4), Line(1.15, 1, 0.75, 0.4)}},
    /*  5 */ {"带钝边单边V型焊缝", 1.5, 1.0, {Line(0.25, 0, 0.25, 1), Line(0.25, 0.4, 1.05, 1)}},
    /*  6 */
    {"带钝边U型焊缝",
     1.5,
     1.0,
     {Line(0.75, 0, 0.75, 0.3), Line(0.7, 0.3, 0.8, 0.3), Line(0.25, 0.75, 0.25, 1), Line(1.25, 0.75, 1.25, 1),
      Arc(0.7, 0.75, 0.45, -180, -90), Arc(0.8, 0.75, 0.45, -90, 0)}},
    /*  7 */
    {"带钝边J型焊缝", 1.5, 1.0, {Line(0.75, 0, 0.75, 1), Line(0.75, 0.55, 0.8, 0.55), Arc(0.8, 1, 0.45, -90, 0)}},
    /*  8 */ {"角焊缝", 1.5, 1.0, {Line(0.25, 0, 0.25, 1), Line(0.25, 0, 1.25, 0), Line(1.25, 0, 0.25, 1)}},
    /*  9 */ {"点焊缝", 1.5, 1.5, {Arc(0.75, 0.65, 0.65, 0, 360)}},
    /* 10 */ {"点焊缝", 1.5, 1.0, {Arc(0.75, 0.655, 0.405, -157, -23), Line(0, 0.75, 1.5, 0.75)}},
    /* 11 */ {"陡边单V形焊缝", 1.5, 1.0, {Line(0.25, 0, 1.25, 0), Line(0.65, 0, 0.65, 1), Line(0.95, 0, 1.25, 1)}},
    /* 12 */ {"陡边V形焊缝", 1.5, 1.0, {Line(0.25, 0, 1.25, 0), Line(0.55, 0, 0.25, 1), Line(0.95, 0, 1.25, 1)}},
    /* 13 */ {"塞焊缝", 1.5, 1.0, {Line(0, 0, 0, 0.7), Line(1.5, 0.7, 0, 0.7), Line(1.5, 0.7, 1.5, 0)}},
    /* 14 */ {"塞焊缝MR", 1.5, 1.0, {Line(0, 0, 0, 0.85), Line(1.5, 0.85, 0, 0.85), Line(1.5, 0.85, 1.5, 0)}},
    /* 15 */ {"塞焊缝M", 1.5, 1.0, {Line(0, 0, 0, 0.85), Line(1.5, 0.85, 0, 0.85), Line(1.5, 0.85, 1.5, 0)}},
    /* 16 */ {"堆焊缝", 1.5, 1.0, {Arc(0.375, 0.3, 0.375, 0, 180), Arc(1.125, 0.3, 0.375, 0, 180)}},
    /* 17 */
    {"喇叭形焊缝",
     2.0,
     1.0,
     {Line(0.849, 1, 0.849, 0.86), Line(1.151, 1, 1.151, 0.86), Arc(0, 0.86, 0.85, -90, 0),
      Arc(2, 0.86, 0.85, -180, -90)}},
    /* 18 */ {"喇叭形焊缝", 2.0, 1.5, {Arc(1, 0.7, 0.7, 0, 360), Line(0, 0.35, 2, 0.35), Line(0, 1.05, 2, 1.05)}},
    /* 19 */ {"平面连接", 1.5, 1.0, {Line(0, 0.3, 1.5, 0.3), Line(0, 0.9, 1.5, 0.9)}},
    /* 20 */ {"平面连接", 1.5, 1.5, {Line(0, 0, 1.3, 0.74), Line(0, 0.6, 1.3, 1.34)}},
    /* 21 */
    {"折叠连接",
     1.6,
     1.0,
     {Line(0.1, 0.9, 1.3, 0.9), Line(0.3, 0.6, 1.2, 0.6), Line(0.4, 0.3, 1.3, 0.3), Line(0.3, 0, 1.4, 0),
      Arc(0.3, 0.3, 0.3, 90, 270), Arc(1.3, 0.6, 0.3, -90, 90)}},
    /* 22 */ {" 端焊缝", 1.5, 1.0, {Line(0.45, 0, 0.45, 1), Line(0.75, 0, 0.75, 1), Line(1.05, 0, 1.05, 1)}},
};

const BaseRow& BaseRowOf(int type) { return kBaseRows[type - 1]; }

// ---- auxiliary symbols -----------------------------------------------------------------------

constexpr int kFilletWeld = 8;

// Numbers 2 and 3 are named concave and convex but draw the convex and the concave arc: the
// stored weld records and the palette address them by number, so the pairs stay as they are.
const char* const kAddNames[5] = {"辅助符号:平面符号 -", "辅助符号:凹圆符号", "辅助符号:凸圆符号", "",
                                  "辅助符号:圆滑过渡"};

double AddTop(int n, bool fillet) {
  static const double kTops[5] = {0.3, 0.6, 0.6, 0.6, 1.0};
  if (fillet) return (n == 1 ? 0.0 : 0.1) - Q();
  return kTops[n - 1] - Q();
}

std::vector<sym_stroke> AddStrokes(int n, bool fillet, double q) {
  if (!fillet) {
    switch (n) {
      case 1: return {Line(0, 0.15 - 0.5 * q, 1.5, 0.15 - 0.5 * q)};
      case 2: return {Arc(0.75, 0.1 - q, 0.75, 38, 142)};
      case 3: return {Arc(0.75, 1.1 - q, 0.75, -138, -42)};
      case 4:
        return {Line(0.15, 0.1, 1.35, 0.1), Line(0.75, 0.1, 0.35, 0.7), Line(1.17, 0.7, 0.35, 0.7),
                Line(0.75, 0.1, 1.45, 1.1)};
      default: return {Line(0.75, 0.42, 0.75, 1 - q), Arc(0.15, 0.65, 0.65, -180, -21), Arc(1.35, 0.65, 0.65, -159, 0)};
    }
  }
  // Along the fillet's slope, reaching down into the base part's box.
  switch (n) {
    case 1: return {Line(0.6, -q, 1.5, -0.9 - q)};
    case 2: return {Arc(0.8, -0.75 - q, 0.75, 14, 90)};
    case 3: return {Arc(1.62, 0.16 - q, 0.75, -168, -100)};
    case 4:
      return {Line(0.871, -0.179 - q, 1.295, -0.666 - q), Line(1.072, -0.423 - q, 1.157, -q),
              Line(1.072, -0.423 - q, 1.8, -0.3 - q), Line(1.157, -q, 1.5, -0.35 - q)};
    default:
      return {Line(1.5, 0.03 - q, 1.285, -0.19 - q), Arc(1.076, 0.03 - q, 0.3, -175, -47),
              Arc(1.5, -0.4 - q, 0.3, -225, -90)};
  }
}

// ---- three-sided marks -----------------------------------------------------------------------

const std::vector<sym_stroke> kSanmianStrokes[5] = {
    /* 100 null  */ {},
    /* 101 right */ {Line(0, 0, 0, 1), Line(1, 1, 0, 1), Line(0, 0, 1, 0)},
    /* 102 up    */ {Line(0, 0, 0, 1), Line(1, 1, 1, 0), Line(0, 0, 1, 0)},
    /* 103 left  */ {Line(1, 1, 0, 1), Line(1, 1, 1, 0), Line(0, 0, 1, 0)},
    /* 104 down  */ {Line(0, 0, 0, 1), Line(1, 1, 0, 1), Line(1, 1, 1, 0)},
};

}  // namespace

// ---- sym_def_weld_base -------------------------------------------------------------------------

int sym_def_weld_base::_category() { return 1; }
CString sym_def_weld_base::_name() { return BaseRowOf(type_).name; }
int sym_def_weld_base::_type_id() { return type_; }
double sym_def_weld_base::_local_right() { return BaseRowOf(type_).right; }
double sym_def_weld_base::_local_top() { return BaseRowOf(type_).top; }
void sym_def_weld_base::_build() { DrawStrokes(*this, BaseRowOf(type_).strokes); }

// ---- sym_def_plug_base -------------------------------------------------------------------------

sym_def_plug_base::sym_def_plug_base(int type)
    : sym_def_weld_base(type), inner_text(type == 14 ? "MR" : "M", sym_def_obj_text::kRight) {}

void sym_def_plug_base::_add_line(double x1, double y1, double x2, double y2) {
  sym_def_obj::_add_line(x1, y1, x2, y2);
  // Below the line the legs turn over within the part's height; the top line stays.
  if (side == 0 && !(y1 > 0.84 && y2 > 0.84)) {
    sym_draw_line& l = lines.back();
    l.y1 = Margin() + Unit() - l.y1;
    l.y2 = Margin() + Unit() - l.y2;
  }
}

void sym_def_plug_base::_emit(sym_draw_data* out, double x, double y, std::uint8_t reversed, std::uint8_t lower_side) {
  sym_def_obj::_emit(out, x, y, reversed, lower_side);
  inner_text._set_size(sym_def_obj_text::g_string_size * 0.7);
  const double room = _width() - inner_text._width();
  const double text_x = _type_id() == 14 ? x + room : x + room * 0.5;
  inner_text._emit(out, text_x, y + 0.12, reversed, lower_side);
}

void sym_def_plug_base::_translate(double dx, double dy) {
  sym_def_obj::_translate(dx, dy);
  inner_text._translate(dx, dy);
}

// ---- sym_def_weld_add --------------------------------------------------------------------------

bool sym_def_weld_add::OnFillet() { return parent && parent->_type_id() == kFilletWeld; }
int sym_def_weld_add::_category() { return 2; }
CString sym_def_weld_add::_name() { return kAddNames[number_ - 1]; }
int sym_def_weld_add::_type_id() { return 150 + number_; }
double sym_def_weld_add::_local_right() { return 1.5; }
double sym_def_weld_add::_local_top() { return AddTop(number_, OnFillet()); }
double sym_def_weld_add::_local_bottom() { return -Q(); }
void sym_def_weld_add::_build() { DrawStrokes(*this, AddStrokes(number_, OnFillet(), Q())); }

// ---- site-weld flag ----------------------------------------------------------------------------

int sym_def_obj_xianchang::_category() { return 4; }
CString sym_def_obj_xianchang::_name() { return "现场焊缝"; }
int sym_def_obj_xianchang::_type_id() { return 51; }
double sym_def_obj_xianchang::_local_right() { return 1.5; }
double sym_def_obj_xianchang::_local_top() { return 1.5; }
double sym_def_obj_xianchang::_local_bottom() { return -Q(); }

void sym_def_obj_xianchang::_build() {
  // Over a dashed line above the solid one the flag is lifted by the gap; the pole still reaches
  // the solid line.
  const double drop = dash_position == 0 ? g_draw_params.gap / Unit() : 0.0;
  _add_line(0, -Q() - drop, 0, 1.5);
  _add_line(1.5, 0.5, 0, 1.5);
  _add_line(1.5, 0.5, 0, 0.5);
  // Twelve strokes 0.08 apart, from the pole to the upper edge, make the pennant solid.
  for (int k = 1; k <= 12; ++k) _add_line(0, 1.5 - 0.08 * k, 0.12 * k, 1.5 - 0.08 * k);
}

// ---- all-around circle -------------------------------------------------------------------------

int sym_def_obj_zhouwei::_category() { return 4; }
CString sym_def_obj_zhouwei::_name() { return "周围焊缝"; }
int sym_def_obj_zhouwei::_type_id() { return 52; }

void sym_def_obj_zhouwei::_build() {
  _add_arc(0.5, 0.5, 0.5, 0, 360);
  if (with_flag) _add_line(0.5, 0.5, 0.5, 1);
}

// ---- Z mark ------------------------------------------------------------------------------------

int sym_def_obj_z::_category() { return 4; }
CString sym_def_obj_z::_name() { return "Z符号"; }
int sym_def_obj_z::_type_id() { return 54; }
double sym_def_obj_z::_local_top() { return 2.5; }

void sym_def_obj_z::_build() {
  _add_line(1, 0, 0, 0);
  _add_line(1, 2.5, 0, 0);
  _add_line(1, 2.5, 0, 2.5);
}

// ---- tail --------------------------------------------------------------------------------------

int sym_def_obj_weibu::_category() { return 4; }
CString sym_def_obj_weibu::_name() { return "尾部"; }
int sym_def_obj_weibu::_type_id() { return 55; }
double sym_def_obj_weibu::_local_top() { return 2.0; }

void sym_def_obj_weibu::_build() {
  if (tail_kind != 1 && tail_kind != 2) return;
  _add_line(1, 2, 0, 1);
  _add_line(1, 0, 0, 1);
  if (tail_kind != 2) return;
  double widest = 0.0;
  if (tail_texts)
    for (const auto& line : tail_texts->children) widest = std::max(widest, line->_width());
  // The margin term is added in symbol units, as the closed tail has always been drawn.
  const double w = widest / Unit() + 2 * Margin();
  _add_line(1, 0, 1 + w, 0);
  _add_line(1, 2, 1 + w, 2);
  _add_line(1 + w, 2, 1 + w, 0);
}

// ---- three-sided marks -------------------------------------------------------------------------

int sym_def_obj_sanmian::_category() { return 4; }
CString sym_def_obj_sanmian::_name() { return "三面焊缝"; }
int sym_def_obj_sanmian::_type_id() { return type_; }
void sym_def_obj_sanmian::_build() { DrawStrokes(*this, kSanmianStrokes[type_ - kFirstType]); }

}  // namespace sym_def
