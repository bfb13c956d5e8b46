// Item selections: the scripted user's picks, ProSelect and the selection reads, and the
// temporary circles of the graphics window.
#include <algorithm>
#include <sstream>

#include "drawing_objects.h"
#include "host/drawing_session.h"
#include "win/user.h"

using namespace host::detail;

namespace {

// One answer of the scripted user to ProSelect.
struct SelectAnswer {
  // Each pick in order; an empty list is a cancelled selection, which TakeScreenPick reports as
  // cancelled and ProSelect takes off the queue and answers with a user abort.
  std::vector<host::Pick> picks;
};

// A pick kind name maps to an item type, and several names can share one type: "entity" and
// "draft_ent" both give a draft entity, and only the "draft_ent" filter accepts either.
struct PickKind {
  const char* name;  // as a pick names it
  int type;
  const char* filters;  // the filter names that accept it, comma-separated
};
// FindPickKind searches this table in order and KindProblem lists its names in this order;
// "dwg_table" and "table_cell" share the table type, and Resolve tells them apart by name.
const PickKind kPickKinds[] = {
    {"edge", KIT_TYPE_EDGE, "edge,sldedge,qltedge,silhedge"},
    {"surface", KIT_TYPE_SURFACE, "surface,sldface,qltface"},
    {"draft_ent", KIT_TYPE_DRAFT_ENTITY, "draft_ent"},
    {"entity", KIT_TYPE_DRAFT_ENTITY, "draft_ent"},
    {"dtl_symbol", KIT_TYPE_SYMBOL_INSTANCE, "dtl_symbol"},
    {"symbol", KIT_TYPE_SYMBOL_INSTANCE, "dtl_symbol"},
    {"any_note", KIT_TYPE_NOTE, "any_note"},
    {"note", KIT_TYPE_NOTE, "any_note"},
    {"dwg_table", KIT_TYPE_TABLE, "dwg_table"},
    {"table_cell", KIT_TYPE_TABLE, "table_cell"},
    {"dwg_view", KIT_TYPE_VIEW, "dwg_view"},
};

// Splits on commas and drops empty parts, so " edge , ,surface" gives {"edge", "surface"}.
std::vector<std::string> Split(const std::string& s) {
  std::vector<std::string> out;
  std::stringstream in(s);
  std::string part;
  while (std::getline(in, part, ',')) {
    // For an all-blank part find_first_not_of gives npos, so the whole part is erased; the next
    // find_last_not_of then gives npos, npos + 1 wraps to 0, and nothing more is erased.
    part.erase(0, part.find_first_not_of(" \t"));
    part.erase(part.find_last_not_of(" \t") + 1);
    if (!part.empty()) out.push_back(part);
  }
  return out;
}

// True when any filter name the kind accepts is among the caller's filter names: a filter of
// "sldface" accepts a "surface" pick but refuses an "edge" pick.
bool Accepts(const std::vector<std::string>& filter, const PickKind& kind) {
  for (const auto& f : Split(kind.filters))
    if (std::find(filter.begin(), filter.end(), f) != filter.end()) return true;
  return false;
}

// Only a model view that has a model file names a model; any other view gives null.
ProMdl ViewModel(KitViewObj* v) {
  if (!v || v->kind != KitViewObj::kModel || v->model_file.empty()) return nullptr;
  return ResolveModelFile(v->model_file, v->drawing);
}

// When the sheet exists, "background" and "overlay" mean that sheet's own views and are checked
// first. Other names are searched over every sheet, and the first match wins.
KitViewObj* ViewNamed(Drawing* d, const std::string& name, int sheet) {
  Sheet* s = d->FindSheet(sheet);
  if (s && name == "background") return s->background;
  if (s && name == "overlay") return s->overlay;
  for (auto& sh : d->sheets)
    for (ProView v : sh.views)
      if (v->name == name) return v;
  return nullptr;
}

// Resolves one pick against the current drawing; false with *why when it names nothing.
bool Resolve(const host::Pick& p, const PickKind& kind, ProMdl drawing, Drawing* d, KitSelectionObj* out,
             std::string* why) {
  // The type, id and point flag are set before any check, so *out is partly written even when the
  // pick names nothing.
  out->item.type = kind.type;
  out->item.id = p.id;
  out->has_point = true;
  // ref is the sheet point the pick stands for when the pick gives no point of its own.
  double ref[2] = {0, 0};
  KitViewObj* view = nullptr;
  // A view named in the pick must exist; without one, each kind below picks its own view.
  if (!p.view.empty()) {
    view = ViewNamed(d, p.view, d->current_sheet);
    if (!view) {
      *why = "no view named \"" + p.view + "\"";
      return false;
    }
  }
  switch (kind.type) {
    case KIT_TYPE_EDGE:
    case KIT_TYPE_SURFACE: {
      const char* what = kind.type == KIT_TYPE_EDGE ? "edge" : "surface";
      ProMdl part = ResolveModelFile(p.model, drawing);
      // For an edge the point is the curve's midpoint, at parameter 0.5; for a surface it is the
      // point SurfacePlane writes into local.
      double local[3] = {0, 0, 0}, u[3], v[3];
      KitCurvedata c{};
      bool found =
          part && (kind.type == KIT_TYPE_EDGE ? EdgeCurve(part, p.id, &c) : SurfacePlane(part, p.id, local, u, v));
      if (!found) {
        *why = std::string("no ") + what + " " + std::to_string(p.id) + " in \"" + p.model + "\"";
        return false;
      }
      if (kind.type == KIT_TYPE_EDGE) CurvePoint(c, 0.5, local);
      // Without a named view, two passes look for a view whose model is the part itself, first on
      // the current sheet and then on the others. Only a pick with an empty path can match, so a
      // part inside an assembly needs its view named.
      if (!view) {
        // The first view showing the part itself, the current sheet's first.
        for (int pass = 0; pass < 2 && !view; ++pass)
          for (auto& s : d->sheets)
            if ((pass == 0) == (s.number == d->current_sheet))
              for (ProView v : s.views)
                if (!view && p.path.empty() && ViewModel(v) == part) view = v;
        if (!view) {
          *why = std::string("a pick of an ") + what + " needs a view";
          return false;
        }
      }
      // Walked from the view's model, the path has to end at the picked part.
      ProMdl top = ViewModel(view);
      if (!top || PathModel(top, p.path) != part) {
        *why = "the path does not lead from the view's model to \"" + p.model + "\"";
        return false;
      }
      out->item.owner = part;
      out->item.owner_file = ModelFileName(part);
      out->item.path = p.path;
      double m[3];
      // The path transform and the view transform are combined and applied once; only x and y of
      // the result are kept as the sheet point.
      KitMatrix path, vt, all;
      PathTransform(top, p.path, true, path);
      ViewTransform(view, true, vt);
      Multiply(path, vt, all);
      ApplyPoint(all, local, m);
      ref[0] = m[0];
      ref[1] = m[1];
      break;
    }
    // A draft entity points at its curve's midpoint. It sits in its own view while that view is
    // live, and otherwise on its sheet's background.
    case KIT_TYPE_DRAFT_ENTITY: {
      auto it = d->entities.find(p.id);
      if (it == d->entities.end()) {
        *why = "no draft entity " + std::to_string(p.id);
        return false;
      }
      double mid[3];
      CurvePoint(it->second.curve, 0.5, mid);
      ref[0] = mid[0];
      ref[1] = mid[1];
      if (!view) view = LiveView(it->second.view);
      if (!view) view = d->FindSheet(it->second.sheet)->background;
      out->item.owner = drawing;
      break;
    }
    // Notes and symbol instances take their point from their attachment. Their view is the
    // attachment's view while it is live, and otherwise their sheet's overlay.
    case KIT_TYPE_SYMBOL_INSTANCE:
    case KIT_TYPE_NOTE: {
      const Attach* a = nullptr;
      int sheet = 0;
      if (kind.type == KIT_TYPE_NOTE) {
        auto it = d->notes.find(p.id);
        if (it != d->notes.end()) a = &it->second.attach, sheet = it->second.sheet;
      } else {
        auto it = d->instances.find(p.id);
        if (it != d->instances.end()) a = &it->second.attach, sheet = it->second.sheet;
      }
      if (!a) {
        *why = std::string("no ") + (kind.type == KIT_TYPE_NOTE ? "note " : "symbol instance ") + std::to_string(p.id);
        return false;
      }
      AttachPoint(*a, ref);
      if (!view) view = LiveView(a->view);
      if (!view) view = d->FindSheet(sheet)->overlay;
      out->item.owner = drawing;
      break;
    }
    // A table points at its origin, or for table_cell at a cell centre, with rows and columns
    // counted from 1. It always gets its sheet's background, even when the pick named a view.
    case KIT_TYPE_TABLE: {
      auto it = d->tables.find(p.id);
      if (it == d->tables.end()) {
        *why = "no table " + std::to_string(p.id);
        return false;
      }
      const Table& t = it->second;
      ref[0] = t.at[0];
      ref[1] = t.at[1];
      if (std::string(kind.name) == "table_cell") {
        if (p.row < 1 || p.row > TableRows(t) || p.column < 1 || p.column > TableColumns(t)) {
          *why = "no cell (" + std::to_string(p.row) + ", " + std::to_string(p.column) + ") in table " +
                 std::to_string(p.id);
          return false;
        }
        out->has_cell = true;
        out->cell_row = p.row;
        out->cell_column = p.column;
        CellCentre(*d, t, p.row, p.column, ref);
      }
      view = d->FindSheet(t.sheet)->background;
      out->item.owner = drawing;
      break;
    }
    // A view pick takes that view, overriding any named view, and points at the middle of its
    // outline: outline (10, 20, 50, 80) gives (30, 50). When several views share the id, the last
    // one wins.
    case KIT_TYPE_VIEW: {
      KitViewObj* found = nullptr;
      for (auto& sh : d->sheets)
        for (ProView v : sh.views)
          if (v->id == p.id) found = v;
      if (!found) {
        *why = "no view " + std::to_string(p.id);
        return false;
      }
      view = found;
      ref[0] = (found->outline[0] + found->outline[2]) / 2;
      ref[1] = (found->outline[1] + found->outline[3]) / 2;
      out->item.owner = drawing;
      break;
    }
  }
  out->view = view;
  // An explicit point in the pick overrides the reference point, but the view stays the one chosen
  // above.
  out->at[0] = p.has_at ? p.at[0] : ref[0];
  out->at[1] = p.has_at ? p.at[1] : ref[1];
  return true;
}

const PickKind* FindPickKind(const std::string& name) {
  for (const auto& k : kPickKinds)
    if (name == k.name) return &k;
  return nullptr;
}

// "no pick kind ..." naming the kinds there are; "" for a kind there is.
std::string KindProblem(const std::string& name) {
  if (FindPickKind(name)) return {};
  std::string kinds;
  for (const auto& k : kPickKinds) kinds += (kinds.empty() ? "" : ", ") + std::string(k.name);
  return "no pick kind \"" + name + "\" (the kinds: " + kinds + ")";
}

// A mismatch about the head of the queue, starting with the line that queued it.
void HeadMismatch(const std::string& text) {
  // With an empty queue the mismatch carries only the text, with no line in front.
  const win::user::Entry* head = win::user::Head();
  win::user::Mismatch((head ? win::user::WhereOf(*head) : std::string()) + text);
}

// "... the next answer is msgbox 1, not an item selection".
void NotASelection(const std::string& waiting_point) {
  HeadMismatch(waiting_point + ": the next answer is " + win::user::Describe(*win::user::Head()) +
               ", not an item selection");
}

// Null when the queue is empty, the head is not a pick, or its data holds no SelectAnswer.
const SelectAnswer* HeadAnswer() {
  const win::user::Entry* head = win::user::Head();
  if (!head || head->kind != win::user::Kind::Pick) return nullptr;
  return std::any_cast<SelectAnswer>(&head->data);
}

}  // namespace

namespace host::detail {

// Uses only the first pick of the head answer. A failed pick records a mismatch and leaves the
// answer at the head of the queue. Only a success or a cancelled (empty) answer is taken.
bool TakeScreenPick(const char* waiting_point, KitSelectionObj* out, std::string* why) {
  const win::user::Entry* head = win::user::Head();
  const SelectAnswer* answer = HeadAnswer();
  if (!answer) {
    // An empty queue gives only "no pick"; a head of another kind also records a mismatch.
    if (head) NotASelection(waiting_point);
    *why = "no pick";
    return false;
  }
  ProMdl drawing = nullptr;
  ProMdlCurrentGet(&drawing);
  Model* m = LiveModel(drawing);
  Drawing* d = m ? m->drawing.get() : nullptr;
  if (answer->picks.empty()) {
    win::user::Take(win::user::Kind::Pick, waiting_point);
    *why = "the pick was cancelled";
    return false;
  }
  const host::Pick& p = answer->picks.front();
  const PickKind* kind = FindPickKind(p.kind);
  // Failure is told by *why being non-empty after these branches, so *why has to arrive empty.
  if (!kind)
    *why = KindProblem(p.kind);
  else if (!d)
    *why = "no drawing is current";
  else
    Resolve(p, *kind, drawing, d, out, why);
  if (!why->empty()) {
    HeadMismatch(std::string(waiting_point) + ": " + *why);
    return false;
  }
  win::user::Take(win::user::Kind::Pick, waiting_point);
  return true;
}

}  // namespace host::detail

namespace host {

// Queues one answer for the next ProSelect or screen pick. It is described as "item selection
// (edge 12, note 3)", or as "cancelled item selection" when there are no picks.
void QueueSelect(const std::vector<Pick>& picks, std::string where) {
  win::user::Entry e = win::user::Pick(SelectAnswer{picks});
  e.text = "item selection (";
  for (size_t i = 0; i < picks.size(); ++i)
    e.text += (i ? ", " : "") + picks[i].kind + " " + std::to_string(picks[i].id);
  e.text = picks.empty() ? "cancelled item selection" : e.text + ")";
  e.where = std::move(where);
  win::user::Queue(std::move(e));
}

std::string PickKindProblem(const std::string& kind) { return KindProblem(kind); }

// Counts every queued pick entry holding a SelectAnswer, wherever it stands in the queue.
int PendingSelectAnswers() {
  int n = 0;
  for (const auto& e : win::user::Pending())
    if (e.kind == win::user::Kind::Pick && std::any_cast<SelectAnswer>(&e.data)) ++n;
  return n;
}

// Each circle is centre x, centre y and radius, in the order drawn.
std::vector<std::vector<double>> TemporaryCircles() { return S().circles; }

}  // namespace host

extern "C" {

ProError ProSelect(const char* filter, int max_count, void*, void*, void*, void*, ProSelection** selections,
                   int* count) {
  // A max_count of -1 means no limit; 0 and values below -1 are refused before anything is logged.
  if (!filter || !selections || !count || max_count == 0 || max_count < -1) return KIT_E_BAD_INPUTS;
  *selections = nullptr;
  *count = 0;
  Call("ProSelect " + std::string(filter) + " " + std::to_string(max_count));
  std::vector<std::string> names = Split(filter);
  const win::user::Entry* head = win::user::Head();
  // An empty queue aborts without a mismatch; a head of another kind aborts and records one.
  if (!head) return KIT_E_USER_ABORT;
  const SelectAnswer* answer = HeadAnswer();
  if (!answer) {
    NotASelection("ProSelect");
    return KIT_E_USER_ABORT;
  }
  ProMdl drawing = nullptr;
  ProMdlCurrentGet(&drawing);
  Model* m = LiveModel(drawing);
  Drawing* d = m ? m->drawing.get() : nullptr;
  std::vector<KitSelectionObj> resolved;
  // Every pick must pass. One unknown kind, a refusal by the filter or a pick that names nothing
  // records a mismatch and aborts, with the answer left queued and no selections made.
  for (const auto& p : answer->picks) {
    const PickKind* kind = FindPickKind(p.kind);
    std::string why;
    KitSelectionObj s;
    if (!kind)
      why = KindProblem(p.kind);
    else if (!Accepts(names, *kind))
      why = "the filter \"" + std::string(filter) + "\" refuses a pick of \"" + p.kind + "\"";
    else if (!d)
      why = "no drawing is current";
    else
      Resolve(p, *kind, drawing, d, &s, &why);
    if (!why.empty()) {
      HeadMismatch("ProSelect: " + why);
      return KIT_E_USER_ABORT;
    }
    resolved.push_back(s);
  }
  // The answer is taken only once all its picks resolve; an empty answer is taken and then aborts
  // as a cancel.
  win::user::Take(win::user::Kind::Pick, "ProSelect");
  if (resolved.empty()) return KIT_E_USER_ABORT;
  // Picks beyond max_count are dropped from the end after the answer is taken: with max_count 2
  // and three picks, the third is lost.
  if (max_count != -1 && static_cast<int>(resolved.size()) > max_count) resolved.resize(max_count);
  // The array stays the host's until the next selection.
  if (S().select_array && ArrayInfo(S().select_array, nullptr, nullptr)) ProArrayFree(&S().select_array);
  std::vector<ProSelection> handles;
  for (const auto& s : resolved) {
    // NewSelection is given only the item, view, point flag and point, so the cell fields are
    // copied over afterwards.
    KitSelectionObj* h = NewSelection(s.item, s.view, s.has_point, s.at);
    h->has_cell = s.has_cell;
    h->cell_row = s.cell_row;
    h->cell_column = s.cell_column;
    handles.push_back(h);
  }
  // The session frees this host-owned array at the next ProSelect or when it is destroyed; callers
  // read it through *selections.
  S().select_array = NewArray(sizeof(ProSelection), handles.data(), static_cast<int>(handles.size()));
  *selections = static_cast<ProSelection*>(S().select_array);
  *count = static_cast<int>(handles.size());
  return PRO_TK_NO_ERROR;
}

ProError ProSelectionModelitemGet(ProSelection selection, ProModelitem* item) {
  auto* s = LiveObject<KitSelectionObj>(selection, __func__);
  if (!s || !item) return KIT_E_BAD_INPUTS;
  *item = ProModelitem{s->item.type, s->item.id, s->item.owner};
  return PRO_TK_NO_ERROR;
}

ProError ProSelectionViewGet(ProSelection selection, ProView* view) {
  auto* s = LiveObject<KitSelectionObj>(selection, __func__);
  if (!s || !view) return KIT_E_BAD_INPUTS;
  *view = nullptr;
  // When the selection's view has since been removed, the result is not found and *view stays
  // null.
  if (!LiveView(s->view)) return KIT_E_NOT_FOUND;
  *view = s->view;
  return PRO_TK_NO_ERROR;
}

// The inverse view transform takes the sheet point into the view's model. For edges and surfaces
// the inverse path transform then takes it into the part, and when PathTransform fails the
// view-model point is returned.
ProError ProSelectionPoint3dGet(ProSelection selection, KitPoint3d point) {
  auto* s = LiveObject<KitSelectionObj>(selection, __func__);
  if (!s || !point) return KIT_E_BAD_INPUTS;
  if (!s->has_point) return KIT_E_NOT_FOUND;
  KitViewObj* v = LiveView(s->view);
  // The sheet point is given depth 0 before it is transformed back.
  double p[3] = {s->at[0], s->at[1], 0};
  KitMatrix inverse;
  ViewTransform(v, false, inverse);
  ApplyPoint(inverse, p, p);
  if (s->item.type == KIT_TYPE_EDGE || s->item.type == KIT_TYPE_SURFACE) {
    KitMatrix path;
    if (PathTransform(ViewModel(v), s->item.path, false, path)) ApplyPoint(path, p, p);
  }
  std::copy_n(p, 3, point);
  return PRO_TK_NO_ERROR;
}

ProError ProSelectionAsmcomppathGet(ProSelection selection, ProAsmcomppath* path) {
  auto* s = LiveObject<KitSelectionObj>(selection, __func__);
  if (!s || !path) return KIT_E_BAD_INPUTS;
  *path = ProAsmcomppath{};
  KitViewObj* v = LiveView(s->view);
  // The owner is the item's owner for an empty path, else path_owner when it is set, else the
  // model of the selection's view.
  path->owner = s->item.path.empty() ? s->item.owner : s->path_owner ? s->path_owner : ViewModel(v);
  // At most 32 ids are copied into comp_id_table, so a longer path keeps only its first 32.
  path->table_num = static_cast<int>(std::min<size_t>(s->item.path.size(), 32));
  std::copy_n(s->item.path.begin(), path->table_num, path->comp_id_table);
  return PRO_TK_NO_ERROR;
}

ProError ProGraphicsCircleDraw(const double center[3], double radius) {
  // Only a positive radius passes, and NaN fails the test too. The depth of the centre is dropped.
  if (!center || !(radius > 0)) return KIT_E_BAD_INPUTS;
  S().circles.push_back({center[0], center[1], radius});
  return PRO_TK_NO_ERROR;
}

}  // extern "C"
