// The session script's dialog, menu, key and clock calls (tables `user` and `ui`).
#pragma once

#include <string>

struct lua_State;

// Adds user.dialog, user.menu, user.key, user.advance, host.key, host.macros and the table ui to
// the script's state; the tables `user`, `host` and `ui` are made when missing. The help lines are kUiScriptHelp.
void RegisterUiScript(lua_State* L);
extern const char kUiScriptHelp[];

// Throws a ScriptMistake (script_call.h) for the first action queued by the script that named
// something that does not exist (reported when it ran, for a dialog whose module was loaded
// late); it names the line that queued it.
void RaiseScriptMistakes();

// "script.lua:12:" of the script line running now (the nearest Lua function calling): where an
// answer it queues was queued.
std::string ScriptLine(lua_State* L);

// Relative paths of the script (models, renders, snapshots) resolve against its folder, set once
// before it runs.
void SetScriptFolder(const std::string& folder);
std::string ScriptPath(const std::string& path);
