// Run under valgrind: a thousand rounds of gets and failing runs on one model's state leave its
// stack as it was, write nothing out of bounds, and leak nothing once the states are closed.
#include <lua.hpp>

#include <cstdio>
#include <string>
#include <vector>

#include "host/relation_eval.h"
#include "host/session.h"
#include "lua_relations.h"

namespace {

KitParamvalue Text(const char* s) {
  KitParamvalue v{};
  host::StringValue(s, &v);
  return v;
}

bool Call(ProMdl m, const char* name, std::vector<KitParamvalue> args) {
  KitParamvalue r{};
  std::string error;
  if (host::CallRelationFunction(m, name, args, &r, &error)) return true;
  std::fprintf(stderr, "%s: %s\n", name, error.c_str());
  return false;
}

}  // namespace

int main() {
  host::RegisterAddin("dravik", ".");
  RegisterLuaRelationFunctions();
  ProMdl m = host::NewModel("PROBE", KIT_MDL_PART);
  bool ok = Call(m, "lua_put_double", {Text("a"), host::DoubleValue(2.5)}) &&
            Call(m, "lua_put_string", {Text("s"), Text("abc")}) &&
            Call(m, "lua_put_bool", {Text("b"), host::BooleanValue(true)}) &&
            Call(m, "lua_run_cmd", {Text("t = {1, 2, 3}")});
  for (int i = 0; ok && i < 1000; ++i) {
    ok = Call(m, "lua_get_double", {Text("a")}) && Call(m, "lua_get_int", {Text("a")}) &&
         Call(m, "lua_get_bool", {Text("b")}) && Call(m, "lua_get_string", {Text("s")}) &&
         Call(m, "lua_get_string", {Text("t")}) && Call(m, "lua_get_double", {Text("nope")}) &&
         Call(m, "lua_run_cmd", {Text("return 1, 2, 3")}) && Call(m, "lua_run_cmd", {Text("x = (")});
  }
  int top = lua_gettop(GetModelLuaState(m));
  if (top != 0) {
    std::fprintf(stderr, "%d values left on the stack\n", top);
    ok = false;
  }
  CloseAllLuaStates();
  host::ResetSession();
  return ok ? 0 : 1;
}
