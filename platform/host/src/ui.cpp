// Message area, message files, menus, commands, notifications and the scripted mouse.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "graphics_paint.h"
#include "state.h"
#include "win/codepage.h"
#include "win/user.h"

using namespace host::detail;

namespace host::detail {

namespace {

// Message file: GBK text; "#" lines and blank lines are skipped; a key line, then its text line.
bool ReadMessageFile(const std::string& path, std::map<std::string, std::string>* entries) {
  // The whole file is read again on every lookup. Lines pair strictly in turn: a line beginning
  // with "#" is skipped even where a text line is due, so the next kept line becomes that key's
  // text.
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string line, key;
  bool have_key = false;
  while (std::getline(in, line)) {
    // Strips the CR of CRLF files so that keys compare equal to lookups made without it.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#' || line.find_first_not_of(" \t") == std::string::npos) continue;
    if (!have_key) {
      key = line;
      have_key = true;
    } else {
      // emplace leaves an existing key alone, so the first text given for a key wins. A key left
      // without a text line at the end of the file is dropped.
      entries->emplace(key, line);
      have_key = false;
    }
  }
  return true;
}

}  // namespace

// Resolves the file through the add-in's own file lookup, parses it fully and answers one key. It
// returns false alike for a missing file, an unreadable file or an absent key.
bool LookupMessage(int addin, const std::wstring& file, const std::string& key, std::string* text) {
  std::string path = FindAddinFile(addin, file);
  if (path.empty()) return false;
  std::map<std::string, std::string> entries;
  if (!ReadMessageFile(path, &entries)) return false;
  auto it = entries.find(key);
  if (it == entries.end()) return false;
  *text = it->second;
  return true;
}

bool TakeMouseAnswer(MouseAnswer* out) {
  using win::user::Kind;
  const win::user::Entry* head = win::user::Head();
  // The head is inspected before anything is taken. A queued item selection must not be consumed
  // by a mouse request.
  if (head && head->kind == Kind::Pick && !std::any_cast<MouseAnswer>(&head->data)) {
    // A pick of another sort (an item selection) is not a mouse answer: it stays queued.
    win::user::Mismatch(win::user::WhereOf(*head) + "ProMousePickGet: the next answer is " +
                        win::user::Describe(*head) + ", not a mouse pick");
    return false;
  }
  std::optional<win::user::Entry> e = win::user::Take(Kind::Pick, "ProMousePickGet");
  if (!e) return false;
  *out = std::any_cast<MouseAnswer>(e->data);
  return true;
}

}  // namespace host::detail

namespace {

// Null arguments are logged as "(null)" so that the call log can still be built before the inputs
// are validated.
std::string Str(const char* s) { return s ? s : "(null)"; }
std::string WStr(const wchar_t* s) { return s ? WideToGbk(s) : "(null)"; }

// Non-null, non-empty and at most 31 characters: a 32-character name is rejected.
bool NameOk(const char* s) { return s && *s && std::char_traits<char>::length(s) <= 31; }

// Inserts next to the neighbour: after it (after = true) or right before it; an empty or
// unknown neighbour appends.
template <typename T>
void PlaceBeside(std::vector<T>& items, T item, const char* neighbour, bool after) {
  auto it = items.end();
  if (neighbour && *neighbour) {
    auto n = std::find_if(items.begin(), items.end(), [&](const T& x) { return x.name == neighbour; });
    // Only the first item with that name counts. With [A, B, C] and neighbour B, after gives A, B,
    // X, C and before gives A, X, B, C.
    if (n != items.end()) it = after ? n + 1 : n;
  }
  items.insert(it, std::move(item));
}

MenuRec* FindMenuRec(const std::string& name) {
  for (auto& m : S().menus)
    if (m.name == name) return &m;
  return nullptr;
}

std::string Label(int addin, const std::wstring& file, const std::string& key) {
  std::string text;
  // Without a message file, or when the key is not in it, the raw key is shown as the label.
  if (!file.empty() && LookupMessage(addin, file, key, &text)) return text;
  return key;
}

int AskAccess(Command& c) {
  // A command registered without an access callback is always available. Otherwise the callback
  // runs inside the owning add-in's entry scope with argument 0.
  if (!c.access) return KIT_ACCESS_AVAILABLE;
  EntryScope scope(c.addin);
  return c.access(0);
}

// Calls every registration of a type with the given caller; a type never re-fires inside
// its own callbacks.
template <typename Invoke>
int Fire(ProNotifyType type, Invoke invoke) {
  Session& s = S();
  // Returns 0 without calling anything while this type is already firing, which is how nested
  // fires are cut off.
  if (s.firing.count(type)) return 0;
  s.firing.insert(type);
  // Works on a snapshot, so registrations made inside a callback neither disturb the loop nor run
  // in this round.
  std::vector<Registration> regs;
  for (auto& r : s.notifications)
    if (r.type == type) regs.push_back(r);
  int n = 0;
  for (auto& r : regs) {
    int result;
    {
      EntryScope scope(r.addin);
      result = invoke(r.callback);
    }
    // S() is fetched again instead of reusing s, and each call is logged as "type:result". With
    // type 3 and a callback returning 0, the entry is "3:0".
    S().notification_log.push_back(std::to_string(type) + ":" + std::to_string(result));
    ++n;
  }
  S().firing.erase(type);
  return n;
}

}  // namespace

namespace host {

std::vector<std::string> MenuBar() {
  std::vector<std::string> out;
  // Top-level menus are those without a parent, in their stored order. Submenus are reached
  // through their parent's buttons.
  for (auto& m : S().menus)
    if (m.parent.empty()) out.push_back(m.name);
  return out;
}

bool FindMenu(const std::string& name, Menu* out) {
  MenuRec* m = FindMenuRec(name);
  if (!m) return false;
  Menu menu;
  menu.name = m->name;
  // The menu's own key stands as its label when it has no message file; buttons go through Label,
  // which also falls back to the key.
  menu.label = m->msg_file.empty() ? m->label_key : Label(m->addin, m->msg_file, m->label_key);
  for (auto& b : m->buttons) {
    MenuButton v;
    v.name = b.name;
    v.label = Label(b.addin, b.msg_file, b.label_key);
    v.help = Label(b.addin, b.msg_file, b.help_key);
    // A button whose command is not found keeps MenuButton's default icon and access. Availability
    // is asked afresh on every call.
    if (Command* c = FindCommand(b.command)) {
      v.icon = c->icon;
      v.access = AskAccess(*c);
    }
    menu.buttons.push_back(v);
  }
  *out = menu;
  return true;
}

int CommandAccess(const std::string& name) {
  Command* c = FindCommand(name);
  // An unknown command answers 0 rather than a KIT_ACCESS value.
  return c ? AskAccess(*c) : 0;
}

RunStatus RunCommand(const std::string& name, int* action_result) {
  Command* c = FindCommand(name);
  if (!c) return RunStatus::kUnknown;
  // Access is checked on every run, so a command can become unavailable between runs.
  if (AskAccess(*c) != KIT_ACCESS_AVAILABLE) {
    Warn("command " + name + " unavailable");
    return RunStatus::kUnavailable;
  }
  // The action is held in a local, so nothing after the call reads through c.
  uiCmdCmdActFn action = c->action;
  int r;
  {
    EntryScope scope(c->addin);
    r = action();
  }
  if (action_result) *action_result = r;
  return RunStatus::kRan;
}

int FireModel(ProNotifyType type, ProMdl mdl) {
  // Each registration's callback is cast to the signature of this notification family. The caller
  // must pick the Fire function that matches the type.
  return Fire(type, [&](ProFunction f) { return reinterpret_cast<int (*)(ProMdl)>(f)(mdl); });
}

int FireMdldata(ProNotifyType type, ProMdl mdl) {
  KitMdldata data;
  FillMdldata(mdl, &data);
  return Fire(type, [&](ProFunction f) {
    // Each callback receives its own copy, so changes one callback makes do not reach the next.
    KitMdldata copy = data;
    return reinterpret_cast<int (*)(KitMdldata*)>(f)(&copy);
  });
}

int FireVoid(ProNotifyType type) {
  return Fire(type, [](ProFunction f) { return reinterpret_cast<int (*)(void)>(f)(); });
}

std::vector<std::string> NotificationLog() { return S().notification_log; }

int NotificationCount(ProNotifyType type) {
  int n = 0;
  for (auto& r : S().notifications)
    if (r.type == type) ++n;
  return n;
}

bool Repaint() {
  Session& s = S();
  // Nothing happens unless a repaint is pending, or while type 26 notifications are already
  // firing, so a repaint cannot nest inside its own callbacks.
  if (!s.repaint_pending || s.firing.count(26)) return false;
  // Cleared before painting so the pending state reflects only requests made from here on.
  s.repaint_pending = false;
  PaintCurrentWindow([] { FireVoid(26); });
  // Refreshes asked for while repainting are part of this repaint.
  S().repaint_pending = false;
  return true;
}

std::vector<std::string> MessageLines() {
  Session& s = S();
  // Only the messages after the last ProMessageClear; message_start points just past its "<clear>"
  // marker.
  return std::vector<std::string>(s.message_history.begin() + s.message_start, s.message_history.end());
}

std::vector<std::string> MessageHistory() {
  Session& s = S();
  std::vector<std::string> out;
  // The full history, clear markers included.
  for (size_t i = 0; i < s.message_history.size(); ++i) out.push_back(s.message_history[i]);
  return out;
}

void QueueMouse(int button, double x, double y, std::string where) {
  win::user::Entry e = win::user::Pick(MouseAnswer{button, x, y});
  char text[96];
  // snprintf truncates a description longer than the 95 characters the buffer holds.
  std::snprintf(text, sizeof text, "mouse pick (button %d at %g, %g)", button, x, y);
  e.text = text;
  e.where = std::move(where);
  win::user::Queue(std::move(e));
}

void QueueMouseCancel(std::string where) {
  // Button 0 marks a cancel: ProMousePickGet answers it with KIT_E_USER_ABORT.
  win::user::Entry e = win::user::Pick(MouseAnswer{0, 0, 0});
  e.text = "cancelled mouse pick";
  e.where = std::move(where);
  win::user::Queue(std::move(e));
}
int PendingMouseAnswers() {
  int n = 0;
  for (const auto& e : win::user::Pending())
    if (e.kind == win::user::Kind::Pick && std::any_cast<MouseAnswer>(&e.data)) ++n;
  return n;
}

}  // namespace host

extern "C" {

ProError ProMessageClear(void) {
  Session& s = S();
  Call("ProMessageClear");
  // The marker stays in MessageHistory; moving message_start to the end leaves MessageLines empty
  // until the next message.
  s.message_history.push_back("<clear>");
  s.message_start = s.message_history.size();
  return PRO_TK_NO_ERROR;
}

ProError ProMessageDisplay(const wchar_t* file, const char* key, ...) {
  // The caller's return address identifies the add-in whose message file is searched.
  int addin = CallerAddin(__builtin_return_address(0));
  if (!file || !key) return KIT_E_BAD_INPUTS;
  std::string format;
  // On a failed lookup nothing is added to the history; only a "?key" warning is recorded.
  if (!LookupMessage(addin, file, key, &format)) {
    Warn(std::string("?") + key);
    return KIT_E_NOT_FOUND;
  }
  // How many arguments the text takes: the largest N of its "%Ns".
  int count = 0;
  // A '%' in the last position has no following character and is ignored. "%%" is skipped so that
  // its second '%' does not start a placeholder.
  for (size_t i = 0; i + 1 < format.size(); ++i) {
    if (format[i] != '%') continue;
    if (format[i + 1] == '%') {
      ++i;
      continue;
    }
    size_t j = i + 1;
    int n = 0;
    bool digits = false;
    while (j < format.size() && std::isdigit(static_cast<unsigned char>(format[j]))) {
      n = n * 10 + (format[j] - '0');
      digits = true;
      ++j;
    }
    // Only "%Ns" counts, and a bare "%s" is never substituted. For "%1s of %0s" the count is 2, so
    // two char* arguments are read even if one index is unused.
    if (digits && j < format.size() && format[j] == 's') count = std::max(count, n + 1);
  }
  std::vector<const char*> args;
  args.reserve(count > 0 ? static_cast<size_t>(count) : 0);
  va_list ap;
  va_start(ap, key);
  // Exactly count arguments are pulled, in index order: argument i fills every "%is".
  for (int i = 0; i < count; ++i) args.push_back(va_arg(ap, const char*));
  va_end(ap);
  std::string out;
  for (size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    if (c == '%' && i + 1 < format.size()) {
      if (format[i + 1] == '%') {
        out += '%';
        ++i;
        continue;
      }
      size_t j = i + 1;
      int n = 0;
      bool digits = false;
      while (j < format.size() && std::isdigit(static_cast<unsigned char>(format[j]))) {
        n = n * 10 + (format[j] - '0');
        digits = true;
        ++j;
      }
      if (digits && j < format.size() && format[j] == 's') {
        // With "%1s of %0s%%" and the arguments "a", "b", the output is "b of a%". A null argument
        // inserts nothing.
        const char* a = args[n];
        out += a ? a : "";
        i = j;
        continue;
      }
    }
    out += c;
  }
  S().message_history.push_back(out);
  return PRO_TK_NO_ERROR;
}

ProError ProNotificationSet(ProNotifyType type, ProFunction callback) {
  int addin = CallerAddin(__builtin_return_address(0));
  Call("ProNotificationSet " + std::to_string(type));
  if (!callback) return KIT_E_BAD_INPUTS;
  // Duplicates are not checked: registering the same callback twice makes Fire call it twice.
  S().notifications.push_back(Registration{addin, type, callback});
  return PRO_TK_NO_ERROR;
}

ProError ProMenubarMenuAdd(const char* name, const char* label, const char* neighbour, ProBoolean add_after,
                           const wchar_t* msg_file) {
  int addin = CallerAddin(__builtin_return_address(0));
  Call("ProMenubarMenuAdd " + Str(name) + " " + Str(label) + " " + Str(neighbour) + " " + std::to_string(add_after) +
       " " + WStr(msg_file));
  if (!NameOk(name) || !label) return KIT_E_BAD_INPUTS;
  // FindMenuRec searches submenus too, so a top-level name may not reuse any menu name.
  if (FindMenuRec(name)) return KIT_E_FOUND;
  MenuRec m;
  m.name = name;
  m.label_key = label;
  // With no message file, the label is later shown as the key itself.
  m.msg_file = msg_file ? msg_file : L"";
  m.addin = addin;
  PlaceBeside(S().menus, m, neighbour, add_after != 0);
  return PRO_TK_NO_ERROR;
}

ProError ProMenubarmenuMenuAdd(const char* parent, const char* name, const char* label, const char* neighbour,
                               ProBoolean add_after, const wchar_t* msg_file) {
  int addin = CallerAddin(__builtin_return_address(0));
  Call("ProMenubarmenuMenuAdd " + Str(parent) + " " + Str(name) + " " + Str(label) + " " + Str(neighbour) + " " +
       std::to_string(add_after) + " " + WStr(msg_file));
  if (!parent || !NameOk(name) || !label) return KIT_E_BAD_INPUTS;
  MenuRec* p = FindMenuRec(parent);
  if (!p) return KIT_E_NOT_FOUND;
  // The parent is checked before the name, so a missing parent reports KIT_E_NOT_FOUND even when
  // the name is also taken.
  if (FindMenuRec(name)) return KIT_E_FOUND;
  // Listed in its parent like a button without a command; its own buttons go into its record.
  Button entry;
  entry.name = name;
  entry.label_key = label;
  // The label key doubles as the help key for a submenu entry.
  entry.help_key = label;
  entry.addin = addin;
  entry.msg_file = msg_file ? msg_file : L"";
  PlaceBeside(p->buttons, entry, neighbour, add_after != 0);
  MenuRec m;
  m.name = name;
  m.label_key = label;
  m.msg_file = entry.msg_file;
  m.addin = addin;
  m.parent = parent;
  // The record is appended, not placed: its position in the parent comes from the button inserted
  // above, and the parent field keeps it out of MenuBar.
  S().menus.push_back(m);
  return PRO_TK_NO_ERROR;
}

ProError ProCmdActionAdd(const char* name, uiCmdCmdActFn action, int priority, uiCmdAccessFn access,
                         ProBoolean allow_in_non_active, ProBoolean allow_in_accessory, uiCmdCmdId* p_id) {
  int addin = CallerAddin(__builtin_return_address(0));
  Call("ProCmdActionAdd " + Str(name) + " " + std::to_string(priority) + " " + (access ? "access" : "none") + " " +
       std::to_string(allow_in_non_active) + " " + std::to_string(allow_in_accessory));
  if (!NameOk(name) || !action || !p_id) return KIT_E_BAD_INPUTS;
  if (FindCommand(std::string(name))) return KIT_E_FOUND;
  Command c;
  // Ids count from 1 in registration order; the first command gets 1.
  c.id = static_cast<int>(S().commands.size()) + 1;
  c.addin = addin;
  c.name = name;
  c.action = action;
  c.priority = priority;
  c.access = access;
  S().commands.push_back(c);
  *p_id = c.id;
  return PRO_TK_NO_ERROR;
}

ProError ProMenubarmenuPushbuttonAdd(const char* parent, const char* name, const char* label, const char* help,
                                     const char* neighbour, ProBoolean add_after, uiCmdCmdId cmd,
                                     const wchar_t* msg_file) {
  int addin = CallerAddin(__builtin_return_address(0));
  Call("ProMenubarmenuPushbuttonAdd " + Str(parent) + " " + Str(name) + " " + Str(label) + " " + Str(help) + " " +
       Str(neighbour) + " " + std::to_string(add_after) + " " + WStr(msg_file));
  if (!parent || !NameOk(name) || !label || !help) return KIT_E_BAD_INPUTS;
  MenuRec* m = FindMenuRec(parent);
  if (!m) return KIT_E_NOT_FOUND;
  for (auto& b : m->buttons)
    if (b.name == name) return KIT_E_FOUND;
  // The command must already be registered with ProCmdActionAdd.
  if (!FindCommand(cmd)) return KIT_E_BAD_INPUTS;
  Button b;
  b.name = name;
  b.label_key = label;
  b.help_key = help;
  b.command = cmd;
  b.addin = addin;
  b.msg_file = msg_file ? msg_file : L"";
  PlaceBeside(m->buttons, b, neighbour, add_after != 0);
  return PRO_TK_NO_ERROR;
}

ProError ProCmdIconSet(uiCmdCmdId cmd, const char* icon) {
  int addin = CallerAddin(__builtin_return_address(0));
  Command* c = FindCommand(cmd);
  Call("ProCmdIconSet " + (c ? c->name : std::to_string(cmd)) + " " + Str(icon));
  if (!c || !icon) return KIT_E_BAD_INPUTS;
  // The icon is stored before the file check, so it stays set even when the call answers
  // KIT_E_NOT_FOUND.
  c->icon = icon;
  if (FindAddinFile(addin, win::GbkToWide(icon)).empty()) {
    Warn(std::string("icon not found: ") + icon);
    return KIT_E_NOT_FOUND;
  }
  return PRO_TK_NO_ERROR;
}

ProError ProCmdDesignate(uiCmdCmdId cmd, const char* label, const char* help, const char* description,
                         const wchar_t* msg_file) {
  Command* c = FindCommand(cmd);
  Call("ProCmdDesignate " + (c ? c->name : std::to_string(cmd)) + " " + Str(label) + " " + Str(help) + " " +
       Str(description) + " " + WStr(msg_file));
  if (!c || !label || !help || !description) return KIT_E_BAD_INPUTS;
  c->label_key = label;
  c->help_key = help;
  c->desc_key = description;
  c->msg_file = msg_file ? msg_file : L"";
  // Only stores the keys; labels are looked up in msg_file when the menus are built.
  c->designated = true;
  return PRO_TK_NO_ERROR;
}

ProError ProRibbonDefinitionfileLoad(const wchar_t* file) {
  int addin = CallerAddin(__builtin_return_address(0));
  Call("ProRibbonDefinitionfileLoad " + WStr(file));
  if (!file) return KIT_E_BAD_INPUTS;
  std::string path = FindAddinFile(addin, file);
  if (path.empty()) return KIT_E_NOT_FOUND;
  // Only the found path is recorded; loading the same file twice records it twice.
  S().ribbons.push_back(path);
  return PRO_TK_NO_ERROR;
}

ProError ProMousePickGet(int expected_buttons, int* p_button, KitPoint3d position) {
  if (!p_button || !position) return KIT_E_BAD_INPUTS;
  Call("ProMousePickGet " + std::to_string(expected_buttons));
  MouseAnswer a;
  *p_button = 0;
  // expected_buttons is only logged; a missing answer and a cancel (button 0) both abort.
  if (!TakeMouseAnswer(&a) || a.button == 0) return KIT_E_USER_ABORT;
  *p_button = a.button;
  position[0] = a.x;
  position[1] = a.y;
  // A scripted pick has no depth, so z is always 0.
  position[2] = 0.0;
  return PRO_TK_NO_ERROR;
}

}  // extern "C"
