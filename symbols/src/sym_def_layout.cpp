/*
 * Implements container parts that stack their children: a vertical column sums heights and lines
 * children up on a shared axis, and a horizontal row sums widths and centres children on its
 * middle line. sym_def_obj_set groups one base symbol with an optional auxiliary symbol and left,
 * right and top texts around one vertical axis, with its texts taken from a layer's side fields. A
 * layout's _emit draws through the base class and then its children in order, advancing the
 * position after each. _align_linked moves linked columns' children using the emit_y values
 * recorded while drawing, so it is only meaningful after _emit.
 */
#include "symbols/sym_def_layout.h"

#include <algorithm>
#include <cstring>

#include "symbols/gbk_text.h"
#include "symbols/sym_def_factory.h"

namespace sym_def {

namespace {

// Read from g_draw_params on each call, so the values in effect at layout time are used.
double Margin() { return g_draw_params.margin; }
double Unit() { return g_draw_params.unit_scale; }

// A missing part counts as zero size, so optional parts can be summed without checks.
double WidthOf(sym_def_obj* part) { return part ? part->_width() : 0.0; }
double HeightOf(sym_def_obj* part) { return part ? part->_height() : 0.0; }

}  // namespace

// ---- sym_def_layout ----------------------------------------------------------------------------

sym_def_layout::~sym_def_layout() = default;

// An empty layout reports a zero box instead of asking the base class.
double sym_def_layout::_left() { return children.empty() ? 0.0 : sym_def_obj::_left(); }
double sym_def_layout::_right() { return children.empty() ? 0.0 : sym_def_obj::_right(); }
double sym_def_layout::_top() { return children.empty() ? 0.0 : sym_def_obj::_top(); }
double sym_def_layout::_bottom() { return children.empty() ? 0.0 : sym_def_obj::_bottom(); }
int sym_def_layout::_category() { return 4; }
CString sym_def_layout::_name() { return "sym_def_layout"; }
bool sym_def_layout::_is_present() { return !children.empty(); }
double sym_def_layout::_local_left() { return 0.0; }
// Width in units plus one margin in units: width 10, unit 2 and margin 1 give 5.5.
double sym_def_layout::_local_right() { return _width() / Unit() + Margin() / Unit(); }
// Height in units less two margins: height 10, unit 2 and margin 1 give 4.
double sym_def_layout::_local_top() { return _height() / Unit() - 2 * Margin() / Unit(); }
double sym_def_layout::_local_bottom() { return 0.0; }

void sym_def_layout::_emit(sym_draw_data* out, double x, double y, std::uint8_t reversed, std::uint8_t lower_side) {
  sym_def_obj::_emit(out, x, y, reversed, lower_side);
  // Children are placed by the mode field; a mode the subclass does not handle draws no children.
  _emit_children(out, x, y, reversed, lower_side, mode);
}

void sym_def_layout::_set_value(double v) {
  sym_def_obj::_set_value(v);
  // The value is set here first, then passed down to every child.
  for (auto& child : children) child->_set_value(v);
}

void sym_def_layout::_align_linked() {
  if (!align_vertical) return;
  for (sym_def_layout* other : linked) {
    if (!other) continue;
    // Only indexes present in both columns are moved; extra children in either column keep their
    // place.
    const std::size_t n = std::min(other->children.size(), children.size());
    // Each of the other column's children moves vertically by the difference of drawn y, ending
    // level with this column's child of the same index; x is unchanged.
    for (std::size_t i = 0; i < n; ++i)
      other->children[i]->_translate(0, children[i]->emit_y - other->children[i]->emit_y);
  }
}

// ---- sym_def_layout_v --------------------------------------------------------------------------

double sym_def_layout_v::_width() {
  // An empty column is zero wide.
  if (children.empty()) return 0.0;
  double left = 0.0, right = 0.0;
  for (auto& child : children) {
    const double half = child->_half_width();
    left = std::max(left, half);
    right = std::max(right, child->_width() - half);
  }
  // Widest extent left of the axis plus widest extent right of it: halves 2 and 3 with widths 4
  // and 10 give 3 + 7 = 10.
  return left + right;
}

double sym_def_layout_v::_height() {
  double sum = 0.0;
  for (auto& child : children) sum += child->_height();
  return sum;
}

double sym_def_layout_v::_half_width() {
  double widest = 0.0;
  for (auto& child : children) widest = std::max(widest, child->_half_width());
  // The axis sits at the widest child half-width, matching the left extent used in _width.
  return widest;
}

double sym_def_layout_v::_half_height() { return 0.0; }
int sym_def_layout_v::_type_id() { return 56; }

void sym_def_layout_v::_emit_children(sym_draw_data* out, double x, double y, std::uint8_t reversed,
                                      std::uint8_t lower_side, std::int32_t how) {
  // Only the three known modes draw; any other mode draws nothing.
  if (how != kCentred && how != kLeftAligned && how != kRightAligned) return;
  const double axis = _half_width();
  for (auto& child : children) {
    double child_x = x;
    // Centred puts the child's half-width on the column axis: axis 3 and child half 1 give x + 2.
    if (how == kCentred) child_x = x + axis - child->_half_width();
    // Right aligned moves by twice the axis gap: axis 3 and child half 1 give x + 4.
    if (how == kRightAligned) child_x = x + 2 * (axis - child->_half_width());
    child->_emit(out, child_x, y, reversed, lower_side);
    // Each child starts at y plus the heights of the children before it.
    y += child->_height();
  }
}

// ---- sym_def_layout_h --------------------------------------------------------------------------

double sym_def_layout_h::_width() {
  double sum = 0.0;
  for (auto& child : children) sum += child->_width();
  return sum;
}

double sym_def_layout_h::_height() {
  double tallest = 0.0;
  for (auto& child : children) tallest = std::max(tallest, child->_height());
  // A row is as tall as its tallest child.
  return tallest;
}

double sym_def_layout_h::_half_width() { return _width() * 0.5; }
double sym_def_layout_h::_half_height() { return _height() * 0.5; }
int sym_def_layout_h::_type_id() { return 57; }

void sym_def_layout_h::_emit_children(sym_draw_data* out, double x, double y, std::uint8_t reversed,
                                      std::uint8_t lower_side, std::int32_t how) {
  // Rows draw children only in centred mode.
  if (how != kCentred) return;
  const double middle = _half_height();
  for (auto& child : children) {
    // Each child's middle goes on the row's middle: tallest 6 and child half-height 1 give y + 2.
    child->_emit(out, x, y + middle - child->_half_height(), reversed, lower_side);
    x += child->_width();
  }
}

// ---- sym_def_obj_set ---------------------------------------------------------------------------

CString JoinFieldTexts(char* const (&pieces)[4]) {
  // Each piece is read only within one field's size, so a piece without a terminator stops at the
  // field's end.
  constexpr std::size_t kField = sizeof(hf_layer::up_up_text1);
  std::string joined;
  // Only pieces 1 to 3 are joined; piece 0 is not read.
  for (int i = 1; i <= 3; ++i) joined.append(pieces[i], strnlen(pieces[i], kField));
  // Cut to the length GbkPrefixBytes reports within the draw-text buffer less one byte for the
  // terminator.
  joined.resize(sym_text::GbkPrefixBytes(joined.c_str(), sizeof(sym_draw_text::text) - 1));
  return CString(joined.c_str());
}

sym_def_obj_set::sym_def_obj_set(hf_layer& layer, int base_type, int aux_type, const CString& left, int which) {
  side = static_cast<std::uint8_t>(which);
  // which 1 reads the Up fields; any other value reads the Down fields.
  const hf_layer_side fields = which == 1 ? Up(layer) : Down(layer);
  const CString top = JoinFieldTexts(fields.up_text);
  const CString right = JoinFieldTexts(fields.right_text);

  base = CreateBasePart(base_type);
  if (base) base->side = side;
  // Aux types -1 and 0 mean none; the aux part gets the base as parent, which is null when the
  // base type is out of range.
  if (aux_type != -1 && aux_type != 0) aux = CreateAuxPart(aux_type, base.get());
  if (!left.IsEmpty()) left_text = std::make_unique<sym_def_obj_text>(left, sym_def_obj_text::kLeft);
  if (!right.IsEmpty()) right_text = CreateTextPart(right, sym_def_obj_text::kRight);
  // An empty joined text makes no text part.
  if (!top.IsEmpty()) top_text = CreateTextPart(top, sym_def_obj_text::kTop);
}

sym_def_obj_set::~sym_def_obj_set() = default;

double sym_def_obj_set::LeftHalf() {
  double half = WidthOf(base.get()) * 0.5 + WidthOf(left_text.get());
  // Half the base plus the left text, unless half the top text is at least that wide: base 4 and
  // left 3 give 5, but top text 12 gives 6.
  if (top_text && half <= top_text->_width() * 0.5) half = top_text->_width() * 0.5;
  return half;
}

double sym_def_obj_set::RightHalf() {
  double half = WidthOf(base.get()) * 0.5 + WidthOf(right_text.get());
  if (top_text && half <= top_text->_width() * 0.5) half = top_text->_width() * 0.5;
  return half;
}

double sym_def_obj_set::_left() { return 0.0; }
double sym_def_obj_set::_right() { return LeftHalf() + RightHalf(); }
// Base, aux and top text stack upwards; left and right texts sit beside the base and add no
// height.
double sym_def_obj_set::_top() { return HeightOf(base.get()) + HeightOf(aux.get()) + HeightOf(top_text.get()); }
double sym_def_obj_set::_bottom() { return 0.0; }
// The axis lies LeftHalf in from the left edge, the same axis _emit uses.
double sym_def_obj_set::_half_width() { return LeftHalf(); }
double sym_def_obj_set::_half_height() { return HeightOf(base.get()) * 0.5; }
int sym_def_obj_set::_category() { return 4; }
CString sym_def_obj_set::_name() { return "文本"; }
int sym_def_obj_set::_type_id() { return 53; }
bool sym_def_obj_set::_is_present() { return true; }

void sym_def_obj_set::_emit(sym_draw_data* out, double x, double y, std::uint8_t reversed, std::uint8_t lower_side) {
  emit_x = x;
  emit_y = y;
  const double axis = x + LeftHalf();
  // The base and the auxiliary symbol stand one margin low: their drawings are one margin in from
  // their boxes, so the base's drawing starts at y.
  const double y0 = y - Margin();
  const double base_w = WidthOf(base.get());
  const double base_h = HeightOf(base.get());
  if (base) base->_emit(out, axis - base_w * 0.5, y0, reversed, lower_side);
  // The aux symbol stands directly on top of the base.
  if (aux) aux->_emit(out, axis - aux->_width() * 0.5, y0 + base_h, reversed, lower_side);
  if (top_text)
    top_text->_emit(out, axis - top_text->_width() * 0.5, y0 + base_h + HeightOf(aux.get()) + Margin(), reversed,
                    lower_side);
  // The left text ends at the base's left edge, raised one margin like the right text.
  if (left_text) left_text->_emit(out, axis - base_w * 0.5 - left_text->_width(), y0 + Margin(), reversed, lower_side);
  if (right_text) right_text->_emit(out, axis + base_w * 0.5, y0 + Margin(), reversed, lower_side);
}

sym_def_obj* sym_def_obj_set::_part_by_key(const CString& key) {
  // Keys match in any case, so "add" and "ADD" both give the aux part; unknown keys give null.
  CString upper = key;
  upper.MakeUpper();
  if (upper == "BASE") return base.get();
  if (upper == "ADD") return aux.get();
  if (upper == "LT") return left_text.get();
  if (upper == "RT") return right_text.get();
  if (upper == "TT") return top_text.get();
  return nullptr;
}

// ---- global layout records ---------------------------------------------------------------------

std::unique_ptr<sym_def_layout_globals> InitSymDefLayoutGlobals() {
  auto globals = std::make_unique<sym_def_layout_globals>();
  for (auto& tree : globals->trees) {
    // Type 56 makes a sym_def_layout_v, which the cast to sym_def_layout relies on.
    std::unique_ptr<sym_def_obj> root = CreateDecorationPart(56, nullptr);
    tree.root.reset(static_cast<sym_def_layout*>(root.release()));
    for (int i = 0; i < 3; ++i) {
      auto column = std::make_unique<sym_def_layout_v>();
      // Only the middle column is left aligned; the others keep their default mode.
      if (i == 1) column->mode = sym_def_layout::kLeftAligned;
      tree.root->Append(std::move(column));
    }
  }
  return globals;
}

}  // namespace sym_def
