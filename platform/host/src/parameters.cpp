// Parameters of a model's own item: the file's "parameters", read and written by the kit calls
// and by the relations. "PTC_COMMON_NAME" of a part or an assembly is virtual: it reads the
// common name and is never visited, set or deleted.
#include <cwchar>

#include "host/relation_eval.h"
#include "json_fields.h"
#include "state.h"

using namespace host::detail;
using json = nlohmann::ordered_json;

namespace {

constexpr ProError kBI = KIT_E_BAD_INPUTS;
constexpr ProError kOK = PRO_TK_NO_ERROR;
// The only name IsVirtual treats as virtual; the match is exact, so a name differing only in case
// is an ordinary stored parameter.
const char kCommonName[] = "PTC_COMMON_NAME";

// The model whose own item this is; null (a warning for a dead owner) otherwise.
Model* ItemModel(const ProModelitem* item, const char* call) {
  // A null item gives null quietly; only an item with a non-null owner that LiveModel rejects is
  // warned about, naming the calling function.
  if (!item) return nullptr;
  Model* m = LiveModel(item->owner);
  if (!m) {
    if (item->owner) Warn(std::string(call) + ": item of a dead or foreign model");
    return nullptr;
  }
  // The item stands for the model itself only when both its type and its id match the model's type
  // and session id; an item of some other entity of a live model gives null without a warning.
  return item->type == m->type && item->id == m->session_id ? m : nullptr;
}

bool NameOf(const wchar_t* name, std::string* utf8) {
  // Names hold 1 to 31 wide characters, so with their terminator they fit the 32 characters that
  // Resolve searches for a NUL.
  if (!name || !*name || std::wcslen(name) > 31) return false;
  *utf8 = WideToUtf8(name);
  return true;
}

bool IsVirtual(const Model* m, const std::string& name) {
  // Only parts and assemblies have the virtual name; on any other model type "PTC_COMMON_NAME" is
  // looked up in the stored list like any other name.
  return name == kCommonName && (m->type == KIT_MDL_PART || m->type == KIT_MDL_ASSEMBLY);
}

bool ValidValue(const KitParamvalue* v) {
  // The type is checked as a range of the constants from double to boolean, so every other type
  // number is refused.
  if (!v || v->type < KIT_PARAM_DOUBLE || v->type > KIT_PARAM_BOOLEAN) return false;
  if (v->type != KIT_PARAM_STRING) return true;
  // A string must end within its 81 wide characters (80 plus the terminator); an unterminated
  // buffer is refused before StringOf reads it.
  if (!wmemchr(v->v.s, L'\0', 81)) return false;
  // The text must survive the file (GBK through UTF-8).
  return v->v.s[0] == L'\0' || !host::StringOf(*v).empty();
}

// New entries are written unlocked, with the type as its integer constant and the value in the
// form ReadParameter reads back.
json Entry(const std::string& name, const KitParamvalue& v) {
  json p = json::object();
  p["name"] = name;
  p["type"] = v.type;
  p["value"] = ParameterJsonValue(v);
  p["locked"] = false;
  return p;
}

// The parameter a handle names: its model and name; false when the handle is bad.
bool Resolve(const ProParameter* param, const char* call, Model** m, std::string* name) {
  if (!param) return false;
  *m = ItemModel(&param->owner, call);
  // The handle's name must be terminated within its first 32 characters before NameOf measures it.
  if (!*m || !wmemchr(param->name, L'\0', 32)) return false;
  return NameOf(param->name, name);
}

}  // namespace

namespace host::detail {

json* ParameterList(Model* m, bool create) {
  // A missing or non-array "parameters" entry counts as no list; with create set it is replaced by
  // an empty array, dropping any non-array value.
  if (!m->doc.contains("parameters") || !m->doc["parameters"].is_array()) {
    if (!create) return nullptr;
    m->doc["parameters"] = json::array();
  }
  return &m->doc["parameters"];
}

json* FindParameter(Model* m, const std::string& name) {
  json* list = ParameterList(m, false);
  if (!list) return nullptr;
  // Linear search for the first object whose name matches exactly; malformed entries are skipped,
  // and an entry with the same name after the first is never found.
  for (auto& p : *list)
    if (p.is_object() && p.contains("name") && p["name"].is_string() && p["name"].get<std::string>() == name) return &p;
  return nullptr;
}

bool ReadParameter(const json& p, KitParamvalue* v) {
  // The type must be a JSON integer, so a type stored as 2.0 is refused.
  if (!p.contains("type") || !p["type"].is_number_integer() || !p.contains("value")) return false;
  const json& value = p["value"];
  switch (p["type"].get<int>()) {
    case KIT_PARAM_DOUBLE:
      // Any JSON number is accepted for a double, so a stored 3 reads back as 3.0.
      if (!value.is_number()) return false;
      *v = host::DoubleValue(value.get<double>());
      return true;
    case KIT_PARAM_INTEGER:
      // An integer parameter needs a JSON integer; a stored 2.5 under the integer type is refused.
      if (!value.is_number_integer()) return false;
      *v = host::IntegerValue(value.get<int>());
      return true;
    case KIT_PARAM_BOOLEAN:
      if (!value.is_boolean()) return false;
      *v = host::BooleanValue(value.get<bool>());
      return true;
    // Fails when StringValue cannot convert the text through GBK or it exceeds 80 wide characters.
    case KIT_PARAM_STRING: return value.is_string() && host::StringValue(value.get<std::string>(), v);
  }
  // An unknown type number gives false.
  return false;
}

json ParameterJsonValue(const KitParamvalue& v) {
  switch (v.type) {
    case KIT_PARAM_DOUBLE: return v.v.d;
    case KIT_PARAM_INTEGER: return v.v.i;
    // Booleans are stored as JSON true/false, matching ReadParameter's is_boolean check.
    case KIT_PARAM_BOOLEAN: return v.v.b != 0;
    // Every other type goes through StringOf, which gives "" for a type that is not a string.
    default: return host::StringOf(v);
  }
}

}  // namespace host::detail

extern "C" {

ProError ProParameterInit(ProModelitem* item, const wchar_t* name, ProParameter* param) {
  Model* m = ItemModel(item, __func__);
  std::string n;
  if (!m || !param || !NameOf(name, &n)) return kBI;
  // The handle is built only for a name that is stored or virtual; it keeps the owner item and the
  // name, so later calls look the name up again.
  if (!IsVirtual(m, n) && !FindParameter(m, n)) return KIT_E_NOT_FOUND;
  *param = ProParameter{};
  param->owner = *item;
  // Copies the name with its terminator; NameOf has already limited it to 31 characters.
  std::wmemcpy(param->name, name, std::wcslen(name) + 1);
  return kOK;
}

ProError ProParameterValueGet(ProParameter* param, KitParamvalue* value) {
  Model* m = nullptr;
  std::string n;
  if (!Resolve(param, __func__, &m, &n) || !value) return kBI;
  // The virtual name is read from the model's common name at each call and is never stored.
  if (IsVirtual(m, n)) {
    KitParamvalue v{};
    v.type = KIT_PARAM_STRING;
    ProError r = ProMdlCommonnameGet(m, v.v.s, nullptr);
    // The common name is written straight into the value's string buffer; a failing status is
    // returned as it is.
    if (r != kOK) return r;
    *value = v;
    return kOK;
  }
  json* p = FindParameter(m, n);
  if (!p) return KIT_E_NOT_FOUND;
  KitParamvalue v{};
  // A stored entry with a malformed type or value gives KIT_E_GENERAL rather than not found;
  // *value is written only on success.
  if (!ReadParameter(*p, &v)) return KIT_E_GENERAL;
  *value = v;
  return kOK;
}

ProError ProParameterValueSet(ProParameter* param, KitParamvalue* value) {
  Model* m = nullptr;
  std::string n;
  if (!Resolve(param, __func__, &m, &n) || !ValidValue(value)) return kBI;
  if (IsVirtual(m, n)) return KIT_E_NO_PERMISSION;
  json* p = FindParameter(m, n);
  // Setting never creates: an absent name is KIT_E_NOT_FOUND. The type may change, e.g. an integer
  // parameter set to a string becomes a string, and "locked" is not consulted.
  if (!p) return KIT_E_NOT_FOUND;
  (*p)["type"] = value->type;
  (*p)["value"] = ParameterJsonValue(*value);
  return kOK;
}

ProError ProParameterCreate(ProModelitem* item, const wchar_t* name, KitParamvalue* value, ProParameter* param) {
  Model* m = ItemModel(item, __func__);
  std::string n;
  if (!m || !NameOf(name, &n) || !ValidValue(value)) return kBI;
  // A stored name, or the virtual name on a part or assembly, gives KIT_E_FOUND.
  if (IsVirtual(m, n) || FindParameter(m, n)) return KIT_E_FOUND;
  ParameterList(m, true)->push_back(Entry(n, *value));
  // param is optional; when it is given, it is filled as ProParameterInit fills it.
  if (param) {
    *param = ProParameter{};
    param->owner = *item;
    std::wmemcpy(param->name, name, std::wcslen(name) + 1);
  }
  return kOK;
}

ProError ProParameterDelete(ProParameter* param) {
  Model* m = nullptr;
  std::string n;
  if (!Resolve(param, __func__, &m, &n)) return kBI;
  if (IsVirtual(m, n)) return KIT_E_NO_PERMISSION;
  // The list is fetched before the search; whenever FindParameter finds an entry, the list is
  // non-null, since both read the same array.
  json* list = ParameterList(m, false);
  json* p = FindParameter(m, n);
  if (!p) return KIT_E_NOT_FOUND;
  if (Bool(*p, "locked", false)) return KIT_E_NO_PERMISSION;
  // The entry is found again by its address to get an iterator for erase; the entries after it
  // shift down.
  for (auto it = list->begin(); it != list->end(); ++it)
    if (&*it == p) {
      list->erase(it);
      break;
    }
  return kOK;
}

ProError ProParameterVisit(ProModelitem* item, ProParameterFilter filter, ProParameterAction action, void* data) {
  Model* m = ItemModel(item, __func__);
  if (!m || !action) return kBI;
  // The names are copied out before any callback runs, so an action that creates or deletes
  // parameters does not disturb this loop; a name deleted meanwhile is still visited.
  std::vector<std::wstring> names;
  if (json* list = ParameterList(m, false))
    for (const auto& p : *list)
      if (p.is_object() && p.contains("name") && p["name"].is_string())
        names.push_back(Utf8ToWide(p["name"].get<std::string>()));
  for (const auto& name : names) {
    // Stored names that are empty or longer than 31 wide characters are skipped silently, since no
    // handle can hold them; the virtual name is visited only if it is stored.
    if (name.empty() || name.size() > 31) continue;
    ProParameter param{};
    param.owner = *item;
    std::wmemcpy(param.name, name.c_str(), name.size() + 1);
    // Any status other than OK from VisitItem ends the visit and is returned as it is.
    if (ProError r = VisitItem(&param, filter, action, data); r != kOK) return r;
  }
  return kOK;
}

}  // extern "C"
