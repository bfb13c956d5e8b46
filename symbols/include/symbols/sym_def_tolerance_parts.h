// Parts of the other annotation symbols: the cells of a geometric-tolerance frame (ISO 1101: the
// fourteen characteristics, the bracket marks, the diameter and sphere prefixes, the circled
// modifiers E M L R P F) and the pieces of a surface-roughness symbol (ISO 1302: the check mark
// and its two variants, the lay marks). Complete parts; no command builds a symbol of them yet.
#pragma once

#include <cstdint>

#include "symbols/sym_def_obj.h"

namespace sym_def {

// ---- geometric tolerance (category 5), types 300 to 325 ----------------------------------------

// One cell: its name, box and drawing come from the row of its type.
class sym_def_geom_tor : public sym_def_obj {
 public:
  static constexpr int kFirstType = 300;
  static constexpr int kFirstModifier = 320;
  static constexpr int kLastType = 325;

  int _category() override;
  CString _name() override;
  int _type_id() override;
  double _local_right() override;
  void _build() override;

 protected:
  explicit sym_def_geom_tor(int type) : type_(type) {}
  int type_;
};

template <int T>
class sym_def_geom_tor_t final : public sym_def_geom_tor {
  static_assert(T >= sym_def_geom_tor::kFirstType && T < sym_def_geom_tor::kFirstModifier, "cells 300 to 319");

 public:
  sym_def_geom_tor_t() : sym_def_geom_tor(T) {}
};

using sym_def_geom_tor_base_1 = sym_def_geom_tor_t<300>;
using sym_def_geom_tor_base_2 = sym_def_geom_tor_t<301>;
using sym_def_geom_tor_base_3 = sym_def_geom_tor_t<302>;
using sym_def_geom_tor_base_4 = sym_def_geom_tor_t<303>;
using sym_def_geom_tor_base_5 = sym_def_geom_tor_t<304>;
using sym_def_geom_tor_base_6 = sym_def_geom_tor_t<305>;
using sym_def_geom_tor_base_7 = sym_def_geom_tor_t<306>;
using sym_def_geom_tor_base_8 = sym_def_geom_tor_t<307>;
using sym_def_geom_tor_base_9 = sym_def_geom_tor_t<308>;
using sym_def_geom_tor_base_10 = sym_def_geom_tor_t<309>;
using sym_def_geom_tor_base_11 = sym_def_geom_tor_t<310>;
using sym_def_geom_tor_base_12 = sym_def_geom_tor_t<311>;
using sym_def_geom_tor_base_13 = sym_def_geom_tor_t<312>;
using sym_def_geom_tor_base_14 = sym_def_geom_tor_t<313>;
using sym_def_geom_tor_add_1 = sym_def_geom_tor_t<314>;
using sym_def_geom_tor_add_2 = sym_def_geom_tor_t<315>;
using sym_def_geom_tor_add_3 = sym_def_geom_tor_t<316>;
using sym_def_geom_tor_add_4 = sym_def_geom_tor_t<317>;
using sym_def_geom_tor_pre_1 = sym_def_geom_tor_t<318>;
using sym_def_geom_tor_pre_2 = sym_def_geom_tor_t<319>;

// The circled modifier letters: index 1 to 6 draws E, M, L, R, P, F (types 320 to 325).
class sym_def_geom_tor_post_ : public sym_def_geom_tor {
 public:
  explicit sym_def_geom_tor_post_(std::int32_t letter_index);
  CString _name() override;  // "postfix%d" with the index
  int _type_id() override;   // index + 319
  void _build() override;    // a circle and the letter

  std::int32_t index;
};

// ---- surface roughness (category 6), types 301 to 308 ------------------------------------------

class sym_srf_part : public sym_def_obj {
 public:
  static constexpr int kFirstType = 301;
  static constexpr int kLastType = 308;

  int _category() override;
  CString _name() override;
  int _type_id() override;
  void _build() override;

 protected:
  explicit sym_srf_part(int type) : type_(type) {}

 private:
  int type_;
};

template <int T>
class sym_srf_t final : public sym_srf_part {
  static_assert(T >= sym_srf_part::kFirstType && T <= sym_srf_part::kLastType, "roughness types 301 to 308");

 public:
  sym_srf_t() : sym_srf_part(T) {}
};

using sym_srf_note_normal = sym_srf_t<301>;
using sym_srf_note_any = sym_srf_t<302>;
using sym_srf_note_minus = sym_srf_t<303>;
using sym_srf_add_1 = sym_srf_t<304>;
using sym_srf_add_2 = sym_srf_t<305>;
using sym_srf_add_3 = sym_srf_t<306>;
using sym_srf_add_4 = sym_srf_t<307>;
using sym_srf_add_5 = sym_srf_t<308>;

}  // namespace sym_def
