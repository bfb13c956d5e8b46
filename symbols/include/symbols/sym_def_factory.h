// Symbol parts made by number: a category and a type number within it. Every factory returns a
// new part owned by the caller, or null for a number outside its table.
#pragma once

#include <cstdint>
#include <memory>

#include "symbols/sym_def_layout.h"
#include "symbols/sym_def_obj.h"
#include "symbols/sym_def_text.h"
#include "symbols/weld_record.h"

namespace sym_def {

// The general factory. category 1 base symbol (its side := side), 2 auxiliary symbol on parent,
// 3 text part of kind type from text, 4 decoration (parent: the tail's text column), 5 geometric
// tolerance, 6 surface roughness.
std::unique_ptr<sym_def_obj> CreatePart(int category, int type, const CString& text, sym_def_obj* parent,
                                        std::uint8_t side);

// 1..22: sym_def_obj_base_n.
std::unique_ptr<sym_def_obj> CreateBasePart(int type);
// 1..5: sym_def_obj_add_n over parent (type id 150 + n).
std::unique_ptr<sym_def_obj> CreateAuxPart(int number, sym_def_obj* parent);
// 51 site flag, 52 all-around circle, 54 Z mark, 55 tail (its text column := parent, when parent is
// a layout), 56 and 57 empty vertical and horizontal layouts, 100..104 three-sided marks.
std::unique_ptr<sym_def_obj> CreateDecorationPart(int type, sym_def_obj* parent);
std::unique_ptr<sym_def_obj_text> CreateTextPart(const CString& text, std::int32_t kind);
// Null when base_type makes no base part (outside 1..22): a side without a base has no axis to
// stand on, so it is left out.
std::unique_ptr<sym_def_obj_set> CreateLayerSide(hf_layer& layer, int base_type, int aux_type, const CString& left_text,
                                                 int side);
// 300..313 characteristics, 314..317 auxiliary marks, 318 and 319 prefixes, 320..325 modifiers.
std::unique_ptr<sym_def_obj> CreateGeomTorPart(int type);
// 301..303 check marks, 304..308 lay marks.
std::unique_ptr<sym_def_obj> CreateSrfPart(int type);

}  // namespace sym_def
