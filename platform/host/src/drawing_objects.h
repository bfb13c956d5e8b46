// The data objects behind the opaque handles of the drawing calls, and the look-ups every
// drawing call makes.
#pragma once

#include <string>
#include <vector>

#include "drawing_model.h"
#include "state.h"

struct KitSelectionObj : host::detail::KitObjBase {
  host::detail::ItemRef item;
  ProView view = nullptr;
  bool has_point = false;
  double at[2] = {0, 0};  // drawing point
};

struct KitDtlattachObj : host::detail::KitObjBase {
  host::detail::Attach a;
};

struct KitDtlnotetextObj : host::detail::KitObjBase {
  host::detail::Text t;
};

struct KitDtlnotelineObj : host::detail::KitObjBase {
  host::detail::TextLine line;
};

struct KitDtlnotedataObj : host::detail::KitObjBase {
  ProMdl drawing = nullptr;
  host::detail::Note n;
};

struct KitCurveObj : host::detail::KitObjBase {
  KitCurvedata c{};
};

struct KitDtlentitydataObj : host::detail::KitObjBase {
  ProMdl drawing = nullptr;
  host::detail::Entity e;
  bool has_curve = false;
};

struct KitDtlsymdefattachObj : host::detail::KitObjBase {
  host::detail::SymdefOption o;
};

struct KitDtlsymdefdataObj : host::detail::KitObjBase {
  ProMdl drawing = nullptr;
  std::wstring name;
  int height_type = 0;
  std::vector<host::detail::SymdefOption> options;
};

struct KitDtlvartextObj : host::detail::KitObjBase {
  std::wstring prompt, value;
};

struct KitDtlsyminstdataObj : host::detail::KitObjBase {
  ProMdl drawing = nullptr;
  host::detail::Instance in;
};

namespace host::detail {

// The drawing of a live drawing model; null (with a warning for a dead or foreign handle)
// otherwise.
Drawing* LiveDrawing(ProMdl mdl, const char* call);

// The prompts of a definition: its note texts "\prompt\", without the backslashes, in order.
std::vector<std::wstring> DefinitionPrompts(const Definition& def);

// A selection object for an item reference (the copy ProDtlattachGet and the picks hand out).
KitSelectionObj* NewSelection(const ItemRef& item, ProView view, bool has_point, const double at[2]);

}  // namespace host::detail
