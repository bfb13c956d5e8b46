// External data: classes and slots of a model, their calls, and their place in the model file.
#include <algorithm>
#include <cstring>
#include <cwchar>
#include <memory>

#include "host/extdata.h"
#include "extdata_model.h"
#include "json_fields.h"
#include "state.h"
#include "win/codepage.h"

using namespace host::detail;
using json = nlohmann::ordered_json;

namespace host::detail {

// ---- base64 ------------------------------------------------------------------------------------

namespace {

// The 64 symbols in the order of their 6-bit values; Base64Encode indexes into it and Sextet maps
// back from it.
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Maps one base64 symbol to its 6-bit value, or -1 for anything outside the alphabet, including
// '=', so the caller must strip padding before a symbol reaches here.
int Sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

// Packs each group of three bytes into a 24-bit value and emits four symbols, from its high sextet
// to its low one. A tail of one or two bytes is padded with '='. For the single byte 0x4D, v is
// 0x4D0000, the sextets are 19 and 16, and the result is "TQ==".
std::string Base64Encode(const std::vector<unsigned char>& bytes) {
  std::string out;
  // Four symbols for each started group of three bytes, so 4 bytes reserve 8.
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    unsigned v = bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2];
    for (int k = 3; k >= 0; --k) out += kAlphabet[(v >> (6 * k)) & 63];
  }
  // rest is 0, 1 or 2 here.
  size_t rest = bytes.size() - i;
  if (rest) {
    // Missing bytes count as zero, so the last emitted sextet has zero low bits, which is what
    // Base64Decode demands.
    unsigned v = bytes[i] << 16 | (rest == 2 ? bytes[i + 1] << 8 : 0);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

// Accepts only text whose length is a multiple of four, with '=' allowed only as the last one or
// two symbols of the final group. Empty text decodes to no bytes and succeeds. On failure, out may
// still hold the bytes of the groups decoded so far.
bool Base64Decode(const std::string& text, std::vector<unsigned char>* out) {
  out->clear();
  if (text.size() % 4) return false;
  out->reserve(text.size() / 4 * 3);
  for (size_t i = 0; i < text.size(); i += 4) {
    bool last = i + 4 == text.size();
    // Counts trailing '=' only in the final group: "xx==" gives 2 and "xxx=" gives 1. "xx=y" gives
    // 0 and then fails in Sextet, as does a '=' in any earlier group.
    int pad = last ? (text[i + 3] == '=') + (text[i + 2] == '=' && text[i + 3] == '=') : 0;
    int s[4];
    for (int k = 0; k < 4 - pad; ++k)
      if ((s[k] = Sextet(text[i + k])) < 0) return false;
    for (int k = 4 - pad; k < 4; ++k) s[k] = 0;
    // Combines the four sextets into 24 bits; the padded positions were set to zero just above.
    unsigned v = s[0] << 18 | s[1] << 12 | s[2] << 6 | s[3];
    // Canonical form only: the bits the padding drops are zero.
    if ((pad == 1 && (v & 0xff)) || (pad == 2 && (v & 0xffff))) return false;
    // pad 2 yields one byte, pad 1 two and pad 0 three; "TQ==" gives v 0x4D0000 and the single
    // byte 0x4D.
    out->push_back(static_cast<unsigned char>(v >> 16));
    if (pad < 2) out->push_back(static_cast<unsigned char>(v >> 8));
    if (pad < 1) out->push_back(static_cast<unsigned char>(v));
  }
  return true;
}

// ---- model files -------------------------------------------------------------------------------

namespace {

// Length is counted in wide characters, after conversion from UTF-8.
bool NameOk(const std::wstring& w) { return !w.empty() && w.size() <= 31; }

}  // namespace

// Rebuilds out->classes from the document's "extdata" array; a missing or null key gives an empty,
// successful result. Every failure goes through fail, which clears out->classes, so a caller never
// sees a partly parsed set. Each class and slot keeps its whole JSON in raw, for WriteExtdata to
// merge back.
bool ParseExtdata(const json& doc, ExtData* out, std::string* why) {
  out->classes.clear();
  auto it = doc.find("extdata");
  if (it == doc.end() || it->is_null()) return true;
  auto fail = [&](const std::string& what) {
    *why = "\"extdata\": " + what;
    out->classes.clear();
    return false;
  };
  if (!it->is_array()) return fail("not an array");
  size_t slot_count = 0;
  std::string bad;
  for (const auto& c : *it) {
    std::string class_name;
    // ReadFields turns a FieldError from Object, Need or StrAt into false with the message in bad.
    // A class entry that is not an object, or that lacks a text "class", is refused with that
    // message.
    if (!ReadFields([&] { class_name = StrAt(Need(Object(c, "a class"), "class"), "\"class\""); }, &bad))
      return fail(bad);
    ExtClass cls;
    cls.raw = c;
    cls.name = Utf8ToWide(class_name);
    if (!NameOk(cls.name)) return fail("a class name must have 1 to 31 characters");
    for (const auto& other : out->classes)
      if (other.name == cls.name) return fail("two classes named " + class_name);
    auto slots = c.find("slots");
    if (slots != c.end() && !slots->is_array()) return fail("\"slots\" is not an array");
    if (slots != c.end())
      for (const auto& s : *slots) {
        ExtSlot slot;
        std::string slot_name;
        if (!ReadFields(
                [&] {
                  // Int with fallback 0 makes a missing or null id read as 0, which the
                  // positive-id check below refuses.
                  slot.id = Int(Object(s, "a slot"), "id", 0);
                  slot_name = Str(s, "name");
                },
                &bad))
          return fail(bad);
        if (slot.id < 1) return fail("a slot without a positive \"id\"");
        slot.raw = s;
        // A slot without a name is named by its id, so id 7 becomes "7".
        slot.name = Find(s, "name") ? Utf8ToWide(slot_name) : std::to_wstring(slot.id);
        if (!NameOk(slot.name)) return fail("a slot name must have 1 to 31 characters");
        // A slot with no type, or a null one, is kept as never written: type stays 0 and its
        // "data" is not read.
        if (s.contains("type") && !s["type"].is_null()) {
          if (!s["type"].is_number_integer() || s["type"].get<int>() < 1 || s["type"].get<int>() > 4)
            return fail("a slot \"type\" must be 1 to 4");
          slot.type = s["type"].get<int>();
          std::string data;
          if (!ReadFields([&] { data = StrAt(Need(s, "data"), "\"data\""); }, &bad)) return fail(bad);
          if (!Base64Decode(data, &slot.bytes)) return fail("slot data is not base64");
          // The limit is checked after decoding, so it applies to the bytes, not to the base64
          // text.
          if (slot.bytes.size() > KIT_EXTDATA_MAX_BYTES) return fail("slot data over 16 MiB");
        }
        // Only the slots already accepted in this class are compared; the same id or name in
        // another class is allowed.
        for (const auto& other : cls.slots)
          if (other.id == slot.id || other.name == slot.name) return fail("two slots share an id or a name");
        cls.slots.push_back(std::move(slot));
        ++slot_count;
      }
    // Sorting by id keeps slots ascending whatever their order in the file, and next_id continues
    // past the largest id: ids 3 and 1 become 1, 3 with next_id 4.
    std::sort(cls.slots.begin(), cls.slots.end(), [](const ExtSlot& a, const ExtSlot& b) { return a.id < b.id; });
    cls.next_id = cls.slots.empty() ? 1 : cls.slots.back().id + 1;
    out->classes.push_back(std::move(cls));
  }
  // The limit applies to the total over all classes and is checked once, after every class has
  // parsed.
  if (slot_count > KIT_EXTDATA_MAX_SLOTS) return fail("more than 10,000 slots");
  return true;
}

// Rebuilds the whole "extdata" array from x. Each class and slot is made from its current fields
// and combined by MergeRaw with the raw JSON read for it.
void WriteExtdata(const ExtData& x, json* doc) {
  // A file that had no "extdata" and still has no classes is left untouched. A file that had the
  // key gets an empty array once every class is gone.
  if (x.classes.empty() && !doc->contains("extdata")) return;
  json classes = json::array();
  for (const auto& c : x.classes) {
    json slots = json::array();
    for (const auto& s : c.slots) {
      json fresh = json::object();
      fresh["id"] = s.id;
      fresh["name"] = WideToUtf8(s.name);
      if (s.type) {
        fresh["type"] = s.type;
        fresh["data"] = Base64Encode(s.bytes);
      }
      json merged = MergeRaw(s.raw, std::move(fresh));
      // Erased after the merge, so a never-written slot carries no type or data even when its raw
      // JSON held them.
      if (!s.type) {
        merged.erase("type");
        merged.erase("data");
      }
      slots.push_back(std::move(merged));
    }
    json fresh = json::object();
    fresh["class"] = WideToUtf8(c.name);
    fresh["slots"] = std::move(slots);
    classes.push_back(MergeRaw(c.raw, std::move(fresh)));
  }
  (*doc)["extdata"] = std::move(classes);
}

}  // namespace host::detail

// ---- the calls ---------------------------------------------------------------------------------

namespace {

// A value handed out by ProExtdataSlotRead; its handle is the address of its bytes.
struct ExtValue : KitObjBase {
  // The copy handed to the caller. Its address is both the returned data pointer and the key in
  // the session's object index.
  std::unique_ptr<unsigned char[]> bytes;
};

// Gives the live model for a handle, or null. A warning naming call is logged only for a non-null
// handle that is not live, so a null model fails quietly.
Model* ExtModel(ProMdl mdl, const char* call) {
  Model* m = LiveModel(mdl);
  if (!m && mdl) Warn(std::string(call) + ": dead or foreign model handle");
  return m;
}

// Reads at most cap characters and stops early at a terminator, so a name array without a
// terminator is still read only within its bounds.
std::wstring WideName(const wchar_t* name, size_t cap) {
  size_t n = 0;
  while (n < cap && name[n]) ++n;
  return std::wstring(name, n);
}

// Resolves a class handle by its model and by an exact match of its name among the model's
// classes. Returns null for a null handle, a dead model or an unknown name. The pointer points
// into the class vector, so it is valid only until a class is added or removed.
ExtClass* FindClass(const ProExtdataClass* c, const char* call) {
  if (!c) return nullptr;
  Model* m = ExtModel(c->model, call);
  if (!m) return nullptr;
  std::wstring name = WideName(c->name, 32);
  for (auto& x : m->extdata.classes)
    if (x.name == name) return &x;
  return nullptr;
}

ExtSlot* FindSlot(ExtClass* c, int id) {
  for (auto& s : c->slots)
    if (s.id == id) return &s;
  return nullptr;
}

// Totals the slots over every class of the model, for the model-wide limit in
// ProExtdataSlotCreate.
size_t SlotCount(const Model* m) {
  size_t n = 0;
  for (const auto& c : m->extdata.classes) n += c.slots.size();
  return n;
}

std::string Gbk(const std::wstring& w) { return win::WideToGbk(w); }

// The slot a handle names, or the status that says why there is none.
ProExtdataErr SlotOf(ProExtdataSlot* s, int key_by, const char* call, ExtClass** cls, ExtSlot** slot) {
  // The checks run in order (null handle, key flag, class, then id), so the first one that fails
  // decides the status. Only keying by id is accepted.
  if (!s) return PROEXTDATA_TK_BAD_DATA_ARGS;
  if (key_by != KIT_EXTDATA_KEY_BY_ID) return PROEXTDATA_TK_BAD_KEY_BY_FLAG;
  *cls = FindClass(&s->cls, call);
  if (!*cls) return PROEXTDATA_TK_INVALID_OBJ_OR_CLASS;
  *slot = FindSlot(*cls, s->id);
  return *slot ? PROEXTDATA_TK_NO_ERROR : PROEXTDATA_TK_SLOT_NOT_FOUND;
}

}  // namespace

extern "C" {

// Succeeds only for a live model handle and changes nothing.
ProExtdataErr ProExtdataInit(ProMdl model) {
  return ExtModel(model, __func__) ? PROEXTDATA_TK_NO_ERROR : PROEXTDATA_TK_INVALID_OBJ_OR_CLASS;
}

// Only validates the model and records the call.
ProExtdataErr ProExtdataLoadAll(ProMdl model) {
  Model* m = ExtModel(model, __func__);
  if (!m) return PROEXTDATA_TK_INVALID_OBJ_OR_CLASS;
  Call("ProExtdataLoadAll " + win::Utf8ToGbk(m->name));
  return PROEXTDATA_TK_NO_ERROR;
}

// *p_names is cleared before any other check, so on failure the caller holds null rather than a
// stale pointer. On success it gets a kit array in registration order, which is empty when the
// model has no classes.
ProExtdataErr ProExtdataClassNamesList(ProMdl model, KitName** p_names) {
  if (!p_names) return PROEXTDATA_TK_BAD_DATA_ARGS;
  *p_names = nullptr;
  Model* m = ExtModel(model, __func__);
  if (!m) return PROEXTDATA_TK_INVALID_OBJ_OR_CLASS;
  std::vector<KitName> names(m->extdata.classes.size());
  // Class names are at most 31 characters, so wcsncpy with 32 leaves a terminator and zero-fills
  // the rest.
  for (size_t i = 0; i < names.size(); ++i) std::wcsncpy(names[i], m->extdata.classes[i].name.c_str(), 32);
  *p_names = static_cast<KitName*>(NewArray(sizeof(KitName), names.data(), static_cast<int>(names.size())));
  return *p_names ? PROEXTDATA_TK_NO_ERROR : PROEXTDATA_TK_ERROR;
}

// Rejects a null or empty name, a name over 31 characters and a duplicate, in that order. Only on
// success is the class appended and p_class filled in, so a refused call leaves p_class as it was.
// A new class starts with no slots and next_id 1.
ProExtdataErr ProExtdataClassRegister(ProMdl model, const wchar_t* name, ProExtdataClass* p_class) {
  if (!name || !p_class) return PROEXTDATA_TK_BAD_DATA_ARGS;
  Model* m = ExtModel(model, __func__);
  if (!m) return PROEXTDATA_TK_INVALID_OBJ_OR_CLASS;
  std::wstring w = name;
  if (w.empty()) return PROEXTDATA_TK_BAD_DATA_ARGS;
  if (w.size() > 31) return PROEXTDATA_TK_NAMES_TOO_LONG;
  for (const auto& c : m->extdata.classes)
    if (c.name == w) return PROEXTDATA_TK_CLASS_OR_SLOT_EXISTS;
  ExtClass c;
  c.name = w;
  m->extdata.classes.push_back(std::move(c));
  p_class->model = model;
  std::wcsncpy(p_class->name, w.c_str(), 32);
  Call("ProExtdataClassRegister " + win::Utf8ToGbk(m->name) + " " + Gbk(w));
  return PROEXTDATA_TK_NO_ERROR;
}

ProExtdataErr ProExtdataClassUnregister(ProExtdataClass* p_class) {
  ExtClass* c = FindClass(p_class, __func__);
  if (!c) return PROEXTDATA_TK_INVALID_OBJ_OR_CLASS;
  // FindClass already showed the model to be live, so m is not null here.
  Model* m = LiveModel(p_class->model);
  // The call is recorded before the erase, because the erase would leave c dangling.
  Call("ProExtdataClassUnregister " + win::Utf8ToGbk(m->name) + " " + Gbk(c->name));
  auto& v = m->extdata.classes;
  // Turns the pointer back into an index to erase that class. Later classes shift down, so other
  // ExtClass pointers become stale.
  v.erase(v.begin() + (c - v.data()));
  return PROEXTDATA_TK_NO_ERROR;
}

// Ids come out ascending, the order in which the class keeps its slots.
ProExtdataErr ProExtdataSlotIdsList(ProExtdataClass* p_class, int** p_ids) {
  if (!p_ids) return PROEXTDATA_TK_BAD_DATA_ARGS;
  *p_ids = nullptr;
  ExtClass* c = FindClass(p_class, __func__);
  if (!c) return PROEXTDATA_TK_INVALID_OBJ_OR_CLASS;
  std::vector<int> ids;
  for (const auto& s : c->slots) ids.push_back(s.id);
  *p_ids = static_cast<int*>(NewArray(sizeof(int), ids.data(), static_cast<int>(ids.size())));
  return *p_ids ? PROEXTDATA_TK_NO_ERROR : PROEXTDATA_TK_ERROR;
}

// Names come in the same order as ProExtdataSlotIdsList gives ids, so entry i of both lists is the
// same slot.
ProExtdataErr ProExtdataSlotNamesList(ProExtdataClass* p_class, KitName** p_names) {
  if (!p_names) return PROEXTDATA_TK_BAD_DATA_ARGS;
  *p_names = nullptr;
  ExtClass* c = FindClass(p_class, __func__);
  if (!c) return PROEXTDATA_TK_INVALID_OBJ_OR_CLASS;
  std::vector<KitName> names(c->slots.size());
  for (size_t i = 0; i < names.size(); ++i) std::wcsncpy(names[i], c->slots[i].name.c_str(), 32);
  *p_names = static_cast<KitName*>(NewArray(sizeof(KitName), names.data(), static_cast<int>(names.size())));
  return *p_names ? PROEXTDATA_TK_NO_ERROR : PROEXTDATA_TK_ERROR;
}

// A named slot must not start with a digit, exceed 31 characters or repeat a name in its class; an
// unnamed slot is named by its id. The model-wide slot limit is checked last. next_id advances
// only after every check passes, so a refused call uses up no id.
ProExtdataErr ProExtdataSlotCreate(ProExtdataClass* p_class, const wchar_t* name, ProExtdataSlot* p_slot) {
  if (!p_slot) return PROEXTDATA_TK_BAD_DATA_ARGS;
  ExtClass* c = FindClass(p_class, __func__);
  if (!c) return PROEXTDATA_TK_INVALID_OBJ_OR_CLASS;
  Model* m = LiveModel(p_class->model);
  ExtSlot s;
  // next_id is above every id in the class, so appending the new slot keeps the slots ascending by
  // id.
  s.id = c->next_id;
  if (name) {
    s.name = name;
    // Names that begin with a digit are kept for the slots named by their ids.
    if (s.name.empty() || (s.name[0] >= L'0' && s.name[0] <= L'9')) return PROEXTDATA_TK_INVALID_SLOT_NAME;
    if (s.name.size() > 31) return PROEXTDATA_TK_NAMES_TOO_LONG;
    for (const auto& other : c->slots)
      if (other.name == s.name) return PROEXTDATA_TK_CLASS_OR_SLOT_EXISTS;
  } else {
    s.name = std::to_wstring(s.id);
  }
  // Counts slots across every class of the model, not just this one.
  if (SlotCount(m) >= KIT_EXTDATA_MAX_SLOTS) return PROEXTDATA_TK_MAX_SLOTS_IN_MODEL;
  ++c->next_id;
  p_slot->cls = *p_class;
  std::wcsncpy(p_slot->name, s.name.c_str(), 32);
  p_slot->id = s.id;
  Call("ProExtdataSlotCreate " + win::Utf8ToGbk(m->name) + " " + Gbk(c->name) + " " + std::to_string(s.id));
  c->slots.push_back(std::move(s));
  return PROEXTDATA_TK_NO_ERROR;
}

// The handle is resolved before data is looked at, so a bad handle or key flag is reported even
// when data is null. The bytes are built in a local vector first, so the slot's type and bytes
// change only if the whole call succeeds.
ProExtdataErr ProExtdataSlotWrite(ProExtdataSlot* p_slot, int key_by, int type, int size, void* data) {
  ExtClass* c = nullptr;
  ExtSlot* s = nullptr;
  ProExtdataErr err = SlotOf(p_slot, key_by, __func__, &c, &s);
  if (err) return err;
  if (!data) return PROEXTDATA_TK_BAD_DATA_ARGS;
  std::vector<unsigned char> bytes;
  const auto* p = static_cast<const unsigned char*>(data);
  switch (type) {
    // Fixed-size types copy sizeof(int) or sizeof(double) bytes from data and ignore size.
    case KIT_EXTDATA_INTEGER: bytes.assign(p, p + sizeof(int)); break;
    case KIT_EXTDATA_DOUBLE: bytes.assign(p, p + sizeof(double)); break;
    case KIT_EXTDATA_WIDE_STRING: {
      // Includes the terminator, so L"ab" stores three wide characters.
      size_t n = std::wcslen(static_cast<const wchar_t*>(data)) + 1;
      if (n * sizeof(wchar_t) > KIT_EXTDATA_MAX_BYTES) return PROEXTDATA_TK_STREAM_TOO_LARGE;
      bytes.assign(p, p + n * sizeof(wchar_t));
      break;
    }
    case KIT_EXTDATA_STREAM:
      // Only a stream uses size, and it must be at least one byte.
      if (size <= 0) return PROEXTDATA_TK_BAD_DATA_ARGS;
      if (size > KIT_EXTDATA_MAX_BYTES) return PROEXTDATA_TK_STREAM_TOO_LARGE;
      bytes.assign(p, p + size);
      break;
    default: return PROEXTDATA_TK_BAD_DATA_ARGS;
  }
  s->type = type;
  s->bytes = std::move(bytes);
  Call("ProExtdataSlotWrite " + win::Utf8ToGbk(LiveModel(p_slot->cls.model)->name) + " " + Gbk(c->name) + " " +
       std::to_string(s->id) + " " + std::to_string(s->bytes.size()));
  return PROEXTDATA_TK_NO_ERROR;
}

// The output pointers are reset before the slot is resolved, so every failure leaves null data and
// size 0. The slot's bytes are copied into a new ExtValue that the caller hands back through
// ProExtdataFree, so the slot's own storage is never exposed.
ProExtdataErr ProExtdataSlotRead(ProExtdataSlot* p_slot, int key_by, int* p_type, int* p_size, void** p_data) {
  if (!p_type || !p_size || !p_data) return PROEXTDATA_TK_BAD_DATA_ARGS;
  *p_data = nullptr;
  *p_size = 0;
  ExtClass* c = nullptr;
  ExtSlot* s = nullptr;
  ProExtdataErr err = SlotOf(p_slot, key_by, __func__, &c, &s);
  if (err) return err;
  // A slot that was created but never written has type 0.
  if (!s->type) return PROEXTDATA_TK_EMPTY_SLOT;
  ExtValue* v = NewObject<ExtValue>();
  v->bytes.reset(new unsigned char[s->bytes.size()]);
  std::memcpy(v->bytes.get(), s->bytes.data(), s->bytes.size());
  // The handle is the address of the bytes.
  S().object_index[v->bytes.get()] = v;
  *p_type = s->type;
  *p_size = static_cast<int>(s->bytes.size());
  *p_data = v->bytes.get();
  return PROEXTDATA_TK_NO_ERROR;
}

// The call is recorded before the erase, which invalidates s. Removing a slot does not lower
// next_id, so its id is not handed out again.
ProExtdataErr ProExtdataSlotDelete(ProExtdataSlot* p_slot, int key_by) {
  ExtClass* c = nullptr;
  ExtSlot* s = nullptr;
  ProExtdataErr err = SlotOf(p_slot, key_by, __func__, &c, &s);
  if (err) return err;
  Call("ProExtdataSlotDelete " + win::Utf8ToGbk(LiveModel(p_slot->cls.model)->name) + " " + Gbk(c->name) + " " +
       std::to_string(s->id));
  c->slots.erase(c->slots.begin() + (s - c->slots.data()));
  return PROEXTDATA_TK_NO_ERROR;
}

// Succeeds only when FreeObject<ExtValue> succeeds for *p_data, and then nulls the caller's
// pointer. A null p_data or any failure reports bad arguments and leaves *p_data unchanged.
ProExtdataErr ProExtdataFree(void** p_data) {
  if (!p_data || FreeObject<ExtValue>(*p_data, __func__) != PRO_TK_NO_ERROR) return PROEXTDATA_TK_BAD_DATA_ARGS;
  *p_data = nullptr;
  return PROEXTDATA_TK_NO_ERROR;
}

}  // extern "C"
