// Drawings in model files: parsing the drawing keys into the drawing model, writing them back,
// and the JSON writer every model file goes through.
#include <algorithm>
#include <cmath>
#include <sstream>

#include "drawing_model.h"
#include "json_fields.h"
#include "state.h"

namespace host::detail {

namespace {

// Marked noreturn, so helpers such as KindType and ViewByName can end on a call to Fail without a
// return statement after it.
[[noreturn]] void Fail(const std::string& what) { FieldFail(what); }

// A point of two or three numbers (z 0 when missing).
void Point(const json& j, const char* key, double* out, int n, bool required) {
  // Zero-fills all n slots before looking at the key, so a missing optional point or a two-number
  // array read with n = 3 leaves z at 0. The loop stops at the smaller of the array size and n:
  // [1, 2] with n = 3 gives {1, 2, 0}, and [1, 2, 5] with n = 2 gives {1, 2}, with the third
  // number dropped.
  const json* v = Find(j, key);
  for (int i = 0; i < n; ++i) out[i] = 0;
  if (!v) {
    if (required) Fail(std::string("\"") + key + "\" is missing");
    return;
  }
  if (!v->is_array() || v->size() < 2 || v->size() > 3) Fail(std::string("\"") + key + "\" is not a point");
  for (size_t i = 0; i < v->size() && static_cast<int>(i) < n; ++i) {
    if (!(*v)[i].is_number()) Fail(std::string("\"") + key + "\" is not a point");
    out[i] = (*v)[i].get<double>();
  }
}

// A z of 0 is left out, so {4, 5, 0} writes [4, 5]. Point reads that back as z 0, so the point
// round-trips while two-number points stay short in the file.
json PointJson(const double* p, int n) {
  json a = json::array();
  a.push_back(p[0]);
  a.push_back(p[1]);
  if (n == 3 && p[2] != 0) a.push_back(p[2]);
  return a;
}

// Vectors always write all three components, unlike PointJson, even when z is 0.
json VectorJson(const double* v) { return json::array({v[0], v[1], v[2]}); }

// Zero and negative values are written as null, so an unset text height or width shows as null
// rather than 0.
json NumOrNull(double v) { return v > 0 ? json(v) : json(nullptr); }

// A missing "color" gives {0, 0}. A present one must be exactly two integers, with the method
// first and the value second, and EntityJson and NoteJson write it back in the same order.
KitColor Color(const json& j) {
  KitColor c{0, 0};
  const json* v = Find(j, "color");
  if (!v) return c;
  if (!v->is_array() || v->size() != 2 || !(*v)[0].is_number_integer() || !(*v)[1].is_number_integer())
    Fail("\"color\" is not [method, value]");
  c.method = (*v)[0].get<int>();
  c.value = (*v)[1].get<int>();
  return c;
}

// Pairs an item type constant with the kind word used in attachment "item" objects. KindType and
// KindOf both scan it linearly.
struct KindName {
  int type;
  const char* name;
};
const KindName kKinds[] = {{KIT_TYPE_SURFACE, "surface"},
                           {KIT_TYPE_EDGE, "edge"},
                           {KIT_TYPE_DIMENSION, "dimension"},
                           {KIT_TYPE_REF_DIMENSION, "ref_dim"},
                           {KIT_TYPE_NOTE, "note"},
                           {KIT_TYPE_SYMBOL_INSTANCE, "symbol"},
                           {KIT_TYPE_DRAFT_ENTITY, "entity"},
                           {KIT_TYPE_TABLE, "table"},
                           {KIT_TYPE_FEATURE, "feature"},
                           {KIT_TYPE_VIEW, "view"},
                           {KIT_TYPE_SYMBOL_DEFINITION, "definition"}};

// Maps a kind word from the file to its type. A word not in kKinds stops the read through Fail.
int KindType(const std::string& kind) {
  for (const auto& k : kKinds)
    if (kind == k.name) return k.type;
  Fail("unknown item kind \"" + kind + "\"");
}

// The reverse of KindType. A type not in kKinds is written as "unknown", which KindType would
// reject when the file is read again.
const char* KindOf(int type) {
  for (const auto& k : kKinds)
    if (type == k.type) return k.name;
  return "unknown";
}

// Views of a drawing by name, within a sheet for "background" and "overlay".
ProView ViewByName(KitMdlObj* mdl, Drawing* d, int sheet, const std::string& name) {
  // An empty name means no view and gives null. "background" and "overlay" are looked up only on
  // the given sheet, and give null when that sheet number does not exist. Any other name is
  // searched over every sheet, and the first view with that name wins. A name matching nothing
  // stops the read.
  if (name.empty()) return nullptr;
  Sheet* s = d->FindSheet(sheet);
  if (name == "background" || name == "overlay") {
    if (!s) return nullptr;  // inside a definition
    return name == "background" ? s->background : s->overlay;
  }
  for (auto& sh : d->sheets)
    for (ProView v : sh.views)
      if (v->name == name) return v;
  Fail("no view named \"" + name + "\" in " + mdl->name);
}

// A null view is written as JSON null.
json ViewName(ProView v) { return v ? json(v->name) : json(nullptr); }

// Keeps the whole input in raw so AttachJson can merge unknown keys back. The leader flag switches
// on reading of the "end" key, which only leaders carry.
Attach ParseAttach(KitMdlObj* mdl, Drawing* d, int sheet, const json& j, bool leader) {
  Object(j, "an attachment");
  Attach a;
  a.raw = j;
  // A missing "type" reads as 0 and then fails the range check, whose message gives 1 as the
  // lowest type.
  a.type = Int(j, "type", 0);
  if (a.type < KIT_ATTACH_FREE || a.type > KIT_ATTACH_OFFSET) Fail("attachment type must be 1 to 4");
  a.view = ViewByName(mdl, d, sheet, Str(j, "view"));
  Point(j, "at", a.at, 2, true);
  // Every type except free attaches to an item, so "item" is required for those types, along with
  // its kind, id, optional model file and integer path.
  if (a.type != KIT_ATTACH_FREE) {
    const json* item = Find(j, "item");
    if (!item) Fail("attachment of type " + std::to_string(a.type) + " without \"item\"");
    Object(*item, "\"item\"");
    a.item.type = KindType(Str(*item, "kind"));
    a.item.id = Int(*item, "id", 0);
    a.item.owner_file = Str(*item, "model");
    for (const auto& id : Array(*item, "path")) {
      if (!id.is_number_integer()) Fail("\"path\" holds a non-integer");
      a.item.path.push_back(id.get<int>());
    }
    // An item with no "model" belongs to the drawing's own model. A named file is resolved
    // relative to mdl.
    a.item.owner = a.item.owner_file.empty() ? mdl : ResolveModelFile(a.item.owner_file, mdl);
  }
  // Only offset attachments carry a second point. has_loc records that, so AttachJson writes "loc"
  // back only for them.
  if (a.type == KIT_ATTACH_OFFSET) {
    a.has_loc = true;
    Point(j, "loc", a.loc, 2, true);
  }
  if (leader) {
    // Leaders default to "arrow" when "end" is missing, and any other word than the two allowed
    // ones fails.
    a.end = Str(j, "end", "arrow");
    if (a.end != "arrow" && a.end != "filled_dot") Fail("leader end must be \"arrow\" or \"filled_dot\"");
  }
  return a;
}

// The reverse of ParseAttach. MergeRaw keeps keys of the input that this function does not
// produce.
json AttachJson(const Attach& a) {
  json j = json::object();
  j["type"] = a.type;
  if (a.type != KIT_ATTACH_FREE) {
    json item = json::object();
    item["kind"] = KindOf(a.item.type);
    if (!a.item.owner_file.empty()) item["model"] = a.item.owner_file;
    item["id"] = a.item.id;
    // "path" is written when it is non-empty, or when the item sits in another model file, so an
    // own-model item with an empty path stays short.
    if (!a.item.path.empty() || !a.item.owner_file.empty()) item["path"] = a.item.path;
    j["item"] = item;
  }
  // An on-item attachment with no view leaves "view" out. Every other attachment writes it, as
  // null when no view is set.
  if (a.type != KIT_ATTACH_ON_ITEM || a.view) j["view"] = ViewName(a.view);
  j["at"] = PointJson(a.at, 2);
  if (a.has_loc) j["loc"] = PointJson(a.loc, 2);
  // end is non-empty only for attachments parsed as leaders, so plain attachments get no "end"
  // key.
  if (!a.end.empty()) j["end"] = a.end;
  return MergeRaw(a.raw, j);
}

// A balloon's row of a table: null, or {"table": id, "path": [component ids]}.
json ParseBom(const json& j) {
  const json* bom = Find(j, "bom");
  // A missing "bom" gives JSON null, which NoteJson and InstanceJson write back as null.
  if (!bom) return nullptr;
  Within("\"bom\"", [&] {
    Object(*bom, "\"bom\"");
    Int(*bom, "table", 0);
    for (const auto& id : Array(*bom, "path")) IntAt(id, "\"path\"");
  });
  return *bom;
}

// Reads one run of a note line. The 80-character limit counts wide characters after decoding, not
// bytes of UTF-8.
Text ParseText(const json& j) {
  Object(j, "a note text");
  Text t;
  t.raw = j;
  t.text = Utf8ToWide(Str(j, "text"));
  if (t.text.size() > 80) Fail("a note text is longer than 80 characters");
  t.height = Num(j, "height", 0);
  t.width = Num(j, "width", 0);
  // A missing "font" defaults to the word "font".
  t.font = Utf8ToWide(Str(j, "font", "font"));
  t.thickness = Num(j, "thickness", 0);
  return t;
}

// Height and width go through NumOrNull, so a non-positive value written here reads as null in the
// file.
json TextJson(const Text& t) {
  json j = json::object();
  j["text"] = WideToUtf8(t.text);
  j["height"] = NumOrNull(t.height);
  j["width"] = NumOrNull(t.width);
  j["font"] = WideToUtf8(t.font);
  j["thickness"] = t.thickness;
  return MergeRaw(t.raw, j);
}

// Writes the same keys ParseCurve reads for each curve type, with "centre" holding the arc origin
// or the circle centre.
json CurveJson(const KitCurvedata& c) {
  json j = json::object();
  j["type"] = c.type;
  switch (c.type) {
    case KIT_CURVE_LINE:
      j["end1"] = PointJson(c.d.line.end1, 3);
      j["end2"] = PointJson(c.d.line.end2, 3);
      break;
    case KIT_CURVE_ARC:
      j["v1"] = VectorJson(c.d.arc.vector1);
      j["v2"] = VectorJson(c.d.arc.vector2);
      j["centre"] = PointJson(c.d.arc.origin, 3);
      j["start"] = c.d.arc.start_angle;
      j["end"] = c.d.arc.end_angle;
      j["radius"] = c.d.arc.radius;
      break;
    case KIT_CURVE_CIRCLE:
      j["centre"] = PointJson(c.d.circle.center, 3);
      j["radius"] = c.d.circle.radius;
      j["normal"] = VectorJson(c.d.circle.normal);
      break;
  }
  return j;
}

// Every item id must be positive. Each accepted id is passed to the drawing's NoteId before it is
// returned.
int ItemId(const json& j, Drawing* d) {
  int id = Int(j, "id", 0);
  if (id <= 0) Fail("an item without a positive \"id\"");
  d->NoteId(id);
  return id;
}

// The sheet of an item on a sheet: the current one when the file names none.
int ItemSheet(const json& j, Drawing* d, const char* what, int id) {
  // The sheet defaults to current_sheet. ParseDrawing sets current_sheet before any item is
  // parsed, so that default already names an existing sheet.
  int sheet = Int(j, "sheet", d->current_sheet);
  if (!d->FindSheet(sheet)) Fail(std::string(what) + " " + std::to_string(id) + " on a missing sheet");
  return sheet;
}

// Items inside a symbol definition have no sheet or view. Only items on a sheet read either.
Entity ParseEntity(KitMdlObj* mdl, Drawing* d, const json& j, bool in_definition) {
  Object(j, "an entity");
  Entity e;
  e.raw = j;
  e.id = ItemId(j, d);
  if (!in_definition) {
    e.sheet = ItemSheet(j, d, "entity", e.id);
    // No view, a null one and "" all mean the sheet's background, and save as "background".
    const std::string view = Str(j, "view");
    // An explicit view name is searched over the whole drawing by ViewByName. An empty one falls
    // back to this sheet's background.
    e.view = ViewByName(mdl, d, e.sheet, view.empty() ? "background" : view);
  }
  const json* curve = Find(j, "curve");
  if (!curve) Fail("entity " + std::to_string(e.id) + " without \"curve\"");
  // The curve is parsed inside the "curve" context, so errors inside it are reported under that
  // key.
  e.curve = Within("\"curve\"", [&] { return ParseCurve(*curve); });
  // A missing width reads as -1, and EntityJson writes it back as a number unchanged.
  e.width = Num(j, "width", -1);
  e.color = Color(j);
  e.shown = Bool(j, "shown", true);
  return e;
}

// A sheet entity's view is written by name. Because ParseEntity maps an empty name to the
// background, such an entity is saved with "background".
json EntityJson(const Entity& e, bool in_definition) {
  json j = json::object();
  j["id"] = e.id;
  if (!in_definition) {
    j["sheet"] = e.sheet;
    j["view"] = ViewName(e.view);
  }
  j["curve"] = CurveJson(e.curve);
  j["width"] = e.width;
  j["color"] = json::array({e.color.method, e.color.value});
  j["shown"] = e.shown;
  return MergeRaw(e.raw, j);
}

// A note needs exactly one "attach", which is parsed without a leader end, and any number of
// leaders, each parsed with one.
Note ParseNote(KitMdlObj* mdl, Drawing* d, const json& j, bool in_definition) {
  Object(j, "a note");
  Note n;
  n.raw = j;
  n.id = ItemId(j, d);
  if (!in_definition) {
    n.sheet = ItemSheet(j, d, "note", n.id);
  }
  const json* attach = Find(j, "attach");
  if (!attach) Fail("note " + std::to_string(n.id) + " without \"attach\"");
  n.attach = Within("\"attach\"", [&] { return ParseAttach(mdl, d, n.sheet, *attach, false); });
  // has_attach is set only after ParseAttach returned, since a failing attachment stops the read
  // before this line.
  n.has_attach = true;
  for (const auto& l : Array(j, "leaders"))
    n.leaders.push_back(Within("a leader", [&] { return ParseAttach(mdl, d, n.sheet, l, true); }));
  n.angle = Num(j, "angle", 0);
  n.color = Color(j);
  n.shown = Bool(j, "shown", true);
  // Each line is an array of text runs. Each run is limited to 80 characters, and the runs of one
  // line together are limited to 80 too, so [40 chars, 50 chars] fails.
  for (const auto& line : Array(j, "lines")) {
    if (!line.is_array()) Fail("a note line is not an array of texts");
    TextLine tl;
    size_t chars = 0;
    for (const auto& t : line) {
      tl.push_back(Within("\"lines\"", [&] { return ParseText(t); }));
      chars += tl.back().text.size();
    }
    if (chars > 80) Fail("a note line is longer than 80 characters");
    n.lines.push_back(std::move(tl));
  }
  n.bom = ParseBom(j);
  return n;
}

// Leaders, lines and bom are always written, as empty arrays or null when there are none.
json NoteJson(const Note& n, bool in_definition) {
  json j = json::object();
  j["id"] = n.id;
  if (!in_definition) j["sheet"] = n.sheet;
  j["attach"] = AttachJson(n.attach);
  json leaders = json::array();
  for (const auto& l : n.leaders) leaders.push_back(AttachJson(l));
  j["leaders"] = leaders;
  j["angle"] = n.angle;
  j["color"] = json::array({n.color.method, n.color.value});
  j["shown"] = n.shown;
  json lines = json::array();
  for (const auto& line : n.lines) {
    json texts = json::array();
    for (const auto& t : line) texts.push_back(TextJson(t));
    lines.push_back(texts);
  }
  j["lines"] = lines;
  j["bom"] = n.bom;
  return MergeRaw(n.raw, j);
}

// A symbol instance must name a definition already in d->definitions, which is why ParseDrawing
// reads definitions before symbols.
Instance ParseInstance(KitMdlObj* mdl, Drawing* d, const json& j) {
  Object(j, "a symbol instance");
  Instance in;
  in.raw = j;
  in.id = ItemId(j, d);
  in.sheet = ItemSheet(j, d, "symbol", in.id);
  in.def = Int(j, "def", 0);
  if (!d->definitions.count(in.def)) Fail("symbol " + std::to_string(in.id) + " names a missing definition");
  in.attach_type = Int(j, "attach_type", 0);
  const json* attach = Find(j, "attach");
  if (!attach) Fail("symbol " + std::to_string(in.id) + " without \"attach\"");
  in.attach = Within("\"attach\"", [&] { return ParseAttach(mdl, d, in.sheet, *attach, false); });
  in.has_attach = true;
  for (const auto& l : Array(j, "leaders"))
    in.leaders.push_back(Within("a leader", [&] { return ParseAttach(mdl, d, in.sheet, l, true); }));
  in.angle = Num(j, "angle", 0);
  // "scaled_height" is optional, but when present it must be a positive number. InstanceJson
  // writes null when it is unset.
  if (const json* h = Find(j, "scaled_height")) {
    if (!h->is_number() || h->get<double>() <= 0) Fail("\"scaled_height\" must be a positive number");
    in.scaled_height = h->get<double>();
  }
  // The elbow fields are read only when an "elbow" object is present. Within it, "default"
  // defaults to true and "length" to 0.
  if (const json* elbow = Find(j, "elbow")) {
    Object(*elbow, "\"elbow\"");
    in.elbow_default = Bool(*elbow, "default", true);
    in.elbow_length = Num(*elbow, "length", 0);
  }
  // Each variable text must be a pair of strings, [prompt, value], kept in file order.
  for (const auto& vt : Array(j, "vartexts")) {
    if (!vt.is_array() || vt.size() != 2 || !vt[0].is_string() || !vt[1].is_string())
      Fail("a variable text is not [prompt, value]");
    in.vartexts.emplace_back(Utf8ToWide(vt[0].get<std::string>()), Utf8ToWide(vt[1].get<std::string>()));
  }
  in.shown = Bool(j, "shown", true);
  in.bom = ParseBom(j);
  return in;
}

// Writes every instance field, including scaled_height as null when unset and elbow as an object,
// then merges into raw.
json InstanceJson(const Instance& in) {
  json j = json::object();
  j["id"] = in.id;
  j["sheet"] = in.sheet;
  j["def"] = in.def;
  j["attach_type"] = in.attach_type;
  j["attach"] = AttachJson(in.attach);
  json leaders = json::array();
  for (const auto& l : in.leaders) leaders.push_back(AttachJson(l));
  j["leaders"] = leaders;
  j["angle"] = in.angle;
  j["scaled_height"] = in.scaled_height ? json(*in.scaled_height) : json(nullptr);
  j["elbow"] = json{{"default", in.elbow_default}, {"length", in.elbow_length}};
  json vts = json::array();
  for (const auto& [p, v] : in.vartexts) vts.push_back(json::array({WideToUtf8(p), WideToUtf8(v)}));
  j["vartexts"] = vts;
  j["shown"] = in.shown;
  j["bom"] = in.bom;
  return MergeRaw(in.raw, j);
}

// Takes a model-view slot from the session arena before reading anything, so a full arena stops
// the read with "too many views".
void ParseView(KitMdlObj* mdl, Drawing* d, Sheet* s, const json& j) {
  Object(j, "a view");
  KitViewObj* v = NewView(mdl, s->number, KitViewObj::kModel);
  if (!v) Fail("too many views in session");
  v->raw = j;
  v->id = ItemId(j, d);
  v->name = Str(j, "name");
  // The names "background" and "overlay" are taken by each sheet's own views, and ViewByName
  // answers them first, so a model view may not use them.
  if (v->name.empty() || v->name == "background" || v->name == "overlay") Fail("a view needs a name of its own");
  // With no "model", the view shows the first of the drawing's solids, or none when the list is
  // empty. Here ResolveModelFile is called only for its check, and its result is not kept.
  v->model_file = Str(j, "model", d->solids.empty() ? std::string() : d->solids.front());
  if (!v->model_file.empty()) ResolveModelFile(v->model_file, mdl);
  v->scale = Num(j, "scale", 1);
  if (const json* t = Find(j, "transform")) {
    // The transform must be four rows of four numbers. When "transform" is missing, the view keeps
    // whatever matrix it already had.
    if (!t->is_array() || t->size() != 4) Fail("\"transform\" is not a 4x4 matrix");
    for (int r = 0; r < 4; ++r) {
      const json& row = (*t)[r];
      if (!row.is_array() || row.size() != 4) Fail("\"transform\" is not a 4x4 matrix");
      for (int c = 0; c < 4; ++c) {
        if (!row[c].is_number()) Fail("\"transform\" is not a 4x4 matrix");
        v->transform[r][c] = row[c].get<double>();
      }
    }
  }
  if (const json* o = Find(j, "outline")) {
    if (!o->is_array() || o->size() != 4) Fail("\"outline\" is not [x0, y0, x1, y1]");
    // The outline is four numbers, in the order x0, y0, x1, y1.
    for (int i = 0; i < 4; ++i) v->outline[i] = NumAt((*o)[i], "\"outline\"");
  }
  // The view joins its sheet only after every field has been read.
  s->views.push_back(v);
}

// Always writes the transform and the outline, even when the file left them out.
json ViewJson(const KitViewObj& v) {
  json j = json::object();
  j["id"] = v.id;
  j["name"] = v.name;
  j["model"] = v.model_file;
  j["scale"] = v.scale;
  json t = json::array();
  for (int r = 0; r < 4; ++r)
    t.push_back(json::array({v.transform[r][0], v.transform[r][1], v.transform[r][2], v.transform[r][3]}));
  j["transform"] = t;
  j["outline"] = json::array({v.outline[0], v.outline[1], v.outline[2], v.outline[3]});
  return MergeRaw(v.raw, j);
}

// Paper sizes by code: landscape, millimetres.
const double kPaper[10][2] = {{279.4, 215.9}, {431.8, 279.4}, {558.8, 431.8}, {863.6, 558.8}, {1117.6, 863.6},
                              {297, 210},     {420, 297},     {594, 420},     {841, 594},     {1189, 841}};

// index is the sheet's position in the "sheets" array, so sheet numbers must run 1, 2, ... with no
// gaps, which lets FindSheet index by number minus one.
void ParseSheet(KitMdlObj* mdl, Drawing* d, const json& j, int index) {
  Object(j, "a sheet");
  Sheet s;
  s.raw = j;
  s.number = Int(j, "number", index + 1);
  if (s.number != index + 1) Fail("sheets must be numbered 1, 2, ... in order");
  s.name = Str(j, "name", std::to_string(s.number));
  s.size = Int(j, "size", 5);
  // Codes 0 to 9 pick a row of kPaper. Code 10 has no row, so its default size is 0 by 0 and it
  // must give "width" and "height".
  if (s.size < 0 || s.size > 10) Fail("sheet size code must be 0 to 10");
  s.units = Str(j, "units", "mm");
  if (s.units != "mm" && s.units != "inch") Fail("sheet units must be \"mm\" or \"inch\"");
  // Paper sizes are stored in millimetres and divided for inch sheets: code 0 in inches is 279.4 /
  // 25.4 = 11 by 215.9 / 25.4 = 8.5, and code 5 in mm is 297 by 210.
  double unit = s.units == "inch" ? 25.4 : 1.0;
  double w = s.size < 10 ? kPaper[s.size][0] / unit : 0, h = s.size < 10 ? kPaper[s.size][1] / unit : 0;
  s.width = Num(j, "width", w);
  s.height = Num(j, "height", h);
  if (s.width <= 0 || s.height <= 0) Fail("a sheet needs a width and a height");
  // Each sheet gets its own background and overlay view, created here and never read from the
  // file.
  s.background = NewView(mdl, s.number, KitViewObj::kBackground);
  s.overlay = NewView(mdl, s.number, KitViewObj::kOverlay);
  if (!s.background || !s.overlay) Fail("too many views in session");
  // The sheet is pushed before its views are parsed, so ParseView can reach it as
  // d->sheets.back().
  d->sheets.push_back(std::move(s));
  for (const auto& v : Array(j, "views"))
    Within(ItemWhere("view", v), [&] { ParseView(mdl, d, &d->sheets.back(), v); });
}

// Only model views are written. The background and overlay are rebuilt by ParseSheet on every
// read.
json SheetJson(const Sheet& s) {
  json j = json::object();
  j["number"] = s.number;
  j["name"] = s.name;
  j["size"] = s.size;
  j["width"] = s.width;
  j["height"] = s.height;
  j["units"] = s.units;
  json views = json::array();
  for (ProView v : s.views) views.push_back(ViewJson(*v));
  j["views"] = views;
  return MergeRaw(s.raw, j);
}

// Ids of what later areas keep in the file unparsed (dimensions, tables) still count.
void NoteRawIds(const json& doc, Drawing* d) {
  // Only objects whose "id" is an integer are counted. A missing or non-array key is skipped.
  for (const char* key : {"dimensions", "tables"}) {
    const json* a = Find(doc, key);
    if (!a || !a->is_array()) continue;
    for (const auto& x : *a)
      if (x.is_object() && x.contains("id") && x["id"].is_number_integer()) d->NoteId(x["id"].get<int>());
  }
}

// Indents deeper than this do not occur in model files.
const char kSpaces[] = "                                                                                ";

// Objects put one key per line. Arrays of scalars stay on one line as [1, 2, 3], while arrays
// holding objects or arrays put one element per line. Empty ones write {} and []. So {"a": [1, 2],
// "b": {}} writes the two keys on their own lines, indented by two spaces.
void Write(std::ostringstream& out, const json& v, int indent) {
  // Clamps the indent to the length of kSpaces minus two, so the indent + 2 spaces written before
  // each member never reads past the string.
  indent = std::min(indent, static_cast<int>(sizeof kSpaces) - 3);
  auto scalar = [](const json& x) { return !x.is_object() && !x.is_array(); };
  if (v.is_object()) {
    if (v.empty()) {
      out << "{}";
      return;
    }
    out << "{\n";
    size_t i = 0;
    for (auto it = v.begin(); it != v.end(); ++it, ++i) {
      out.write(kSpaces, indent + 2);
      // Keys are written through json so their quotes and escapes match the values.
      out << json(it.key()) << ": ";
      Write(out, it.value(), indent + 2);
      out << (i + 1 < v.size() ? ",\n" : "\n");
    }
    out.write(kSpaces, indent);
    out << "}";
  } else if (v.is_array()) {
    bool flat = true;
    for (const auto& x : v) flat = flat && scalar(x);
    if (v.empty() || flat) {
      out << "[";
      for (size_t i = 0; i < v.size(); ++i) out << (i ? ", " : "") << v[i];
      out << "]";
      return;
    }
    out << "[\n";
    for (size_t i = 0; i < v.size(); ++i) {
      out.write(kSpaces, indent + 2);
      Write(out, v[i], indent + 2);
      out << (i + 1 < v.size() ? ",\n" : "\n");
    }
    out.write(kSpaces, indent);
    out << "]";
  } else {
    // Numbers, strings, booleans and null use the library's own compact output.
    out << v;
  }
}

}  // namespace

// The curve is zero-initialised, so fields of the union left unread stay 0. Any type other than a
// line, an arc or a circle stops the read.
KitCurvedata ParseCurve(const json& j) {
  Object(j, "\"curve\"");
  KitCurvedata c{};
  c.type = Int(j, "type", 0);
  switch (c.type) {
    case KIT_CURVE_LINE:
      Point(j, "end1", c.d.line.end1, 3, true);
      Point(j, "end2", c.d.line.end2, 3, true);
      break;
    case KIT_CURVE_ARC:
      Point(j, "v1", c.d.arc.vector1, 3, true);
      Point(j, "v2", c.d.arc.vector2, 3, true);
      Point(j, "centre", c.d.arc.origin, 3, true);
      c.d.arc.start_angle = Num(j, "start", 0);
      c.d.arc.end_angle = Num(j, "end", 0);
      c.d.arc.radius = Num(j, "radius", 0);
      break;
    case KIT_CURVE_CIRCLE:
      Point(j, "centre", c.d.circle.center, 3, true);
      c.d.circle.radius = Num(j, "radius", 0);
      Point(j, "normal", c.d.circle.normal, 3, false);
      // A circle with no "normal" gets (0, 0, 1), set after Point has zero-filled it. A given
      // normal is used as read.
      if (!Find(j, "normal")) c.d.circle.normal[2] = 1;
      break;
    default: Fail("curve type must be 2, 3 or 10");
  }
  return c;
}

// Sheets are numbered from 1 and stored in order, so number n sits at index n - 1. The returned
// pointer points into the vector and is no longer valid after a sheet is appended.
Sheet* Drawing::FindSheet(int number) {
  if (number < 1 || number > static_cast<int>(sheets.size())) return nullptr;
  return &sheets[number - 1];
}

// Uses setup's "text_height" only when it is a positive number. Otherwise it uses 3.5.
double Drawing::TextHeight() const {
  auto it = setup.find("text_height");
  if (it != setup.end() && it->is_number() && it->get<double>() > 0) return it->get<double>();
  return 3.5;
}

// Rebuilds output so that keys of the input unknown to the writer survive. A null raw gives fresh
// as it is.
json MergeRaw(const json& raw, json fresh) {
  if (raw.is_null()) return fresh;
  // Starts from raw and overwrites or recurses key by key, so a key present only in raw, such as
  // one a later area keeps unparsed, stays in place.
  if (raw.is_object() && fresh.is_object()) {
    json out = raw;
    for (auto it = fresh.begin(); it != fresh.end(); ++it) {
      auto r = raw.find(it.key());
      out[it.key()] = r == raw.end() ? std::move(it.value()) : MergeRaw(*r, std::move(it.value()));
    }
    return out;
  }
  if (raw.is_array() && fresh.is_array()) {
    // Arrays are merged element by element only when their lengths match and no element is an
    // object. Arrays of items are replaced whole, because each item already merged its own raw.
    if (raw.size() != fresh.size()) return fresh;
    for (const auto& x : fresh)
      if (x.is_object()) return fresh;  // items keep their own raw
    for (size_t i = 0; i < fresh.size(); ++i) fresh[i] = MergeRaw(raw[i], std::move(fresh[i]));
    return fresh;
  }
  // Equal numbers keep raw's form, so an integer 2 in the file is not rewritten as 2.0 when the
  // model holds the double 2.
  if (raw.is_number() && fresh.is_number() && raw.get<double>() == fresh.get<double>()) return raw;
  return fresh;
}

// The whole document ends with one newline after the closing brace.
std::string WriteModelText(const json& doc) {
  std::ostringstream out;
  Write(out, doc, 0);
  out << "\n";
  return out.str();
}

// Appends a sheet numbered after the last, named with its number and given its own background and
// overlay. Pointers from FindSheet taken earlier may no longer be valid after this.
void AddDefaultSheet(KitMdlObj* mdl, Drawing* d) {
  Sheet s;
  s.number = static_cast<int>(d->sheets.size()) + 1;
  s.name = std::to_string(s.number);
  s.background = NewView(mdl, s.number, KitViewObj::kBackground);
  s.overlay = NewView(mdl, s.number, KitViewObj::kOverlay);
  d->sheets.push_back(std::move(s));
}

// The field checks run inside ReadFields, and the result is reported as a bool plus the error
// string. ParseDrawing turns a false result back into Fail(why).
bool ParseDefinition(KitMdlObj* mdl, Drawing* d, const json& j, bool fresh_ids, Definition* def, std::string* error) {
  return ReadFields(
      [&] {
        Object(j, "a symbol definition");
        def->raw = j;
        def->name = Utf8ToWide(Str(j, "name"));
        // The 31-character limit counts wide characters after decoding.
        if (def->name.size() > 31) Fail("a definition name is longer than 31 characters");
        def->file = Str(j, "file");
        def->height_type = Int(j, "height_type", 0);
        if (def->height_type != 0 && def->height_type != 1) Fail("\"height_type\" must be 0 or 1");
        if (const json* h = Find(j, "ref_height")) {
          if (!h->is_number() || h->get<double>() <= 0) Fail("\"ref_height\" must be a positive number");
          def->ref_height = h->get<double>();
        }
        for (const auto& o : Array(j, "options")) {
          Object(o, "a definition option");
          SymdefOption opt;
          opt.raw = o;
          opt.type = Int(o, "type", 0);
          opt.entity = Int(o, "entity", 0);
          opt.param = Num(o, "param", 0);
          // An option's "at" is optional and is 0, 0 when missing.
          Point(o, "at", opt.at, 2, false);
          def->options.push_back(opt);
        }
        // Items read from a .sym file take fresh ids; those of a model file keep theirs.
        for (const auto& e : Array(j, "entities")) {
          json item = e;
          // With fresh_ids the copy's id is replaced by d->next_id before ItemId reads it. The
          // definition's maps are filled with operator[], so a later item with an id already there
          // replaces the earlier one.
          if (fresh_ids && item.is_object()) item["id"] = d->next_id;
          Entity ent = Within(ItemWhere("entity", e), [&] { return ParseEntity(mdl, d, item, true); });
          // raw goes back to the source item as read, while the fresh id still wins on output
          // because MergeRaw takes fresh's differing "id".
          if (fresh_ids) ent.raw = e;
          def->entities[ent.id] = std::move(ent);
        }
        for (const auto& n : Array(j, "notes")) {
          json item = n;
          if (fresh_ids && item.is_object()) item["id"] = d->next_id;
          Note note = Within(ItemWhere("note", n), [&] { return ParseNote(mdl, d, item, true); });
          if (fresh_ids) note.raw = n;
          def->notes[note.id] = std::move(note);
        }
      },
      error);
}

// An empty file is written as null and an unset ref_height as null. Each option is merged with its
// own raw.
json DefinitionJson(KitMdlObj*, const Drawing&, const Definition& def) {
  json j = json::object();
  j["id"] = def.id;
  j["name"] = WideToUtf8(def.name);
  j["file"] = def.file.empty() ? json(nullptr) : json(def.file);
  j["height_type"] = def.height_type;
  j["ref_height"] = def.ref_height ? json(*def.ref_height) : json(nullptr);
  json options = json::array();
  for (const auto& o : def.options) {
    json oj = json::object();
    oj["type"] = o.type;
    oj["entity"] = o.entity;
    oj["param"] = o.param;
    oj["at"] = PointJson(o.at, 2);
    options.push_back(MergeRaw(o.raw, oj));
  }
  j["options"] = options;
  json entities = json::array();
  for (const auto& [id, e] : def.entities) entities.push_back(EntityJson(e, true));
  j["entities"] = entities;
  json notes = json::array();
  for (const auto& [id, n] : def.notes) notes.push_back(NoteJson(n, true));
  j["notes"] = notes;
  return MergeRaw(def.raw, j);
}

// The order of steps matters. current_sheet is read after the sheets and before the items, which
// default to it. Definitions come before symbols, which must name one. Tables and regions come
// last, over the finished items.
bool ParseDrawing(KitMdlObj* mdl, const json& doc, Drawing* d, std::string* error) {
  return ReadFields(
      [&] {
        for (const auto& s : Array(doc, "solids")) {
          if (!s.is_string()) Fail("\"solids\" holds a non-text");
          d->solids.push_back(s.get<std::string>());
          ResolveModelFile(d->solids.back(), mdl);
        }
        // "setup" must be an object when present, and is kept whole for TextHeight and writing.
        if (const json* setup = Find(doc, "setup")) d->setup = Object(*setup, "\"setup\"");
        // next_id is read before any id is passed to NoteId.
        d->next_id = Int(doc, "next_id", 1);
        NoteRawIds(doc, d);
        const json& sheets = Array(doc, "sheets");
        // A drawing with an empty or missing "sheets" is rejected.
        if (sheets.empty()) Fail("a drawing needs a sheet");
        for (size_t i = 0; i < sheets.size(); ++i)
          Within("sheet " + std::to_string(i + 1), [&] { ParseSheet(mdl, d, sheets[i], static_cast<int>(i)); });
        d->current_sheet = Int(doc, "current_sheet", 1);
        if (!d->FindSheet(d->current_sheet)) Fail("\"current_sheet\" names a missing sheet");
        // Ids are taken first, so that items read from .sym sources cannot collide with them.
        for (const char* key : {"definitions", "entities", "notes", "symbols"})
          for (const auto& x : Array(doc, key)) {
            if (x.is_object() && x.contains("id") && x["id"].is_number_integer()) d->NoteId(x["id"].get<int>());
            if (std::string(key) == "definitions" && x.is_object())
              for (const char* inner : {"entities", "notes"})
                for (const auto& y : Array(x, inner))
                  if (y.is_object() && y.contains("id") && y["id"].is_number_integer()) d->NoteId(y["id"].get<int>());
          }
        for (const auto& x : Array(doc, "definitions")) {
          Definition def;
          Within(ItemWhere("definition", x), [&] {
            // The definition's id is checked as an item id, and inner failures are rethrown inside
            // this definition's context.
            def.id = ItemId(x, d);
            std::string why;
            if (!ParseDefinition(mdl, d, x, false, &def, &why)) Fail(why);
          });
          // Maps each entity and note id inside the definition to the definition's id. This is
          // done before the duplicate check below stops the read.
          for (const auto& [id, e] : def.entities) d->in_definition[id] = def.id;
          for (const auto& [id, n] : def.notes) d->in_definition[id] = def.id;
          if (!d->definitions.emplace(def.id, std::move(def)).second) Fail("two definitions share an id");
        }
        for (const auto& x : Array(doc, "entities")) {
          Entity e = Within(ItemWhere("entity", x), [&] { return ParseEntity(mdl, d, x, false); });
          if (!d->entities.emplace(e.id, std::move(e)).second) Fail("two entities share an id");
        }
        for (const auto& x : Array(doc, "notes")) {
          Note n = Within(ItemWhere("note", x), [&] { return ParseNote(mdl, d, x, false); });
          if (!d->notes.emplace(n.id, std::move(n)).second) Fail("two notes share an id");
        }
        for (const auto& x : Array(doc, "symbols")) {
          Instance in = Within(ItemWhere("symbol", x), [&] { return ParseInstance(mdl, d, x); });
          if (!d->instances.emplace(in.id, std::move(in)).second) Fail("two symbols share an id");
        }
        std::string why;
        // Tables are parsed from the same document after every sheet item, and a failure there
        // stops the read with its message.
        if (!ParseTables(mdl, doc, d, &why)) Fail(why);
        RefreshRegions(mdl, d);
      },
      error);
}

// Builds the drawing keys from the model and lets WriteTables add its keys. MergeRaw then carries
// over every key of doc that is not produced here, such as "dimensions".
json DrawingDocument(KitMdlObj* mdl, const json& doc, const Drawing& d) {
  json fresh = json::object();
  fresh["solids"] = d.solids;
  fresh["setup"] = d.setup;
  fresh["current_sheet"] = d.current_sheet;
  fresh["next_id"] = d.next_id;
  json sheets = json::array();
  for (const auto& s : d.sheets) sheets.push_back(SheetJson(s));
  fresh["sheets"] = sheets;
  json defs = json::array();
  for (const auto& [id, def] : d.definitions) defs.push_back(DefinitionJson(mdl, d, def));
  fresh["definitions"] = defs;
  json entities = json::array();
  for (const auto& [id, e] : d.entities) entities.push_back(EntityJson(e, false));
  fresh["entities"] = entities;
  json notes = json::array();
  for (const auto& [id, n] : d.notes) notes.push_back(NoteJson(n, false));
  fresh["notes"] = notes;
  json symbols = json::array();
  for (const auto& [id, in] : d.instances) symbols.push_back(InstanceJson(in));
  fresh["symbols"] = symbols;
  WriteTables(doc, d, &fresh);
  return MergeRaw(doc, fresh);
}

// ---- views -------------------------------------------------------------------------------------

KitViewObj* NewView(ProMdl drawing, int sheet, KitViewObj::Kind kind) {
  // The arena is allocated on first use with kViewArena slots. view_count only grows and slots are
  // never reused, so once kViewArena views were made, every call gives null.
  Session& s = S();
  if (!s.views) s.views.reset(new KitViewObj[kViewArena]);
  if (s.view_count >= kViewArena) return nullptr;
  KitViewObj* v = &s.views[s.view_count++];
  v->alive = true;
  v->drawing = drawing;
  v->sheet = sheet;
  v->kind = kind;
  // Background and overlay views get the reserved names that ViewByName looks for.
  if (kind == KitViewObj::kBackground) v->name = "background";
  if (kind == KitViewObj::kOverlay) v->name = "overlay";
  return v;
}

KitViewObj* LiveView(ProView v) {
  Session& s = S();
  KitViewObj* base = s.views.get();
  // Accepts a handle only when it points inside the used part of the arena and has not been
  // dropped. Anything else, including null, gives null.
  if (!v || !base || v < base || v >= base + s.view_count || !v->alive) return nullptr;
  return v;
}

void DropViewsOf(ProMdl drawing) {
  // Marks the drawing's views dead without freeing their slots or lowering view_count, so LiveView
  // rejects them afterwards.
  Session& s = S();
  for (int i = 0; i < s.view_count; ++i)
    if (s.views[i].drawing == drawing) s.views[i].alive = false;
}

// ---- text ----------------------------------------------------------------------------------------

std::wstring Utf8ToWide(const std::string& s) {
  std::wstring out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    unsigned char c = s[i];
    // The lead byte sets the sequence length, 1 to 4. A stray continuation byte or an invalid lead
    // gives 0.
    int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    // An invalid lead, or a sequence running past the end, becomes '?' and consumes one byte only,
    // so decoding carries on with the next byte.
    if (n == 0 || i + n > s.size()) {
      out += L'?';
      ++i;
      continue;
    }
    // 0x7F >> n keeps the payload bits of the lead byte. For "é", 0xC3 0xA9: n = 2, 0xC3 & 0x1F =
    // 0x03, then (0x03 << 6) | 0x29 = 0xE9.
    char32_t cp = n == 1 ? c : c & (0x7F >> n);
    // The low six bits of each following byte are appended without checking that it really is a
    // continuation byte.
    for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out += static_cast<wchar_t>(cp);
    i += n;
  }
  return out;
}

// Encodes each wchar_t on its own as one code point. 0xE9 is below 0x800, so it becomes 0xC0 |
// 0x03 = 0xC3 followed by 0x80 | 0x29 = 0xA9.
std::string WideToUtf8(const std::wstring& w) {
  std::string out;
  out.reserve(w.size());
  for (wchar_t wc : w) {
    auto c = static_cast<char32_t>(wc);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace host::detail
