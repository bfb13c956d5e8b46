/*
 * Builds symbol parts from a category number and a type number. Numbered families of class
 * templates go through MakeNumbered, which keeps one compile-time table of maker functions per
 * family and calls the entry at number minus the family's first number. Numbers outside a family
 * give null. CreatePart sends categories 1 to 6 to the specific makers, some of which attach the
 * new part to a parent or set its side before returning it.
 */
#include "symbols/sym_def_factory.h"

#include <array>
#include <utility>

#include "symbols/sym_def_tolerance_parts.h"
#include "symbols/sym_def_weld_parts.h"

namespace sym_def {

namespace {

using PartPtr = std::unique_ptr<sym_def_obj>;

// Default-constructs the family member for N and returns it as the common base pointer, so every
// maker in a table has one signature.
template <template <int> class Class, int N>
PartPtr Make() {
  return std::make_unique<Class<N>>();
}

// One maker per class of a numbered family, indexed from the family's first number.
template <template <int> class Class, int First, std::size_t... I>
constexpr std::array<PartPtr (*)(), sizeof...(I)> Makers(std::index_sequence<I...>) {
  // For First 1 and indexes 0..2 the table holds Make<Class, 1>, Make<Class, 2> and Make<Class,
  // 3>.
  return {&Make<Class, First + static_cast<int>(I)>...};
}

template <template <int> class Class, int First, int Last>
PartPtr MakeNumbered(int number) {
  // Built once per instantiation with Last - First + 1 entries, so Last may not be below First.
  static constexpr auto kMakers = Makers<Class, First>(std::make_index_sequence<Last - First + 1>());
  // The range check keeps the index inside the table: with First 101, number 103 calls kMakers[2].
  if (number < First || number > Last) return nullptr;
  return kMakers[number - First]();
}

}  // namespace

PartPtr CreateBasePart(int type) {
  return MakeNumbered<sym_def_obj_base_t, sym_def_weld_base::kFirstType, sym_def_weld_base::kLastType>(type);
}

PartPtr CreateAuxPart(int number, sym_def_obj* parent) {
  PartPtr part = MakeNumbered<sym_def_obj_add_t, sym_def_weld_add::kFirstNumber, sym_def_weld_add::kLastNumber>(number);
  // The aux part stores the parent pointer without owning it; a null parent is stored as null.
  if (part) static_cast<sym_def_weld_add*>(part.get())->parent = parent;
  return part;
}

PartPtr CreateDecorationPart(int type, sym_def_obj* parent) {
  switch (type) {
    case 51: return std::make_unique<sym_def_obj_xianchang>();
    case 52: return std::make_unique<sym_def_obj_zhouwei>();
    case 54: return std::make_unique<sym_def_obj_z>();
    case 55: {
      auto tail = std::make_unique<sym_def_obj_weibu>();
      // dynamic_cast gives null when parent is null or not a layout, so tail_texts may be null.
      tail->tail_texts = dynamic_cast<sym_def_layout*>(parent);
      return tail;
    }
    case 56: return std::make_unique<sym_def_layout_v>();
    case 57: return std::make_unique<sym_def_layout_h>();
    default:
      // Every other type is tried in the sanmian family; a type outside it gives null.
      return MakeNumbered<sym_def_obj_sanmian_t, sym_def_obj_sanmian::kFirstType, sym_def_obj_sanmian::kLastType>(type);
  }
}

std::unique_ptr<sym_def_obj_text> CreateTextPart(const CString& text, std::int32_t kind) {
  return std::make_unique<sym_def_obj_text>(text, kind);
}

std::unique_ptr<sym_def_obj_set> CreateLayerSide(hf_layer& layer, int base_type, int aux_type, const CString& left_text,
                                                 int side) {
  if (base_type < sym_def_weld_base::kFirstType || base_type > sym_def_weld_base::kLastType) return nullptr;
  return std::make_unique<sym_def_obj_set>(layer, base_type, aux_type, left_text, side);
}

PartPtr CreateGeomTorPart(int type) {
  // Types from kFirstModifier to kLastType share one class built with an offset, so the numbered
  // family covers only the types below kFirstModifier.
  if (type >= sym_def_geom_tor::kFirstModifier && type <= sym_def_geom_tor::kLastType)
    return std::make_unique<sym_def_geom_tor_post_>(type - 319);
  return MakeNumbered<sym_def_geom_tor_t, sym_def_geom_tor::kFirstType, sym_def_geom_tor::kFirstModifier - 1>(type);
}

PartPtr CreateSrfPart(int type) {
  return MakeNumbered<sym_srf_t, sym_srf_part::kFirstType, sym_srf_part::kLastType>(type);
}

PartPtr CreatePart(int category, int type, const CString& text, sym_def_obj* parent, std::uint8_t side) {
  switch (category) {
    case 1: {
      PartPtr part = CreateBasePart(type);
      // Only category 1 takes the caller's side here; the text and parent arguments are used only
      // by the categories that pass them on.
      if (part) part->side = side;
      return part;
    }
    case 2: return CreateAuxPart(type, parent);
    case 3: return CreateTextPart(text, type);
    case 4: return CreateDecorationPart(type, parent);
    case 5: return CreateGeomTorPart(type);
    case 6: return CreateSrfPart(type);
    // Unknown categories give null, as out-of-range types do.
    default: return nullptr;
  }
}

}  // namespace sym_def
