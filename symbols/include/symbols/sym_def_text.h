// sym_def::sym_def_obj_text: one line of text inside a symbol. Its box is the text's extent as
// the host draws it, measured on a temporary note through the builder in use
// (g_current_builder), so a symbol's layout follows the real font.
#pragma once

#include "symbols/sym_def_obj.h"

namespace sym_def {

class sym_def_obj_text : public sym_def_obj {
 public:
  // Where the text stands in its own box.
  enum Kind : std::int32_t {
    kFree = -1,  // staggered-weld texts, tail lines: from the box's left
    kTop = 0,    // centred in the box by the estimated length
    kRight = 1,  // from the box's left
    kLeft = 2,   // ending, by the estimated length, at the box's right
  };

  // The text height of texts that give none; one value with g_draw_params.string_size.
  static double& g_string_size;

  // Measures text at the global text height. A text longer than a text primitive's field is cut
  // to it on a character boundary first, so what is measured is what is drawn.
  sym_def_obj_text(const CString& text, std::int32_t kind);
  ~sym_def_obj_text() override;

  double _left() override;
  double _right() override;
  double _top() override;
  double _bottom() override;
  int _category() override;
  CString _name() override;
  int _type_id() override;
  // As the base, and every text appended carries the part's height, measured extent and stacked
  // flag.
  void _emit(sym_draw_data* collector, double x, double y, std::uint8_t reversed, std::uint8_t lower_side) override;
  double _local_left() override;
  double _local_right() override;
  double _local_top() override;
  double _local_bottom() override;
  void _build() override;

  // The part's own text height (-1.0: the global one); measures again at that height and leaves
  // the global height as it was.
  void _set_size(double size);

  bool stacked = false;    // one line of a stacked tail text
  double m_t_size = -1.0;  // -1.0: g_string_size
  CString text;
  std::int32_t kind = kFree;
  double width = 0.0;  // measured extent, symbol units
  double text_height = 0.0;

 private:
  void Measure();
};

}  // namespace sym_def
