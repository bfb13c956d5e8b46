// host-run: loads add-ins into a session, runs a Lua session script, stops and unloads them.
#include <lua.hpp>

#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "host/dimension_session.h"
#include "host/drawing_session.h"
#include "host/relation_eval.h"
#include "host/session.h"
#include "host/tables_session.h"
#include "script_call.h"
#include "ui_script.h"
#include "win/codepage.h"
#include "win/file.h"
#include "win/resources.h"
#include "win/types.h"
#include "win/user.h"

namespace {

// Printed by --help together with kUiScriptHelp. The host.* and user.* entries describe the
// functions that Register installs, and the exit statuses match the values main returns, so change
// this text whenever either of those changes.
const char kUsage[] =
    "usage: host-run [--addin LIBRARY FOLDER [--raw-folder]]... SCRIPT.lua\n"
    "       host-run [--addin LIBRARY FOLDER]... --dialogs\n"
    "\n"
    "Loads each add-in library (dlopen, local symbols) with FOLDER as its add-in folder, calls\n"
    "user_initialize, runs the Lua session SCRIPT, calls user_terminate and unloads the add-ins\n"
    "in reverse order.\n"
    "\n"
    "  --addin LIBRARY FOLDER  an add-in and its add-in folder: the folder holding its settings,\n"
    "                          its configuration library and text/ (not text/ itself); may be\n"
    "                          repeated\n"
    "  --raw-folder            report the last add-in's folder exactly as given (no trailing \\)\n"
    "  --dialogs               print every dialog of the add-ins and of the configuration library\n"
    "                          in their folders (ids, controls, kinds, texts) as Markdown, and stop\n"
    "  --help                  this text\n"
    "\n"
    "Session script (Lua 5.1); docs/scripting.md is the reference of every call, command and\n"
    "dialog. Relative paths (models, renders, snapshots) resolve against the script's folder.\n"
    "  host.open(file)            read a model file into session; returns its name (\"DRW0001\"\n"
    "                             for DRW0001.drw)\n"
    "  host.activate(name)        show the model in a window and make it current\n"
    "  host.current()             name of the current model, or nil\n"
    "  host.menubar()             menu names in order\n"
    "  host.menu(name)            {name, label, buttons = {{name, label, help, icon, available}}}\n"
    "  host.show_menu(name)       print the menu with each command's access answer\n"
    "  host.access(command)       3 (available) or 1 (unavailable)\n"
    "  host.command(command)      run it: the action's answer, or nil, \"unavailable\"\n"
    "  host.run(command)          the same\n"
    "  host.fire(type [, model])  fire a notification (18 and 41 take a model name)\n"
    "  host.repaint()             run a pending repaint (notification 26)\n"
    "  host.save(name [, file])   write the model file\n"
    "  host.messages()            message-area lines since the last clear\n"
    "  host.print_messages()      print them\n"
    "  host.calls(), host.warnings()   the call and warning logs\n"
    "  host.relation(name, function, args...)  call a relation function for the model as a\n"
    "                             relation would: its result, or nil and the reason\n"
    "  host.relations(name [, lines])  the model's relation lines; with lines, set them\n"
    "  host.regenerate(name)      evaluate the model's relations, then notification 22: true and\n"
    "                             an empty list, or false and the reasons of the lines skipped\n"
    "  host.parameter(name, parameter)  a parameter's value, or nil\n"
    "  host.search_folder(folder) a folder searched for referenced models and templates\n"
    "  host.sheets(name)          {number, name, size, width, height, units} of each sheet\n"
    "  host.views(name)           {id, name, sheet, model, scale} of each model view\n"
    "  host.notes(name [, sheet]) {id, sheet, shown, text, lines, x, y, angle, attach, view,\n"
    "                             leaders, color} of each note (text: its lines joined by \"\\n\")\n"
    "  host.entities(name [, sheet])  {id, sheet, shown, curve, view, width} of each entity\n"
    "  host.definitions(name)     {id, name, file, height_type, reference_height, entities,\n"
    "                             notes, prompts} of each symbol definition\n"
    "  host.instances(name [, sheet])  {id, sheet, definition, definition_name, attach_type,\n"
    "                             attach, x, y, angle, scaled_height, shown, vartexts, leaders}\n"
    "  host.render(name, sheet, file[, dpi])  draw the sheet to .svg, .png (150 dpi) or .pdf\n"
    "  host.tables(name)          {id, sheet, header_rows, has_region, sort, fixed, cells} of each\n"
    "                             table (cells: rows of texts, header rows first)\n"
    "  host.common_name(name)     the model's common name\n"
    "  host.run_macros()          run the queued macros now; how many ran\n"
    "  host.macro_log()           what the macros run did\n"
    "  host.selbuffer()           {type, id, owner} of each selection in the selection buffer\n"
    "  host.dimensions(name)      {id, type, value, override, display, lines, updates} of each\n"
    "                             dimension of the model (updates: display updates counted)\n"
    "  host.set_dimension(name, id, value)  change a dimension's nominal value: true, or false\n"
    "  user.mouse(button, x, y)   queue a mouse pick (1 left, 2 right, 4 middle)\n"
    "  user.cancel()              queue a cancelled pick\n"
    "  user.select{pick, ...}     queue an item selection; a pick is {kind = \"edge\"|\"surface\"|\n"
    "                             \"draft_ent\"|\"dtl_symbol\"|\"any_note\"|\"dwg_table\"|\"table_cell\"|\n"
    "                             \"dwg_view\", id = n, model = \"BOLT.prt\", path = {ids}, view = \"FRONT\",\n"
    "                             at = {x, y}, row = r, column = c}; cells count rows and columns\n"
    "                             from 1; user.select{} cancels\n"
    "  user.msgbox(answer [, expect])  queue a message-box answer (\"IDOK\", \"IDYES\", ...);\n"
    "                             expect: a text the box must contain\n"
    "  host.msgboxes()            texts of the message boxes shown so far\n"
    "  host.print_msgboxes()      print them\n"
    "\n"
    "Exit status: 0 success; 1 script error; 2 bad arguments or add-in load failure;\n"
    "3 scripted answers left unused or answers that did not match what was asked;\n"
    "4 a file could not be written while the add-ins unloaded (what the add-ins tell then is\n"
    "printed after the script's output).\n";

// Texts kept by the host (labels, messages, logs) are GBK, while the Lua script works in UTF-8.
// Each GBK value handed to Lua goes through this conversion first.
std::string Utf8(const std::string& gbk) { return win::GbkToUtf8(gbk); }

// Looks the model up by the name given as argument arg. A name not in session raises a script
// mistake that quotes the name, so callers never get a null model back.
ProMdl CheckModel(lua_State* L, int arg) {
  const std::string name = ArgText(L, arg);
  ProMdl m = host::FindModel(name);
  if (!m) throw ScriptMistake{"no model named '" + name + "' in session"};
  return m;
}

// Leaves a new 1-based Lua list on top of the stack; for example, {"A", "B"} becomes t[1] = "A"
// and t[2] = "B". Pass gbk true for host texts and false for texts that are already UTF-8, such as
// relation lines. lua_pushlstring keeps any embedded zero bytes.
void PushStrings(lua_State* L, const std::vector<std::string>& lines, bool gbk) {
  lua_newtable(L);
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string s = gbk ? Utf8(lines[i]) : lines[i];
    lua_pushlstring(L, s.data(), s.size());
    lua_rawseti(L, -2, static_cast<int>(i) + 1);
  }
}

// Precondition: the target table is on top of the stack. After the push it sits at -2, which is
// where lua_setfield stores the value.
void SetField(lua_State* L, const char* key, const std::string& value) {
  lua_pushlstring(L, value.data(), value.size());
  lua_setfield(L, -2, key);
}

// The file path is resolved against the script's folder. The value returned is the model's name in
// session, not the path, so scripts refer to the model by that name afterwards.
int LOpen(lua_State* L) {
  std::string path = ScriptPath(ArgText(L, 1));
  std::string error;
  ProMdl m = host::OpenModel(path, &error);
  if (!m) throw ScriptMistake{error};
  std::string name = host::ModelName(m);
  lua_pushlstring(L, name.data(), name.size());
  return 1;
}

// The result of Activate is not passed on, and the script gets no value back.
int LActivate(lua_State* L) {
  host::Activate(CheckModel(L, 1));
  return 0;
}

// Any failing status from ProMdlCurrentGet gives nil, for example when no window is current.
int LCurrent(lua_State* L) {
  ProMdl m = nullptr;
  if (ProMdlCurrentGet(&m) != PRO_TK_NO_ERROR) {
    lua_pushnil(L);
    return 1;
  }
  lua_pushstring(L, host::ModelName(m).c_str());
  return 1;
}

int LMenubar(lua_State* L) {
  PushStrings(L, host::MenuBar(), true);
  return 1;
}

// Returns {name, label, buttons}. The menu and command names go to Lua unconverted, while labels,
// help texts and icons are converted from GBK. The access code collapses to a boolean: only 3
// reads as available.
int LMenu(lua_State* L) {
  host::Menu menu;
  if (!host::FindMenu(ArgText(L, 1), &menu)) throw ScriptMistake{"no menu named '" + ArgText(L, 1) + "'"};
  lua_newtable(L);
  SetField(L, "name", menu.name);
  SetField(L, "label", Utf8(menu.label));
  // This list of buttons sits above the menu table. Each button table is stored into it at index
  // -2, and the whole list is attached as "buttons" below.
  lua_newtable(L);
  for (size_t i = 0; i < menu.buttons.size(); ++i) {
    const auto& b = menu.buttons[i];
    lua_newtable(L);
    SetField(L, "name", b.name);
    SetField(L, "label", Utf8(b.label));
    SetField(L, "help", Utf8(b.help));
    SetField(L, "icon", Utf8(b.icon));
    lua_pushboolean(L, b.access == KIT_ACCESS_AVAILABLE);
    lua_setfield(L, -2, "available");
    lua_rawseti(L, -2, static_cast<int>(i) + 1);
  }
  lua_setfield(L, -2, "buttons");
  return 1;
}

// Prints one header line and then one line per button, with a 1-based index, the command name
// padded to 20, and the access word padded to 12. Flushing stdout keeps this output in order with
// stderr and the add-ins' own output.
int LShowMenu(lua_State* L) {
  host::Menu menu;
  if (!host::FindMenu(ArgText(L, 1), &menu)) throw ScriptMistake{"no menu named '" + ArgText(L, 1) + "'"};
  std::printf("menu %s \"%s\" (%zu commands)\n", menu.name.c_str(), Utf8(menu.label).c_str(), menu.buttons.size());
  for (size_t i = 0; i < menu.buttons.size(); ++i) {
    const auto& b = menu.buttons[i];
    std::printf("  %2zu %-20s %-12s \"%s\"\n", i + 1, b.name.c_str(),
                b.access == KIT_ACCESS_AVAILABLE ? "available" : "unavailable", Utf8(b.label).c_str());
  }
  std::fflush(stdout);
  return 0;
}

// CommandAccess answers 0 only for an unknown command, so 0 becomes a mistake and every other
// answer (3 or 1) is returned.
int LAccess(lua_State* L) {
  int a = host::CommandAccess(ArgText(L, 1));
  if (a == 0) throw ScriptMistake{"no command named '" + ArgText(L, 1) + "'"};
  lua_pushinteger(L, a);
  return 1;
}

// Registered under both "command" and "run". A run returns the action's integer, an unavailable
// command returns nil and "unavailable", and an unknown one raises a mistake.
int LCommand(lua_State* L) {
  const std::string name = ArgText(L, 1);
  int result = 0;
  host::RunStatus status = host::RunCommand(name, &result);
  // Called before the status is examined, so any mistake it raises takes precedence over the
  // unknown or unavailable answers below.
  RaiseScriptMistakes();
  switch (status) {
    case host::RunStatus::kUnknown: throw ScriptMistake{"no command named '" + name + "'"};
    case host::RunStatus::kUnavailable:
      lua_pushnil(L);
      lua_pushstring(L, "unavailable");
      return 2;
    case host::RunStatus::kRan: break;
  }
  lua_pushinteger(L, result);
  return 1;
}

// Only types 18 and 41 take a model name as argument 2. Every other type goes to FireVoid, and any
// further arguments are ignored, so host.fire(22) calls FireVoid(22). Returns how many callbacks
// were called.
int LFire(lua_State* L) {
  int type = static_cast<int>(ArgInteger(L, 1));
  int n;
  if (type == 18 || type == 41) {
    ProMdl m = CheckModel(L, 2);
    n = type == 18 ? host::FireModel(type, m) : host::FireMdldata(type, m);
  } else {
    n = host::FireVoid(type);
  }
  lua_pushinteger(L, n);
  return 1;
}

// True only when a repaint was pending and ran.
int LRepaint(lua_State* L) {
  lua_pushboolean(L, host::Repaint());
  return 1;
}

// When the file argument is omitted, an empty path is handed to SaveModel. A failed save raises
// the host's error text as the mistake.
int LSave(lua_State* L) {
  ProMdl m = CheckModel(L, 1);
  std::string path = lua_isnoneornil(L, 2) ? std::string() : ScriptPath(ArgText(L, 2));
  std::string error;
  if (!host::SaveModel(m, path, &error)) throw ScriptMistake{error};
  return 0;
}

int LMessages(lua_State* L) {
  PushStrings(L, host::MessageLines(), true);
  return 1;
}

// Prints the lines since the last clear under a heading, converted to UTF-8, then flushes.
int LPrintMessages(lua_State*) {
  std::printf("message area:\n");
  for (const auto& line : host::MessageLines()) std::printf("  %s\n", Utf8(line).c_str());
  std::fflush(stdout);
  return 0;
}

int LCalls(lua_State* L) {
  PushStrings(L, host::CallLog(), true);
  return 1;
}

int LWarnings(lua_State* L) {
  PushStrings(L, host::WarningLog(), true);
  return 1;
}

// Double, integer and boolean values map to their Lua types; a boolean is true when b is non-zero.
// Every other type tag, strings included, is pushed as the UTF-8 text from StringOf.
void PushValue(lua_State* L, const KitParamvalue& v) {
  switch (v.type) {
    case KIT_PARAM_DOUBLE: lua_pushnumber(L, v.v.d); break;
    case KIT_PARAM_INTEGER: lua_pushinteger(L, v.v.i); break;
    case KIT_PARAM_BOOLEAN: lua_pushboolean(L, v.v.b != 0); break;
    default: {
      std::string s = host::StringOf(v);
      lua_pushlstring(L, s.data(), s.size());
    }
  }
}

// Arguments are 1 the model, 2 the function name, and 3 onward the function's arguments. The
// function's descriptors are fetched first, so an unknown name fails before any conversion. A
// failed call is not raised: it returns nil and the reason, as a relation line would report it.
int LRelation(lua_State* L) {
  ProMdl m = CheckModel(L, 1);
  std::string name = ArgText(L, 2);
  std::vector<int> types;
  if (!host::RelationFunctionArgs(name, &types)) throw ScriptMistake{"no relation function '" + name + "'"};
  // Lua values become the parameter types the function asks for.
  std::vector<KitParamvalue> args;
  // n counts only the function arguments; extra Lua arguments past the descriptors are still
  // converted and passed on.
  int n = lua_gettop(L) - 2;
  for (int i = 0; i < n; ++i) {
    int idx = i + 3;
    // An argument past the last descriptor gets 0, so a number there always becomes a double.
    int want = i < static_cast<int>(types.size()) ? types[i] : 0;
    KitParamvalue v{};
    if (lua_type(L, idx) == LUA_TBOOLEAN) {
      v = host::BooleanValue(lua_toboolean(L, idx) != 0);
    } else if (lua_type(L, idx) == LUA_TNUMBER) {
      double d = lua_tonumber(L, idx);
      // A number becomes an integer only when the descriptor asks for one, the number is whole
      // (the round trip through long long keeps it equal) and it fits an int. For an integer
      // descriptor, 3 gives IntegerValue(3), while 3.5 or 4294967296 gives DoubleValue.
      if (want == KIT_PARAM_INTEGER && d == static_cast<double>(static_cast<long long>(d)) && d >= -2147483648.0 &&
          d <= 2147483647.0)
        v = host::IntegerValue(static_cast<int>(d));
      else
        v = host::DoubleValue(d);
    } else if (lua_type(L, idx) == LUA_TSTRING) {
      const std::string text = lua_tostring(L, idx);
      // StringValue fails either when the text does not fit one parameter line or when it cannot
      // be converted. The check below tells the two apart.
      if (!host::StringValue(text, &v)) {
        std::string gbk;
        // When the text converts to GBK, the only remaining cause is its length; when it does not
        // convert, the characters or the UTF-8 are at fault.
        const std::string why = win::TryUtf8ToGbk(text, gbk) ? " is longer than a parameter's 80 characters"
                                                             : " holds characters GBK cannot hold (or is not UTF-8)";
        throw ScriptMistake{"argument " + std::to_string(i + 1) + " of " + name += why};
      }
    } else {
      throw ScriptMistake{"argument " + std::to_string(i + 1) + " of " + name +
                          ": a number, string or boolean was expected"};
    }
    args.push_back(v);
  }
  KitParamvalue result{};
  std::string error;
  // CallRelationFunction checks the values against the descriptors again, as it would for a
  // relation line.
  if (!host::CallRelationFunction(m, name, args, &result, &error)) {
    lua_pushnil(L);
    lua_pushstring(L, error.c_str());
    return 2;
  }
  PushValue(L, result);
  return 1;
}

// With a second argument, reads items 1, 2, ... up to the first nil and replaces the model's
// relations with them. In either case it returns the lines as the host now holds them, already
// UTF-8.
int LRelations(lua_State* L) {
  ProMdl m = CheckModel(L, 1);
  if (!lua_isnoneornil(L, 2)) {
    ArgTable(L, 2);
    std::vector<std::string> lines;
    for (int i = 1;; ++i) {
      lua_rawgeti(L, 2, i);
      if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        break;
      }
      // lua_isstring also accepts numbers, so a number item is stored as its text form.
      if (!lua_isstring(L, -1))
        throw ScriptMistake{"host.relations: line " + std::to_string(i) + " must be a text, not " +
                            luaL_typename(L, -1)};
      lines.push_back(lua_tostring(L, -1));
      lua_pop(L, 1);
    }
    host::SetRelations(m, lines);
  }
  PushStrings(L, host::Relations(m), false);
  return 1;
}

// Regenerate evaluates the relations and then fires notification 22. Each skipped line is reported
// as "line: reason". The result is true and an empty list when no line failed, otherwise false and
// the reasons in line order.
int LRegenerate(lua_State* L) {
  ProMdl m = CheckModel(L, 1);
  std::vector<std::string> errors;
  for (const auto& o : host::Regenerate(m))
    if (!o.ok) errors.push_back(o.line + ": " + o.error);
  lua_pushboolean(L, errors.empty());
  PushStrings(L, errors, false);
  return 2;
}

// A parameter the model does not have gives nil rather than a mistake.
int LParameter(lua_State* L) {
  ProMdl m = CheckModel(L, 1);
  KitParamvalue v{};
  if (!host::ParameterValue(m, ArgText(L, 2), &v)) {
    lua_pushnil(L);
    return 1;
  }
  PushValue(L, v);
  return 1;
}

// Compares the button as a number, so 1.0 is accepted and 1.5 or 3 raise a mistake. The script
// line is stored with the queued pick, so a later mismatch can name where it was queued.
int LMouse(lua_State* L) {
  const lua_Number button = ArgNumber(L, 1);
  if (button != 1 && button != 2 && button != 4)
    throw ScriptMistake{"user.mouse: no mouse button " + ArgText(L, 1) + " (1 left, 2 right, 4 middle)"};
  host::QueueMouse(static_cast<int>(button), ArgNumber(L, 2), ArgNumber(L, 3), ScriptLine(L));
  return 0;
}

// An answer can be a number, passed through unchecked, or one of the names below, matched exactly.
// A name that matches none leaves answer at 0, so this relies on none of the listed answers being
// 0.
int LMsgbox(lua_State* L) {
  static const std::pair<const char*, int> kAnswers[] = {
      {"IDOK", IDOK},         {"IDCANCEL", IDCANCEL}, {"IDABORT", IDABORT}, {"IDRETRY", IDRETRY},
      {"IDIGNORE", IDIGNORE}, {"IDYES", IDYES},       {"IDNO", IDNO}};
  int answer = 0;
  if (lua_type(L, 1) == LUA_TNUMBER) {
    answer = static_cast<int>(lua_tointeger(L, 1));
  } else {
    std::string name = ArgText(L, 1);
    for (const auto& a : kAnswers)
      if (name == a.first) answer = a.second;
    if (answer == 0) throw ScriptMistake{"unknown message-box answer '" + name + "'"};
  }
  // The expected text is converted to GBK, so it can be compared with the GBK text of the box the
  // add-in shows.
  std::string expect = lua_isnoneornil(L, 2) ? std::string() : ScriptGbk(L, ArgText(L, 2), "user.msgbox: expect");
  win::user::Entry e = win::user::MsgBox(answer, expect);
  e.where = ScriptLine(L);
  win::user::Queue(std::move(e));
  return 0;
}

// The GBK texts of every message box recorded so far, in order. ReportUnload uses the same list to
// find the boxes shown during unload.
std::vector<std::string> MsgboxTexts() {
  std::vector<std::string> out;
  for (const auto& r : win::user::Records("msgbox")) out.push_back(r.Get("text"));
  return out;
}

int LMsgboxes(lua_State* L) {
  PushStrings(L, MsgboxTexts(), true);
  return 1;
}

int LPrintMsgboxes(lua_State*) {
  std::printf("message boxes:\n");
  for (const auto& text : MsgboxTexts()) std::printf("  %s\n", Utf8(text).c_str());
  std::fflush(stdout);
  return 0;
}

int LCancel(lua_State* L) {
  host::QueueMouseCancel(ScriptLine(L));
  return 0;
}

// ---- drawings ---------------------------------------------------------------------------------

void SetNumber(lua_State* L, const char* key, double value) {
  // Like SetField, these two setters write into the table on top of the stack.
  lua_pushnumber(L, value);
  lua_setfield(L, -2, key);
}

void SetBool(lua_State* L, const char* key, bool value) {
  lua_pushboolean(L, value);
  lua_setfield(L, -2, key);
}

// An omitted sheet argument is passed down as -1.
int OptionalSheet(lua_State* L, int arg) { return static_cast<int>(OptInteger(L, arg, -1)); }

// A Lua list of tables, each filled by fill from one element.
template <typename T, typename Fill>
void PushList(lua_State* L, const std::vector<T>& items, Fill fill) {
  // fill runs with a fresh table on top of the stack, so the setters it calls land in that
  // element's table. The table is then stored at index i + 1 of the list.
  lua_newtable(L);
  for (size_t i = 0; i < items.size(); ++i) {
    lua_newtable(L);
    fill(items[i]);
    lua_rawseti(L, -2, static_cast<int>(i) + 1);
  }
}

// item_type and item_id are set only when item_type is non-zero, and "end" only when it is
// non-empty, so in Lua those fields read nil otherwise.
void FillAttach(lua_State* L, const host::AttachInfo& a) {
  SetNumber(L, "type", a.type);
  SetField(L, "view", a.view);
  SetNumber(L, "x", a.at[0]);
  SetNumber(L, "y", a.at[1]);
  if (a.item_type) {
    SetNumber(L, "item_type", a.item_type);
    SetNumber(L, "item_id", a.item_id);
  }
  if (!a.end.empty()) SetField(L, "end", a.end);
}

// Sets t[key] to the attachment, or to the list of leaders.
void SetAttach(lua_State* L, const char* key, const host::AttachInfo& a) {
  lua_newtable(L);
  FillAttach(L, a);
  lua_setfield(L, -2, key);
}

// Pushes the list of leader tables, one FillAttach table each, and stores it as "leaders" in the
// table below it.
void SetLeaders(lua_State* L, const std::vector<host::AttachInfo>& leaders) {
  PushList(L, leaders, [&](const host::AttachInfo& a) { FillAttach(L, a); });
  lua_setfield(L, -2, "leaders");
}

int LSearchFolder(lua_State* L) {
  host::AddSearchFolder(ScriptPath(ArgText(L, 1)));
  return 0;
}

int LSheets(lua_State* L) {
  PushList(L, host::Sheets(CheckModel(L, 1)), [&](const host::SheetInfo& s) {
    SetNumber(L, "number", s.number);
    SetField(L, "name", s.name);
    SetNumber(L, "size", s.size);
    SetNumber(L, "width", s.width);
    SetNumber(L, "height", s.height);
    SetField(L, "units", s.units);
  });
  return 1;
}

int LViews(lua_State* L) {
  PushList(L, host::Views(CheckModel(L, 1)), [&](const host::ViewInfo& v) {
    SetNumber(L, "id", v.id);
    SetField(L, "name", v.name);
    SetNumber(L, "sheet", v.sheet);
    SetField(L, "model", v.model);
    SetNumber(L, "scale", v.scale);
  });
  return 1;
}

int LNotes(lua_State* L) {
  // Each line is the concatenation of its text runs converted to UTF-8, and "text" joins the lines
  // with "\n". For example, runs {{"A", "B"}, {"C"}} give lines {"AB", "C"} and text "AB\nC". x, y
  // and view repeat parts of the attachment for convenience.
  PushList(L, host::Notes(CheckModel(L, 1), OptionalSheet(L, 2)), [&](const host::NoteInfo& n) {
    SetNumber(L, "id", n.id);
    SetNumber(L, "sheet", n.sheet);
    SetBool(L, "shown", n.shown);
    std::vector<std::string> lines;
    std::string all;
    for (const auto& texts : n.lines) {
      std::string line;
      for (const auto& t : texts) line += Utf8(t.text);
      // The separator goes before every line but the first, so the text has no leading or trailing
      // newline.
      all += (lines.empty() ? "" : "\n") + line;
      lines.push_back(line);
    }
    PushStrings(L, lines, false);
    lua_setfield(L, -2, "lines");
    SetField(L, "text", all);
    SetNumber(L, "x", n.attach.at[0]);
    SetNumber(L, "y", n.attach.at[1]);
    SetNumber(L, "angle", n.angle);
    SetAttach(L, "attach", n.attach);
    SetField(L, "view", n.attach.view);
    SetLeaders(L, n.leaders);
    lua_newtable(L);
    SetNumber(L, "method", n.color.method);
    SetNumber(L, "value", n.color.value);
    lua_setfield(L, -2, "color");
  });
  return 1;
}

int LDimensions(lua_State* L) {
  // The value, override and display values are numbers, and the display lines come back as GBK and
  // are converted.
  PushList(L, host::Dimensions(CheckModel(L, 1)), [&](const host::DimensionInfo& d) {
    SetNumber(L, "id", d.id);
    SetNumber(L, "type", d.type);
    SetNumber(L, "value", d.value);
    SetNumber(L, "override", d.override_value);
    SetNumber(L, "display", d.display);
    SetNumber(L, "updates", d.display_updates);
    PushStrings(L, d.text, true);
    lua_setfield(L, -2, "lines");
  });
  return 1;
}

// The boolean from SetDimensionValue is returned as it is.
int LSetDimension(lua_State* L) {
  ProMdl m = CheckModel(L, 1);
  lua_pushboolean(L, host::SetDimensionValue(m, static_cast<int>(ArgInteger(L, 2)), ArgNumber(L, 3)));
  return 1;
}

int LEntities(lua_State* L) {
  PushList(L, host::Entities(CheckModel(L, 1), OptionalSheet(L, 2)), [&](const host::EntityInfo& e) {
    SetNumber(L, "id", e.id);
    SetNumber(L, "sheet", e.sheet);
    SetBool(L, "shown", e.shown);
    // Any curve type other than a line or an arc is named "circle".
    SetField(L, "curve", e.curve.type == KIT_CURVE_LINE ? "line" : e.curve.type == KIT_CURVE_ARC ? "arc" : "circle");
    SetField(L, "view", e.view);
    SetNumber(L, "width", e.width);
  });
  return 1;
}

int LDefinitions(lua_State* L) {
  // The definition's entities and notes are reported as counts only; prompts are converted from
  // GBK.
  PushList(L, host::Definitions(CheckModel(L, 1)), [&](const host::DefinitionInfo& d) {
    SetNumber(L, "id", d.id);
    SetField(L, "name", Utf8(d.name));
    SetField(L, "file", Utf8(d.file));
    SetNumber(L, "height_type", d.height_type);
    SetNumber(L, "reference_height", d.reference_height);
    SetNumber(L, "entities", static_cast<double>(d.entities.size()));
    SetNumber(L, "notes", static_cast<double>(d.notes.size()));
    PushStrings(L, d.prompts, true);
    lua_setfield(L, -2, "prompts");
  });
  return 1;
}

int LInstances(lua_State* L) {
  PushList(L, host::Instances(CheckModel(L, 1), OptionalSheet(L, 2)), [&](const host::InstanceInfo& in) {
    SetNumber(L, "id", in.id);
    SetNumber(L, "sheet", in.sheet);
    SetNumber(L, "definition", in.definition);
    SetField(L, "definition_name", Utf8(in.definition_name));
    SetNumber(L, "attach_type", in.attach_type);
    SetAttach(L, "attach", in.attach);
    SetNumber(L, "x", in.attach.at[0]);
    SetNumber(L, "y", in.attach.at[1]);
    SetNumber(L, "angle", in.angle);
    SetNumber(L, "scaled_height", in.scaled_height);
    SetBool(L, "shown", in.shown);
    lua_newtable(L);
    // Each variable text becomes a two-item list {first, second}, both converted from GBK.
    for (size_t v = 0; v < in.vartexts.size(); ++v) {
      PushStrings(L, {in.vartexts[v].first, in.vartexts[v].second}, true);
      lua_rawseti(L, -2, static_cast<int>(v) + 1);
    }
    lua_setfield(L, -2, "vartexts");
    SetLeaders(L, in.leaders);
  });
  return 1;
}

// Argument 2, the sheet, is required, and the dpi defaults to 150 when argument 4 is absent. The
// path is resolved against the script's folder, and a failed render raises the host's error text.
int LRender(lua_State* L) {
  ProMdl m = CheckModel(L, 1);
  int sheet = static_cast<int>(ArgInteger(L, 2));
  std::string error;
  const double dpi = OptNumber(L, 4, 150);
  if (!host::RenderSheet(m, sheet, ScriptPath(ArgText(L, 3)), &error, dpi)) throw ScriptMistake{error};
  return 0;
}

int LTables(lua_State* L) {
  PushList(L, host::Tables(CheckModel(L, 1)), [&](const host::TableInfo& t) {
    SetNumber(L, "id", t.id);
    SetNumber(L, "sheet", t.sheet);
    SetNumber(L, "header_rows", t.header_rows);
    SetBool(L, "has_region", t.has_region);
    SetField(L, "sort", t.sort);
    SetBool(L, "fixed", t.fixed);
    lua_newtable(L);
    // Each row is a list of cell texts converted from GBK, header rows first, as TableInfo keeps
    // them.
    for (size_t r = 0; r < t.cells.size(); ++r) {
      PushStrings(L, t.cells[r], true);
      lua_rawseti(L, -2, static_cast<int>(r) + 1);
    }
    lua_setfield(L, -2, "cells");
  });
  return 1;
}

// The common name goes wide to GBK to UTF-8. A failing read raises a mistake instead of returning
// nil.
int LCommonName(lua_State* L) {
  ProMdl m = CheckModel(L, 1);
  KitLine name;
  if (ProMdlCommonnameGet(m, name, nullptr) != PRO_TK_NO_ERROR) throw ScriptMistake{"cannot read the common name"};
  std::string utf8 = Utf8(win::WideToGbk(name));
  lua_pushlstring(L, utf8.data(), utf8.size());
  return 1;
}

int LRunMacros(lua_State* L) {
  lua_pushinteger(L, host::RunMacros());
  return 1;
}

int LMacroLog(lua_State* L) {
  PushStrings(L, host::MacroEffects(), true);
  return 1;
}

int LSelbuffer(lua_State* L) {
  PushList(L, host::SelectionBuffer(), [&](const host::SelectionInfo& s) {
    SetNumber(L, "type", s.type);
    SetNumber(L, "id", s.id);
    SetField(L, "owner", s.owner);
  });
  return 1;
}

// ---- user.select ------------------------------------------------------------------------------

// The value at the top of the stack as a mistake names it: a string quoted, else its type.
std::string Shown(lua_State* L) {
  // Names the value on top of the stack for a message. Strings are quoted, numbers are shown as
  // their text, and anything else by its type name; for example, a table shows as table.
  if (lua_type(L, -1) == LUA_TSTRING) return std::string("\"") + lua_tostring(L, -1) + "\"";
  if (lua_type(L, -1) == LUA_TNUMBER) return lua_tostring(L, -1);
  return luaL_typename(L, -1);
}

// A field of pick i that is not what it must be: raised at the script line.
[[noreturn]] void PickError(lua_State* L, int pick, const char* field, const char* must) {
  throw ScriptMistake{"user.select: pick " + std::to_string(pick) + ": '" + field + "' must be " + must + ", not " +
                      Shown(L)};
}

// The integer at the top of the stack (a whole number), or a raised mistake naming the field.
int PickInteger(lua_State* L, int pick, const char* field) {
  // lua_tointeger truncates, so a fractional value such as 2.5 no longer equals its integer and is
  // rejected. A numeric string such as "3" fails the type check.
  if (lua_type(L, -1) != LUA_TNUMBER || lua_tonumber(L, -1) != static_cast<double>(lua_tointeger(L, -1)))
    PickError(L, pick, field, "a whole number");
  return static_cast<int>(lua_tointeger(L, -1));
}

std::string PickText(lua_State* L, int pick, const char* field) {
  if (lua_type(L, -1) != LUA_TSTRING) PickError(L, pick, field, "a text");
  return lua_tostring(L, -1);
}

// Field `field` of the pick table at the top of the stack, read by read when it is present
// (pushed, read, popped); a required field that is missing is a mistake.
template <typename Read>
void PickField(lua_State* L, int pick, const char* field, bool required, const char* must, Read read) {
  // must is used only when a required field is missing. The pushed value is popped whether it was
  // read or absent.
  lua_getfield(L, -1, field);
  if (lua_isnil(L, -1)) {
    if (required) PickError(L, pick, field, must);
  } else {
    read();
  }
  lua_pop(L, 1);
}

// One pick table {kind = ..., id = n, ...} at the top of the stack.
host::Pick ReadPick(lua_State* L, int i) {
  // kind is checked first, and id is required; every other field is optional and keeps its default
  // when absent. Because the unknown-field scan runs after these reads, a missing or wrong known
  // field is reported before a stray one.
  host::Pick p;
  PickField(L, i, "kind", true, "a pick kind", [&] {
    if (lua_type(L, -1) != LUA_TSTRING) PickError(L, i, "kind", "a pick kind");
    p.kind = lua_tostring(L, -1);
    // PickKindProblem returns an empty text for a kind it accepts; any other text becomes the
    // mistake.
    if (std::string problem = host::PickKindProblem(p.kind); !problem.empty())
      throw ScriptMistake{"user.select: pick " + std::to_string(i) + ": " + problem};
  });
  PickField(L, i, "id", true, "a whole number", [&] { p.id = PickInteger(L, i, "id"); });
  PickField(L, i, "model", false, "", [&] { p.model = PickText(L, i, "model"); });
  PickField(L, i, "view", false, "", [&] { p.view = PickText(L, i, "view"); });
  PickField(L, i, "path", false, "a list of component ids", [&] {
    if (!lua_istable(L, -1)) PickError(L, i, "path", "a list of component ids");
    // Reads path items 1, 2, ... up to the first nil, and each must be a whole number.
    for (int k = 1;; ++k) {
      lua_rawgeti(L, -1, k);
      if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        break;
      }
      p.path.push_back(PickInteger(L, i, "path"));
      lua_pop(L, 1);
    }
  });
  PickField(L, i, "row", false, "", [&] { p.row = PickInteger(L, i, "row"); });
  PickField(L, i, "column", false, "", [&] { p.column = PickInteger(L, i, "column"); });
  PickField(L, i, "at", false, "", [&] {
    if (!lua_istable(L, -1)) PickError(L, i, "at", "{x, y}");
    // Both at[1] and at[2] must be numbers. has_at records that a point was given, since a zero
    // point alone could not show it.
    for (int k = 1; k <= 2; ++k) {
      lua_rawgeti(L, -1, k);
      if (lua_type(L, -1) != LUA_TNUMBER) PickError(L, i, k == 1 ? "at[1]" : "at[2]", "a number");
      p.at[k - 1] = lua_tonumber(L, -1);
      lua_pop(L, 1);
    }
    p.has_at = true;
  });
  // A field of no name above (a misspelt "att") would be left out unseen.
  static const char* const kFields[] = {"kind", "id", "model", "path", "view", "at", "row", "column"};
  // With the pick table at -2, lua_next walks its keys, and each value is popped so only the key
  // is checked. For example, {kind = "edge", id = 3, att = {1, 2}} raises "no field 'att' (the
  // fields: kind, id, model, path, view, at, row, column)". A list item, as in {"edge"}, is named
  // by its index, [1].
  lua_pushnil(L);
  while (lua_next(L, -2) != 0) {
    lua_pop(L, 1);
    bool known = false;
    if (lua_type(L, -1) == LUA_TSTRING)
      for (const char* field : kFields) known = known || std::strcmp(lua_tostring(L, -1), field) == 0;
    if (!known) {
      std::string key = lua_type(L, -1) == LUA_TSTRING   ? "'" + std::string(lua_tostring(L, -1)) + "'"
                        : lua_type(L, -1) == LUA_TNUMBER ? "[" + Shown(L) + "]"
                                                         : std::string("of type ") + luaL_typename(L, -1);
      std::string message = "user.select: pick " + std::to_string(i) + ": no field " + key + " (the fields: ";
      for (const char* field : kFields) message.append(field).append(", ");
      // Replaces the trailing ", " after the last field name with the closing parenthesis.
      message.replace(message.size() - 2, 2, ")");
      throw ScriptMistake{message};
    }
  }
  return p;
}

int LSelect(lua_State* L) {
  std::vector<host::Pick> picks;
  // No argument, nil and {} all queue an empty list of picks, which the usage text describes as a
  // cancel.
  if (!lua_isnoneornil(L, 1)) {
    ArgTable(L, 1);
    for (int i = 1;; ++i) {
      lua_rawgeti(L, 1, i);
      if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        break;
      }
      if (!lua_istable(L, -1))
        throw ScriptMistake{"user.select: pick " + std::to_string(i) + " must be a table {kind = ..., id = n}, not " +
                            Shown(L)};
      picks.push_back(ReadPick(L, i));
      lua_pop(L, 1);
    }
  }
  host::QueueSelect(picks, ScriptLine(L));
  return 0;
}

// Installs the global tables host and user. luaL_register leaves each table on the stack, hence
// the pops. "run" is another name for "command". RegisterUiScript adds the calls that
// kUiScriptHelp describes.
void Register(lua_State* L) {
  static const luaL_Reg host_fns[] = {{"open", Guarded<LOpen>},
                                      {"activate", Guarded<LActivate>},
                                      {"current", Guarded<LCurrent>},
                                      {"menubar", Guarded<LMenubar>},
                                      {"menu", Guarded<LMenu>},
                                      {"show_menu", Guarded<LShowMenu>},
                                      {"access", Guarded<LAccess>},
                                      {"command", Guarded<LCommand>},
                                      {"run", Guarded<LCommand>},
                                      {"fire", Guarded<LFire>},
                                      {"repaint", Guarded<LRepaint>},
                                      {"save", Guarded<LSave>},
                                      {"messages", Guarded<LMessages>},
                                      {"print_messages", Guarded<LPrintMessages>},
                                      {"calls", Guarded<LCalls>},
                                      {"warnings", Guarded<LWarnings>},
                                      {"msgboxes", Guarded<LMsgboxes>},
                                      {"print_msgboxes", Guarded<LPrintMsgboxes>},
                                      {"relation", Guarded<LRelation>},
                                      {"relations", Guarded<LRelations>},
                                      {"regenerate", Guarded<LRegenerate>},
                                      {"parameter", Guarded<LParameter>},
                                      {"search_folder", Guarded<LSearchFolder>},
                                      {"sheets", Guarded<LSheets>},
                                      {"views", Guarded<LViews>},
                                      {"notes", Guarded<LNotes>},
                                      {"entities", Guarded<LEntities>},
                                      {"definitions", Guarded<LDefinitions>},
                                      {"instances", Guarded<LInstances>},
                                      {"render", Guarded<LRender>},
                                      {"tables", Guarded<LTables>},
                                      {"common_name", Guarded<LCommonName>},
                                      {"run_macros", Guarded<LRunMacros>},
                                      {"macro_log", Guarded<LMacroLog>},
                                      {"selbuffer", Guarded<LSelbuffer>},
                                      {"dimensions", Guarded<LDimensions>},
                                      {"set_dimension", Guarded<LSetDimension>},
                                      {nullptr, nullptr}};
  static const luaL_Reg user_fns[] = {{"mouse", Guarded<LMouse>},
                                      {"cancel", Guarded<LCancel>},
                                      {"msgbox", Guarded<LMsgbox>},
                                      {"select", Guarded<LSelect>},
                                      {nullptr, nullptr}};
  luaL_register(L, "host", host_fns);
  lua_pop(L, 1);
  luaL_register(L, "user", user_fns);
  lua_pop(L, 1);
  RegisterUiScript(L);
}

// Message handler for the script's lua_pcall. It replaces the error message with
// debug.traceback(message, 2), starting the trace at the function that raised the error. When no
// debug table exists, the message itself is returned; an error object that is not a string is
// given a placeholder text.
int Traceback(lua_State* L) {
  const char* msg = lua_tostring(L, 1);
  lua_getglobal(L, "debug");
  if (!lua_istable(L, -1)) {
    lua_pop(L, 1);
    return 1;
  }
  lua_getfield(L, -1, "traceback");
  lua_pushstring(L, msg ? msg : "(error object is not a string)");
  lua_pushinteger(L, 2);
  lua_call(L, 2, 1);
  return 1;
}

// One --addin LIBRARY FOLDER pair; raw is set by a --raw-folder that follows it.
struct AddinArg {
  std::string library, folder;
  bool raw = false;
};

// The file name of the configuration library an add-in loads from its folder, by the add-in's
// file name; "" for an add-in that loads none we know of.
std::string ConfigurationLibraryName(const std::string& library) {
  static const std::pair<const char*, const char*> kNames[] = {{"Dravik.so", "Orsel64_v120.dll"},
                                                               {"Tessin.so", "Orsel64.dll"}};
  const std::string file = std::filesystem::path(library).filename().string();
  for (const auto& [addin, name] : kNames)
    if (file == addin) return name;
  return {};
}

// The configuration library in an add-in folder: the add-in's own, else the first Orsel64*.dll;
// "" when it holds none.
std::string ConfigurationLibrary(const std::string& library, const std::string& folder) {
  std::error_code ec;
  if (std::string name = ConfigurationLibraryName(library); !name.empty()) {
    const std::filesystem::path path = std::filesystem::path(folder) / name;
    return std::filesystem::is_regular_file(path, ec) ? path.string() : std::string();
  }
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    if (entry.path().filename().string().rfind("Orsel64", 0) == 0) return entry.path().string();
  return {};
}

// What is amiss with an add-in's folder, or "": an add-in whose configuration library we know
// needs that file (another add-in's folder holds another name); any other needs its settings
// (*.xml) or a configuration library, and a folder with neither is most likely not the add-in
// folder (its text/ subfolder, say). Without its library an add-in's commands stay silent.
std::string FolderProblem(const std::string& library, const std::string& folder) {
  if (!ConfigurationLibrary(library, folder).empty()) return {};
  if (std::string name = ConfigurationLibraryName(library); !name.empty())
    return folder + " holds no " + name + ", the configuration library " +
           std::filesystem::path(library).filename().string() +
           " loads from its folder; its commands that need it will do nothing";
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    if (entry.path().extension() == ".xml") return {};
  return folder +
         " holds neither settings (*.xml) nor a configuration library (Orsel64*.dll); commands that need them will "
         "do nothing";
}

// Loads each add-in library and the configuration libraries of their folders, without starting
// any, and prints every dialog template they hold (each dialog once).
int PrintDialogs(const std::vector<AddinArg>& addins) {
  // The configuration library is one library under a name per add-in: the first one found is loaded.
  std::vector<std::string> libraries;
  std::string configuration;
  for (const auto& a : addins) {
    libraries.push_back(a.library);
    if (configuration.empty() && !(configuration = ConfigurationLibrary(a.library, a.folder)).empty())
      libraries.push_back(configuration);
  }
  std::vector<void*> handles;
  for (const auto& lib : libraries) {
    void* h = dlopen(lib.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h) {
      std::fprintf(stderr, "host-run: %s\n", dlerror());
      return 2;
    }
    handles.push_back(h);
  }
  std::vector<std::string> seen;
  // Templates are deduplicated by name, or by the numeric id as text when there is no name, so a
  // dialog held by two modules prints once, under the first module listed.
  for (const auto& [module, d] : win::AllDialogTemplates()) {
    std::string name = d->id.name ? d->id.name : std::to_string(d->id.id);
    if (std::find(seen.begin(), seen.end(), name) != seen.end()) continue;
    seen.push_back(name);
    std::printf("### %s (%d, %s): \"%s\"\n\n| control | id | kind | text |\n|---|---|---|---|\n", name.c_str(),
                d->id.id, module.c_str(), Utf8(d->caption ? d->caption : "").c_str());
    for (const auto& c : d->controls) {
      // Custom controls print no text. '|' and line breaks become spaces so that each control
      // stays one row of the Markdown table.
      std::string text = c.kind == win::Ctl::Custom || !c.text ? "" : Utf8(c.text);
      for (auto& ch : text)
        if (ch == '|' || ch == '\n' || ch == '\r') ch = ' ';
      std::printf("| %s | %d | %s | %s |\n", c.id.name ? c.id.name : "", c.id.id, win::CtlKindName(c.kind),
                  text.c_str());
    }
    std::printf("\n");
  }
  // The libraries are closed in the reverse of the order they were opened.
  for (auto it = handles.rbegin(); it != handles.rend(); ++it) dlclose(*it);
  return 0;
}

// What the add-ins told and which files failed, counted before they stop and unload.
struct UnloadMarks {
  size_t messages, boxes, failed_writes;
};

UnloadMarks MarkBeforeUnload() {
  return {host::MessageHistory().size(), win::user::Records("msgbox").size(), win::FailedWriteCount()};
}

// Prints what the add-ins put in the message area and in message boxes while they stopped and
// unloaded, and names the files that could not be written then; true when there were such files.
bool ReportUnload(const UnloadMarks& marks) {
  std::vector<std::string> messages;
  const std::vector<std::string> history = host::MessageHistory();
  for (size_t i = marks.messages; i < history.size(); ++i)
    if (history[i] != "<clear>") messages.push_back(history[i]);
  const std::vector<std::string> boxes = MsgboxTexts();
  if (!messages.empty()) std::printf("message area at unload:\n");
  for (const auto& line : messages) std::printf("  %s\n", Utf8(line).c_str());
  if (boxes.size() > marks.boxes) std::printf("message boxes at unload:\n");
  for (size_t i = marks.boxes; i < boxes.size(); ++i) std::printf("  %s\n", Utf8(boxes[i]).c_str());
  std::fflush(stdout);
  const size_t failed = win::FailedWriteCount() - marks.failed_writes;
  if (failed == 0) return false;
  std::fprintf(stderr, "host-run: %zu file write%s failed while the add-ins unloaded; their changes are lost:\n",
               failed, failed == 1 ? "" : "s");
  for (const auto& f : win::FailedWritesSince(marks.failed_writes))
    std::fprintf(stderr, "host-run:   %s: %s\n", f.path.c_str(), win::FileErrorText(f.path, f.error).c_str());
  return true;
}

}  // namespace

// Parses the arguments, loads and starts the add-ins, runs the script, then stops and unloads the
// add-ins in reverse order and works out the exit status.
int main(int argc, char** argv) {
  std::vector<AddinArg> addins;
  std::string script;
  bool dialogs = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      std::fputs("\nDialogs, menus, keys and the clock:\n", stdout);
      std::fputs(kUiScriptHelp, stdout);
      return 0;
    } else if (a == "--addin") {
      if (i + 2 >= argc) {
        std::fprintf(stderr, "host-run: --addin needs LIBRARY and FOLDER\n");
        return 2;
      }
      addins.push_back({argv[i + 1], argv[i + 2], false});
      i += 2;
    } else if (a == "--raw-folder") {
      if (addins.empty()) {
        std::fprintf(stderr, "host-run: --raw-folder must follow --addin\n");
        return 2;
      }
      // --raw-folder applies only to the --addin just before it.
      addins.back().raw = true;
    } else if (a == "--dialogs") {
      dialogs = true;
    } else if (!a.empty() && a[0] == '-') {
      std::fprintf(stderr, "host-run: unknown option %s (see --help)\n", a.c_str());
      return 2;
    } else if (script.empty()) {
      script = a;
    } else {
      std::fprintf(stderr, "host-run: only one script may be given\n");
      return 2;
    }
  }
  // --dialogs returns before the script check, so no script is needed and no add-in is started.
  if (dialogs) return PrintDialogs(addins);
  if (script.empty()) {
    std::fprintf(stderr, "host-run: no session script given (see --help)\n");
    return 2;
  }
  // The script's folder becomes the base for relative paths: "runs/a.lua" gives "runs", "/a.lua"
  // gives "/" and "a.lua" gives ".".
  auto slash = script.rfind('/');
  SetScriptFolder(slash == std::string::npos ? "." : script.substr(0, slash == 0 ? 1 : slash));

  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  Register(L);
  // The script is compiled before any add-in loads, so a syntax error returns 1 without loading
  // anything.
  if (luaL_loadfile(L, script.c_str()) != 0) {
    std::fprintf(stderr, "host-run: cannot load script: %s\n", lua_tostring(L, -1));
    lua_close(L);
    return 1;
  }

  // What the host tells of its own in the message area (a referenced model it could not read).
  host::SetHostMessageListener(
      [](const std::string& gbk) { std::fprintf(stderr, "host-run: %s\n", Utf8(gbk).c_str()); });
  int status = 0;
  std::vector<int> loaded;
  std::vector<std::string> checked;
  // Identical folder warnings are printed once. The first add-in that fails to load or start sets
  // status 2 and stops further loading, and the script then does not run.
  for (const auto& a : addins) {
    // A folder that is not there is refused by the load below, with that reason alone.
    std::error_code ec;
    if (std::filesystem::is_directory(a.folder, ec))
      if (std::string problem = FolderProblem(a.library, a.folder);
          !problem.empty() && std::find(checked.begin(), checked.end(), problem) == checked.end()) {
        checked.push_back(problem);
        std::fprintf(stderr, "host-run: warning: %s\n", problem.c_str());
      }
    std::string error;
    host::AddinOptions opt;
    opt.raw_folder = a.raw;
    int id = host::LoadAddin(a.library, a.folder, &error, opt);
    if (!id) {
      std::fprintf(stderr, "host-run: %s\n", error.c_str());
      status = 2;
      break;
    }
    // The id is recorded before user_initialize is called, so an add-in whose start fails still
    // goes through StopAddin and UnloadAddin below.
    loaded.push_back(id);
    int result = 0;
    if (!host::StartAddin(id, &result, &error)) {
      std::fprintf(stderr, "host-run: %s\n", error.c_str());
      status = 2;
      break;
    }
    // A non-zero answer from user_initialize is only reported; it does not change the status.
    if (result != 0) std::fprintf(stderr, "host-run: user_initialize of %s answered %d\n", a.library.c_str(), result);
  }

  if (status == 0) {
    // The handler is inserted beneath the compiled chunk, so it sits at -2 when lua_pcall is
    // called with no arguments.
    lua_pushcfunction(L, Traceback);
    lua_insert(L, -2);
    if (lua_pcall(L, 0, 0, -2) != 0) {
      std::fprintf(stderr, "host-run: script error: %s\n", lua_tostring(L, -1));
      status = 1;
    }
  }
  // The Lua state is closed before the add-ins stop, so no script code runs during unload.
  lua_close(L);

  // Taken after the script ends and before the first StopAddin, so only what happens during stop
  // and unload is reported.
  const UnloadMarks marks = MarkBeforeUnload();
  for (auto it = loaded.rbegin(); it != loaded.rend(); ++it) {
    std::string error;
    host::StopAddin(*it, &error);
    host::UnloadAddin(*it);
  }
  const bool lost = ReportUnload(marks);
  // Unused answers and mismatches are checked only after a clean run, so they never hide a load
  // failure or a script error.
  if (status == 0) {
    size_t left = win::user::Pending().size();
    const auto& mismatches = win::user::Mismatches();
    if (left > 0) std::fprintf(stderr, "host-run: %zu scripted answers left unused:\n", left);
    for (const auto& e : win::user::Pending())
      std::fprintf(stderr, "host-run:   %s%s\n", win::user::WhereOf(e).c_str(), Utf8(win::user::Describe(e)).c_str());
    for (const auto& m : mismatches) std::fprintf(stderr, "host-run: mismatch: %s\n", Utf8(m).c_str());
    if (left > 0 || !mismatches.empty()) status = 3;
  }
  // Changes lost at unload outrank answers left unused.
  if (lost && (status == 0 || status == 3)) status = 4;
  return status;
}
