// Dimensions of drawings and solids: the file key, the calls of the add-ins and the host's side.
#include "dimension_model.h"

#include <cmath>
#include <cstring>
#include <set>

#include "host/dimension_session.h"
#include "json_fields.h"
#include "state.h"
#include "win/codepage.h"

namespace host::detail {

namespace {

using json = nlohmann::ordered_json;

// Limit in wide characters for one line of dimension text. The file reader, WideLine and
// ProDimensionTextSet all use it, so a line of 80 characters passes and one of 81 fails.
constexpr size_t kLineChars = 80;

// Fills *d from one element of the "dimensions" array. On failure it writes the reason to *why,
// returns false and may leave d partly filled. The id is read in a pass of its own so that errors
// found later can name the dimension, as in "dimension 7: \"display\" must be 0 or 1".
bool ReadDimension(const json& j, Dimension* d, std::string* why) {
  // The comma expression stores the reason and yields false in one statement; each failure in this
  // file uses that form.
  if (!j.is_object()) return *why = "a dimension is not an object", false;
  std::string bad;
  if (!ReadFields([&] { d->id = Int(j, "id", 0); }, &bad)) return *why = "a dimension: " + bad, false;
  // A missing "id" reads as 0, so it is refused here together with negative ids.
  if (d->id <= 0) return *why = "a dimension without a positive \"id\"", false;
  const bool read = ReadFields(
      [&] {
        // Absent keys take the defaults passed here: type 8, value 0, override 0, display 0,
        // decimals 2 and shown true. WriteDimensions compares with the same numbers for the keys
        // it writes when deciding what to leave out.
        d->type = Int(j, "type", 8);
        if (d->type != 8 && d->type != 28) FieldFail("\"type\" must be 8 or 28");
        d->value = Num(j, "value", 0);
        d->override_value = Num(j, "override", 0);
        d->display = Int(j, "display", 0);
        if (d->display != 0 && d->display != 1) FieldFail("\"display\" must be 0 or 1");
        d->decimals = Int(j, "decimals", 2);
        // "text" is optional. When present it replaces whatever lines d already held, and each
        // element must be a string, converted from UTF-8 to wide characters.
        if (const json* t = Find(j, "text")) {
          if (!t->is_array()) FieldFail("\"text\" must be an array of lines");
          d->text.clear();
          for (const json& line : *t) {
            if (!line.is_string()) FieldFail("\"text\" must be an array of lines");
            d->text.push_back(Utf8ToWide(line.get<std::string>()));
            // The length is checked after conversion, so the limit counts wide characters, not
            // UTF-8 bytes.
            if (d->text.back().size() > kLineChars) FieldFail("a line over 80 characters");
          }
        }
        d->shown = Bool(j, "shown", true);
      },
      &bad);
  if (!read) return *why = "dimension " + std::to_string(d->id) + ": " + bad, false;
  // The whole element is kept so that WriteDimensions starts from it, and keys this reader does
  // not know are written back as they were.
  d->raw = j;
  return true;
}

}  // namespace

// Resets *out before reading, so a failed call leaves no items from an earlier document. A
// document without "dimensions" succeeds with no items and in_file false.
bool ParseDimensions(const json& doc, Dimensions* out, std::string* why) {
  *out = Dimensions();
  auto it = doc.find("dimensions");
  if (it == doc.end()) return true;
  // Set before the type check, since the key existed in the file even if its value is then
  // refused.
  out->in_file = true;
  if (!it->is_array()) return *why = "\"dimensions\": not an array", false;
  for (const json& j : *it) {
    Dimension d;
    // The element's reason gets a prefix, e.g. "\"dimensions\": dimension 7: a line over 80
    // characters".
    if (!ReadDimension(j, &d, why)) return *why = "\"dimensions\": " + *why, false;
    // emplace keeps the first entry for an id, and the duplicate fails the whole parse instead of
    // being dropped quietly.
    if (!out->items.emplace(d.id, d).second)
      return *why = "\"dimensions\": id " + std::to_string(d.id) + " twice", false;
  }
  return true;
}

// Leaves the document untouched only when the file had no "dimensions" key and nothing was added.
// A file that held an empty array gets an empty array back.
void WriteDimensions(const Dimensions& x, json* doc) {
  if (!x.in_file && x.items.empty()) return;
  json all = json::array();
  // Items are written in ascending id order, the order of the map.
  for (const auto& [id, d] : x.items) {
    // A dimension read from the file starts from its stored element; one added through
    // AddDimension has no object stored and starts empty.
    json j = d.raw.is_object() ? d.raw : json::object();
    // A key the file had is always written; a missing one only when it is not the default.
    auto put = [&](const char* key, const json& value, bool is_default) {
      // MergeRaw receives the old value, or a null JSON when the key is absent, together with the
      // new one.
      if (j.contains(key) || !is_default) j[key] = MergeRaw(j.contains(key) ? j[key] : json(), value);
    };
    // Passing false as is_default makes the id written for each dimension.
    put("id", id, false);
    put("type", d.type, d.type == 8);
    put("value", d.value, d.value == 0);
    put("override", d.override_value, d.override_value == 0);
    put("display", d.display, d.display == 0);
    put("decimals", d.decimals, d.decimals == 2);
    json text = json::array();
    for (const std::wstring& line : d.text) text.push_back(WideToUtf8(line));
    // The default text is the single line "@D". A dimension holding just that line is written
    // without "text" unless the file had the key, while any other text, even an empty one, is
    // written as an array.
    put("text", text, d.text == std::vector<std::wstring>{L"@D"});
    all.push_back(std::move(j));
  }
  (*doc)["dimensions"] = std::move(all);
}

namespace {

// The dimension an item names, or null (with a warning for dead or foreign owners).
Dimension* LiveDimension(const ProDimension* item, const char* call) {
  // A null item gives null without a warning; a warning is issued only when a non-null owner is
  // not a live model.
  if (!item) return nullptr;
  Model* m = LiveModel(item->owner);
  if (!m) {
    if (item->owner) Warn(std::string(call) + ": dead or foreign model handle");
    return nullptr;
  }
  // Item types other than the two dimension types cannot name a dimension.
  if (item->type != KIT_TYPE_DIMENSION && item->type != KIT_TYPE_REF_DIMENSION) return nullptr;
  auto it = m->dimensions.items.find(item->id);
  if (it == m->dimensions.items.end()) return nullptr;
  // Type 8 addresses reference dimensions too; 28 only them.
  if (item->type == KIT_TYPE_REF_DIMENSION && it->second.type != KIT_TYPE_REF_DIMENSION) return nullptr;
  return &it->second;
}

// Calls VisitItem for each dimension of m whose stored type equals type exactly, in ascending id
// order. Unlike LiveDimension, a visit for plain dimensions does not reach those stored as
// reference dimensions. The first result other than PRO_TK_NO_ERROR ends the visit and is returned
// unchanged.
ProError Visit(Model* m, int type, ProDimensionVisitAction action, ProDimensionFilterAction filter, ProAppData data) {
  // The ids are taken first: an action may change texts, never the set of dimensions.
  std::vector<int> ids;
  for (const auto& [id, d] : m->dimensions.items)
    if (d.type == type) ids.push_back(id);
  for (int id : ids) {
    // Each id is checked again before its call. Once the model is no longer alive or the id has
    // left the map, that step is skipped instead of failing.
    if (!m->alive || !m->dimensions.items.count(id)) continue;
    // The item lives on this stack frame and is valid only for the duration of VisitItem.
    ProDimension item = {type, id, m};
    if (ProError r = VisitItem(&item, filter, action, data); r != PRO_TK_NO_ERROR) return r;
  }
  return PRO_TK_NO_ERROR;
}

// A GBK line as the host keeps it; false when it is no GBK text or over 80 characters.
bool WideLine(const std::string& gbk, std::wstring* out) {
  // *out is written by the conversion even when the length check then fails.
  return win::TryGbkToWide(gbk, *out) && out->size() <= kLineChars;
}

}  // namespace

}  // namespace host::detail

using namespace host::detail;

extern "C" {

ProError ProDrawingDimensionVisit(ProDrawing drawing, int type, ProDimensionVisitAction action,
                                  ProDimensionFilterAction filter, ProAppData data) {
  // Refuses a model that is not a live drawing, a null action, or a type other than the two
  // dimension types. A warning is issued only when a non-null handle is not live.
  Model* m = LiveModel(drawing);
  if (!m || !action || m->type != KIT_MDL_DRAWING || (type != KIT_TYPE_DIMENSION && type != KIT_TYPE_REF_DIMENSION)) {
    if (drawing && !m) Warn("ProDrawingDimensionVisit: dead or foreign model handle");
    return KIT_E_BAD_INPUTS;
  }
  return Visit(m, type, action, filter, data);
}

ProError ProSolidDimensionVisit(ProSolid solid, ProBoolean refdim, ProDimensionVisitAction action,
                                ProDimensionFilterAction filter, ProAppData data) {
  Model* m = LiveModel(solid);
  if (!m || !action || m->type == KIT_MDL_DRAWING) {
    if (solid && !m) Warn("ProSolidDimensionVisit: dead or foreign model handle");
    return KIT_E_BAD_INPUTS;
  }
  // refdim picks which stored type is visited; any live model other than a drawing counts as a
  // solid here.
  return Visit(m, refdim ? KIT_TYPE_REF_DIMENSION : KIT_TYPE_DIMENSION, action, filter, data);
}

// Answers with the first solid listed in the drawing. *solid is cleared before the lookup, so it
// is null whenever KIT_E_NOT_FOUND is returned; a model without drawing data is bad input.
ProError ProDrawingCurrentsolidGet(ProDrawing drawing, ProSolid* solid) {
  Model* m = LiveModel(drawing);
  if (!m || !solid || !m->drawing) {
    if (drawing && !m) Warn("ProDrawingCurrentsolidGet: dead or foreign model handle");
    return KIT_E_BAD_INPUTS;
  }
  *solid = nullptr;
  if (m->drawing->solids.empty()) return KIT_E_NOT_FOUND;
  ProMdl s = ResolveModelFile(m->drawing->solids.front(), drawing);
  if (!s) return KIT_E_NOT_FOUND;
  *solid = s;
  return PRO_TK_NO_ERROR;
}

ProError ProDimensionValueGet(ProDimension* dimension, double* value) {
  Dimension* d = LiveDimension(dimension, __func__);
  if (!d || !value) return KIT_E_BAD_INPUTS;
  *value = d->value;
  return PRO_TK_NO_ERROR;
}

ProError ProDimensionNomvalueGet(ProDimension* dimension, double* value) {
  // The nominal value is the same stored value ProDimensionValueGet returns.
  return ProDimensionValueGet(dimension, value);
}

ProError ProDimensionOverridevalueGet(ProDimension* dimension, double* value) {
  Dimension* d = LiveDimension(dimension, __func__);
  if (!d || !value) return KIT_E_BAD_INPUTS;
  *value = d->override_value;
  return PRO_TK_NO_ERROR;
}

ProError ProDimensionValuedisplayGet(ProDimension* dimension, int* display) {
  Dimension* d = LiveDimension(dimension, __func__);
  if (!d || !display) return KIT_E_BAD_INPUTS;
  *display = d->display;
  return PRO_TK_NO_ERROR;
}

// Each line is copied into a new wide string, and the pointers go into a new kit array.
// KIT_E_GENERAL is returned when NewArray yields null.
ProError ProDimensionTextWstringsGet(ProDimension* dimension, wchar_t*** lines) {
  Dimension* d = LiveDimension(dimension, __func__);
  if (!d || !lines) return KIT_E_BAD_INPUTS;
  std::vector<wchar_t*> copies;
  for (const std::wstring& line : d->text) copies.push_back(NewWstring(line));
  *lines = static_cast<wchar_t**>(NewArray(sizeof(wchar_t*), copies.data(), static_cast<int>(copies.size())));
  return *lines ? PRO_TK_NO_ERROR : KIT_E_GENERAL;
}

ProError ProDimensionTextSet(ProDimension* dimension, KitLine* lines) {
  Dimension* d = LiveDimension(dimension, __func__);
  int size = 0, elem_size = 0;
  // ArrayInfo reports the count and element size of a live kit array. A warning is issued only
  // when both the dimension and the pointer exist.
  if (!d || !ArrayInfo(lines, &size, &elem_size)) {
    if (lines && d) Warn("ProDimensionTextSet: not a live kit array");
    return KIT_E_BAD_INPUTS;
  }
  // An array made for another element type is refused before any line is read.
  if (elem_size != static_cast<int>(sizeof(KitLine))) {
    Warn("ProDimensionTextSet: element size " + std::to_string(elem_size) + ", expected " +
         std::to_string(sizeof(KitLine)));
    return KIT_E_BAD_INPUTS;
  }
  std::vector<std::wstring> text;
  for (int i = 0; i < size; ++i) {
    const wchar_t* line = lines[i];
    // A line must have its terminator within the first 81 characters, so it holds at most 80. A
    // longer one fails the call, and because the new text is built aside, the dimension keeps its
    // old lines.
    if (wmemchr(line, L'\0', kLineChars + 1) == nullptr) return KIT_E_BAD_INPUTS;
    text.emplace_back(line);
  }
  d->text = std::move(text);
  return PRO_TK_NO_ERROR;
}

ProError ProDimensionDisplayUpdate(ProDimension* dimension) {
  Dimension* d = LiveDimension(dimension, __func__);
  if (!d) return KIT_E_BAD_INPUTS;
  // The call only counts; the count reaches the host through InfoOf.
  ++d->display_updates;
  return PRO_TK_NO_ERROR;
}

}  // extern "C"

namespace host {

namespace {

// Copies a dimension into the host's form, converting each wide line to GBK.
DimensionInfo InfoOf(const Dimension& d) {
  DimensionInfo info;
  info.id = d.id;
  info.type = d.type;
  info.value = d.value;
  info.override_value = d.override_value;
  info.display = d.display;
  info.decimals = d.decimals;
  info.text.clear();
  for (const std::wstring& line : d.text) info.text.push_back(WideToGbk(line.c_str()));
  info.shown = d.shown;
  info.display_updates = d.display_updates;
  return info;
}

// Unlike LiveDimension, looks up any id whatever its type and warns about nothing.
Dimension* Find(ProMdl mdl, int id) {
  Model* m = LiveModel(mdl);
  if (!m) return nullptr;
  auto it = m->dimensions.items.find(id);
  return it == m->dimensions.items.end() ? nullptr : &it->second;
}

}  // namespace

// Empty for a handle that is not a live model; otherwise one entry per dimension, in ascending id
// order.
std::vector<DimensionInfo> Dimensions(ProMdl mdl) {
  std::vector<DimensionInfo> out;
  if (Model* m = LiveModel(mdl))
    for (const auto& [id, d] : m->dimensions.items) out.push_back(InfoOf(d));
  return out;
}

// out may be null when the caller only asks whether the id exists.
bool FindDimension(ProMdl mdl, int id, DimensionInfo* out) {
  Dimension* d = Find(mdl, id);
  if (!d) return false;
  if (out) *out = InfoOf(*d);
  return true;
}

// Returns the new id, or 0 when nothing was added. That happens for a model that is not live, a
// type other than 8 or 28, a negative id, a line that is no GBK text or is too long, or an id
// already taken. An id of 0 asks for one to be chosen.
int AddDimension(ProMdl mdl, const DimensionInfo& info) {
  Model* m = LiveModel(mdl);
  if (!m || (info.type != 8 && info.type != 28) || info.id < 0) return 0;
  Dimension d;
  d.type = info.type;
  d.value = info.value;
  d.override_value = info.override_value;
  d.display = info.display;
  d.decimals = info.decimals;
  d.shown = info.shown;
  d.text.clear();
  for (const std::string& line : info.text) {
    std::wstring wide;
    if (!WideLine(line, &wide)) return 0;
    d.text.push_back(wide);
  }
  int id = info.id;
  // A drawing hands out ids through NewId. Without drawing data the next id follows the highest
  // present: ids 3 and 9 give 10, and an empty set gives 1.
  if (id == 0) {
    if (m->drawing)
      id = m->drawing->NewId();
    else
      id = m->dimensions.items.empty() ? 1 : m->dimensions.items.rbegin()->first + 1;
  } else if (m->drawing) {
    // A caller-chosen id is reported through NoteId before the duplicate check below, so it is
    // reported even when the add then fails.
    m->drawing->NoteId(id);
  }
  if (m->dimensions.items.count(id)) return 0;
  d.id = id;
  m->dimensions.items.emplace(id, std::move(d));
  return id;
}

bool SetDimensionValue(ProMdl mdl, int id, double value) {
  Dimension* d = Find(mdl, id);
  // Non-finite values are refused because the model file is JSON and holds finite numbers only.
  if (!d || !std::isfinite(value)) return false;
  d->value = value;
  return true;
}

bool SetDimensionOverride(ProMdl mdl, int id, double override_value, int display) {
  Dimension* d = Find(mdl, id);
  // display must be 0 or 1, the same range the file reader accepts; both fields change together or
  // neither does.
  if (!d || !std::isfinite(override_value) || (display != 0 && display != 1)) return false;
  d->override_value = override_value;
  d->display = display;
  return true;
}

}  // namespace host
