// Every call of the session script goes through Guarded: Lua's C build raises errors with
// longjmp, which jumps over the destructors of the C++ objects alive in the call. A call body
// never raises: it throws a ScriptMistake, and Guarded raises it as the Lua error, at the script
// line, once the body's objects are destroyed. The readers below check the call's arguments as
// luaL_check* do, with Lua's own words, and throw.
#pragma once

#include <lua.hpp>

#include <string>

struct ScriptMistake {
  std::string message;
};

// The text (a string or a number, as luaL_checkstring) of argument arg.
std::string ArgText(lua_State* L, int arg);
lua_Integer ArgInteger(lua_State* L, int arg);
lua_Number ArgNumber(lua_State* L, int arg);
// The number, or fallback when the argument is none or nil.
lua_Number OptNumber(lua_State* L, int arg, lua_Number fallback);
lua_Integer OptInteger(lua_State* L, int arg, lua_Integer fallback);
// Argument arg must be a table.
void ArgTable(lua_State* L, int arg);

// A script text (UTF-8) as the add-ins get it, in GBK. Invalid UTF-8 is a mistake (thrown); a
// character GBK cannot hold becomes '?' and is told on stderr as a warning at the script line
// (what names the text: "user.dialog action 2").
std::string ScriptGbk(lua_State* L, const std::string& utf8, const std::string& what);

template <lua_CFunction Call>
int Guarded(lua_State* L) {
  try {
    return Call(L);
  } catch (const ScriptMistake& mistake) {
    luaL_where(L, 1);
    lua_pushlstring(L, mistake.message.data(), mistake.message.size());
  }
  lua_concat(L, 2);
  return lua_error(L);
}
