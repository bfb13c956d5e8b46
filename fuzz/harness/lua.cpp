// Lua relation lines: the input is a text of lines (UTF-8). Each line is evaluated as a relation
// line of a model with the Lua relation functions registered, and given to lua_run_cmd as its
// command; then the whole text runs as a file through lua_run_file. Every call leaves the
// model's Lua stack as it found it.
#include <lua.hpp>

#include <string>
#include <vector>

#include "fuzz_support.h"
#include "host/relation_eval.h"
#include "host/session.h"
#include "lua_relations.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  while (from <= text.size()) {
    std::size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(from, end - from);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    from = end + 1;
  }
  return lines;
}

// Calls the relation function with one text argument, as a relation line would; false when the
// text does not fit a relation's text value.
bool CallWithText(ProMdl m, const char* function, const std::string& utf8) {
  KitParamvalue text{};
  if (!host::StringValue(utf8, &text)) return false;
  KitParamvalue result{};
  std::string error;
  FUZZ_CHECK(host::CallRelationFunction(m, function, {text}, &result, &error));
  FUZZ_CHECK(lua_gettop(GetModelLuaState(m)) == 0);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  host::ResetSession();
  host::RegisterAddin("dravik", fuzz::ScratchDir());
  RegisterLuaRelationFunctions();
  ProMdl m = host::NewModel("FUZZ", KIT_MDL_PART);
  FUZZ_CHECK(m != nullptr);

  const std::vector<std::string> lines = Lines(text);
  host::SetRelations(m, lines);
  host::EvaluateRelations(m);
  FUZZ_CHECK(lua_gettop(GetModelLuaState(m)) == 0);
  for (const std::string& line : lines) CallWithText(m, "lua_run_cmd", line);
  FUZZ_CHECK(CallWithText(m, "lua_run_file", fuzz::WriteScratch("chunk.lua", text)));
  CallWithText(m, "lua_get_string", lines.front());

  CloseAllLuaStates();
  host::ResetSession();
  return 0;
}
