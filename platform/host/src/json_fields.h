// Fields of model, drawing and .sym files, each read with its type checked. A field of the wrong
// type throws FieldError naming it; the reader of a file (ParseModel, the .sym retrieval) catches
// it through ReadFields and refuses the file with that message, so no exception leaves the host.
// A missing field and a null one read as the fallback, or fail as missing where the file must have it.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace host::detail {

using json = nlohmann::ordered_json;

struct FieldError {
  std::string what;
};

[[noreturn]] void FieldFail(const std::string& what);

// The field, or null when it is missing or null.
const json* Find(const json& j, const char* key);
// The field of a file that must have it: a missing or null one fails as `missing "KEY"`, so that
// only a value of the wrong type says what type it is not.
const json& Need(const json& j, const char* key);
double Num(const json& j, const char* key, double fallback);
// A whole number that fits 32 bits.
int Int(const json& j, const char* key, int fallback);
bool Bool(const json& j, const char* key, bool fallback);
std::string Str(const json& j, const char* key, const std::string& fallback = {});
// An array (empty when missing or null).
const json& Array(const json& j, const char* key);
// j itself, which must be an object ("what" names it in the message).
const json& Object(const json& j, const char* what);
// Element checks for arrays read whole: what names the array in the message.
int IntAt(const json& v, const char* what);
double NumAt(const json& v, const char* what);
std::string StrAt(const json& v, const char* what);

// An item of a file in messages: its kind and, when it has one, its id ("entity 30").
std::string ItemWhere(const char* kind, const json& x);

// Runs read(), prefixing where to the message of a FieldError it throws ("entity 30: ...").
template <typename Read>
decltype(auto) Within(const std::string& where, Read&& read) {
  try {
    return read();
  } catch (FieldError& e) {
    e.what = where + ": " + e.what;
    throw;
  }
}

// Runs read(); a FieldError, or an exception of the JSON library, becomes false with the message
// in *why.
template <typename Read>
bool ReadFields(Read&& read, std::string* why) {
  try {
    read();
    return true;
  } catch (const FieldError& e) {
    if (why) *why = e.what;
  } catch (const json::exception& e) {
    if (why) *why = e.what();
  }
  return false;
}

}  // namespace host::detail
