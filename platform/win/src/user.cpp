/*
 * Holds a scripted queue of what the simulated person will do next (message box answers, dialog
 * actions, menu choices, file picks, keys and clock advances), together with logs of records and
 * mismatches. Code that would wait for a person takes the head entry of the expected kind through
 * Take, or through the message box path. An entry of the wrong kind stays at the head and is
 * reported as a mismatch instead of being skipped, so a script must list answers in the order the
 * program asks. Tests fill the queue with the chained User methods, and Reset clears this state
 * along with the rest of the layer.
 */
#include "win/user.h"

#include "win/debug.h"
#include "win/hook.h"
#include "win/msgbox.h"
#include "win/resources.h"
#include "win/timer.h"
#include "win/window.h"
#include "state.h"

#include <cstdio>

namespace win::user {
namespace {

// queue is the script and records is the log. mismatches are differences between the script and
// the program, and mistakes is the subset blamed on the script itself.
struct UserState {
  std::deque<Entry> queue;
  std::vector<Record> records;
  std::vector<std::string> mismatches;
  std::vector<std::string> mistakes;
};

UserState& State() {
  static UserState state;
  return state;
}

}  // namespace

const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::Pick: return "pick";
    case Kind::MsgBox: return "msgbox";
    case Kind::Dialog: return "dialog";
    case Kind::Menu: return "menu";
    case Kind::File: return "file";
    case Kind::Key: return "key";
    case Kind::Advance: return "advance";
  }
  return "?";
}

// One line naming the kind and its main fields, for mismatch messages. A dialog entry for "About"
// with action "ok" reads "dialog About ok".
std::string Describe(const Entry& e) {
  std::string s = KindName(e.kind);
  switch (e.kind) {
    case Kind::MsgBox: s += " " + std::to_string(e.answer); break;
    case Kind::Dialog: s += " " + e.target + " " + e.text; break;
    case Kind::Menu: s += " " + std::to_string(e.answer); break;
    case Kind::File: s += e.none ? " none" : " " + e.text; break;
    case Kind::Key: s += " " + std::to_string(e.key); break;
    case Kind::Advance: s += " " + std::to_string(e.ms); break;
    case Kind::Pick:
      if (!e.text.empty()) s = e.text;  // the layer that queued it says what it is
      break;
  }
  return s;
}

// The entry's location followed by a space, or nothing when it has none.
std::string WhereOf(const Entry& e) { return e.where.empty() ? std::string() : e.where + " "; }

// A nonempty expect is text that must appear inside the box's text.
Entry MsgBox(int answer, std::string expect) {
  Entry e;
  e.kind = Kind::MsgBox;
  e.answer = answer;
  e.text = std::move(expect);
  return e;
}

Entry Key(DWORD vk, bool ctrl, bool shift, bool right, HWND foreground) {
  Entry e;
  e.kind = Kind::Key;
  e.key = vk;
  e.ctrl = ctrl;
  e.shift = shift;
  e.right = right;
  e.foreground = foreground;
  return e;
}

Entry Advance(std::uint64_t ms) {
  Entry e;
  e.kind = Kind::Advance;
  e.ms = ms;
  return e;
}

Entry File(std::optional<std::string> path) {
  Entry e;
  e.kind = Kind::File;
  e.none = !path;
  if (path) e.text = std::move(*path);
  return e;
}

// Hovered ids are kept as strings and read back with atoi by TrackPopupMenu.
Entry Menu(int id, std::vector<std::string> hover) {
  Entry e;
  e.kind = Kind::Menu;
  e.answer = id;
  e.args = std::move(hover);
  return e;
}

Entry Dialog(std::string dialog, std::string action, std::vector<std::string> args) {
  Entry e;
  e.kind = Kind::Dialog;
  e.target = std::move(dialog);
  e.text = std::move(action);
  e.args = std::move(args);
  return e;
}

Entry Pick(std::any data) {
  Entry e;
  e.kind = Kind::Pick;
  e.data = std::move(data);
  return e;
}

void Queue(Entry entry) { State().queue.push_back(std::move(entry)); }
const std::deque<Entry>& Pending() { return State().queue; }
void ClearQueue() { State().queue.clear(); }
const Entry* Head() { return State().queue.empty() ? nullptr : &State().queue.front(); }

// Takes the head only if it has the wanted kind and, for dialog entries, exactly the wanted
// target. Otherwise the head stays and a mismatch naming waiting_point is logged. An empty queue
// returns nothing and logs nothing.
std::optional<Entry> Take(Kind kind, std::string_view waiting_point, std::string_view target) {
  auto& q = State().queue;
  if (q.empty()) return std::nullopt;
  const Entry& head = q.front();
  if (head.kind == kind && (kind != Kind::Dialog || head.target == target)) {
    Entry e = std::move(q.front());
    q.pop_front();
    return e;
  }
  Mismatch(WhereOf(head) + std::string(waiting_point) + ": the next answer is " + Describe(head));
  return std::nullopt;
}

// Plays a key or clock advance at the head. A key without its own foreground window is pressed
// with front in front. Other kinds are left in place and false is returned.
bool PlayKeyOrAdvance(HWND front) {
  auto& q = State().queue;
  if (q.empty()) return false;
  // A copy, because pop_front destroys the queued entry.
  Entry head = q.front();
  if (head.kind == Kind::Key) {
    q.pop_front();
    PressKey(head.key, head.ctrl, head.shift, head.right, head.foreground ? head.foreground : front);
    return true;
  }
  if (head.kind == Kind::Advance) {
    q.pop_front();
    AdvanceClock(head.ms);
    return true;
  }
  return false;
}

// The first field with that name, or an empty string when there is none.
std::string Record::Get(std::string_view name) const {
  for (const auto& [k, v] : fields)
    if (k == name) return v;
  return {};
}

void Log(Record record) { State().records.push_back(std::move(record)); }
const std::vector<Record>& Records() { return State().records; }

std::vector<Record> Records(std::string_view kind) {
  std::vector<Record> out;
  for (const auto& r : State().records)
    if (r.kind == kind) out.push_back(r);
  return out;
}

// Every mismatch is also logged as a record of kind "mismatch".
void Mismatch(std::string text) {
  Log(Record{"mismatch", {{"text", text}}});
  State().mismatches.push_back(std::move(text));
}

const std::vector<std::string>& Mismatches() { return State().mismatches; }

// A script mistake counts both as a mismatch and as a mistake.
void ScriptMistake(std::string text) {
  Mismatch(text);
  State().mistakes.push_back(std::move(text));
}

const std::vector<std::string>& ScriptMistakes() { return State().mistakes; }

// The answer used when the script gives none. It is Cancel where the box has a Cancel button,
// otherwise No for yes/no, Abort for abort/retry/ignore, else OK. The low four bits of the type
// select the button set.
int DefaultAnswer(UINT type) {
  switch (type & 0xF) {
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
    case MB_RETRYCANCEL:
    case MB_CANCELTRYCONTINUE: return IDCANCEL;
    case MB_YESNO: return IDNO;
    case MB_ABORTRETRYIGNORE: return IDABORT;
    default: return IDOK;
  }
}

// Whether answer is one of the box's buttons; an unknown button set accepts only OK.
bool IsButtonOf(UINT type, int answer) {
  switch (type & 0xF) {
    case MB_OK: return answer == IDOK;
    case MB_OKCANCEL: return answer == IDOK || answer == IDCANCEL;
    case MB_ABORTRETRYIGNORE: return answer == IDABORT || answer == IDRETRY || answer == IDIGNORE;
    case MB_YESNOCANCEL: return answer == IDYES || answer == IDNO || answer == IDCANCEL;
    case MB_YESNO: return answer == IDYES || answer == IDNO;
    case MB_RETRYCANCEL: return answer == IDRETRY || answer == IDCANCEL;
    case MB_CANCELTRYCONTINUE: return answer == IDCANCEL || answer == IDTRYAGAIN || answer == IDCONTINUE;
    default: return answer == IDOK;
  }
}

// A live window is named by WindowName, a stale handle by its pointer value, and null by an empty
// string.
std::string OwnerName(HWND owner) {
  if (!owner) return {};
  if (IsWindow(owner)) return WindowName(owner);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%p", static_cast<void*>(owner));
  return buf;
}

// A message box entry at the head is consumed: its expected text is checked as a substring, and
// its answer is used if it names a button of this box. Any other head is left in place and
// reported unless the box has only OK. For example, MB_YESNO with a queued IDOK logs a mismatch
// and returns IDNO.
int MessageBoxFrom(std::string_view module, HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  const std::string box_text = text ? text : "";
  const std::string box_caption = caption ? caption : "Error";  // Windows' caption for none
  int answer = DefaultAnswer(type);
  bool ok_only = (type & 0xF) == MB_OK;
  auto& q = State().queue;
  if (!q.empty() && q.front().kind == Kind::MsgBox) {
    Entry e = std::move(q.front());
    q.pop_front();
    if (!e.text.empty() && box_text.find(e.text) == std::string::npos)
      Mismatch(WhereOf(e) + "message box \"" + box_text + "\": expected a box with \"" + e.text + "\"");
    if (IsButtonOf(type, e.answer))
      answer = e.answer;
    else
      Mismatch(WhereOf(e) + "message box \"" + box_text + "\": answer " + std::to_string(e.answer) +
               " is not one of its buttons");
  } else if (!q.empty() && !ok_only) {
    Mismatch(WhereOf(q.front()) + "message box \"" + box_text + "\": the next answer is " + Describe(q.front()));
  }
  Log(Record{"msgbox",
             {{"module", std::string(module)},
              {"owner", OwnerName(owner)},
              {"caption", box_caption},
              {"text", box_text},
              {"type", std::to_string(type)},
              {"answer", std::to_string(answer)}}});
  return answer;
}

void ResetUser() {
  auto& s = State();
  s.queue.clear();
  s.records.clear();
  s.mismatches.clear();
  s.mistakes.clear();
}

}  // namespace win::user

int MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
  // The caller's return address gives the module that showed the box, which goes into the record.
  return win::user::MessageBoxFrom(win::ModuleFileName(__builtin_return_address(0)), hWnd, lpText, lpCaption, uType);
}

namespace win {

// Returns every layer to a fresh state, and the trace log is switched back on as part of it.
void Reset() {
  user::ResetUser();
  ClearDebugTraces();
  SetTraceLog(true);
  ResetTimers();
  ResetHooks();
  ResetUi();
  ResetMenus();
  ResetWindows();
  ResetGdi();
  ResetProcesses();
}

}  // namespace win

namespace win::test {

// Each builder queues one entry and returns the same object, so calls chain in the order the
// program will ask for them.
User& User::msgbox(int answer, std::string expect) {
  user::Queue(user::MsgBox(answer, std::move(expect)));
  return *this;
}
User& User::key(DWORD vk, bool ctrl, bool shift, bool right, HWND foreground) {
  user::Queue(user::Key(vk, ctrl, shift, right, foreground));
  return *this;
}
User& User::advance(std::uint64_t ms) {
  user::Queue(user::Advance(ms));
  return *this;
}
User& User::file(std::optional<std::string> path) {
  user::Queue(user::File(std::move(path)));
  return *this;
}
User& User::menu(int id, std::vector<std::string> hover) {
  user::Queue(user::Menu(id, std::move(hover)));
  return *this;
}
User& User::dialog(std::string dialog, std::string action, std::vector<std::string> args) {
  user::Queue(user::Dialog(std::move(dialog), std::move(action), std::move(args)));
  return *this;
}

}  // namespace win::test
