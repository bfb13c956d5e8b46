// Fields of model, drawing and .sym files, each read with its type checked.
#include "json_fields.h"

#include <limits>

namespace host::detail {

namespace {

std::string Quoted(const char* key) { return std::string("\"") + key + "\""; }

// Accepts only JSON integers that fit an int. 3000000000 and -3000000000 fail, and so does 2.0,
// which the library holds as a float.
bool FitsInt(const json& v) {
  if (v.is_number_unsigned())
    return v.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max());
  if (!v.is_number_integer()) return false;
  const auto n = v.get<std::int64_t>();
  return n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max();
}

}  // namespace

// Throws FieldError for ReadFields or Within to catch.
void FieldFail(const std::string& what) { throw FieldError{what}; }

// A non-object j has no fields, so a lookup in it reads as missing rather than throwing.
const json* Find(const json& j, const char* key) {
  if (!j.is_object()) return nullptr;
  auto it = j.find(key);
  return it == j.end() || it->is_null() ? nullptr : &*it;
}

const json& Need(const json& j, const char* key) {
  const json* v = Find(j, key);
  if (!v) FieldFail("missing " + Quoted(key));
  return *v;
}

double Num(const json& j, const char* key, double fallback) {
  const json* v = Find(j, key);
  return v ? NumAt(*v, Quoted(key).c_str()) : fallback;
}

int Int(const json& j, const char* key, int fallback) {
  const json* v = Find(j, key);
  return v ? IntAt(*v, Quoted(key).c_str()) : fallback;
}

bool Bool(const json& j, const char* key, bool fallback) {
  const json* v = Find(j, key);
  if (!v) return fallback;
  if (!v->is_boolean()) FieldFail(Quoted(key) + " is not true or false");
  return v->get<bool>();
}

std::string Str(const json& j, const char* key, const std::string& fallback) {
  const json* v = Find(j, key);
  return v ? StrAt(*v, Quoted(key).c_str()) : fallback;
}

// The empty array is static, so the returned reference stays valid after the call.
const json& Array(const json& j, const char* key) {
  static const json kEmpty = json::array();
  const json* v = Find(j, key);
  if (!v) return kEmpty;
  if (!v->is_array()) FieldFail(Quoted(key) + " is not an array");
  return *v;
}

const json& Object(const json& j, const char* what) {
  if (!j.is_object()) FieldFail(std::string(what) + " is not an object");
  return j;
}

// The id is added only when it is an integer, so an item with id "x" reads as just its kind.
std::string ItemWhere(const char* kind, const json& x) {
  const json* id = Find(x, "id");
  return std::string(kind) + (id && id->is_number_integer() ? " " + id->dump() : std::string());
}

int IntAt(const json& v, const char* what) {
  if (!FitsInt(v)) FieldFail(std::string(what) + " is not an integer");
  return v.get<int>();
}

double NumAt(const json& v, const char* what) {
  if (!v.is_number()) FieldFail(std::string(what) + " is not a number");
  return v.get<double>();
}

std::string StrAt(const json& v, const char* what) {
  if (!v.is_string()) FieldFail(std::string(what) + " is not a text");
  return v.get<std::string>();
}

}  // namespace host::detail
