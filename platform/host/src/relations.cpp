// Relation functions: registration, relation lines and their evaluation, the parameters they
// write.
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstring>

#include "host/relation_eval.h"
#include "host/session.h"
#include "state.h"
#include "win/codepage.h"

using namespace host::detail;
using json = nlohmann::ordered_json;

namespace {

// The relation set handed to the functions: the model whose relations run.
struct KitRelset {
  // CallFunction fills this on its stack for one call; the callbacks get it as their relation set.
  ProMdl owner = nullptr;
};

// Used only to word error messages.
const char* TypeName(int type) {
  switch (type) {
    case KIT_PARAM_DOUBLE: return "double";
    case KIT_PARAM_STRING: return "string";
    case KIT_PARAM_INTEGER: return "integer";
    case KIT_PARAM_BOOLEAN: return "boolean";
  }
  return "unknown";
}

// Checks the type by the range of the constants, so only the four listed types pass.
bool ValidType(int type) { return type >= KIT_PARAM_DOUBLE && type <= KIT_PARAM_BOOLEAN; }

// Exact, case-sensitive match; the pointer points into the session's vector and is invalidated
// when a later registration grows that vector.
RelationFunction* FindFunction(const std::string& name) {
  for (auto& f : S().relation_functions)
    if (f.name == name) return &f;
  return nullptr;
}

// Only ASCII letters and the underscore can start a name, so a name with any other character fails
// to parse.
bool IsIdentStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsIdentChar(char c) { return IsIdentStart(c) || (c >= '0' && c <= '9'); }

// Only a is folded to upper case, so b must already be upper case; e.g. "yes" matches "YES".
bool IEquals(const std::string& a, const char* b) {
  if (a.size() != std::strlen(b)) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

// One relation line, split into its parts.
struct Argument {
  enum Kind { kNumber, kString, kName } kind = kNumber;
  std::string text;  // the literal, the string (UTF-8) or the parameter name
};
struct ParsedLine {
  // Empty when the line has no "name =" before the function.
  std::string target;  // "" for a plain call
  std::string function;
  std::vector<Argument> args;
};

class LineParser {
 public:
  // Keeps a reference to line, so the string must outlive the parser; EvaluateLine's temporary
  // parser lasts only for its Parse call.
  explicit LineParser(const std::string& line) : s_(line) {}

  // Accepts only an optional "target =" followed by function(arg, ...), with whitespace around the
  // tokens; e.g. x = f(1, "a", p) gives target x, function f and three arguments.
  bool Parse(ParsedLine* out, std::string* error) {
    Skip();
    std::string first;
    if (!Ident(&first)) return Fail(error, "a name was expected");
    Skip();
    // A '=' after the first name makes that name the target; otherwise the first name is the
    // function itself.
    if (Peek() == '=') {
      ++i_;
      Skip();
      out->target = first;
      if (!Ident(&out->function)) return Fail(error, "a function name was expected after '='");
      Skip();
    } else {
      out->function = first;
    }
    if (Peek() != '(') return Fail(error, "'(' was expected after the function name");
    ++i_;
    Skip();
    // An empty argument list is allowed; otherwise arguments repeat while commas follow, so a
    // trailing comma makes Arg fail.
    if (Peek() != ')') {
      for (;;) {
        Argument a;
        if (!Arg(&a, error)) return false;
        out->args.push_back(a);
        Skip();
        if (Peek() == ',') {
          ++i_;
          Skip();
          continue;
        }
        break;
      }
    }
    if (Peek() != ')') return Fail(error, "')' was expected");
    ++i_;
    Skip();
    // Only whitespace may follow the closing parenthesis.
    if (i_ != s_.size()) return Fail(error, "text after ')'");
    return true;
  }

 private:
  // Gives NUL at the end of the line, which none of the character tests accept.
  char Peek() const { return i_ < s_.size() ? s_[i_] : '\0'; }
  void Skip() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\r' || s_[i_] == '\n')) ++i_;
  }
  bool Ident(std::string* out) {
    if (!IsIdentStart(Peek())) return false;
    size_t b = i_;
    while (i_ < s_.size() && IsIdentChar(s_[i_])) ++i_;
    *out = s_.substr(b, i_ - b);
    return true;
  }
  bool Arg(Argument* a, std::string* error) {
    char c = Peek();
    if (c == '"') {
      // There are no escapes: the next quote ends the string, so a string cannot contain a quote.
      size_t end = s_.find('"', i_ + 1);
      if (end == std::string::npos) return Fail(error, "unterminated string");
      a->kind = Argument::kString;
      a->text = s_.substr(i_ + 1, end - i_ - 1);
      i_ = end + 1;
      return true;
    }
    // The scan is loose: digits, points and exponent letters in any order, with a sign only at the
    // start or after an exponent letter, so "1.2.3" or a lone "-" is taken whole and NumberValue
    // refuses it.
    if (c == '-' || c == '+' || c == '.' || (c >= '0' && c <= '9')) {
      size_t b = i_;
      ++i_;
      while (i_ < s_.size() && (std::strchr("0123456789.eE", s_[i_]) ||
                                ((s_[i_] == '-' || s_[i_] == '+') && (s_[i_ - 1] == 'e' || s_[i_ - 1] == 'E'))))
        ++i_;
      a->kind = Argument::kNumber;
      a->text = s_.substr(b, i_ - b);
      return true;
    }
    if (IsIdentStart(c)) {
      a->kind = Argument::kName;
      return Ident(&a->text);
    }
    return Fail(error, "an argument was expected");
  }
  static bool Fail(std::string* error, const char* why) {
    if (error) *error = why;
    return false;
  }

  const std::string& s_;
  size_t i_ = 0;
};

// A numeric literal: an integer when it has no point or exponent and fits 32 bits.
bool NumberValue(const std::string& text, KitParamvalue* v) {
  const char* b = text.data();
  const char* e = b + text.size();
  // Skips a leading '+' because from_chars does not accept one; a '-' is left for from_chars. The
  // text has at least one character, since Arg takes the first one.
  if (*b == '+') ++b;
  // E.g. "42" gives integer 42, "3000000000" is beyond 32 bits and becomes the double 3e9, and
  // "1e3" is the double 1000.
  bool integral = text.find_first_of(".eE") == std::string::npos;
  if (integral) {
    long long n = 0;
    auto r = std::from_chars(b, e, n);
    if (r.ec == std::errc() && r.ptr == e && n >= INT_MIN && n <= INT_MAX) {
      *v = host::IntegerValue(static_cast<int>(n));
      return true;
    }
  }
  double d = 0;
  auto r = std::from_chars(b, e, d);
  // The whole text must be consumed, so "1.2.3" or "-" is refused.
  if (r.ec != std::errc() || r.ptr != e) return false;
  *v = host::DoubleValue(d);
  return true;
}

// The arguments checked against the descriptors; an integer passes for a double.
bool CheckArguments(const RelationFunction& f, std::vector<KitParamvalue>* args, std::string* error) {
  if (args->size() != f.arg_types.size()) {
    *error =
        f.name + " takes " + std::to_string(f.arg_types.size()) + " arguments, not " + std::to_string(args->size());
    return false;
  }
  for (size_t i = 0; i < args->size(); ++i) {
    KitParamvalue& a = (*args)[i];
    int want = f.arg_types[i];
    if (a.type == want) continue;
    // Only widening is done: an integer where a double is wanted becomes that double (2 becomes
    // 2.0); a double where an integer is wanted is an error.
    if (want == KIT_PARAM_DOUBLE && a.type == KIT_PARAM_INTEGER) {
      a = host::DoubleValue(a.v.i);
      continue;
    }
    *error =
        "argument " + std::to_string(i + 1) + " of " + f.name + " is " + TypeName(a.type) + ", not " + TypeName(want);
    return false;
  }
  return true;
}

// args is taken by value because CheckArguments may convert its elements in place.
bool CallFunction(ProMdl mdl, RelationFunction* f, std::vector<KitParamvalue> args, KitParamvalue* result,
                  std::string* error) {
  std::string why;
  // When the function does its own checks, the registered types are not applied; its check
  // callback judges the arguments instead.
  if (!f->user_checks && !CheckArguments(*f, &args, &why)) {
    if (error) *error = why;
    return false;
  }
  ProArray array = nullptr;
  // The arguments go to the callbacks in a ProArray, which is freed after the callbacks whatever
  // they return.
  if (ProArrayAlloc(static_cast<int>(args.size()), sizeof(KitParamvalue), 1, &array) != PRO_TK_NO_ERROR) {
    if (error) *error = "no memory for the arguments";
    return false;
  }
  if (!args.empty()) std::memcpy(array, args.data(), args.size() * sizeof(KitParamvalue));
  KitRelset relset;
  relset.owner = mdl;
  // The callbacks get a NUL-terminated char buffer that is owned here.
  std::vector<char> name(f->name.begin(), f->name.end());
  name.push_back('\0');
  // The callbacks belong to the add-in that registered them; copy what is needed before the
  // call, since a callback may register or unload functions.
  int addin = f->addin;
  auto read = f->read;
  auto check = f->user_checks ? f->check : nullptr;
  void* appdata = f->appdata;
  KitParamvalue out{};
  ProError status = PRO_TK_NO_ERROR;
  {
    EntryScope scope(addin);
    if (check) status = check(&relset, mdl, name.data(), static_cast<KitParamvalue*>(array), appdata);
    // When check refuses, read is not called and the refusal is reported with its status.
    if (status == PRO_TK_NO_ERROR)
      status = read(&relset, mdl, name.data(), static_cast<KitParamvalue*>(array), appdata, &out);
    else
      why = std::string(name.data()) + ": arguments refused (" + std::to_string(status) + ")";
  }
  ProArrayFree(&array);
  // why can only be a refusal at this point, since a type mismatch has already returned.
  if (!why.empty()) {
    if (error) *error = why;
    return false;
  }
  if (status != PRO_TK_NO_ERROR) {
    if (error) *error = std::string(name.data()) + " failed (" + std::to_string(status) + ")";
    return false;
  }
  // A result whose type is outside the four known types counts as no result.
  if (!ValidType(out.type)) {
    if (error) *error = std::string(name.data()) + " gave no result";
    return false;
  }
  // Cuts the string at 80 so it ends within its buffer whatever the callback wrote.
  if (out.type == KIT_PARAM_STRING) out.v.s[80] = L'\0';
  *result = out;
  return true;
}

bool EvaluateLine(Model* m, const std::string& line, std::string* error) {
  ParsedLine parsed;
  if (!LineParser(line).Parse(&parsed, error)) return false;
  RelationFunction* f = FindFunction(parsed.function);
  if (!f) {
    *error = "no relation function " + parsed.function;
    return false;
  }
  std::vector<KitParamvalue> args;
  for (const auto& a : parsed.args) {
    KitParamvalue v{};
    switch (a.kind) {
      case Argument::kNumber:
        if (!NumberValue(a.text, &v)) {
          *error = "bad number " + a.text;
          return false;
        }
        break;
      case Argument::kString:
        if (!host::StringValue(a.text, &v)) {
          *error = "text does not fit one line: \"" + a.text + "\"";
          return false;
        }
        break;
      case Argument::kName:
        // A name is looked up first as a parameter, so a stored parameter named YES hides the
        // boolean; otherwise TRUE/YES and FALSE/NO, in any case, are booleans.
        if (json* p = FindParameter(m, a.text)) {
          if (!ReadParameter(*p, &v)) {
            *error = "parameter " + a.text + " has no valid value";
            return false;
          }
        } else if (IEquals(a.text, "TRUE") || IEquals(a.text, "YES")) {
          v = host::BooleanValue(true);
        } else if (IEquals(a.text, "FALSE") || IEquals(a.text, "NO")) {
          v = host::BooleanValue(false);
        } else {
          *error = "no parameter " + a.text;
          return false;
        }
        break;
    }
    args.push_back(v);
  }
  KitParamvalue result{};
  if (!CallFunction(m, f, std::move(args), &result, error)) return false;
  // The model may have gone while the function ran.
  if (!parsed.target.empty() && LiveModel(m)) host::SetParameterValue(m, parsed.target, result);
  return true;
}

}  // namespace

extern "C" ProError ProRelationFunctionRegister(const char* name, KitRelfuncArg* args, ProRelationReadFunction read,
                                                ProRelationWriteFunction write, ProRelationArgscheckFunction check,
                                                ProBoolean user_checks, void* appdata) {
  // The add-in is found from the return address of this call, before the inputs are checked.
  int addin = CallerAddin(__builtin_return_address(0));
  if (!name || !*name || !read) return KIT_E_BAD_INPUTS;
  int n = 0;
  // A null args means a function without arguments.
  if (args) {
    if (ProArraySizeGet(args, &n) != PRO_TK_NO_ERROR) return KIT_E_BAD_INPUTS;
  }
  RelationFunction f;
  f.addin = addin;
  f.name = name;
  for (int i = 0; i < n; ++i) {
    // A bad descriptor type refuses the registration before anything is recorded.
    if (!ValidType(args[i].type)) return KIT_E_BAD_INPUTS;
    f.arg_types.push_back(args[i].type);
  }
  std::string line = "ProRelationFunctionRegister " + f.name;
  for (int t : f.arg_types) line += " " + std::to_string(t);
  Call(line);
  // The host keeps the descriptors; the array is taken over.
  if (args) {
    ProArray a = args;
    ProArrayFree(&a);
  }
  // The duplicate check comes after the array is taken over, so a duplicate's array is freed too;
  // the first registration under that name stays.
  if (FindFunction(f.name)) return KIT_E_FOUND;
  f.read = read;
  f.write = write;
  f.check = check;
  // Any value other than PRO_B_FALSE counts as true.
  f.user_checks = user_checks != PRO_B_FALSE;
  f.appdata = appdata;
  S().relation_functions.push_back(f);
  return PRO_TK_NO_ERROR;
}

namespace host {

std::vector<std::string> Relations(ProMdl mdl) {
  std::vector<std::string> lines;
  Model* m = LiveModel(mdl);
  // A dead model or a missing or non-array list gives no lines; non-string entries are skipped.
  if (!m || !m->doc.contains("relations") || !m->doc["relations"].is_array()) return lines;
  for (const auto& l : m->doc["relations"])
    if (l.is_string()) lines.push_back(l.get<std::string>());
  return lines;
}

void SetRelations(ProMdl mdl, const std::vector<std::string>& lines_utf8) {
  Model* m = LiveModel(mdl);
  if (!m) return;
  // Replaces the whole list; a dead model is ignored.
  m->doc["relations"] = lines_utf8;
}

std::vector<RelationOutcome> EvaluateRelations(ProMdl mdl) {
  std::vector<RelationOutcome> outcomes;
  for (const std::string& line : Relations(mdl)) {
    // The model is looked up again before each line, since a function may remove it; evaluation
    // then stops and the outcomes so far are returned.
    Model* m = LiveModel(mdl);
    if (!m) break;
    RelationOutcome o;
    o.line = line;
    // A blank line counts as done without any call.
    bool blank = line.find_first_not_of(" \t\r\n") == std::string::npos;
    // A failing line is warned about and skipped, and the later lines still run in order, so a
    // line can read parameters that an earlier line wrote.
    o.ok = blank || EvaluateLine(m, line, &o.error);
    if (!o.ok) Warn("relation of " + m->name + " skipped: " + line + ": " + o.error);
    outcomes.push_back(o);
  }
  return outcomes;
}

std::vector<RelationOutcome> Regenerate(ProMdl mdl) {
  std::vector<RelationOutcome> outcomes = EvaluateRelations(mdl);
  // Runs after all lines, whether or not any of them failed.
  FireVoid(22);
  return outcomes;
}

// Unlike a relation line, this writes no parameter; result is optional.
bool CallRelationFunction(ProMdl mdl, const std::string& name, const std::vector<KitParamvalue>& args,
                          KitParamvalue* result, std::string* error) {
  if (!LiveModel(mdl)) {
    if (error) *error = "no such model";
    return false;
  }
  RelationFunction* f = FindFunction(name);
  if (!f) {
    if (error) *error = "no relation function " + name;
    return false;
  }
  KitParamvalue out{};
  if (!CallFunction(mdl, f, args, &out, error)) return false;
  if (result) *result = out;
  return true;
}

bool RelationFunctionArgs(const std::string& name, std::vector<int>* types) {
  RelationFunction* f = FindFunction(name);
  if (!f) return false;
  // types is optional, so a null pointer only tests whether the name is registered.
  if (types) *types = f->arg_types;
  return true;
}

std::vector<std::string> RelationFunctionNames() {
  std::vector<std::string> names;
  for (const auto& f : S().relation_functions) names.push_back(f.name);
  return names;
}

// Only stored entries are read; the virtual common name is not handled here.
bool ParameterValue(ProMdl mdl, const std::string& name_utf8, KitParamvalue* value) {
  Model* m = LiveModel(mdl);
  if (!m) return false;
  json* p = FindParameter(m, name_utf8);
  KitParamvalue v{};
  if (!p || !ReadParameter(*p, &v)) return false;
  if (value) *value = v;
  return true;
}

bool SetParameterValue(ProMdl mdl, const std::string& name_utf8, const KitParamvalue& value) {
  Model* m = LiveModel(mdl);
  if (!m || !ValidType(value.type) || name_utf8.empty()) return false;
  // An existing entry keeps its name and lock while its type and value are replaced; e.g. an
  // integer parameter given a double becomes a double.
  if (json* p = FindParameter(m, name_utf8)) {
    (*p)["type"] = value.type;
    (*p)["value"] = ParameterJsonValue(value);
    return true;
  }
  // An absent name gets a new unlocked entry; the name's length is not checked here, unlike in
  // ProParameterCreate.
  json p = json::object();
  p["name"] = name_utf8;
  p["type"] = value.type;
  p["value"] = ParameterJsonValue(value);
  p["locked"] = false;
  ParameterList(m, true)->push_back(std::move(p));
  return true;
}

KitParamvalue DoubleValue(double d) {
  // Zero-initialised, so the bytes of the union that are not set are zero.
  KitParamvalue v{};
  v.type = KIT_PARAM_DOUBLE;
  v.v.d = d;
  return v;
}

KitParamvalue IntegerValue(int i) {
  KitParamvalue v{};
  v.type = KIT_PARAM_INTEGER;
  v.v.i = i;
  return v;
}

KitParamvalue BooleanValue(bool b) {
  KitParamvalue v{};
  v.type = KIT_PARAM_BOOLEAN;
  v.v.b = b ? 1 : 0;
  return v;
}

bool StringValue(const std::string& utf8, KitParamvalue* value) {
  std::string gbk;
  std::wstring wide;
  // The UTF-8 text goes to GBK and then to wide characters; text with characters outside GBK, or
  // longer than 80 wide characters, fails and leaves *value untouched.
  if (!win::TryUtf8ToGbk(utf8, gbk) || !win::TryGbkToWide(gbk, wide) || wide.size() > 80) return false;
  KitParamvalue v{};
  v.type = KIT_PARAM_STRING;
  std::wmemcpy(v.v.s, wide.c_str(), wide.size() + 1);
  *value = v;
  return true;
}

std::string StringOf(const KitParamvalue& value) {
  if (value.type != KIT_PARAM_STRING) return {};
  // Reads at most 81 characters; a failed conversion gives "", as does a value that is not a
  // string.
  std::wstring w(value.v.s, wcsnlen(value.v.s, 81));
  std::string gbk, utf8;
  if (!win::TryWideToGbk(w, gbk) || !win::TryGbkToUtf8(gbk, utf8)) return {};
  return utf8;
}

}  // namespace host
