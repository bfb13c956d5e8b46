// The session script's side of the scripted user for dialogs: queued answers (user.dialog,
// user.menu, user.key, user.advance), keys pressed now and the macros they ran (host.key,
// host.macros), actions on live modeless dialogs, readers and snapshots (ui.*). Texts are UTF-8 in the script and GBK
// in the layer.
#include "ui_script.h"

#include <lua.hpp>

#include <cctype>
#include <cstdlib>
#include <map>
#include <sys/wait.h>
#include <string>
#include <vector>

#include "host/keys_session.h"
#include "script_call.h"
#include "win/actions.h"
#include "win/codepage.h"
#include "win/dialog.h"
#include "win/gdi.h"
#include "win/hook.h"
#include "win/menu.h"
#include "win/timer.h"
#include "win/ui.h"
#include "win/user.h"
#include "win/window.h"
#include "win/window_state.h"

// Help lines for the calls that RegisterUiScript adds, with the call in the first column and its
// description in the second.
const char kUiScriptHelp[] =
    "  user.dialog(dialog, actions)  queue a dialog's actions before the command that opens it:\n"
    "                             {\"click\", ctrl}, {\"set_text\", ctrl, text}, {\"type\", ctrl, text},\n"
    "                             {\"pick\", ctrl, item or \"#index\"}, {\"check\", ctrl, 0|1|2}, {\"enter\"},\n"
    "                             {\"escape\"}, {\"close\"}, {\"command\", id, code}, {\"click_at\", x, y},\n"
    "                             {\"batch\", {...}}, {\"key\", \"A\", ctrl = true}, {\"advance\", ms},\n"
    "                             {\"snapshot\", png}, {\"run\", shell command},\n"
    "                             {\"msgbox\", \"IDOK\", expect = text}, {\"menu\", id, hover = {ids}}\n"
    "  user.menu(id [, hover])    queue a popup-menu choice (0 dismisses)\n"
    "  user.key(key [, {ctrl, shift, right, window}])  queue a key, played by the running\n"
    "                             dialog's loop with that dialog in front (window = \"host\": the\n"
    "                             host's window, \"other\": another program's); user.advance(ms)\n"
    "                             a clock step\n"
    "  host.key(key [, {ctrl, shift, right, window}])  press and release a key now, in the host's\n"
    "                             window unless window = \"other\"; the macros it queues run after it\n"
    "  host.macros()              the macros run so far\n"
    "  ui.click(dialog, ctrl), ui.set_text(...), ui.pick(...), ... act on a live modeless dialog\n"
    "  ui.pump(dialog)            run its queued actions; ui.advance(ms) move the clock now\n"
    "  ui.text, ui.items, ui.selection, ui.checked, ui.enabled, ui.visible (dialog, ctrl),\n"
    "  ui.exists(dialog [, ctrl]), ui.focus(dialog), ui.log(kind)  read what the person sees\n"
    "  ui.snapshot(dialog, png)   write the dialog as PNG; ui.menu_png(png) the last popup menu\n"
    "  ui.dump(folder)            write every popup menu tracked from now on (menu-N.png)\n";

namespace {

// The folder that ScriptPath puts before relative paths; while it is empty, paths are used as
// given.
std::string g_script_folder;

// The script's text at idx (a string or a number) in GBK, as the add-ins get it; what names it in
// a warning or a mistake.
std::string Gbk(lua_State* L, int idx, const std::string& what) {
  size_t n = 0;
  // lua_tolstring gives null for anything but a string or a number, so nil, a boolean or a table
  // becomes an empty text rather than a mistake, and a number becomes its text.
  const char* s = lua_tolstring(L, idx, &n);
  return s ? ScriptGbk(L, std::string(s, n), what) : std::string();
}

void PushUtf8(lua_State* L, const std::string& gbk) {
  std::string s = win::GbkToUtf8(gbk);
  lua_pushlstring(L, s.data(), s.size());
}

int AnswerOf(lua_State* L, int idx) {
  static const std::map<std::string, int> kAnswers = {
      {"IDOK", IDOK},         {"IDCANCEL", IDCANCEL}, {"IDABORT", IDABORT}, {"IDRETRY", IDRETRY},
      {"IDIGNORE", IDIGNORE}, {"IDYES", IDYES},       {"IDNO", IDNO}};
  // A number is used as it stands; anything else must be one of the names below, and a value that
  // is not text fails in ArgText with the usual argument error.
  if (lua_type(L, idx) == LUA_TNUMBER) return static_cast<int>(lua_tointeger(L, idx));
  std::string name = ArgText(L, idx);
  auto it = kAnswers.find(name);
  if (it == kAnswers.end()) throw ScriptMistake{"unknown answer '" + name + "'"};
  return it->second;
}

DWORD KeyOf(lua_State* L, int idx) {
  if (lua_type(L, idx) == LUA_TNUMBER) return static_cast<DWORD>(lua_tointeger(L, idx));
  std::string k = ArgText(L, idx);
  // Names are uppercased, so "esc", "Esc" and "ESC" all find VK_ESCAPE.
  for (auto& c : k) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  static const std::map<std::string, DWORD> kKeys = {
      {"ENTER", VK_RETURN}, {"RETURN", VK_RETURN}, {"ESCAPE", VK_ESCAPE}, {"ESC", VK_ESCAPE}, {"TAB", VK_TAB},
      {"SPACE", VK_SPACE},  {"DELETE", VK_DELETE}, {"BACK", VK_BACK},     {"LEFT", VK_LEFT},  {"RIGHT", VK_RIGHT},
      {"UP", VK_UP},        {"DOWN", VK_DOWN},     {"+", 0xBB},           {"-", 0xBD}};
  auto it = kKeys.find(k);
  if (it != kKeys.end()) return it->second;
  // A single character gives its uppercased byte, so "a" and "A" both give 0x41.
  if (k.size() == 1) return static_cast<DWORD>(static_cast<unsigned char>(k[0]));
  // "F" with a number after it counts from VK_F1, so "F5" gives VK_F1 + 4; a lone "F" has already
  // matched the single-character rule.
  if (k.size() >= 2 && k[0] == 'F') return static_cast<DWORD>(VK_F1 + std::stoi(k.substr(1)) - 1);
  throw ScriptMistake{"unknown key '" + k + "'"};
}

bool Flag(lua_State* L, int table, const char* name) {
  // A missing table or field is off; any value other than nil or false is on, so ctrl = 1 counts
  // as on.
  if (!lua_istable(L, table)) return false;
  lua_getfield(L, table, name);
  bool on = lua_toboolean(L, -1) != 0;
  lua_pop(L, 1);
  return on;
}

// The window a key names: "host" the host's main window, "other" another program's; null when
// the table names none.
HWND WindowOf(lua_State* L, int table) {
  if (!lua_istable(L, table)) return nullptr;
  lua_getfield(L, table, "window");
  HWND w = nullptr;
  if (!lua_isnil(L, -1)) {
    // A non-text value is named by its type in the mistake, so window = true reads "unknown window
    // 'boolean'".
    std::string name = lua_isstring(L, -1) ? lua_tostring(L, -1) : luaL_typename(L, -1);
    if (name == "host")
      w = host::MainWindow();
    else if (name == "other")
      w = win::OtherThreadWindow();
    else
      throw ScriptMistake{"unknown window '" + name + "' (\"host\" or \"other\")"};
  }
  lua_pop(L, 1);
  return w;
}

win::user::Entry KeyEntry(lua_State* L, int key_idx, int flags_table) {
  // The flags table may be the action table that also holds the key (ActionEntry) or an optional
  // second argument (user.key, host.key).
  return win::user::Key(KeyOf(L, key_idx), Flag(L, flags_table, "ctrl"), Flag(L, flags_table, "shift"),
                        Flag(L, flags_table, "right"), WindowOf(L, flags_table));
}

std::vector<std::string> Strings(lua_State* L, int table, int from, const std::string& what) {
  std::vector<std::string> out;
  // Reading stops at the first nil, so a hole ends the list; each value becomes GBK text, and a
  // non-text value becomes empty.
  for (int i = from;; ++i) {
    lua_rawgeti(L, table, i);
    if (lua_isnil(L, -1)) {
      lua_pop(L, 1);
      break;
    }
    out.push_back(Gbk(L, -1, what));
    lua_pop(L, 1);
  }
  return out;
}

// Declared ahead because actions nest: ActionEntry reads a batch's inner table through Actions.
std::vector<win::user::Entry> Actions(lua_State* L, int table, const std::string& dialog, const std::string& what);

// One action table {name, args...} at the top of the stack; what names it ("user.dialog: action 2").
win::user::Entry ActionEntry(lua_State* L, const std::string& dialog, const std::string& what) {
  // The action table's absolute index, so the values pushed below do not move it.
  int t = lua_gettop(L);
  lua_rawgeti(L, t, 1);
  if (!lua_isstring(L, -1))
    throw ScriptMistake{what + ": the action's name must be a text, not " + luaL_typename(L, -1)};
  std::string name = lua_tostring(L, -1);
  lua_pop(L, 1);
  if (name == "key") {
    lua_rawgeti(L, t, 2);
    // The key is at index 2, and its flags are fields of the same action table, as in {"key", "A",
    // ctrl = true}.
    win::user::Entry e = KeyEntry(L, lua_gettop(L), t);
    lua_pop(L, 1);
    return e;
  }
  if (name == "advance") {
    lua_rawgeti(L, t, 2);
    if (!lua_isnumber(L, -1)) throw ScriptMistake{what + ": advance takes milliseconds, not " + luaL_typename(L, -1)};
    // The milliseconds are truncated to a whole number, so 2.9 becomes 2.
    auto e = win::user::Advance(static_cast<std::uint64_t>(lua_tonumber(L, -1)));
    lua_pop(L, 1);
    return e;
  }
  if (name == "msgbox") {
    lua_rawgeti(L, t, 2);
    int answer = AnswerOf(L, lua_gettop(L));
    lua_pop(L, 1);
    lua_getfield(L, t, "expect");
    std::string expect = lua_isnil(L, -1) ? std::string() : Gbk(L, -1, what + ": expect");
    lua_pop(L, 1);
    return win::user::MsgBox(answer, expect);
  }
  if (name == "menu") {
    lua_rawgeti(L, t, 2);
    if (!lua_isnil(L, -1) && !lua_isnumber(L, -1))
      throw ScriptMistake{what + ": menu takes an item id, not " + luaL_typename(L, -1)};
    // A missing id reads as 0 through lua_tointeger.
    int id = static_cast<int>(lua_tointeger(L, -1));
    lua_pop(L, 1);
    std::vector<std::string> hover;
    lua_getfield(L, t, "hover");
    if (lua_istable(L, -1)) hover = Strings(L, lua_gettop(L), 1, what + ": hover");
    lua_pop(L, 1);
    return win::user::Menu(id, hover);
  }
  if (name == "batch") {
    lua_rawgeti(L, t, 2);
    if (!lua_istable(L, -1))
      throw ScriptMistake{what + ": batch takes a table of actions, not " + luaL_typename(L, -1)};
    // Inner actions share the outer dialog and extend what, so a mistake reads "user.dialog:
    // action 2: batch: action 1 ...".
    auto inner = Actions(L, lua_gettop(L), dialog, what + ": batch");
    lua_pop(L, 1);
    return win::Batch(dialog, inner);
  }
  // Every other name takes the texts from index 2 on; the name is not checked here but by
  // QueuedActionProblem in Actions.
  std::vector<std::string> args = Strings(L, t, 2, what + " (" + name + ")");
  // Only the first argument of snapshot is a path, and it is resolved against the script's folder.
  if (name == "snapshot" && !args.empty()) args[0] = ScriptPath(args[0]);
  return win::user::Dialog(dialog, name, args);
}

std::vector<win::user::Entry> Actions(lua_State* L, int table, const std::string& dialog, const std::string& what) {
  std::vector<win::user::Entry> out;
  // Read once, so every action of the table records the line of the call that queued it.
  std::string where = ScriptLine(L);
  for (int i = 1;; ++i) {
    lua_rawgeti(L, table, i);
    // The list ends at the first nil, so in {a, nil, b} only a is read.
    if (lua_isnil(L, -1)) {
      lua_pop(L, 1);
      break;
    }
    const std::string action = what + ": action " + std::to_string(i);
    if (!lua_istable(L, -1)) throw ScriptMistake{action + " must be a table {name, ...}, not " + luaL_typename(L, -1)};
    win::user::Entry e = ActionEntry(L, dialog, action);
    e.where = where;
    // Each action is checked as soon as it is read; a mistake throws before the vector is
    // returned, so the caller gets none of the actions.
    if (std::string problem = win::QueuedActionProblem(e); !problem.empty())
      throw ScriptMistake{"action " + std::to_string(i) + " for " + dialog + ": " += problem};
    out.push_back(std::move(e));
    lua_pop(L, 1);
  }
  return out;
}

int LDialog(lua_State* L) {
  std::string dialog = ArgText(L, 1);
  ArgTable(L, 2);
  // Actions returns only when every action passed, so a mistake in action 3 queues none of the
  // table.
  for (auto& e : Actions(L, 2, dialog, "user.dialog")) win::user::Queue(std::move(e));
  return 0;
}

int LMenu(lua_State* L) {
  // The id defaults to 0, which dismisses the menu.
  int id = static_cast<int>(OptInteger(L, 1, 0));
  std::vector<std::string> hover;
  if (lua_istable(L, 2)) hover = Strings(L, 2, 1, "user.menu: hover");
  win::user::Entry e = win::user::Menu(id, hover);
  // The queued entry keeps this script line, so a mistake reported when it runs names where it was
  // queued.
  e.where = ScriptLine(L);
  win::user::Queue(std::move(e));
  return 0;
}

int LKey(lua_State* L) {
  win::user::Entry e = KeyEntry(L, 1, 2);
  e.where = ScriptLine(L);
  win::user::Queue(std::move(e));
  return 0;
}

// host.key: a hand on the keyboard now, in the host's window unless another is named.
int LPressKey(lua_State* L) {
  // Nothing is queued: the entry only carries the key, its flags and its window to PressKey, which
  // presses at once.
  win::user::Entry e = KeyEntry(L, 1, 2);
  host::PressKey(e.key, e.ctrl, e.shift, e.right, e.foreground);
  return 0;
}

int LMacros(lua_State* L) {
  std::vector<std::string> macros = host::MacroLog();
  lua_newtable(L);
  // The log becomes a 1-based array of UTF-8 texts.
  for (size_t i = 0; i < macros.size(); ++i) {
    PushUtf8(L, macros[i]);
    lua_rawseti(L, -2, static_cast<int>(i) + 1);
  }
  return 1;
}

int LAdvance(lua_State* L) {
  // Queued like a key, unlike ui.advance, which moves the clock at once.
  win::user::Entry e = win::user::Advance(static_cast<std::uint64_t>(ArgNumber(L, 1)));
  e.where = ScriptLine(L);
  win::user::Queue(std::move(e));
  return 0;
}

HWND LiveDialog(lua_State* L, int idx) {
  std::string name = ArgText(L, idx);
  HWND h = win::FindLiveDialog(name);
  // A missing dialog is a mistake here; ui.exists is the call that answers false instead.
  if (!h) throw ScriptMistake{"no live dialog '" + name + "'"};
  return h;
}

HWND Control(lua_State* L) {
  HWND dialog = LiveDialog(L, 1);
  std::string ctrl = ArgText(L, 2);
  HWND c = win::FindControl(dialog, ctrl);
  if (!c) throw ScriptMistake{"no control '" + ctrl + "' in '" + ArgText(L, 1) + "'"};
  return c;
}

// ui.<action>(dialog, args...): the action now, then an idle pass.
int LAct(lua_State* L) {
  // Upvalue 1 is the action name bound in RegisterUiScript, so this one function serves every
  // ui.<action>.
  std::string action = lua_tostring(L, lua_upvalueindex(1));
  HWND dialog = LiveDialog(L, 1);
  std::vector<std::string> args;
  // Every argument after the dialog becomes GBK text, numbers as their text, so ui.check("d", "c",
  // 1) passes "1".
  for (int i = 2; i <= lua_gettop(L); ++i) args.push_back(Gbk(L, i, "ui." + action));
  // The entry is built as a queued action would be, so the same QueuedActionProblem check applies
  // before it runs.
  win::user::Entry e = win::user::Dialog(ArgText(L, 1), action, args);
  e.where = ScriptLine(L);
  if (std::string problem = win::QueuedActionProblem(e); !problem.empty()) throw ScriptMistake{problem};
  bool ok = win::RunDialogAction(dialog, e);
  // One idle pass runs before the layer's mistakes are read, so a mistake reported during it is
  // thrown at this call.
  win::IdlePass();
  RaiseScriptMistakes();
  lua_pushboolean(L, ok);
  return 1;
}

int LPump(lua_State* L) {
  // Runs the dialog's queued actions and returns PumpDialog's result, then throws the first new
  // mistake they reported.
  lua_pushinteger(L, win::PumpDialog(LiveDialog(L, 1)));
  RaiseScriptMistakes();
  return 1;
}

int LAdvanceNow(lua_State* L) {
  // The clock moves at once, followed by one idle pass; nothing is queued.
  win::AdvanceClock(static_cast<std::uint64_t>(ArgNumber(L, 1)));
  win::IdlePass();
  return 0;
}

int LText(lua_State* L) {
  // The readers take the value from the layer's state for the control; texts are converted to
  // UTF-8.
  PushUtf8(L, win::FindWindowState(Control(L))->text);
  return 1;
}

int LItems(lua_State* L) {
  const auto& items = win::FindWindowState(Control(L))->items;
  lua_newtable(L);
  for (size_t i = 0; i < items.size(); ++i) {
    PushUtf8(L, items[i].text);
    lua_rawseti(L, -2, static_cast<int>(i) + 1);
  }
  return 1;
}

int LSelection(lua_State* L) {
  lua_pushinteger(L, win::FindWindowState(Control(L))->cur_sel);
  return 1;
}

int LChecked(lua_State* L) {
  lua_pushinteger(L, win::FindWindowState(Control(L))->check);
  return 1;
}

int LEnabled(lua_State* L) {
  lua_pushboolean(L, IsWindowEnabled(Control(L)));
  return 1;
}

int LVisible(lua_State* L) {
  lua_pushboolean(L, IsWindowVisible(Control(L)));
  return 1;
}

int LExists(lua_State* L) {
  HWND dialog = win::FindLiveDialog(ArgText(L, 1));
  // Unlike the other readers, a missing dialog or control gives false, not a mistake; the control
  // is looked up only when one is given.
  bool exists = dialog && (lua_isnoneornil(L, 2) || win::FindControl(dialog, ArgText(L, 2)));
  lua_pushboolean(L, exists);
  return 1;
}

int LFocus(lua_State* L) {
  HWND dialog = LiveDialog(L, 1);
  win::WindowState* f = win::FindWindowState(GetFocus());
  // nil when nothing has focus or the focused window is not one of this dialog's controls.
  if (!f || f->parent != dialog) {
    lua_pushnil(L);
    return 1;
  }
  lua_pushstring(L, f->name.c_str());
  return 1;
}

int LLog(lua_State* L) {
  // Each record of the kind becomes a table of its fields, with the values in UTF-8, inside a
  // 1-based array.
  auto records = win::user::Records(ArgText(L, 1));
  lua_newtable(L);
  for (size_t i = 0; i < records.size(); ++i) {
    lua_newtable(L);
    for (const auto& [k, v] : records[i].fields) {
      PushUtf8(L, v);
      lua_setfield(L, -2, k.c_str());
    }
    lua_rawseti(L, -2, static_cast<int>(i) + 1);
  }
  return 1;
}

int LSnapshot(lua_State* L) {
  std::string png = ScriptPath(ArgText(L, 2));
  if (!win::SnapshotWindow(LiveDialog(L, 1), png)) throw ScriptMistake{"cannot write " + png};
  lua_pushboolean(L, true);
  return 1;
}

int LDump(lua_State* L) {
  // None or nil passes an empty folder.
  win::SetMenuDumpFolder(lua_isnoneornil(L, 1) ? std::string() : ScriptPath(ArgText(L, 1)));
  return 0;
}

int LMenuPng(lua_State* L) {
  std::string png = ScriptPath(ArgText(L, 1));
  // Fails when no popup menu has been drawn yet, as the message suggests.
  if (!win::WriteImage(win::LastMenuSurface(), png))
    throw ScriptMistake{"cannot write " + png + " (no popup menu yet?)"};
  lua_pushboolean(L, true);
  return 1;
}

// Leaves the table on top of the stack for Set; an existing global table is reused, so fields set
// elsewhere are kept.
void Table(lua_State* L, const char* name) {
  lua_getglobal(L, name);
  if (!lua_istable(L, -1)) {
    lua_pop(L, 1);
    lua_newtable(L);
    lua_pushvalue(L, -1);
    lua_setglobal(L, name);
  }
}

template <lua_CFunction Call>
void Set(lua_State* L, const char* name) {
  // Wrapped in Guarded, so a ScriptMistake thrown by the call becomes a Lua error at the script
  // line.
  lua_pushcfunction(L, Guarded<Call>);
  lua_setfield(L, -2, name);
}

// The person leaves the dialog as it is and does something else meanwhile: runs a shell command to
// its end (another session on the same files, say). One that cannot run or ends with a status
// other than 0 is a mismatch.
bool RunMeanwhile(HWND, const win::user::Entry& e) {
  // The command is the first argument, kept as GBK like every action text and converted back to
  // UTF-8 for the shell.
  if (e.args.empty() || e.args[0].empty()) return win::ActionMismatch(e, "run needs a shell command");
  const int status = std::system(win::GbkToUtf8(e.args[0]).c_str());
  if (status == 0) return true;
  // -1 means the shell could not be started; otherwise the wait macros decode the status, so a
  // command ending with exit 3 reads "ended with status 3".
  const std::string how = status == -1          ? "could not run"
                          : WIFEXITED(status)   ? "ended with status " + std::to_string(WEXITSTATUS(status))
                          : WIFSIGNALED(status) ? "ended by signal " + std::to_string(WTERMSIG(status))
                                                : "ended with " + std::to_string(status);
  return win::ActionMismatch(e, "'" + e.args[0] + "' " + how);
}

}  // namespace

std::string ScriptLine(lua_State* L) {
  // The nearest function of the script: a call through pcall(user.mouse, ...) has pcall between.
  lua_Debug ar;
  // Level 0 is the running C call; going up from level 1, the first frame with a current line is a
  // Lua function, while C frames such as pcall report none and are skipped. The result looks like
  // "session.lua:12:".
  for (int level = 1; lua_getstack(L, level, &ar); ++level)
    if (lua_getinfo(L, "Sl", &ar) && ar.currentline > 0)
      return std::string(ar.short_src) + ":" + std::to_string(ar.currentline) + ":";
  return {};
}

void SetScriptFolder(const std::string& folder) { g_script_folder = folder; }

std::string ScriptPath(const std::string& path) {
  // An empty path, an absolute path, or a missing folder is left as given; "shots/a.png" with
  // folder "/w" becomes "/w/shots/a.png".
  if (path.empty() || path[0] == '/' || g_script_folder.empty()) return path;
  return g_script_folder + "/" + path;
}

void RaiseScriptMistakes() {
  // The number of the layer's mistakes already thrown, kept across calls.
  static size_t reported = 0;
  const auto& mistakes = win::user::ScriptMistakes();
  if (mistakes.size() < reported) reported = 0;  // the layer was reset
  if (mistakes.size() == reported) return;
  // Only the first new mistake is thrown; reported jumps to the full size, so the others that
  // arrived with it are counted as reported without being thrown.
  const std::string& text = mistakes[reported];
  reported = mistakes.size();
  throw ScriptMistake{win::GbkToUtf8(text)};
}

void RegisterUiScript(lua_State* L) {
  // Lets {"run", command} in user.dialog reach RunMeanwhile.
  win::RegisterDialogAction("run", RunMeanwhile);
  Table(L, "user");
  Set<LDialog>(L, "dialog");
  Set<LMenu>(L, "menu");
  Set<LKey>(L, "key");
  Set<LAdvance>(L, "advance");
  // Each table is popped after its functions are set, so the stack ends as it began.
  lua_pop(L, 1);

  Table(L, "host");
  Set<LPressKey>(L, "key");
  Set<LMacros>(L, "macros");
  lua_pop(L, 1);

  Table(L, "ui");
  // Each name gets its own closure of LAct with the name as upvalue 1.
  for (const char* action :
       {"click", "set_text", "type", "select_text", "pick", "check", "tab", "enter", "escape", "close", "command",
        "click_at", "mouse", "wheel", "tree_click", "set_prop", "pick_color"}) {
    lua_pushstring(L, action);
    lua_pushcclosure(L, Guarded<LAct>, 1);
    lua_setfield(L, -2, action);
  }
  Set<LPump>(L, "pump");
  Set<LAdvanceNow>(L, "advance");
  Set<LText>(L, "text");
  Set<LItems>(L, "items");
  Set<LSelection>(L, "selection");
  Set<LChecked>(L, "checked");
  Set<LEnabled>(L, "enabled");
  Set<LVisible>(L, "visible");
  Set<LExists>(L, "exists");
  Set<LFocus>(L, "focus");
  Set<LLog>(L, "log");
  Set<LSnapshot>(L, "snapshot");
  Set<LMenuPng>(L, "menu_png");
  Set<LDump>(L, "dump");
  lua_pop(L, 1);
}
