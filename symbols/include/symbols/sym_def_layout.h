// Containers that arrange parts: the vertical layout (children stacked upwards on a common axis,
// or left- or right-aligned), the horizontal layout (children left to right on a common middle),
// and the layer side, the parts of one side of one weld layer (base, auxiliary symbol, left,
// right and top texts). All are parts themselves, measured and emitted like any other.
#pragma once

#include <memory>
#include <vector>

#include "symbols/sym_def_obj.h"
#include "symbols/sym_def_text.h"
#include "symbols/weld_record.h"

namespace sym_def {

class sym_def_layout : public sym_def_obj {
 public:
  // Placement of children across the stacking direction (vertical layouts).
  enum Mode : std::int32_t { kCentred = 0, kLeftAligned = 1, kRightAligned = 2 };

  ~sym_def_layout() override;

  // Without children every measure is 0.0; otherwise the base formulas on the local box.
  double _left() override;
  double _right() override;
  double _top() override;
  double _bottom() override;
  double _width() override = 0;
  double _height() override = 0;
  double _half_width() override = 0;
  double _half_height() override = 0;
  int _category() override;
  CString _name() override;
  bool _is_present() override;  // has at least one child
  // Draws nothing itself; emits the children with mode.
  void _emit(sym_draw_data* collector, double x, double y, std::uint8_t reversed, std::uint8_t lower_side) override;
  void _set_value(double v) override;  // also every child's
  double _local_left() override;
  double _local_right() override;
  double _local_top() override;
  double _local_bottom() override;
  virtual void _emit_children(sym_draw_data* collector, double x, double y, std::uint8_t reversed,
                              std::uint8_t lower_side, std::int32_t mode) = 0;
  // Moves child i of every linked layout, already emitted, to the emission height of child i of
  // this layout.
  virtual void _align_linked();

  void Append(std::unique_ptr<sym_def_obj> child) {
    if (child) children.push_back(std::move(child));
  }

  std::vector<std::unique_ptr<sym_def_obj>> children;  // owned, emitted in order
  std::int32_t mode = kCentred;
  std::vector<sym_def_layout*> linked;  // not owned
  bool align_vertical = true;
};

class sym_def_layout_v : public sym_def_layout {
 public:
  // Widest left half plus widest right half of children centred on one axis.
  double _width() override;
  double _height() override;       // sum of the children's heights
  double _half_width() override;   // largest child half width: the common axis
  double _half_height() override;  // 0.0
  int _type_id() override;
  // Stacks upwards: mode 0 on the common axis, 1 left-aligned, 2 right-aligned (as far right of
  // the axis as the child's left half is short of the widest); any other mode emits nothing.
  void _emit_children(sym_draw_data* collector, double x, double y, std::uint8_t reversed, std::uint8_t lower_side,
                      std::int32_t mode) override;
};

class sym_def_layout_h : public sym_def_layout {
 public:
  double _width() override;   // sum of the children's widths
  double _height() override;  // largest child height
  double _half_width() override;
  double _half_height() override;
  int _type_id() override;
  // Left to right on a common middle, in mode 0 only.
  void _emit_children(sym_draw_data* collector, double x, double y, std::uint8_t reversed, std::uint8_t lower_side,
                      std::int32_t mode) override;
};

// One side of one weld layer: the base symbol on an axis, the auxiliary symbol on top of it, the
// top text above both, the left text ending where the base begins and the right text beginning
// where it ends.
class sym_def_obj_set : public sym_def_obj {
 public:
  // The top and right texts join the three numbered pieces of the side's fields (the upper side's
  // when side is 1, the lower side's when 0). A base type outside 1..22 makes no base part: such
  // a side is never built (see the layer-side factory); an auxiliary type outside 1..5 makes
  // none.
  sym_def_obj_set(hf_layer& layer, int base_type, int aux_type, const CString& left_text, int side);
  ~sym_def_obj_set() override;

  double _left() override;         // 0.0
  double _right() override;        // left half + right half
  double _top() override;          // base + auxiliary + top text heights
  double _bottom() override;       // 0.0
  double _half_width() override;   // left half: from the left edge to the base's axis
  double _half_height() override;  // half the base's height
  int _category() override;
  CString _name() override;
  int _type_id() override;
  bool _is_present() override;  // always
  void _emit(sym_draw_data* collector, double x, double y, std::uint8_t reversed, std::uint8_t lower_side) override;
  // "BASE", "ADD", "LT", "RT", "TT" in any case; null for any other key. The side keeps the part.
  sym_def_obj* _part_by_key(const CString& key);

  std::unique_ptr<sym_def_obj> base;  // never null for a built side
  std::unique_ptr<sym_def_obj> aux;
  std::unique_ptr<sym_def_obj_text> left_text;  // each null when its text is empty
  std::unique_ptr<sym_def_obj_text> right_text;
  std::unique_ptr<sym_def_obj_text> top_text;

 private:
  double LeftHalf();
  double RightHalf();
};

// The three pieces of a side's top or right text as one text; each field is read within its
// bytes, and the whole is cut to a text primitive's field on a character boundary.
CString JoinFieldTexts(char* const (&pieces)[4]);

// Layout records built when the add-in loads and released when it unloads; nothing reads them.
struct sym_def_layout_globals {
  struct four_columns {
    sym_def_layout_v columns[4];  // not linked to each other
    double scale = 1.0;
    std::vector<double> values;
  };
  struct column_tree {
    std::int32_t kind = 2;
    double size = 5.0;
    std::vector<double> values;
    std::unique_ptr<sym_def_layout> root;  // three vertical layouts, the second left-aligned
  };
  four_columns columns;
  column_tree trees[2];
};

// Builds the records: the holder of the add-in's global objects owns the result.
std::unique_ptr<sym_def_layout_globals> InitSymDefLayoutGlobals();

}  // namespace sym_def
