// The parts of a weld symbol: the 22 base symbols drawn on the reference line, the 5 auxiliary
// symbols drawn on top of a base, and the decorations of the whole symbol (site-weld flag,
// all-around circle, staggered-weld Z mark, tail, three-sided marks). Symbol shapes after
// ISO 2553 / GB/T 324; the numbers are those the weld record and the dialog's palettes store.
#pragma once

#include <memory>
#include <type_traits>

#include "symbols/sym_def_obj.h"
#include "symbols/sym_def_text.h"

namespace sym_def {

class sym_def_layout;

// ---- base symbols, types 1 to 22 ---------------------------------------------------------------

// A base symbol: category 1, type n, the name, box and drawing of row n of the base table.
class sym_def_weld_base : public sym_def_obj {
 public:
  static constexpr int kFirstType = 1;
  static constexpr int kLastType = 22;

  int _category() override;
  CString _name() override;
  int _type_id() override;
  double _local_right() override;
  double _local_top() override;
  void _build() override;

 protected:
  explicit sym_def_weld_base(int type) : type_(type) {}

 private:
  int type_;
};

// The plug welds with a letter (types 14 "MR" and 15 "M"): on the lower side the two legs turn
// over within the part's height (the top line stays), and the letter is drawn inside the box at
// 0.7 of the text height, right-aligned (14) or centred (15).
class sym_def_plug_base : public sym_def_weld_base {
 public:
  void _add_line(double x1, double y1, double x2, double y2) override;
  void _emit(sym_draw_data* collector, double x, double y, std::uint8_t reversed, std::uint8_t lower_side) override;
  // Moves the letter with the lines.
  void _translate(double dx, double dy) override;

  sym_def_obj_text inner_text;

 protected:
  explicit sym_def_plug_base(int type);
};

template <int N>
class sym_def_obj_base_t final : public std::conditional_t<N == 14 || N == 15, sym_def_plug_base, sym_def_weld_base> {
  static_assert(N >= sym_def_weld_base::kFirstType && N <= sym_def_weld_base::kLastType, "base types 1 to 22");

 public:
  sym_def_obj_base_t() : std::conditional_t < N == 14 || N == 15, sym_def_plug_base, sym_def_weld_base > (N) {}
};

using sym_def_obj_base_1 = sym_def_obj_base_t<1>;
using sym_def_obj_base_2 = sym_def_obj_base_t<2>;
using sym_def_obj_base_3 = sym_def_obj_base_t<3>;
using sym_def_obj_base_4 = sym_def_obj_base_t<4>;
using sym_def_obj_base_5 = sym_def_obj_base_t<5>;
using sym_def_obj_base_6 = sym_def_obj_base_t<6>;
using sym_def_obj_base_7 = sym_def_obj_base_t<7>;
using sym_def_obj_base_8 = sym_def_obj_base_t<8>;
using sym_def_obj_base_9 = sym_def_obj_base_t<9>;
using sym_def_obj_base_10 = sym_def_obj_base_t<10>;
using sym_def_obj_base_11 = sym_def_obj_base_t<11>;
using sym_def_obj_base_12 = sym_def_obj_base_t<12>;
using sym_def_obj_base_13 = sym_def_obj_base_t<13>;
using sym_def_obj_base_14 = sym_def_obj_base_t<14>;
using sym_def_obj_base_15 = sym_def_obj_base_t<15>;
using sym_def_obj_base_16 = sym_def_obj_base_t<16>;
using sym_def_obj_base_17 = sym_def_obj_base_t<17>;
using sym_def_obj_base_18 = sym_def_obj_base_t<18>;
using sym_def_obj_base_19 = sym_def_obj_base_t<19>;
using sym_def_obj_base_20 = sym_def_obj_base_t<20>;
using sym_def_obj_base_21 = sym_def_obj_base_t<21>;
using sym_def_obj_base_22 = sym_def_obj_base_t<22>;

// ---- auxiliary symbols, numbers 1 to 5 (types 151 to 155) -------------------------------------

// Drawn on top of its base part; over a fillet weld (base type 8) along the fillet's slope.
class sym_def_weld_add : public sym_def_obj {
 public:
  static constexpr int kFirstNumber = 1;
  static constexpr int kLastNumber = 5;

  int _category() override;
  CString _name() override;
  int _type_id() override;
  double _local_right() override;
  double _local_top() override;
  double _local_bottom() override;
  void _build() override;

  sym_def_obj* parent = nullptr;  // the base part below; not owned

 protected:
  sym_def_weld_add(int number, sym_def_obj* parent_part) : parent(parent_part), number_(number) {}

 private:
  bool OnFillet();
  int number_;
};

template <int N>
class sym_def_obj_add_t final : public sym_def_weld_add {
  static_assert(N >= sym_def_weld_add::kFirstNumber && N <= sym_def_weld_add::kLastNumber, "auxiliary 1 to 5");

 public:
  explicit sym_def_obj_add_t(sym_def_obj* parent_part = nullptr) : sym_def_weld_add(N, parent_part) {}
};

using sym_def_obj_add_1 = sym_def_obj_add_t<1>;
using sym_def_obj_add_2 = sym_def_obj_add_t<2>;
using sym_def_obj_add_3 = sym_def_obj_add_t<3>;
using sym_def_obj_add_4 = sym_def_obj_add_t<4>;
using sym_def_obj_add_5 = sym_def_obj_add_t<5>;

// ---- decorations (category 4) -----------------------------------------------------------------

// Site-weld flag (51): a pole and a solid pennant. With the dashed line above the solid line
// (dash position 0) the flag stands on the dashed line and its pole reaches down by the gap.
class sym_def_obj_xianchang : public sym_def_obj {
 public:
  int _category() override;
  CString _name() override;
  int _type_id() override;
  double _local_right() override;
  double _local_top() override;
  double _local_bottom() override;
  void _build() override;

  std::int32_t dash_position = 0;  // the weld record's xuxian
};

// All-around circle (52); with a site flag on it, also the part of the pole inside the circle.
class sym_def_obj_zhouwei : public sym_def_obj {
 public:
  int _category() override;
  CString _name() override;
  int _type_id() override;
  void _build() override;

  bool with_flag = false;
};

// Staggered-weld Z mark (54).
class sym_def_obj_z : public sym_def_obj {
 public:
  int _category() override;
  CString _name() override;
  int _type_id() override;
  double _local_top() override;
  void _build() override;
};

// Tail (55): a fork whose point touches the end of the reference line; the closed tail (kind 2)
// also boxes the tail's text lines.
class sym_def_obj_weibu : public sym_def_obj {
 public:
  int _category() override;
  CString _name() override;
  int _type_id() override;
  double _local_top() override;
  void _build() override;

  std::int32_t tail_kind = 0;            // the weld record's weibu: 0 none, 1 tail, 2 closed tail
  sym_def_layout* tail_texts = nullptr;  // the column of tail lines; not owned
};

// Three-sided marks (100 to 104): an open square of side 1, open on the side of its name; 100
// draws nothing.
class sym_def_obj_sanmian : public sym_def_obj {
 public:
  static constexpr int kFirstType = 100;
  static constexpr int kLastType = 104;

  int _category() override;
  CString _name() override;
  int _type_id() override;
  void _build() override;

 protected:
  explicit sym_def_obj_sanmian(int type) : type_(type) {}

 private:
  int type_;
};

template <int T>
class sym_def_obj_sanmian_t final : public sym_def_obj_sanmian {
  static_assert(T >= sym_def_obj_sanmian::kFirstType && T <= sym_def_obj_sanmian::kLastType, "types 100 to 104");

 public:
  sym_def_obj_sanmian_t() : sym_def_obj_sanmian(T) {}
};

using sym_def_obj_sanmian_null = sym_def_obj_sanmian_t<100>;
using sym_def_obj_sanmian_right = sym_def_obj_sanmian_t<101>;
using sym_def_obj_sanmian_up = sym_def_obj_sanmian_t<102>;
using sym_def_obj_sanmian_left = sym_def_obj_sanmian_t<103>;
using sym_def_obj_sanmian_down = sym_def_obj_sanmian_t<104>;

}  // namespace sym_def
