/*
 * Implements a text part. The constructor cuts the string to what a text primitive's field holds
 * and then measures it through the current builder's note envelope. _set_size remeasures at
 * another size by briefly swapping the shared string size. _build places one text according to
 * kind, and _emit writes the measured extents into the text primitives it has just appended.
 */
#include "symbols/sym_def_text.h"

#include "symbols/gbk_text.h"
#include "symbols/symdef_builder.h"

namespace sym_def {

// This is a reference alias, so writing through it changes g_draw_params.string_size for every
// user.
double& sym_def_obj_text::g_string_size = g_draw_params.string_size;

namespace {

double Margin() { return g_draw_params.margin; }
double Unit() { return g_draw_params.unit_scale; }

// The longest text a text primitive holds.
CString FitToTextField(const CString& text) {
  // One byte of the field is kept for the terminator; the string is returned unchanged when it
  // already fits.
  const std::size_t fit = sym_text::GbkPrefixBytes(text, sizeof(sym_draw_text::text) - 1);
  return fit == static_cast<std::size_t>(text.GetLength()) ? text : text.Left(static_cast<int>(fit));
}

}  // namespace

sym_def_obj_text::sym_def_obj_text(const CString& t, std::int32_t k) : text(FitToTextField(t)), kind(k) { Measure(); }

sym_def_obj_text::~sym_def_obj_text() = default;

void sym_def_obj_text::Measure() {
  // No builder, or a note the host refuses: no extent.
  width = 0.0;
  text_height = 0.0;
  if (!g_current_builder) return;
  // Height and width factor are passed as -1, so MeasureNoteText falls back to string_size; this
  // is why _set_size swaps g_string_size around the call.
  MeasureNoteText(g_current_builder->m_drawing, text, &width, &text_height, -1.0, -1.0, nullptr);
}

void sym_def_obj_text::_set_size(double size) {
  m_t_size = size;
  // -1 selects the current shared size: the text is remeasured and the shared value is not
  // touched.
  if (size == -1.0) {
    Measure();
    return;
  }
  const double previous = g_string_size;
  g_string_size = size;
  Measure();
  // Restoring the value keeps other parts measuring at the shared size.
  g_string_size = previous;
}

double sym_def_obj_text::_left() { return -Margin(); }
double sym_def_obj_text::_right() { return width; }
double sym_def_obj_text::_top() { return Margin() + text_height; }
double sym_def_obj_text::_bottom() { return -Margin(); }
int sym_def_obj_text::_category() { return 3; }
CString sym_def_obj_text::_name() { return "文本"; }
int sym_def_obj_text::_type_id() { return -1; }
// Turns the drawing-unit extents back into local units. With the default parameters, (−1.79 +
// 7.16) / 12.53 ≈ 0.43.
double sym_def_obj_text::_local_left() { return (_left() + 4 * Margin()) / Unit(); }
double sym_def_obj_text::_local_right() { return (_right() + 2 * Margin()) / Unit(); }
double sym_def_obj_text::_local_top() { return _top() / Unit() - Margin() / Unit(); }
double sym_def_obj_text::_local_bottom() { return _bottom() / Unit() + Margin() / Unit(); }

void sym_def_obj_text::_build() {
  // e: the drawn length estimated from the byte count (a GBK character counts twice).
  const double e = g_string_size * kTextWidthFactor * text.GetLength();
  // _width is the measured width plus one margin (right − left). With w = 20 and e = 16, kTop
  // gives x = 1.79 + 2 = 3.79 (centred) and kLeft gives x = 4 (right-aligned).
  const double w = _width();
  double x = Margin();
  if (kind == kTop) {
    x = Margin() + (w - e) * 0.5;
  } else if (kind == kLeft) {
    x = Margin() + w - e - Margin();
  }
  // Alignment 7 and height -1 are stored on the primitive; _emit then replaces the height with
  // m_t_size.
  _add_text(text, x, Margin(), 7, -1.0);
}

void sym_def_obj_text::_emit(sym_draw_data* out, double x, double y, std::uint8_t reversed, std::uint8_t lower_side) {
  sym_def_obj::_emit(out, x, y, reversed, lower_side);
  if (!out) return;
  // Only the range that the base _emit just recorded is touched.
  for (std::int32_t i = first_text; i < end_text; ++i) {
    sym_draw_text& t = out->texts[i];
    t.height = m_t_size;
    t.width = width;
    t.text_height = text_height;
    t.stacked = stacked ? 1 : 0;
  }
}

}  // namespace sym_def
