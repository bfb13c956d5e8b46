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
  bool has_cell = false;  // a table cell pick: its row and column, from 1
  int cell_row = 0, cell_column = 0;
  ProMdl path_owner = nullptr;  // the top of the path of a selection made by ProSelectionAlloc
};

struct KitDtlattachObj : host::detail::KitObjBase {  // NOLINT(bugprone-exception-escape): json moves are noexcept
  host::detail::Attach a;
};

struct KitDtlnotetextObj : host::detail::KitObjBase {
  host::detail::Text t;
};

struct KitDtlnotelineObj : host::detail::KitObjBase {
  host::detail::TextLine line;
};

struct KitDtlnotedataObj : host::detail::KitObjBase {  // NOLINT(bugprone-exception-escape): json moves are noexcept
  ProMdl drawing = nullptr;
  host::detail::Note n;
};

struct KitCurveObj : host::detail::KitObjBase {
  KitCurvedata c{};
};

struct KitDtlentitydataObj : host::detail::KitObjBase {  // NOLINT(bugprone-exception-escape): json moves are noexcept
  ProMdl drawing = nullptr;
  host::detail::Entity e;
  bool has_curve = false;
};

struct KitDtlsymdefattachObj : host::detail::KitObjBase {  // NOLINT(bugprone-exception-escape): json moves are noexcept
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

struct KitDtlsyminstdataObj : host::detail::KitObjBase {  // NOLINT(bugprone-exception-escape): json moves are noexcept
  ProMdl drawing = nullptr;
  host::detail::Instance in;
};

namespace host::detail {

// The drawing of a live drawing model; null (with a warning for a dead or foreign handle)
// otherwise.
Drawing* LiveDrawing(ProMdl mdl, const char* call);

// The prompts of a definition: its note texts "\prompt\", without the backslashes, in order.
std::vector<std::wstring> DefinitionPrompts(const Definition& def);

// Copies s with its terminator into a buffer of cap characters; false (and dst emptied) when it
// does not fit.
bool CopyWide(wchar_t* dst, const std::wstring& s, size_t cap);

// A selection object for an item reference (the copy ProDtlattachGet and the picks hand out).
KitSelectionObj* NewSelection(const ItemRef& item, ProView view, bool has_point, const double at[2]);

// A macro's screen pick: the first pick of the next item-selection answer, of any kind, resolved
// against the current drawing and taken from the queue. False with *why when there is none (a
// head of another kind or a pick that names nothing stays in place and is logged as a mismatch).
bool TakeScreenPick(const char* waiting_point, KitSelectionObj* out, std::string* why);

}  // namespace host::detail
