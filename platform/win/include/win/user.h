// The scripted user: one FIFO queue of answers for everything that waits for a person (picks,
// message boxes, dialog actions, menu choices, file choices, keys, clock advances), and the log
// of what the person was shown. An empty queue answers as a person who cancels.
#pragma once

#include <any>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "win/types.h"

namespace win::user {

enum class Kind { Pick, MsgBox, Dialog, Menu, File, Key, Advance };
const char* KindName(Kind kind);

struct Entry {
  Kind kind = Kind::MsgBox;
  int answer = 0;                                   // MsgBox: IDOK, IDYES ...; Menu: command id, 0 for none
  std::string text;                                 // MsgBox: text the box must contain (empty: any); File: the path
                                                    // (Windows form); Dialog: the action
  std::string target;                               // Dialog: the dialog addressed
  std::vector<std::string> args;                    // Dialog: action arguments; Menu: the hover path
  bool none = false;                                // File: the person cancels the file dialog
  DWORD key = 0;                                    // Key: virtual-key code
  bool ctrl = false, shift = false, right = false;  // Key: modifiers, right-hand ones when right
  HWND foreground = nullptr;                        // Key: the window in front (null: as it stands)
  std::uint64_t ms = 0;                             // Advance: milliseconds
  std::any data;                                    // what a later layer adds (the host's picks, batched actions)
  std::string where;                                // where a session script queued it ("script.lua:12:"), or ""
};

// An entry as a mismatch names it ("msgbox 1", "dialog IDD_X click", a pick's own text).
std::string Describe(const Entry& e);
// "script.lua:12: " for an entry a session script queued, "" for others: the start of a
// mismatch about that entry.
std::string WhereOf(const Entry& e);

Entry MsgBox(int answer, std::string expect = {});
Entry Key(DWORD vk, bool ctrl = false, bool shift = false, bool right = false, HWND foreground = nullptr);
Entry Advance(std::uint64_t ms);
Entry File(std::optional<std::string> path);
Entry Menu(int id, std::vector<std::string> hover = {});
Entry Dialog(std::string dialog, std::string action, std::vector<std::string> args = {});
Entry Pick(std::any data);

void Queue(Entry entry);
const std::deque<Entry>& Pending();
// The head without taking it (null when the queue is empty); logs nothing.
const Entry* Head();
void ClearQueue();

// A waiting point of the given kind takes the head when it is of that kind (a dialog action
// also has to be addressed to target). Otherwise it gets nothing and answers as a person who
// cancels; when the queue is not empty the head stays in place and a mismatch is logged, naming
// the line that queued the head, the waiting point and the head.
std::optional<Entry> Take(Kind kind, std::string_view waiting_point, std::string_view target = {});

// Plays the head when it is a key (through the keyboard hooks) or an advance of the clock, as
// the running loop of a modal dialog does; answers whether it played one. A key whose entry names
// no window is pressed with front in front (the running loop's dialog), or as things stand when
// that is null too.
bool PlayKeyOrAdvance(HWND front = nullptr);

// What the person was shown: message boxes ("msgbox": module, owner, caption, text, type,
// answer), shell verbs ("shell": owner, verb, file, parameters, directory, show), processes
// started ("process": file, parameters, directory) and mismatches ("mismatch": text). Texts are
// kept as given (GBK).
struct Record {
  std::string kind;
  std::vector<std::pair<std::string, std::string>> fields;
  std::string Get(std::string_view name) const;  // "" when absent
};
void Log(Record record);
const std::vector<Record>& Records();
std::vector<Record> Records(std::string_view kind);
void Mismatch(std::string text);
const std::vector<std::string>& Mismatches();
// A mismatch that is a mistake in the script itself (an action or control that does not exist):
// logged as a mismatch and kept apart, so the script runner can stop at the line that queued it.
void ScriptMistake(std::string text);
const std::vector<std::string>& ScriptMistakes();

// The answer of a person who cancels: IDCANCEL when the box has a Cancel button, IDNO for
// Yes/No, IDABORT for Abort/Retry/Ignore, else IDOK.
int DefaultAnswer(UINT type);
// Whether answer is one of the box's buttons.
bool IsButtonOf(UINT type, int answer);
// A message box shown by a module (the MFC layer names the module whose state is current).
int MessageBoxFrom(std::string_view module, HWND owner, LPCSTR text, LPCSTR caption, UINT type);

// The log's name of a window: its registry name, "" for null.
std::string OwnerName(HWND owner);

}  // namespace win::user

namespace win {

// Back to a clean session: empty queue and logs, traces, timers and the clock at its default
// start, hooks, key state, windows, process handles. Drive roots stay as configured.
void Reset();

}  // namespace win

namespace win::test {

// Test-side view of the scripted user.
class User {
 public:
  User& msgbox(int answer, std::string expect = {});
  User& key(DWORD vk, bool ctrl = false, bool shift = false, bool right = false, HWND foreground = nullptr);
  User& advance(std::uint64_t ms);
  User& file(std::optional<std::string> path);
  User& menu(int id, std::vector<std::string> hover = {});
  User& dialog(std::string dialog, std::string action, std::vector<std::string> args = {});
  std::vector<user::Record> log(std::string_view kind) const { return user::Records(kind); }
  const std::vector<std::string>& mismatches() const { return user::Mismatches(); }
  size_t pending() const { return user::Pending().size(); }
};

}  // namespace win::test
