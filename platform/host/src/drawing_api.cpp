// The drawing calls of the kit: sheets, units and views, draft entities, attachments, notes,
// symbol definitions and instances, variable texts.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cwchar>

#include "drawing_objects.h"
#include "win/codepage.h"

using namespace host::detail;

namespace host::detail {

// A null handle gives null without a warning, and a non-null handle that is no live model gives
// null with one. A live model without drawing data also gives null, silently.
Drawing* LiveDrawing(ProMdl mdl, const char* call) {
  if (!mdl) return nullptr;
  Model* m = LiveModel(mdl);
  if (!m) {
    Warn(std::string(call) + ": dead or foreign model handle");
    return nullptr;
  }
  return m->drawing.get();
}

std::vector<std::wstring> DefinitionPrompts(const Definition& def) {
  std::vector<std::wstring> prompts;
  for (const auto& [id, n] : def.notes)
    for (const auto& line : n.lines)
      for (const auto& t : line)
        if (t.text.size() >= 2 && t.text.front() == L'\\' && t.text.back() == L'\\') {
          std::wstring key;
          for (wchar_t c : t.text)
            if (c != L'\\') key += c;
          if (std::find(prompts.begin(), prompts.end(), key) == prompts.end()) prompts.push_back(key);
        }
  return prompts;
}

// cap counts the terminator, so with cap 32 at most 31 characters fit. A string too long leaves
// dst as an empty string and returns false, so dst must hold at least one character.
bool CopyWide(wchar_t* dst, const std::wstring& s, size_t cap) {
  if (s.size() + 1 > cap) {
    dst[0] = L'\0';
    return false;
  }
  std::wmemcpy(dst, s.c_str(), s.size() + 1);
  return true;
}

// Makes a new selection object. The point is copied only when at is given, while has_point is
// stored as passed.
KitSelectionObj* NewSelection(const ItemRef& item, ProView view, bool has_point, const double at[2]) {
  KitSelectionObj* s = NewObject<KitSelectionObj>();
  s->item = item;
  s->view = view;
  s->has_point = has_point;
  if (at) {
    s->at[0] = at[0];
    s->at[1] = at[1];
  }
  return s;
}

}  // namespace host::detail

namespace {

// Short names for the two results most calls below return.
constexpr ProError kBI = KIT_E_BAD_INPUTS;
constexpr ProError kOK = PRO_TK_NO_ERROR;

// At most n wide characters, and not null.
bool FitsWide(const wchar_t* s, size_t n) { return s && std::wcslen(s) <= n; }

// The elements of a kit array of handles; false (with a warning) when it is not one.
// NOLINTBEGIN(bugprone-sizeof-expression): the elements are handles, which are pointers
template <typename H>
bool HandleArray(const void* array, const char* call, std::vector<H>* out) {
  int n = 0, size = 0;
  if (!ArrayInfo(array, &n, &size)) {
    Warn(std::string(call) + ": not a live kit array");
    return false;
  }
  // Checking the element size catches an array made for another element type before its memory is
  // read as handles.
  if (size != static_cast<int>(sizeof(H))) {
    Warn(std::string(call) + ": array element size " + std::to_string(size) + ", expected " +
         std::to_string(sizeof(H)));
    return false;
  }
  // The handles are copied out, so the vector does not depend on the caller's array afterwards.
  const H* h = static_cast<const H*>(array);
  out->assign(h, h + n);
  return true;
}

template <typename H>
void* HandlesToArray(const std::vector<H>& handles) {
  // Wraps the handles in a new kit array through NewArray, with the element size of H and the
  // vector's count.
  return NewArray(sizeof(H), handles.data(), static_cast<int>(handles.size()));
}
// NOLINTEND(bugprone-sizeof-expression)

// ---- items ---------------------------------------------------------------------------------------

// Where an item of a drawing lives.
struct Found {
  // Set by ItemDrawing to the live owner of the item.
  Model* model = nullptr;
  Drawing* drawing = nullptr;
  Definition* definition = nullptr;  // the definition holding it, null on a sheet
};

// The drawing of an item handle: BI (with a warning) for a null pointer or a dead owner; a
// type other than the one expected gives BI without a warning (the builder tries every delete).
bool ItemDrawing(const ProModelitem* item, int type, const char* call, Found* f) {
  if (!item) return false;
  f->model = LiveModel(item->owner);
  if (!f->model || !f->model->drawing) {
    Warn(std::string(call) + ": item of a dead or foreign model");
    return false;
  }
  f->drawing = f->model->drawing.get();
  // f is filled before the type test, but FindItem and the other finders read it only after a true
  // result.
  return item->type == type;
}

// A note or an entity: on a sheet (the drawing's map) or inside a definition (the definition's).
template <typename T>
T* FindItem(const ProModelitem* item, int type, std::map<int, T> Drawing::*on_sheet,
            std::map<int, T> Definition::*in_definition, const char* what, const char* call, Found* f) {
  if (!ItemDrawing(item, type, call, f)) return nullptr;
  Drawing* d = f->drawing;
  // The drawing's own map is searched first. An id found there is a sheet item; otherwise
  // in_definition may name the definition that holds it.
  auto it = (d->*on_sheet).find(item->id);
  if (it != (d->*on_sheet).end()) return &it->second;
  auto in = d->in_definition.find(item->id);
  if (in != d->in_definition.end()) {
    // The deletes in this file erase an item's in_definition entry along with the item, and
    // ProDtlsymdefDelete erases its members' entries before the definition itself.
    Definition& def = d->definitions.at(in->second);
    auto x = (def.*in_definition).find(item->id);
    if (x != (def.*in_definition).end()) {
      f->definition = &def;
      return &x->second;
    }
  }
  // The same warning covers an id that was never made and one whose item was deleted.
  Warn(std::string(call) + ": no " + what + " " + std::to_string(item->id) + " (deleted?)");
  return nullptr;
}

Note* FindNote(const ProModelitem* item, const char* call, Found* f) {
  return FindItem(item, KIT_TYPE_NOTE, &Drawing::notes, &Definition::notes, "note", call, f);
}

Entity* FindEntity(const ProModelitem* item, const char* call, Found* f) {
  return FindItem(item, KIT_TYPE_DRAFT_ENTITY, &Drawing::entities, &Definition::entities, "entity", call, f);
}

Instance* FindInstance(const ProModelitem* item, const char* call, Found* f) {
  if (!ItemDrawing(item, KIT_TYPE_SYMBOL_INSTANCE, call, f)) return nullptr;
  // Instances are looked up in the drawing's own map alone.
  auto it = f->drawing->instances.find(item->id);
  if (it != f->drawing->instances.end()) return &it->second;
  Warn(std::string(call) + ": no symbol instance " + std::to_string(item->id) + " (deleted?)");
  return nullptr;
}

Definition* FindDefinition(const ProModelitem* item, const char* call, Found* f) {
  if (!ItemDrawing(item, KIT_TYPE_SYMBOL_DEFINITION, call, f)) return nullptr;
  // Definitions are likewise looked up in the drawing's own map alone.
  auto it = f->drawing->definitions.find(item->id);
  if (it != f->drawing->definitions.end()) return &it->second;
  Warn(std::string(call) + ": no symbol definition " + std::to_string(item->id) + " (deleted?)");
  return nullptr;
}

// The handle holds only type, id and owner. Each call looks the item up again, and a deleted one
// is reported at that point.
ProModelitem Item(int type, int id, ProMdl owner) { return ProModelitem{type, id, owner}; }

// The sheet an attachment's view lies on, else the drawing's current sheet.
int SheetOfView(Drawing* d, ProView view) {
  KitViewObj* v = LiveView(view);
  // A dead or null view, or one whose sheet is not positive, falls back to the current sheet.
  return v && v->sheet > 0 ? v->sheet : d->current_sheet;
}

// Stored attachments name no view for their sheet's overlay.
void StoreView(Attach* a, Drawing* d, int sheet) {
  Sheet* s = d->FindSheet(sheet);
  // Example: a note attached freely to the overlay of sheet 2 is stored with a null view, and
  // ProDtlnoteDataGet later hands the overlay back through ReadView.
  if (s && a->view == s->overlay) a->view = nullptr;
}

// Attachments handed out name the overlay instead of no view.
void ReadView(Attach* a, Drawing* d, int sheet) {
  Sheet* s = d->FindSheet(sheet);
  // Only free attachments get the overlay back; an attachment of another type with a null view
  // keeps it null.
  if (s && !a->view && a->type == KIT_ATTACH_FREE) a->view = s->overlay;
}

// The handed-out copy drops raw, so file data of a stored item does not travel with it into a new
// item.
ProDtlattach NewAttach(const Attach& a) {
  KitDtlattachObj* o = NewObject<KitDtlattachObj>();
  o->a = a;
  o->a.raw = json();
  return o;
}

// A view handle that belongs to the drawing (null is accepted).
bool ViewOf(ProView view, ProMdl drawing, const char* call) {
  if (!view) return true;
  KitViewObj* v = LiveView(view);
  if (!v) {
    Warn(std::string(call) + ": dead or foreign view handle");
    return false;
  }
  // A live view of another drawing gives false without a warning; a dead one warns.
  return v->drawing == drawing;
}

// The accepted symbol attachment types, as the values stand; ProDtlsymdefattachAlloc and
// ProDtlsyminstdataAttachtypeSet both use this set.
bool ValidSymattach(int type) { return type == 0 || type == 1 || type == 2 || type == 4 || type == 5; }

// Each prompt of the definition without a variable text gets one holding the prompt itself.
void AddMissingPrompts(const Definition& def, Instance* in) {
  for (const auto& p : DefinitionPrompts(def)) {
    bool has = false;
    // Example: a definition with prompts NAME and SIZE and an instance holding only NAME gets the
    // pair (SIZE, SIZE) appended after its own texts.
    for (const auto& vt : in->vartexts) has = has || vt.first == p;
    if (!has) in->vartexts.emplace_back(p, p);
  }
}

// Millimetres in one of each named unit.
const struct {
  const wchar_t* name;
  double mm;
} kUnits[] = {{L"mm", 1}, {L"cm", 10}, {L"m", 1000}, {L"inch", 25.4}, {L"ft", 304.8}};

bool UnitFactor(const wchar_t* name, double* mm) {
  // The name must match exactly, case included.
  for (const auto& u : kUnits)
    if (std::wcscmp(u.name, name) == 0) {
      *mm = u.mm;
      return true;
    }
  return false;
}

// ---- numbers a model file can hold -----------------------------------------------------------------
// JSON holds finite numbers only: an item whose numbers are not all finite would be saved into a
// drawing that cannot be opened again. Setters keep such numbers (they refuse only finite ones
// out of their range); the item is refused where it is made or changed, with NV.

bool Finite(const double* v, int n) {
  // Reads n numbers from v; an n of 0 passes.
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(v[i])) return false;
  return true;
}

bool Drawable(const KitCurvedata& c) {
  // Each curve type checks just its own union member; a type not listed passes.
  switch (c.type) {
    case KIT_CURVE_LINE: return Finite(c.d.line.end1, 3) && Finite(c.d.line.end2, 3);
    case KIT_CURVE_ARC: {
      const KitArcdata& a = c.d.arc;
      const double numbers[] = {a.start_angle, a.end_angle, a.radius};
      return Finite(a.vector1, 3) && Finite(a.vector2, 3) && Finite(a.origin, 3) && Finite(numbers, 3);
    }
    case KIT_CURVE_CIRCLE:
      return Finite(c.d.circle.center, 3) && Finite(&c.d.circle.radius, 1) && Finite(c.d.circle.normal, 3);
  }
  return true;
}

// loc is checked only when has_loc says it holds a value.
bool Drawable(const Attach& a) { return Finite(a.at, 2) && (!a.has_loc || Finite(a.loc, 2)); }

bool Drawable(const std::vector<Attach>& leaders) {
  return std::all_of(leaders.begin(), leaders.end(), [](const Attach& a) { return Drawable(a); });
}

// A width of -1 is finite and passes, matching what ProDtlentitydataWidthSet allows.
bool Drawable(const Entity& e) { return Drawable(e.curve) && std::isfinite(e.width); }

bool Drawable(const Note& n) {
  for (const TextLine& line : n.lines)
    for (const Text& t : line) {
      const double numbers[] = {t.height, t.width, t.thickness};
      if (!Finite(numbers, 3)) return false;
    }
  // Each text of each line, the main attachment, the leaders and the angle must all be finite.
  return Drawable(n.attach) && Drawable(n.leaders) && std::isfinite(n.angle);
}

bool Drawable(const Instance& in) {
  // An unset scaled height counts as finite through value_or(1).
  return Drawable(in.attach) && Drawable(in.leaders) && std::isfinite(in.angle) &&
         std::isfinite(in.scaled_height.value_or(1)) && std::isfinite(in.elbow_length);
}

bool Drawable(const std::vector<SymdefOption>& options) {
  // Each symbol option needs a finite parameter and a finite point.
  return std::all_of(options.begin(), options.end(),
                     [](const SymdefOption& o) { return std::isfinite(o.param) && Finite(o.at, 2); });
}

}  // namespace

extern "C" {

// ---- sheets, views, units -------------------------------------------------------------------------

ProError ProDrawingCurrentSheetGet(ProDrawing drawing, int* sheet) {
  Drawing* d = LiveDrawing(drawing, __func__);
  if (!d || !sheet) return kBI;
  *sheet = d->current_sheet;
  return kOK;
}

ProError ProDrawingSheetUnitsGet(ProDrawing drawing, int sheet, KitUnititem* units) {
  Drawing* d = LiveDrawing(drawing, __func__);
  if (!d || !units) return kBI;
  Sheet* s = d->FindSheet(sheet);
  if (!s) return kBI;
  units->owner = drawing;
  std::wstring name = Utf8ToWide(s->units);
  // The units name is converted from UTF-8 and copied with a capacity of 32 wide characters,
  // terminator included.
  CopyWide(units->name, name, 32);
  return kOK;
}

ProError ProUnitConversionCalculate(KitUnititem* from, KitUnititem* to, KitUnitconv* conv) {
  if (!from || !to || !conv) return kBI;
  // Both names must end within their 32 characters before they are compared.
  if (wmemchr(from->name, L'\0', 32) == nullptr || wmemchr(to->name, L'\0', 32) == nullptr) return kBI;
  double f = 0, t = 0;
  // An unknown unit name is KIT_E_NOT_FOUND rather than bad input.
  if (!UnitFactor(from->name, &f) || !UnitFactor(to->name, &t)) return KIT_E_NOT_FOUND;
  // The scale is the millimetres of from over those of to: inch to mm gives 25.4 / 1 = 25.4, and
  // mm to cm gives 1 / 10 = 0.1. Offset is 0 because these units share their zero.
  conv->scale = f / t;
  conv->offset = 0;
  return kOK;
}

// Shared by the two calls below. It returns the background or the overlay view of a sheet, and bad
// input for a sheet the drawing lacks.
static ProError SheetView(ProDrawing drawing, int sheet, ProView* view, bool background, const char* call) {
  Drawing* d = LiveDrawing(drawing, call);
  if (!d || !view) return kBI;
  Sheet* s = d->FindSheet(sheet);
  if (!s) return kBI;
  *view = background ? s->background : s->overlay;
  return kOK;
}

ProError ProDrawingBackgroundViewGet(ProDrawing drawing, int sheet, ProView* view) {
  return SheetView(drawing, sheet, view, true, __func__);
}

ProError ProDrawingOverlayviewGet(ProDrawing drawing, int sheet, ProView* view) {
  return SheetView(drawing, sheet, view, false, __func__);
}

ProError ProDrawingViewTransformGet(ProDrawing drawing, ProView view, ProBoolean to_drawing, KitMatrix matrix) {
  Drawing* d = LiveDrawing(drawing, __func__);
  // ViewOf lets a null view pass, but this call needs one; to_drawing is passed on as a bool.
  if (!d || !matrix || !view || !ViewOf(view, drawing, __func__)) return kBI;
  ViewTransform(LiveView(view), to_drawing != 0, matrix);
  return kOK;
}

// ---- curves ------------------------------------------------------------------------------------------

ProError ProCurvedataAlloc(ProCurvedata* curve) {
  if (!curve) return kBI;
  KitCurveObj* o = NewObject<KitCurveObj>();
  // The handle is the address of the plain data inside.
  S().object_index.erase(o);
  // The index entry moves from the object's address to the inner data's address. That address is
  // the one handed out as the handle and later passed to KitCurvedataFree.
  S().object_index[&o->c] = o;
  *curve = &o->c;
  return kOK;
}

ProError KitCurveLineInit(ProCurvedata curve, const double end1[3], const double end2[3]) {
  if (!curve || !end1 || !end2) return kBI;
  *curve = KitCurvedata{};
  // The whole struct was reset above so that no field of an earlier curve type is left behind. The
  // numbers are not checked here; ProDtlentityCreate refuses non-finite ones with KIT_E_NOT_VALID.
  curve->type = KIT_CURVE_LINE;
  std::copy_n(end1, 3, curve->d.line.end1);
  std::copy_n(end2, 3, curve->d.line.end2);
  return kOK;
}

ProError KitCurveArcInit(ProCurvedata curve, const double vector1[3], const double vector2[3], const double origin[3],
                         double start_angle, double end_angle, double radius) {
  // Only the radius is range-checked; angles and vectors are taken as given.
  if (!curve || !vector1 || !vector2 || !origin || radius <= 0) return kBI;
  *curve = KitCurvedata{};
  curve->type = KIT_CURVE_ARC;
  std::copy_n(vector1, 3, curve->d.arc.vector1);
  std::copy_n(vector2, 3, curve->d.arc.vector2);
  std::copy_n(origin, 3, curve->d.arc.origin);
  curve->d.arc.start_angle = start_angle;
  curve->d.arc.end_angle = end_angle;
  curve->d.arc.radius = radius;
  return kOK;
}

ProError KitCurvedataFree(ProCurvedata curve) {
  if (!curve) return kBI;
  KitCurveObj* o = LiveObject<KitCurveObj>(curve, __func__);
  if (!o) return kBI;
  // Only the alive flag is cleared here.
  o->alive = false;
  return kOK;
}

// ---- entities ----------------------------------------------------------------------------------------

ProError ProDtlentitydataAlloc(ProDrawing drawing, ProDtlentitydata* data) {
  if (!LiveDrawing(drawing, __func__) || !data) return kBI;
  KitDtlentitydataObj* o = NewObject<KitDtlentitydataObj>();
  // The data remembers its drawing so that ProDtlentitydataViewSet can refuse views of another
  // drawing.
  o->drawing = drawing;
  *data = o;
  return kOK;
}

ProError ProDtlentitydataFree(ProDtlentitydata data) { return FreeObject<KitDtlentitydataObj>(data, __func__); }

ProError ProDtlentitydataCurveSet(ProDtlentitydata data, ProCurvedata curve) {
  auto* o = LiveObject<KitDtlentitydataObj>(data, __func__);
  if (!o || !curve) return kBI;
  // The curve is copied by value, so later changes to the caller's curve do not reach the data.
  // has_curve then lets ProDtlentityCreate proceed.
  if (curve->type != KIT_CURVE_LINE && curve->type != KIT_CURVE_ARC && curve->type != KIT_CURVE_CIRCLE) return kBI;
  o->e.curve = *curve;
  o->has_curve = true;
  return kOK;
}

ProError ProDtlentitydataCurveGet(ProDtlentitydata data, ProCurvedata curve) {
  auto* o = LiveObject<KitDtlentitydataObj>(data, __func__);
  if (!o || !curve) return kBI;
  // Data without a curve reports KIT_E_NOT_FOUND and leaves *curve untouched.
  if (!o->has_curve) return KIT_E_NOT_FOUND;
  *curve = o->e.curve;
  return kOK;
}

ProError ProDtlentitydataWidthSet(ProDtlentitydata data, double width) {
  auto* o = LiveObject<KitDtlentitydataObj>(data, __func__);
  // The width must be positive or exactly -1; 0 and other negatives are bad input.
  if (!o || (width <= 0 && width != -1)) return kBI;
  o->e.width = width;
  return kOK;
}

ProError ProDtlentitydataViewSet(ProDtlentitydata data, ProView view) {
  auto* o = LiveObject<KitDtlentitydataObj>(data, __func__);
  // Unlike the creation paths, a null view is refused here.
  if (!o || !view || !ViewOf(view, o->drawing, __func__)) return kBI;
  o->e.view = view;
  return kOK;
}

ProError ProDtlentitydataColorSet(ProDtlentitydata data, KitColor* color) {
  auto* o = LiveObject<KitDtlentitydataObj>(data, __func__);
  if (!o || !color) return kBI;
  o->e.color = *color;
  return kOK;
}

ProError ProDtlentitydataColorGet(ProDtlentitydata data, KitColor* color) {
  auto* o = LiveObject<KitDtlentitydataObj>(data, __func__);
  if (!o || !color) return kBI;
  *color = o->e.color;
  return kOK;
}

ProError ProDtlentityCreate(ProDrawing drawing, ProDtlsymdef* symdef, ProDtlentitydata data, ProDtlentity* entity) {
  Drawing* d = LiveDrawing(drawing, __func__);
  auto* o = LiveObject<KitDtlentitydataObj>(data, __func__);
  // A curve is required, and Drawable turns non-finite numbers into KIT_E_NOT_VALID before
  // anything is stored.
  if (!d || !o || !entity || !o->has_curve) return kBI;
  if (!Drawable(o->e)) return KIT_E_NOT_VALID;
  Entity e = o->e;
  e.raw = json();
  e.shown = true;
  e.id = d->NewId();
  // An entity inside a definition has sheet 0 and no view, and in_definition records which
  // definition holds its id. On a sheet, the sheet comes from the entity's view, and a null view
  // becomes that sheet's background view.
  if (symdef) {
    Found f;
    Definition* def = FindDefinition(symdef, __func__, &f);
    if (!def || f.drawing != d) return kBI;
    e.sheet = 0;
    e.view = nullptr;
    d->in_definition[e.id] = def->id;
    def->entities[e.id] = e;
  } else {
    if (!ViewOf(e.view, drawing, __func__)) return kBI;
    e.sheet = SheetOfView(d, e.view);
    if (!e.view) e.view = d->FindSheet(e.sheet)->background;
    d->entities[e.id] = e;
  }
  *entity = Item(KIT_TYPE_DRAFT_ENTITY, e.id, drawing);
  return kOK;
}

// The view argument is not used. The data is a copy with raw cleared and has_curve set, so
// changing it leaves the stored entity as it was.
ProError ProDtlentityDataGet(ProDtlentity* entity, ProView, ProDtlentitydata* data) {
  Found f;
  Entity* e = FindEntity(entity, __func__, &f);
  if (!e || !data) return kBI;
  KitDtlentitydataObj* o = NewObject<KitDtlentitydataObj>();
  o->drawing = entity->owner;
  o->e = *e;
  o->e.raw = json();
  o->has_curve = true;
  *data = o;
  return kOK;
}

ProError ProDtlentityDelete(ProDtlentity* entity) {
  Found f;
  Entity* e = FindEntity(entity, __func__, &f);
  if (!e) return kBI;
  // The entity is erased from whichever map FindEntity found it in. Its in_definition entry goes
  // too when it sat in a definition.
  if (f.definition) {
    f.drawing->in_definition.erase(entity->id);
    f.definition->entities.erase(entity->id);
  } else {
    f.drawing->entities.erase(entity->id);
  }
  return kOK;
}

// ---- attachments -------------------------------------------------------------------------------------

ProError ProDtlattachAlloc(int type, ProView view, const double location[3], ProSelection selection,
                           ProDtlattach* attach) {
  if (!attach) return kBI;
  Attach a;
  a.type = type;
  // Free attachments need a location and take a null or live view. The other three types need a
  // live selection holding a point, and an offset attachment also needs location, kept apart in
  // loc. Only x and y are stored in each case.
  switch (type) {
    case KIT_ATTACH_FREE:
      if (!location || (view && !LiveView(view))) {
        if (view && !LiveView(view)) Warn(std::string(__func__) + ": dead or foreign view handle");
        return kBI;
      }
      a.view = view;
      a.at[0] = location[0];
      a.at[1] = location[1];
      break;
    case KIT_ATTACH_PARAMETRIC:
    case KIT_ATTACH_ON_ITEM:
    case KIT_ATTACH_OFFSET: {
      auto* s = LiveObject<KitSelectionObj>(selection, __func__);
      if (!s || !s->has_point || (type == KIT_ATTACH_OFFSET && !location)) return kBI;
      a.item = s->item;
      a.view = s->view;
      a.at[0] = s->at[0];
      a.at[1] = s->at[1];
      if (type == KIT_ATTACH_OFFSET) {
        a.has_loc = true;
        a.loc[0] = location[0];
        a.loc[1] = location[1];
      }
      break;
    }
    // Any other attachment type is bad input.
    default: return kBI;
  }
  *attach = NewAttach(a);
  return kOK;
}

ProError ProDtlattachGet(ProDtlattach attach, int* type, ProView* view, KitPoint3d location, ProSelection* selection) {
  auto* o = LiveObject<KitDtlattachObj>(attach, __func__);
  if (!o) return kBI;
  // Each output is optional, and the z of location is always 0. A non-free attachment gets a new
  // selection object built from its item, view and point.
  if (type) *type = o->a.type;
  if (view) *view = o->a.view;
  if (location) {
    location[0] = o->a.at[0];
    location[1] = o->a.at[1];
    location[2] = 0;
  }
  if (selection)
    *selection = o->a.type == KIT_ATTACH_FREE ? nullptr : NewSelection(o->a.item, o->a.view, true, o->a.at);
  return kOK;
}

ProError ProDtlattachFree(ProDtlattach attach) { return FreeObject<KitDtlattachObj>(attach, __func__); }

// ---- note texts and lines ------------------------------------------------------------------------

ProError ProDtlnotetextAlloc(ProDtlnotetext* text) {
  if (!text) return kBI;
  *text = NewObject<KitDtlnotetextObj>();
  return kOK;
}

ProError ProDtlnotetextStringSet(ProDtlnotetext text, const wchar_t* string) {
  auto* o = LiveObject<KitDtlnotetextObj>(text, __func__);
  // A text is limited to 80 wide characters, and FitsWide refuses a null string.
  if (!o || !FitsWide(string, 80)) return kBI;
  o->t.text = string;
  return kOK;
}

ProError ProDtlnotetextStringGet(ProDtlnotetext text, wchar_t** string) {
  auto* o = LiveObject<KitDtlnotetextObj>(text, __func__);
  if (!o || !string) return kBI;
  *string = NewWstring(o->t.text);
  return *string ? kOK : KIT_E_GENERAL;
}

ProError ProDtlnotetextHeightSet(ProDtlnotetext text, double height) {
  auto* o = LiveObject<KitDtlnotetextObj>(text, __func__);
  // Height must be positive, as must the width factor below; thickness may be zero.
  if (!o || height <= 0) return kBI;
  o->t.height = height;
  return kOK;
}

ProError ProDtlnotetextWidthSet(ProDtlnotetext text, double width_factor) {
  auto* o = LiveObject<KitDtlnotetextObj>(text, __func__);
  if (!o || width_factor <= 0) return kBI;
  o->t.width = width_factor;
  return kOK;
}

ProError ProDtlnotetextFontSet(ProDtlnotetext text, const wchar_t* font) {
  auto* o = LiveObject<KitDtlnotetextObj>(text, __func__);
  // A font name needs 1 to 31 characters.
  if (!o || !FitsWide(font, 31) || !*font) return kBI;
  o->t.font = font;
  return kOK;
}

ProError ProDtlnotetextThicknessSet(ProDtlnotetext text, double thickness) {
  auto* o = LiveObject<KitDtlnotetextObj>(text, __func__);
  if (!o || thickness < 0) return kBI;
  o->t.thickness = thickness;
  return kOK;
}

ProError KitDtlnotetextFree(ProDtlnotetext text) { return FreeObject<KitDtlnotetextObj>(text, __func__); }

ProError ProDtlnotelineAlloc(ProDtlnoteline* line) {
  if (!line) return kBI;
  *line = NewObject<KitDtlnotelineObj>();
  return kOK;
}

ProError ProDtlnotelineTextAdd(ProDtlnoteline line, ProDtlnotetext text) {
  auto* l = LiveObject<KitDtlnotelineObj>(line, __func__);
  auto* t = LiveObject<KitDtlnotetextObj>(text, __func__);
  if (!l || !t) return kBI;
  // The limit of 80 counts the characters of all texts of the line together. A line holding texts
  // of 50 and 25 characters takes a text of 5 more but not one of 6.
  size_t chars = t->t.text.size();
  for (const auto& x : l->line) chars += x.text.size();
  if (chars > 80) return kBI;
  // The text is copied, so the text object stays the caller's to free.
  l->line.push_back(t->t);
  return kOK;
}

ProError ProDtlnotelineTextsCollect(ProDtlnoteline line, ProDtlnotetext** texts) {
  auto* l = LiveObject<KitDtlnotelineObj>(line, __func__);
  if (!l || !texts) return kBI;
  std::vector<ProDtlnotetext> out;
  for (const auto& t : l->line) {
    KitDtlnotetextObj* o = NewObject<KitDtlnotetextObj>();
    o->t = t;
    // Each text goes out as a new object with raw cleared.
    o->t.raw = json();
    out.push_back(o);
  }
  *texts = static_cast<ProDtlnotetext*>(HandlesToArray(out));
  return kOK;
}

ProError KitDtlnotelineFree(ProDtlnoteline line) { return FreeObject<KitDtlnotelineObj>(line, __func__); }

// ---- note data -----------------------------------------------------------------------------------

ProError ProDtlnotedataAlloc(ProDrawing drawing, ProDtlnotedata* data) {
  if (!LiveDrawing(drawing, __func__) || !data) return kBI;
  KitDtlnotedataObj* o = NewObject<KitDtlnotedataObj>();
  o->drawing = drawing;
  *data = o;
  return kOK;
}

ProError ProDtlnotedataFree(ProDtlnotedata data) { return FreeObject<KitDtlnotedataObj>(data, __func__); }

ProError ProDtlnotedataAttachmentSet(ProDtlnotedata data, ProDtlattach attach) {
  auto* o = LiveObject<KitDtlnotedataObj>(data, __func__);
  auto* a = LiveObject<KitDtlattachObj>(attach, __func__);
  if (!o || !a) return kBI;
  o->n.attach = a->a;
  // The stored main attachment has its end cleared; leaders keep theirs.
  o->n.attach.end.clear();
  o->n.has_attach = true;
  return kOK;
}

// Each successful call hands out a new attachment object; data without an attachment gives
// KIT_E_NOT_FOUND.
ProError ProDtlnotedataAttachmentGet(ProDtlnotedata data, ProDtlattach* attach) {
  auto* o = LiveObject<KitDtlnotedataObj>(data, __func__);
  if (!o || !attach) return kBI;
  if (!o->n.has_attach) return KIT_E_NOT_FOUND;
  *attach = NewAttach(o->n.attach);
  return kOK;
}

ProError ProDtlnotedataLeadersCollect(ProDtlnotedata data, ProDtlattach** leaders) {
  auto* o = LiveObject<KitDtlnotedataObj>(data, __func__);
  if (!o || !leaders) return kBI;
  std::vector<ProDtlattach> out;
  for (const auto& l : o->n.leaders) out.push_back(NewAttach(l));
  *leaders = static_cast<ProDtlattach*>(HandlesToArray(out));
  return kOK;
}

ProError ProDtlnotedataColorSet(ProDtlnotedata data, KitColor* color) {
  auto* o = LiveObject<KitDtlnotedataObj>(data, __func__);
  if (!o || !color) return kBI;
  o->n.color = *color;
  return kOK;
}

ProError ProDtlnotedataColorGet(ProDtlnotedata data, KitColor* color) {
  auto* o = LiveObject<KitDtlnotedataObj>(data, __func__);
  if (!o || !color) return kBI;
  *color = o->n.color;
  return kOK;
}

ProError ProDtlnotedataAngleSet(ProDtlnotedata data, double angle) {
  auto* o = LiveObject<KitDtlnotedataObj>(data, __func__);
  if (!o) return kBI;
  // The angle is taken as given; a non-finite one is caught by Drawable when the note is created.
  o->n.angle = angle;
  return kOK;
}

ProError ProDtlnoteldataLinesSet(ProDtlnotedata data, ProDtlnoteline* lines) {
  auto* o = LiveObject<KitDtlnotedataObj>(data, __func__);
  std::vector<ProDtlnoteline> handles;
  // Each handle is checked before anything changes, so a bad one leaves the old lines in place.
  if (!o || !HandleArray(lines, __func__, &handles)) return kBI;
  std::vector<TextLine> copy;
  for (ProDtlnoteline h : handles) {
    auto* l = LiveObject<KitDtlnotelineObj>(h, __func__);
    if (!l) return kBI;
    copy.push_back(l->line);
  }
  o->n.lines = std::move(copy);
  return kOK;
}

ProError ProDtlnotedataLinesCollect(ProDtlnotedata data, ProDtlnoteline** lines) {
  auto* o = LiveObject<KitDtlnotedataObj>(data, __func__);
  if (!o || !lines) return kBI;
  std::vector<ProDtlnoteline> out;
  for (const auto& line : o->n.lines) {
    KitDtlnotelineObj* l = NewObject<KitDtlnotelineObj>();
    l->line = line;
    // raw is cleared on the copied texts so they carry no file data.
    for (auto& t : l->line) t.raw = json();
    out.push_back(l);
  }
  *lines = static_cast<ProDtlnoteline*>(HandlesToArray(out));
  return kOK;
}

// ---- notes -----------------------------------------------------------------------------------------

ProError ProDtlnoteCreate(ProDrawing drawing, ProDtlsymdef* symdef, ProDtlnotedata data, ProDtlnote* note) {
  Drawing* d = LiveDrawing(drawing, __func__);
  auto* o = LiveObject<KitDtlnotedataObj>(data, __func__);
  // A note needs an attachment and at least one line; Drawable then refuses non-finite numbers
  // with KIT_E_NOT_VALID.
  if (!d || !o || !note || !o->n.has_attach || o->n.lines.empty()) return kBI;
  if (!Drawable(o->n)) return KIT_E_NOT_VALID;
  Note n = o->n;
  n.raw = json();
  n.id = d->NewId();
  // A note inside a definition gets sheet 0 and loses the views of its attachment and leaders. A
  // sheet note stays hidden until ProDtlnoteShow, takes its sheet from its attachment's view, and
  // stores an overlay view as null.
  if (symdef) {
    Found f;
    Definition* def = FindDefinition(symdef, __func__, &f);
    if (!def || f.drawing != d) return kBI;
    n.sheet = 0;
    n.shown = true;  // drawn with every instance of the definition
    n.attach.view = nullptr;
    for (auto& l : n.leaders) l.view = nullptr;
    d->in_definition[n.id] = def->id;
    def->notes[n.id] = n;
  } else {
    if (!ViewOf(n.attach.view, drawing, __func__)) return kBI;
    n.sheet = SheetOfView(d, n.attach.view);
    n.shown = false;
    StoreView(&n.attach, d, n.sheet);
    d->notes[n.id] = n;
  }
  *note = Item(KIT_TYPE_NOTE, n.id, drawing);
  return kOK;
}

ProError ProDtlnoteDataGet(ProDtlnote* note, ProDtlsymdef* symdef, int display_mode, ProDtlnotedata* data) {
  Found f;
  Note* n = FindNote(note, __func__, &f);
  // display_mode must be 0 or 1, though it changes nothing in the copy.
  if (!n || !data || display_mode < 0 || display_mode > 1) return kBI;
  // When symdef is given it must be the definition holding the note, so a sheet note asked for
  // with a symdef is bad input.
  if (symdef && (!f.definition || symdef->id != f.definition->id)) return kBI;
  KitDtlnotedataObj* o = NewObject<KitDtlnotedataObj>();
  o->drawing = note->owner;
  o->n = *n;
  o->n.raw = json();
  // Definition notes have no sheet, so only sheet notes get their overlay view back.
  if (!f.definition) ReadView(&o->n.attach, f.drawing, n->sheet);
  *data = o;
  return kOK;
}

static ProError SetNoteShown(ProDtlnote* note, bool shown, const char* call) {
  Found f;
  Note* n = FindNote(note, call, &f);
  if (!n) return kBI;
  // Only the flag changes; the note stays in its map.
  n->shown = shown;
  return kOK;
}

ProError ProDtlnoteShow(ProDtlnote* note) { return SetNoteShown(note, true, __func__); }
ProError ProDtlnoteRemove(ProDtlnote* note) { return SetNoteShown(note, false, __func__); }

ProError ProDtlnoteDelete(ProDtlnote* note) {
  Found f;
  Note* n = FindNote(note, __func__, &f);
  if (!n) return kBI;
  // As in ProDtlentityDelete, a note in a definition also loses its in_definition entry.
  if (f.definition) {
    f.drawing->in_definition.erase(note->id);
    f.definition->notes.erase(note->id);
  } else {
    f.drawing->notes.erase(note->id);
  }
  return kOK;
}

ProError ProDtlnoteLineEnvelopeGet(ProDtlnote* note, int line_index, KitPoint3d envelope[4]) {
  Found f;
  Note* n = FindNote(note, __func__, &f);
  if (!n || !envelope || line_index < 0 || line_index >= static_cast<int>(n->lines.size())) return kBI;
  // Boxes for all lines are laid out with the drawing's text height. The chosen box is then placed
  // at the note's location and turned by its angle into four corners.
  std::vector<LineBox> boxes = LineBoxes(n->lines, f.drawing->TextHeight());
  double origin[2];
  NoteLocation(*n, origin);
  LineEnvelope(boxes[line_index], n->angle, origin, envelope);
  return kOK;
}

ProError ProDrawingDtlnotesCollect(ProDrawing drawing, ProDtlsymdef* symdef, int sheet, ProDtlnote** notes) {
  Drawing* d = LiveDrawing(drawing, __func__);
  if (!d || !notes) return kBI;
  *notes = nullptr;
  std::vector<ProDtlnote> out;
  // With symdef, the notes of that definition are listed and sheet is ignored. Otherwise sheet -1
  // lists every sheet, and any other value must be a sheet of the drawing.
  if (symdef) {
    Found f;
    Definition* def = FindDefinition(symdef, __func__, &f);
    if (!def || f.drawing != d) return kBI;
    for (const auto& [id, n] : def->notes) out.push_back(Item(KIT_TYPE_NOTE, id, drawing));
  } else {
    if (sheet != -1 && !d->FindSheet(sheet)) return kBI;
    for (const auto& [id, n] : d->notes)
      if (sheet == -1 || n.sheet == sheet) out.push_back(Item(KIT_TYPE_NOTE, id, drawing));
  }
  // An empty result is KIT_E_NOT_FOUND, with *notes left null.
  if (out.empty()) return KIT_E_NOT_FOUND;
  *notes = static_cast<ProDtlnote*>(HandlesToArray(out));
  return kOK;
}

// ---- symbol definitions ------------------------------------------------------------------------------

ProError ProDtlsymdefattachAlloc(int type, int entity_id, double parameter, const double location[3],
                                 ProDtlsymdefattach* attach) {
  // The location is optional, and only its x and y are kept; entity_id is stored without being
  // checked.
  if (!attach || !ValidSymattach(type)) return kBI;
  KitDtlsymdefattachObj* o = NewObject<KitDtlsymdefattachObj>();
  o->o.type = type;
  o->o.entity = entity_id;
  o->o.param = parameter;
  if (location) {
    o->o.at[0] = location[0];
    o->o.at[1] = location[1];
  }
  *attach = o;
  return kOK;
}

ProError ProDtlsymdefattachFree(ProDtlsymdefattach attach) {
  return FreeObject<KitDtlsymdefattachObj>(attach, __func__);
}

ProError ProDtlsymdefdataAlloc(ProDrawing drawing, ProDtlsymdefdata* data) {
  if (!LiveDrawing(drawing, __func__) || !data) return kBI;
  KitDtlsymdefdataObj* o = NewObject<KitDtlsymdefdataObj>();
  o->drawing = drawing;
  *data = o;
  return kOK;
}

ProError ProDtlsymdefdataFree(ProDtlsymdefdata data) { return FreeObject<KitDtlsymdefdataObj>(data, __func__); }

ProError ProDtlsymdefdataPathSet(ProDtlsymdefdata data, const wchar_t* path) {
  auto* o = LiveObject<KitDtlsymdefdataObj>(data, __func__);
  if (!o || !FitsWide(path, 260)) return kBI;
  std::wstring p = path;
  // Keeps the last path part without its extension: lib/weld.sym gives weld and a.b.sym gives a.b.
  // A name like .sym stays whole, because a dot at the start is not taken as an extension.
  size_t slash = p.find_last_of(L"\\/");
  std::wstring leaf = slash == std::wstring::npos ? p : p.substr(slash + 1);
  size_t dot = leaf.rfind(L'.');
  if (dot != std::wstring::npos && dot > 0) leaf.resize(dot);
  // The resulting name needs 1 to 31 characters.
  if (leaf.empty() || leaf.size() > 31) return kBI;
  o->name = leaf;
  return kOK;
}

ProError ProDtlsymdefdataNameGet(ProDtlsymdefdata data, KitName name) {
  auto* o = LiveObject<KitDtlsymdefdataObj>(data, __func__);
  if (!o || !name) return kBI;
  // A name set through ProDtlsymdefdataPathSet has at most 31 characters, so it fits the 32 of a
  // KitName.
  return CopyWide(name, o->name, 32) ? kOK : kBI;
}

ProError ProDtlsymdefdataHeighttypeSet(ProDtlsymdefdata data, int height_type) {
  auto* o = LiveObject<KitDtlsymdefdataObj>(data, __func__);
  if (!o || (height_type != KIT_SYMDEF_FIXED && height_type != KIT_SYMDEF_VARIABLE)) return kBI;
  o->height_type = height_type;
  return kOK;
}

ProError ProDtlsymdefdataAttachAdd(ProDtlsymdefdata data, ProDtlsymdefattach attach) {
  auto* o = LiveObject<KitDtlsymdefdataObj>(data, __func__);
  auto* a = LiveObject<KitDtlsymdefattachObj>(attach, __func__);
  if (!o || !a) return kBI;
  // The option is copied and appended, keeping call order.
  o->options.push_back(a->o);
  return kOK;
}

ProError ProDtlsymdefCreate(ProDrawing drawing, ProDtlsymdefdata data, ProDtlsymdef* symdef) {
  Drawing* d = LiveDrawing(drawing, __func__);
  auto* o = LiveObject<KitDtlsymdefdataObj>(data, __func__);
  // A name is required; ProDtlsymdefdataPathSet is what sets it.
  if (!d || !o || !symdef || o->name.empty()) return kBI;
  if (!Drawable(o->options)) return KIT_E_NOT_VALID;
  Definition def;
  def.id = d->NewId();
  def.name = o->name;
  def.height_type = o->height_type;
  def.options = o->options;
  int id = def.id;
  d->definitions[id] = std::move(def);
  *symdef = Item(KIT_TYPE_SYMBOL_DEFINITION, id, drawing);
  return kOK;
}

ProError ProDtlsymdefDataGet(ProDtlsymdef* symdef, ProDtlsymdefdata* data) {
  Found f;
  Definition* def = FindDefinition(symdef, __func__, &f);
  if (!def || !data) return kBI;
  KitDtlsymdefdataObj* o = NewObject<KitDtlsymdefdataObj>();
  o->drawing = symdef->owner;
  o->name = def->name;
  o->height_type = def->height_type;
  o->options = def->options;
  for (auto& opt : o->options) opt.raw = json();
  *data = o;
  return kOK;
}

ProError ProDtlsymdefModify(ProDtlsymdef* symdef, ProDtlsymdefdata data) {
  Found f;
  Definition* def = FindDefinition(symdef, __func__, &f);
  auto* o = LiveObject<KitDtlsymdefdataObj>(data, __func__);
  if (!def || !o || o->name.empty()) return kBI;
  if (!Drawable(o->options)) return KIT_E_NOT_VALID;
  def->name = o->name;
  def->height_type = o->height_type;
  // Options that did not change keep what their file held.
  std::vector<SymdefOption> options = o->options;
  // Options pair up by position. With 3 old options and 2 new, the new two take the raw of the
  // first two old ones; with 4 new, the fourth keeps whatever raw the data held.
  for (size_t i = 0; i < options.size() && i < def->options.size(); ++i) options[i].raw = def->options[i].raw;
  def->options = std::move(options);
  return kOK;
}

ProError ProDtlsymdefDelete(ProDtlsymdef* symdef) {
  Found f;
  Definition* def = FindDefinition(symdef, __func__, &f);
  if (!def) return kBI;
  // A definition used by any instance is refused with KIT_E_NO_PERMISSION and stays intact.
  for (const auto& [id, in] : f.drawing->instances)
    if (in.def == def->id) return KIT_E_NO_PERMISSION;
  // Its members' in_definition entries are erased before the definition, keeping that map in step.
  for (const auto& [id, e] : def->entities) f.drawing->in_definition.erase(id);
  for (const auto& [id, n] : def->notes) f.drawing->in_definition.erase(id);
  f.drawing->definitions.erase(def->id);
  return kOK;
}

ProError ProDrawingDtlsymdefRetrieve(ProDrawing drawing, const wchar_t* dir, const wchar_t* name, int,
                                     ProBoolean update, ProDtlsymdef* symdef) {
  Drawing* d = LiveDrawing(drawing, __func__);
  // dir may hold 260 and name 31 characters, an empty name is refused, and the unnamed int
  // argument is not used.
  if (!d || !symdef || !FitsWide(dir, 260) || !FitsWide(name, 31) || !*name) return kBI;
  std::string gbk;
  // The full path is dir, name and ".sym" joined with nothing between, so dir must end in its own
  // separator. The path must convert to GBK and is then mapped by LinuxPath.
  if (!win::TryWideToGbk(std::wstring(dir) + name + L".sym", gbk)) return kBI;
  std::string path = LinuxPath(gbk);
  Definition* same = nullptr;
  // A definition made through ProDtlsymdefCreate has no source and never matches here.
  for (auto& [id, def] : d->definitions)
    if (!def.source.empty() && def.source == path) same = &def;
  // Without update, the definition already read is returned and the file is not opened again.
  if (same && !update) {
    *symdef = Item(KIT_TYPE_SYMBOL_DEFINITION, same->id, drawing);
    return kOK;
  }
  // The file must be readable before parsing begins; otherwise the result is KIT_E_NOT_FOUND.
  if (access(path.c_str(), R_OK) != 0) return KIT_E_NOT_FOUND;
  json j;
  std::string error;
  Model* m = LiveModel(drawing);
  Definition def;
  // Ids the parse takes from the drawing are given back on failure by restoring next_id.
  int saved_next = d->next_id;
  if (!ReadJsonFile(path, &j, &error) || !ParseDefinition(m, d, j, true, &def, &error)) {
    d->next_id = saved_next;
    Warn(std::string(__func__) + ": " + path + ": " + error);
    return KIT_E_GENERAL;
  }
  // The name is the one passed in, whatever the file holds.
  def.name = name;
  def.file = win::GbkToUtf8(gbk);
  def.source = path;
  // On update, the old members' in_definition entries are dropped before the new members are
  // registered below, and the id and raw of the old definition are kept.
  if (same) {
    // Read again in place: same id, new contents.
    for (const auto& [id, e] : same->entities) d->in_definition.erase(id);
    for (const auto& [id, n] : same->notes) d->in_definition.erase(id);
    def.id = same->id;
    def.raw = same->raw;
  } else {
    def.id = d->NewId();
    def.raw = json();
  }
  // The members are registered under the final id, so FindItem can reach them.
  for (const auto& [id, e] : def.entities) d->in_definition[id] = def.id;
  for (const auto& [id, n] : def.notes) d->in_definition[id] = def.id;
  int id = def.id;
  // When updating, this replaces the old definition under the same id.
  d->definitions[id] = std::move(def);
  *symdef = Item(KIT_TYPE_SYMBOL_DEFINITION, id, drawing);
  return kOK;
}

// ---- variable texts --------------------------------------------------------------------------------

ProError ProDtlvartextAlloc(const wchar_t* prompt, const wchar_t* value, ProDtlvartext* vartext) {
  // Prompt and value are each limited to 80 wide characters.
  if (!vartext || !FitsWide(prompt, 80) || !FitsWide(value, 80)) return kBI;
  KitDtlvartextObj* o = NewObject<KitDtlvartextObj>();
  o->prompt = prompt;
  o->value = value;
  *vartext = o;
  return kOK;
}

ProError ProDtlvartextDataGet(ProDtlvartext vartext, KitLine prompt, KitLine value) {
  auto* o = LiveObject<KitDtlvartextObj>(vartext, __func__);
  if (!o) return kBI;
  // Both outputs are optional. A KitLine is copied with a capacity of 81, terminator included, so
  // an 80-character text fits.
  if (prompt) CopyWide(prompt, o->prompt, 81);
  if (value) CopyWide(value, o->value, 81);
  return kOK;
}

ProError KitDtlvartextFree(ProDtlvartext vartext) { return FreeObject<KitDtlvartextObj>(vartext, __func__); }

// ---- symbol instance data ------------------------------------------------------------------------------

ProError ProDtlsyminstdataAlloc(ProMdl mdl, ProDtlsyminstdata* data) {
  if (!LiveDrawing(mdl, __func__) || !data) return kBI;
  KitDtlsyminstdataObj* o = NewObject<KitDtlsyminstdataObj>();
  // The data remembers its drawing so that ProDtlsyminstdataDefSet and ProDtlsyminstCreate can
  // refuse a definition or data of another drawing.
  o->drawing = mdl;
  *data = o;
  return kOK;
}

ProError ProDtlsyminstdataFree(ProDtlsyminstdata data) { return FreeObject<KitDtlsyminstdataObj>(data, __func__); }

ProError ProDtlsyminstdataDefSet(ProDtlsyminstdata data, ProDtlsymdef* symdef) {
  auto* o = LiveObject<KitDtlsyminstdataObj>(data, __func__);
  Found f;
  Definition* def = FindDefinition(symdef, __func__, &f);
  // The definition must belong to the same drawing as the data, and only its id is stored.
  if (!o || !def || symdef->owner != o->drawing) return kBI;
  o->in.def = def->id;
  return kOK;
}

ProError ProDtlsyminstdataDefGet(ProDtlsyminstdata data, ProDtlsymdef* symdef) {
  auto* o = LiveObject<KitDtlsyminstdataObj>(data, __func__);
  if (!o || !symdef) return kBI;
  // A def of 0 reads as unset.
  if (!o->in.def) return KIT_E_NOT_FOUND;
  *symdef = Item(KIT_TYPE_SYMBOL_DEFINITION, o->in.def, o->drawing);
  return kOK;
}

ProError ProDtlsyminstdataAttachtypeSet(ProDtlsyminstdata data, int type) {
  auto* o = LiveObject<KitDtlsyminstdataObj>(data, __func__);
  // Uses the same set of types as ProDtlsymdefattachAlloc.
  if (!o || !ValidSymattach(type)) return kBI;
  o->in.attach_type = type;
  return kOK;
}

ProError ProDtlsyminstdataAttachmentSet(ProDtlsyminstdata data, ProDtlattach attach) {
  auto* o = LiveObject<KitDtlsyminstdataObj>(data, __func__);
  auto* a = LiveObject<KitDtlattachObj>(attach, __func__);
  if (!o || !a) return kBI;
  o->in.attach = a->a;
  // As for notes, the stored attachment has its end cleared.
  o->in.attach.end.clear();
  o->in.has_attach = true;
  return kOK;
}

ProError ProDtlsyminstdataAttachmentGet(ProDtlsyminstdata data, ProDtlattach* attach) {
  auto* o = LiveObject<KitDtlsyminstdataObj>(data, __func__);
  if (!o || !attach) return kBI;
  if (!o->in.has_attach) return KIT_E_NOT_FOUND;
  *attach = NewAttach(o->in.attach);
  return kOK;
}

ProError ProDtlsyminstdataAngleSet(ProDtlsyminstdata data, double angle) {
  auto* o = LiveObject<KitDtlsyminstdataObj>(data, __func__);
  if (!o) return kBI;
  o->in.angle = angle;
  return kOK;
}

ProError ProDtlsyminstdataScaledheightSet(ProDtlsyminstdata data, double height) {
  auto* o = LiveObject<KitDtlsyminstdataObj>(data, __func__);
  // The height must be positive. Until set, the scaled height stays empty, which Drawable treats
  // as finite.
  if (!o || height <= 0) return kBI;
  o->in.scaled_height = height;
  return kOK;
}

ProError ProDtlsyminstdataElbowlengthSet(ProDtlsyminstdata data, ProBoolean is_default, double length) {
  auto* o = LiveObject<KitDtlsyminstdataObj>(data, __func__);
  // A length of 0 is allowed, and is_default is stored as a bool next to it.
  if (!o || length < 0) return kBI;
  o->in.elbow_default = is_default != 0;
  o->in.elbow_length = length;
  return kOK;
}

ProError ProDtlsyminstdataLeadersSet(ProDtlsyminstdata data, ProDtlattach* leaders) {
  auto* o = LiveObject<KitDtlsyminstdataObj>(data, __func__);
  std::vector<ProDtlattach> handles;
  if (!o || !HandleArray(leaders, __func__, &handles)) return kBI;
  std::vector<Attach> copy;
  for (ProDtlattach h : handles) {
    auto* a = LiveObject<KitDtlattachObj>(h, __func__);
    if (!a) return kBI;
    copy.push_back(a->a);
    // A leader without an end gets "arrow".
    if (copy.back().end.empty()) copy.back().end = "arrow";
  }
  o->in.leaders = std::move(copy);
  return kOK;
}

ProError ProDtlsyminstdataLeadersCollect(ProDtlsyminstdata data, ProDtlattach** leaders) {
  auto* o = LiveObject<KitDtlsyminstdataObj>(data, __func__);
  if (!o || !leaders) return kBI;
  std::vector<ProDtlattach> out;
  for (const auto& l : o->in.leaders) out.push_back(NewAttach(l));
  *leaders = static_cast<ProDtlattach*>(HandlesToArray(out));
  return kOK;
}

ProError ProDtlsyminstdataVartextsSet(ProDtlsyminstdata data, ProDtlvartext* vartexts) {
  auto* o = LiveObject<KitDtlsyminstdataObj>(data, __func__);
  std::vector<ProDtlvartext> handles;
  // Replaces all variable texts, but only after each handle has been checked.
  if (!o || !HandleArray(vartexts, __func__, &handles)) return kBI;
  std::vector<std::pair<std::wstring, std::wstring>> copy;
  for (ProDtlvartext h : handles) {
    auto* v = LiveObject<KitDtlvartextObj>(h, __func__);
    if (!v) return kBI;
    copy.emplace_back(v->prompt, v->value);
  }
  o->in.vartexts = std::move(copy);
  return kOK;
}

ProError ProDtlsyminstdataVartextAdd(ProDtlsyminstdata data, ProDtlvartext vartext) {
  auto* o = LiveObject<KitDtlsyminstdataObj>(data, __func__);
  auto* v = LiveObject<KitDtlvartextObj>(vartext, __func__);
  if (!o || !v) return kBI;
  // Appended with no check for a prompt already present.
  o->in.vartexts.emplace_back(v->prompt, v->value);
  return kOK;
}

ProError ProDtlsyminstdataVartextsCollect(ProDtlsyminstdata data, ProDtlvartext** vartexts) {
  auto* o = LiveObject<KitDtlsyminstdataObj>(data, __func__);
  if (!o || !vartexts) return kBI;
  std::vector<ProDtlvartext> out;
  for (const auto& [p, v] : o->in.vartexts) {
    // Each pair goes out as a new variable text object.
    KitDtlvartextObj* vt = NewObject<KitDtlvartextObj>();
    vt->prompt = p;
    vt->value = v;
    out.push_back(vt);
  }
  *vartexts = static_cast<ProDtlvartext*>(HandlesToArray(out));
  return kOK;
}

// ---- symbol instances ----------------------------------------------------------------------------------

ProError ProDtlsyminstCreate(ProMdl mdl, ProDtlsyminstdata data, ProDtlsyminst* instance) {
  Drawing* d = LiveDrawing(mdl, __func__);
  auto* o = LiveObject<KitDtlsyminstdataObj>(data, __func__);
  // The data must be made for this drawing and hold an attachment, its definition must exist, and
  // its view must belong to the drawing.
  if (!d || !o || !instance || o->drawing != mdl || !o->in.has_attach) return kBI;
  auto def = d->definitions.find(o->in.def);
  if (def == d->definitions.end()) return kBI;
  if (!ViewOf(o->in.attach.view, mdl, __func__)) return kBI;
  if (!Drawable(o->in)) return KIT_E_NOT_VALID;
  Instance in = o->in;
  in.raw = json();
  in.id = d->NewId();
  // The sheet comes from the view. The instance stays hidden until ProDtlsyminstShow, an overlay
  // view is stored as null, and prompts the definition has but the data lacks are filled in.
  in.sheet = SheetOfView(d, in.attach.view);
  in.shown = false;
  StoreView(&in.attach, d, in.sheet);
  AddMissingPrompts(def->second, &in);
  int id = in.id;
  d->instances[id] = std::move(in);
  *instance = Item(KIT_TYPE_SYMBOL_INSTANCE, id, mdl);
  return kOK;
}

ProError ProDtlsyminstDataGet(ProDtlsyminst* instance, int display_mode, ProDtlsyminstdata* data) {
  Found f;
  Instance* in = FindInstance(instance, __func__, &f);
  // display_mode must be 0 or 1 but changes nothing in the copy.
  if (!in || !data || display_mode < 0 || display_mode > 1) return kBI;
  KitDtlsyminstdataObj* o = NewObject<KitDtlsyminstdataObj>();
  o->drawing = instance->owner;
  o->in = *in;
  o->in.raw = json();
  // The overlay view is handed back for a free attachment stored with none.
  ReadView(&o->in.attach, f.drawing, in->sheet);
  *data = o;
  return kOK;
}

ProError ProDtlsyminstModify(ProDtlsyminst* instance, ProDtlsyminstdata data) {
  Found f;
  Instance* in = FindInstance(instance, __func__, &f);
  auto* o = LiveObject<KitDtlsyminstdataObj>(data, __func__);
  if (!in || !o || o->drawing != instance->owner || !o->in.has_attach) return kBI;
  auto def = f.drawing->definitions.find(o->in.def);
  if (def == f.drawing->definitions.end() || !ViewOf(o->in.attach.view, instance->owner, __func__)) return kBI;
  if (!Drawable(o->in)) return KIT_E_NOT_VALID;
  // Keeps the id, raw, shown and bom of the stored instance. The sheet follows the new view when
  // it has one and otherwise stays as before, whereas creation falls back to the current sheet.
  Instance next = o->in;
  next.id = in->id;
  next.raw = in->raw;
  next.shown = in->shown;
  next.bom = in->bom;
  KitViewObj* v = LiveView(next.attach.view);
  next.sheet = v && v->sheet > 0 ? v->sheet : in->sheet;
  StoreView(&next.attach, f.drawing, next.sheet);
  AddMissingPrompts(def->second, &next);
  *in = std::move(next);
  return kOK;
}

static ProError SetInstanceShown(ProDtlsyminst* instance, bool shown, const char* call) {
  Found f;
  Instance* in = FindInstance(instance, call, &f);
  if (!in) return kBI;
  // Only the flag changes; the instance stays in its map.
  in->shown = shown;
  return kOK;
}

ProError ProDtlsyminstShow(ProDtlsyminst* instance) { return SetInstanceShown(instance, true, __func__); }
ProError ProDtlsyminstRemove(ProDtlsyminst* instance) { return SetInstanceShown(instance, false, __func__); }

ProError ProDtlsyminstDelete(ProDtlsyminst* instance) {
  Found f;
  if (!FindInstance(instance, __func__, &f)) return kBI;
  // Instances have no in_definition entries, so only their map is touched.
  f.drawing->instances.erase(instance->id);
  return kOK;
}

ProError ProDrawingDtlsyminstsCollect(ProDrawing drawing, int sheet, ProDtlsyminst** instances) {
  Drawing* d = LiveDrawing(drawing, __func__);
  // sheet -1 lists every sheet; any other value must be a sheet of the drawing.
  if (!d || !instances || (sheet != -1 && !d->FindSheet(sheet))) return kBI;
  *instances = nullptr;
  std::vector<ProDtlsyminst> out;
  for (const auto& [id, in] : d->instances)
    if (sheet == -1 || in.sheet == sheet) out.push_back(Item(KIT_TYPE_SYMBOL_INSTANCE, id, drawing));
  // An empty result is KIT_E_NOT_FOUND, with *instances left null.
  if (out.empty()) return KIT_E_NOT_FOUND;
  *instances = static_cast<ProDtlsyminst*>(HandlesToArray(out));
  return kOK;
}

// ---- items -------------------------------------------------------------------------------------------

ProError ProModelitemInit(ProMdl owner, int id, int type, ProModelitem* item) {
  Model* m = LiveModel(owner);
  if (!m || !item) {
    if (owner && !m) Warn(std::string(__func__) + ": dead or foreign model handle");
    return kBI;
  }
  // Drawing items are checked only when the model has drawing data.
  bool found = false;
  if (Drawing* d = m->drawing.get()) {
    switch (type) {
      case KIT_TYPE_NOTE:
        // A note or entity counts when it is on a sheet or held by the definition that
        // in_definition names.
        found = d->notes.count(id) ||
                (d->in_definition.count(id) && d->definitions.at(d->in_definition.at(id)).notes.count(id));
        break;
      case KIT_TYPE_DRAFT_ENTITY:
        found = d->entities.count(id) ||
                (d->in_definition.count(id) && d->definitions.at(d->in_definition.at(id)).entities.count(id));
        break;
      case KIT_TYPE_SYMBOL_INSTANCE: found = d->instances.count(id) > 0; break;
      case KIT_TYPE_SYMBOL_DEFINITION: found = d->definitions.count(id) > 0; break;
      case KIT_TYPE_VIEW:
        // Views are found by scanning each sheet's views for the id.
        for (const auto& s : d->sheets)
          for (ProView v : s.views) found = found || v->id == id;
        break;
    }
  }
  // A handle of type KIT_TYPE_DIMENSION matches any stored dimension; one of type
  // KIT_TYPE_REF_DIMENSION matches only those stored with that type, as in LiveDimension.
  if (type == KIT_TYPE_DIMENSION || type == KIT_TYPE_REF_DIMENSION) {
    auto it = m->dimensions.items.find(id);
    found = it != m->dimensions.items.end() && (type == KIT_TYPE_DIMENSION || it->second.type == type);
  }
  // What later areas keep unparsed in the file (edges, tables, features).
  auto in_file = [&](const char* key) {
    auto a = m->doc.find(key);
    if (a == m->doc.end() || !a->is_array()) return false;
    // An element counts when it is an object whose "id" compares equal to the int id.
    for (const auto& x : *a)
      if (x.is_object() && x.contains("id") && x["id"] == id) return true;
    return false;
  };
  switch (type) {
    case KIT_TYPE_EDGE: found = in_file("edges"); break;
    case KIT_TYPE_SURFACE: found = in_file("surfaces"); break;
    case KIT_TYPE_TABLE: found = in_file("tables"); break;
    case KIT_TYPE_FEATURE: found = in_file("features"); break;
  }
  // A type none of the branches handles stays not found.
  if (!found) return KIT_E_NOT_FOUND;
  *item = Item(type, id, owner);
  return kOK;
}

// ---- paths and transforms ------------------------------------------------------------------------

ProError ProAsmcomppathTrfGet(ProAsmcomppath* path, ProBoolean bottom_up, KitMatrix matrix) {
  // Up to 32 ids are read from the table; a count outside 0 to 32 is bad input.
  if (!path || !matrix || path->table_num < 0 || path->table_num > 32) return kBI;
  std::vector<int> ids(path->comp_id_table, path->comp_id_table + path->table_num);
  // With no ids the owner is not checked here, and the answer is left to PathTransform; a false
  // from it becomes KIT_E_NOT_FOUND.
  if (!ids.empty() && !LiveModel(path->owner)) {
    Warn(std::string(__func__) + ": dead or foreign model handle");
    return kBI;
  }
  return PathTransform(path->owner, ids, bottom_up != 0, matrix) ? kOK : KIT_E_NOT_FOUND;
}

ProError ProPntTrfEval(const double point[3], KitMatrix matrix, double result[3]) {
  if (!point || !matrix || !result) return kBI;
  // Only the pointers are checked here; the arithmetic is ApplyPoint's, as it is ApplyVector's
  // below.
  ApplyPoint(matrix, point, result);
  return kOK;
}

ProError ProVectorTrfEval(const double vector[3], KitMatrix matrix, double result[3]) {
  if (!vector || !matrix || !result) return kBI;
  ApplyVector(matrix, vector, result);
  return kOK;
}

}  // extern "C"
