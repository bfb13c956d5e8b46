/*
 * Implements the argument readers and text conversion used by session-script calls. Each reader
 * checks one Lua argument and, on a wrong type, throws a ScriptMistake worded like luaL_argerror
 * instead of raising a Lua error itself. ScriptGbk converts script text to GBK. It throws on
 * invalid UTF-8 and warns on stderr about characters GBK cannot hold.
 */
#include "script_call.h"

#include <cstdio>
#include <string>

#include "ui_script.h"
#include "win/codepage.h"

namespace {

// As luaL_argerror words it: "bad argument #2 to 'save' (string expected, got nil)".
[[noreturn]] void ArgError(lua_State* L, int arg, const std::string& what) {
  lua_Debug ar;
  std::string name = "?";
  // Level 0 is the running C function, and "n" gives the name it was called by; when Lua knows no
  // name, the message keeps "?".
  if (lua_getstack(L, 0, &ar) && lua_getinfo(L, "n", &ar) && ar.name) name = ar.name;
  throw ScriptMistake{"bad argument #" + std::to_string(arg) + " to '" + name + "' (" + what + ")"};
}

[[noreturn]] void TypeError(lua_State* L, int arg, const char* expected) {
  ArgError(L, arg, std::string(expected) + " expected, got " + luaL_typename(L, arg));
}

// The text as a script would write it: printable ASCII and whole UTF-8 characters as they are,
// other bytes as \ddd.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // n is the byte length of the UTF-8 character starting at i, or 0 for a byte that starts none;
    // such a byte falls to the last branch, so 0xFF is written as "\255" and a newline as "\10".
    const size_t n = win::Utf8CharLength(std::string_view(text).substr(i));
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
      ++i;
    } else if ((c >= 0x20 && c < 0x7F) || n > 1) {
      const size_t len = n > 1 ? n : 1;
      out.append(text, i, len);
      i += len;
    } else {
      out += "\\" + std::to_string(c);
      ++i;
    }
  }
  return out + "\"";
}

}  // namespace

std::string ArgText(lua_State* L, int arg) {
  size_t n = 0;
  // lua_isstring also accepts numbers, and lua_tolstring gives their text, so an argument 3 reads
  // as "3".
  const char* s = lua_isstring(L, arg) ? lua_tolstring(L, arg, &n) : nullptr;
  if (!s) TypeError(L, arg, "string");
  return std::string(s, n);
}

lua_Integer ArgInteger(lua_State* L, int arg) {
  if (!lua_isnumber(L, arg)) TypeError(L, arg, "number");
  return lua_tointeger(L, arg);
}

lua_Number ArgNumber(lua_State* L, int arg) {
  if (!lua_isnumber(L, arg)) TypeError(L, arg, "number");
  return lua_tonumber(L, arg);
}

lua_Number OptNumber(lua_State* L, int arg, lua_Number fallback) {
  // false is neither none nor nil, so it reaches ArgNumber and fails as "number expected, got
  // boolean".
  return lua_isnoneornil(L, arg) ? fallback : ArgNumber(L, arg);
}

lua_Integer OptInteger(lua_State* L, int arg, lua_Integer fallback) {
  return lua_isnoneornil(L, arg) ? fallback : ArgInteger(L, arg);
}

void ArgTable(lua_State* L, int arg) {
  if (lua_type(L, arg) != LUA_TTABLE) TypeError(L, arg, "table");
}

std::string ScriptGbk(lua_State* L, const std::string& utf8, const std::string& what) {
  std::string lost;  // the characters GBK cannot hold, each once
  // Every character is checked before anything is converted, so invalid UTF-8 throws with the
  // position of its first bad byte and no warning is printed.
  for (size_t i = 0; i < utf8.size();) {
    const size_t n = win::Utf8CharLength(std::string_view(utf8).substr(i));
    if (n == 0)
      throw ScriptMistake{what + ": the text " + Quoted(utf8) + " is not UTF-8 (byte " + std::to_string(i + 1) +
                          " starts no character)"};
    std::string gbk;
    const std::string character = utf8.substr(i, n);
    // Only multibyte characters are tried, since ASCII always maps; the find keeps each lost
    // character once, so "€€" is reported as one "€".
    if (n > 1 && !win::TryUtf8ToGbk(character, gbk) && lost.find(character) == std::string::npos)
      lost += (lost.empty() ? "" : " ") + character;
    i += n;
  }
  // The warning quotes this result read back as UTF-8, so it shows the text as the add-ins will
  // see it.
  std::string gbk = win::Utf8ToGbk(utf8);
  if (!lost.empty()) {
    std::string where = ScriptLine(L);
    std::fprintf(stderr, "host-run: warning: %s%s: GBK cannot hold %s in %s; the add-ins get %s\n",
                 where.empty() ? "" : (where + " ").c_str(), what.c_str(), lost.c_str(), Quoted(utf8).c_str(),
                 Quoted(win::GbkToUtf8(gbk)).c_str());
    std::fflush(stderr);
  }
  return gbk;
}
