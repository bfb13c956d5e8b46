// The session script's dialog, menu, key and clock calls (tables `user` and `ui`).
#pragma once

struct lua_State;

// Adds user.dialog, user.menu, user.key, user.advance, host.key, host.macros and the table ui to
// the script's state; the tables `user`, `host` and `ui` are made when missing. The help lines are kUiScriptHelp.
void RegisterUiScript(lua_State* L);
extern const char kUiScriptHelp[];
