// The person's actions on a dialog: each first moves the focus to its control, then acts as
// the control's own input would, notifying the dialog.
#include "win/actions.h"

#include <cstdlib>
#include <iterator>
#include <map>

#include "ui_internal.h"
#include "win/dialog.h"
#include "win/gdi.h"
#include "win/hook.h"
#include "win/resources.h"

namespace win {
namespace {

// Actions added by RegisterDialogAction, looked up by name only after every built-in name has
// failed to match.
std::map<std::string, DialogActionHandler>& Extra() {
  static std::map<std::string, DialogActionHandler> extra;
  return extra;
}

// A missing argument reads as an empty string, so IntArg gives 0 for a missing or non-numeric
// argument.
std::string Arg(const user::Entry& e, size_t i) { return i < e.args.size() ? e.args[i] : std::string(); }
int IntArg(const user::Entry& e, size_t i) { return std::atoi(Arg(e, i).c_str()); }

using user::WhereOf;

// A mistake in what was asked (no such control, no such action), not in what the person met.
bool Mistake(const user::Entry& e, const std::string& why) {
  // Reported through ScriptMistake, unlike ActionMismatch, which reports through Mismatch. Both
  // return false, so callers can return the call directly.
  user::ScriptMistake(WhereOf(e) + "dialog " + e.target + ": " + e.text + ": " + why);
  return false;
}

// The control a person can act on, or null after a mismatch.
HWND Reachable(HWND dialog, const user::Entry& e) {
  // A hidden control is reported as hidden even when it is also disabled. The focus moves only
  // once the control is found visible and enabled, so a failed action leaves the focus where it
  // was.
  HWND c = FindControl(dialog, Arg(e, 0));
  if (!c) {
    Mistake(e, "no control " + Arg(e, 0));
    return nullptr;
  }
  if (!IsWindowVisible(c) || !IsWindowEnabled(c)) {
    ActionMismatch(e, std::string("control ") + Arg(e, 0) + (IsWindowVisible(c) ? " is disabled" : " is hidden"));
    return nullptr;
  }
  SetFocus(c);
  return c;
}

bool Click(HWND dialog, const user::Entry& e) {
  HWND c = Reachable(dialog, e);
  if (!c) return false;
  WindowState* w = FindWindowState(c);
  // A group box has the Button class but is not clickable.
  if (w->kind != WindowKind::Button || (w->style & BS_TYPEMASK) == BS_GROUPBOX)
    return ActionMismatch(e, "control " + Arg(e, 0) + " is not a button");
  // The button procedure does the toggling and sends BN_CLICKED.
  SendMessageA(c, BM_CLICK, 0, 0);
  return true;
}

// The state a check action asks for: 1 when it names none; false for a state a check box
// cannot have.
bool CheckState(const user::Entry& e, int* want) {
  // The comma operator stores 1 and yields true.
  if (e.args.size() < 2) return *want = 1, true;
  const std::string& s = e.args[1];
  if (s != "0" && s != "1" && s != "2") return false;
  *want = s[0] - '0';
  return true;
}

bool Check(HWND dialog, const user::Entry& e) {
  HWND c = FindControl(dialog, Arg(e, 0));
  int want = 1;
  if (!CheckState(e, &want)) return Mistake(e, "state '" + Arg(e, 1) + "' is not 0, 1 or 2");
  // An unknown control falls through to Click, which reports it. When the state already matches,
  // nothing is clicked, so no focus change and no notification happen.
  if (c && FindWindowState(c)->check == want) return true;  // already so: the person does nothing
  // Auto check boxes cycle 0, 1 (2): click until the state is reached, as a person would.
  for (int i = 0; i < 3; ++i) {
    // Three clicks reach any state of a three-state box. Example: from 2, asking for 1 takes click
    // to 0, then click to 1. A box that BM_CLICK does not change gets three clicks and three
    // notifications, then the mismatch.
    if (!Click(dialog, e)) return false;
    // A BN_CLICKED handler may destroy the control; that counts as done.
    if (!IsWindow(c) || FindWindowState(c)->check == want) return true;
  }
  return ActionMismatch(e, "control " + Arg(e, 0) + " cannot show that state");
}

// With type false the whole text is replaced. With type true the text goes in at the selection and
// replaces the selected range, as typing does.
bool SetText(HWND dialog, const user::Entry& e, bool type) {
  HWND c = Reachable(dialog, e);
  if (!c) return false;
  WindowState* w = FindWindowState(c);
  std::string text = Arg(e, 1);
  if (w->kind == WindowKind::Edit) {
    if (w->style & ES_READONLY) return ActionMismatch(e, "control " + Arg(e, 0) + " is read-only");
    if (type) {
      // Example: text "abcd", anchor 3 and caret 1 give a = 1, b = 3; typing "X" gives "aXd" with
      // the caret at 2.
      int a = std::min(w->sel_anchor, w->sel_caret), b = std::max(w->sel_anchor, w->sel_caret);
      std::string t = w->text.substr(0, static_cast<size_t>(a)) + text + w->text.substr(static_cast<size_t>(b));
      int caret = a + static_cast<int>(text.size());
      // UserSetEditText may cut the text to the limit, and it sends EN_UPDATE and EN_CHANGE. A
      // handler of those may destroy the edit, so the state is looked up again.
      ui::UserSetEditText(c, t);
      // The caret is held within the text, because the limit may have cut the typed part.
      if ((w = FindWindowState(c))) w->sel_anchor = w->sel_caret = std::min(caret, static_cast<int>(w->text.size()));
    } else {
      ui::UserSetEditText(c, text);
    }
    return true;
  }
  // Only a CBS_DROPDOWN combo takes typing. Typing appends to the end of its text, since a combo
  // keeps no selection here.
  if (w->kind == WindowKind::ComboBox && (w->style & 0x3) == CBS_DROPDOWN) {
    ui::UserSetComboText(c, type ? w->text + text : text);
    return true;
  }
  return ActionMismatch(e, "control " + Arg(e, 0) + " takes no typing");
}

bool SelectText(HWND dialog, const user::Entry& e) {
  HWND c = Reachable(dialog, e);
  if (!c) return false;
  // Any reachable control receives EM_SETSEL; the edit procedure clamps the positions.
  SendMessageA(c, EM_SETSEL, static_cast<WPARAM>(IntArg(e, 1)), IntArg(e, 2));
  return true;
}

bool Pick(HWND dialog, const user::Entry& e) {
  HWND c = Reachable(dialog, e);
  if (!c) return false;
  WindowState* w = FindWindowState(c);
  if (w->kind != WindowKind::ComboBox && w->kind != WindowKind::ListBox)
    return ActionMismatch(e, "control " + Arg(e, 0) + " is no list");
  std::string item = Arg(e, 1);
  int index = -1;
  // "#n" picks by index. Any other argument must equal an item's text exactly, and the first equal
  // item is taken.
  if (!item.empty() && item[0] == '#') {
    index = std::atoi(item.c_str() + 1);
    if (index < 0 || index >= static_cast<int>(w->items.size())) index = -1;
  } else {
    for (size_t i = 0; i < w->items.size() && index < 0; ++i)
      if (w->items[i].text == item) index = static_cast<int>(i);
  }
  if (index < 0) {
    std::string there;
    // The item texts are quoted in the mismatch message so the script writer can see what was
    // offered.
    for (const auto& it : w->items) there += (there.empty() ? "\"" : ", \"") + it.text + "\"";
    return ActionMismatch(e, "no item " + item + " in " + Arg(e, 0) +
                                 " (its items: " + (there.empty() ? std::string("none") : there) + ")");
  }
  bool combo = w->kind == WindowKind::ComboBox;
  // Setting the selection by message sends no notification, so the person's pick notifies here. A
  // list box notifies only when it has LBS_NOTIFY.
  SendMessageA(c, combo ? CB_SETCURSEL : LB_SETCURSEL, static_cast<WPARAM>(index), 0);
  if (combo)
    ui::Notify(c, CBN_SELCHANGE);
  else if (FindWindowState(c)->style & LBS_NOTIFY)
    ui::Notify(c, LBN_SELCHANGE);
  return true;
}

bool Tab(HWND dialog, const user::Entry& e) {
  HWND c = Reachable(dialog, e);
  if (!c) return false;
  WindowState* w = FindWindowState(c);
  // A non-numeric page reads as 0.
  int page = IntArg(e, 1);
  if (w->kind != WindowKind::Tab || page < 0 || page >= static_cast<int>(w->pages.size()))
    return ActionMismatch(e, "no page " + Arg(e, 1) + " in " + Arg(e, 0));
  // A non-zero reply to TCN_SELCHANGING vetoes the change, and the action still counts as success.
  if (ui::NotifyHeader(c, TCN_SELCHANGING) != 0) return true;  // the dialog keeps its page
  // The notification may have destroyed the tab control, so the state is looked up again.
  if ((w = FindWindowState(c))) w->cur_page = page;
  ui::NotifyHeader(c, TCN_SELCHANGE);
  return true;
}

// The window a mouse event at a client point of the dialog reaches: the capture, else the
// top-most visible, enabled, non-static child there, else the dialog.
HWND HitWindow(HWND dialog, POINT p, POINT* local) {
  // Children are searched from the back, so a later child counts as lying above an earlier one.
  // Statics and group boxes let the mouse through. The cursor is moved to the point as well, and
  // local receives the point in the target's client coordinates.
  HWND capture = GetCapture();
  HWND target = dialog;
  if (capture) {
    target = capture;
  } else if (WindowState* d = FindWindowState(dialog)) {
    for (auto it = d->children.rbegin(); it != d->children.rend(); ++it) {
      WindowState* w = FindWindowState(*it);
      if (!w || !IsWindowVisible(*it) || !IsWindowEnabled(*it)) continue;
      if (w->kind == WindowKind::Static || (w->kind == WindowKind::Button && (w->style & BS_TYPEMASK) == BS_GROUPBOX))
        continue;
      // The child's rect is compared in the dialog's client coordinates, with right and bottom
      // exclusive.
      if (p.x >= w->rect.left && p.x < w->rect.right && p.y >= w->rect.top && p.y < w->rect.bottom) {
        target = *it;
        break;
      }
    }
  }
  POINT screen = p;
  ClientToScreen(dialog, &screen);
  SetCursorPos(screen.x, screen.y);
  *local = screen;
  ScreenToClient(target, local);
  return target;
}

// Each coordinate keeps only its low 16 bits, so -1 packs as 0xFFFF.
LPARAM Pack(POINT p) { return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)); }

// Client point of the dialog from (x, y) given in the client area of the named child, if any.
POINT DialogPoint(HWND dialog, const user::Entry& e, size_t x_at, size_t ctrl_at) {
  // Arguments x_at and x_at + 1 give x and y. The argument at ctrl_at may name a child whose
  // client area they are measured in; an unknown name leaves the point as given.
  POINT p{IntArg(e, x_at), IntArg(e, x_at + 1)};
  if (!Arg(e, ctrl_at).empty())
    if (HWND c = FindControl(dialog, Arg(e, ctrl_at))) {
      ClientToScreen(c, &p);
      ScreenToClient(dialog, &p);
    }
  return p;
}

bool ClickAt(HWND dialog, const user::Entry& e) {
  // Any third argument other than "right" means the left button.
  bool right = Arg(e, 2) == "right";
  POINT local;
  HWND target = HitWindow(dialog, DialogPoint(dialog, e, 0, 3), &local);
  if (!right) {
    SendMessageA(target, WM_LBUTTONDOWN, MK_LBUTTON, Pack(local));
    // The up message is skipped when the down handler destroyed the target.
    if (IsWindow(target)) SendMessageA(target, WM_LBUTTONUP, 0, Pack(local));
  } else {
    SendMessageA(target, WM_RBUTTONDOWN, MK_RBUTTON, Pack(local));
    if (IsWindow(target)) SendMessageA(target, WM_RBUTTONUP, 0, Pack(local));
  }
  return true;
}

bool Mouse(HWND dialog, const user::Entry& e) {
  // "drag" is a move with the left button held.
  static const std::map<std::string, std::pair<UINT, WPARAM>> kMessages = {
      {"move", {WM_MOUSEMOVE, 0}}, {"ldown", {WM_LBUTTONDOWN, MK_LBUTTON}},
      {"lup", {WM_LBUTTONUP, 0}},  {"rdown", {WM_RBUTTONDOWN, MK_RBUTTON}},
      {"rup", {WM_RBUTTONUP, 0}},  {"mdown", {WM_MBUTTONDOWN, MK_MBUTTON}},
      {"mup", {WM_MBUTTONUP, 0}},  {"drag", {WM_MOUSEMOVE, MK_LBUTTON}}};
  auto it = kMessages.find(Arg(e, 0));
  if (it == kMessages.end()) return ActionMismatch(e, "no mouse event " + Arg(e, 0));
  POINT local;
  HWND target = HitWindow(dialog, DialogPoint(dialog, e, 1, 3), &local);
  SendMessageA(target, it->second.first, it->second.second, Pack(local));
  return true;
}

bool Wheel(HWND dialog, const user::Entry& e) {
  int notches = IntArg(e, 0);
  UINT msg = Arg(e, 1) == "h" ? WM_MOUSEHWHEEL : WM_MOUSEWHEEL;
  POINT cursor;
  GetCursorPos(&cursor);
  // The wheel message goes to the dialog itself, at the current cursor position in screen
  // coordinates. The delta is notches times WHEEL_DELTA in the high word, so -2 notches send -240.
  SendMessageA(dialog, msg, MAKEWPARAM(0, static_cast<WORD>(notches * WHEEL_DELTA)), Pack(cursor));
  return true;
}

bool RunOne(HWND dialog, const user::Entry& e);

bool RunBatch(HWND dialog, const user::Entry& e) {
  // The inner actions travel in e.data as a vector, as Batch stores them.
  const auto* actions = std::any_cast<std::vector<user::Entry>>(&e.data);
  if (!actions) return ActionMismatch(e, "batch without actions");
  bool ok = true;
  for (const user::Entry& a : *actions) {
    // A batch stops once an action closes the dialog. Before that, every action runs even after
    // one fails, because RunOne is evaluated before ok.
    if (!IsWindow(dialog)) break;
    ok = RunOne(dialog, a) && ok;
  }
  return ok;
}

bool RunOne(HWND dialog, const user::Entry& e) {
  const std::string& a = e.text;
  // Every action is logged, each one inside a batch included.
  ui::LogUi("action", {{"dialog", WindowName(dialog)}, {"action", a}, {"control", Arg(e, 0)}});
  if (a == "click") return Click(dialog, e);
  if (a == "check") return Check(dialog, e);
  if (a == "set_text") return SetText(dialog, e, false);
  if (a == "type") return SetText(dialog, e, true);
  if (a == "select_text") return SelectText(dialog, e);
  if (a == "pick") return Pick(dialog, e);
  if (a == "tab") return Tab(dialog, e);
  if (a == "enter") return DialogKey(dialog, VK_RETURN), true;
  if (a == "escape") return DialogKey(dialog, VK_ESCAPE), true;
  if (a == "close") return SendMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0), true;
  if (a == "command") {
    // Sends WM_COMMAND with argument 0 as the id and argument 1 as the notification code. lParam
    // is the control with that id, or null.
    HWND c = GetDlgItem(dialog, IntArg(e, 0));
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(IntArg(e, 0)), static_cast<WORD>(IntArg(e, 1))),
                 reinterpret_cast<LPARAM>(c));
    return true;
  }
  if (a == "click_at") return ClickAt(dialog, e);
  if (a == "mouse") return Mouse(dialog, e);
  if (a == "wheel") return Wheel(dialog, e);
  if (a == "batch") return RunBatch(dialog, e);
  // A snapshot that cannot be written counts as a mismatch.
  if (a == "snapshot") return SnapshotWindow(dialog, Arg(e, 0)) || ActionMismatch(e, "cannot write " + Arg(e, 0));
  auto it = Extra().find(a);
  if (it != Extra().end()) return it->second(dialog, e);
  return Mistake(e, "unknown action");
}

// The built-in actions; the first group names a control as its first argument.
const char* const kControlActions[] = {"click", "check", "set_text", "type", "select_text", "pick", "tab"};
// QueuedActionProblem relies on these two lists together naming every built-in action of RunOne.
const char* const kOtherActions[] = {"enter", "escape", "close", "command", "click_at",
                                     "mouse", "wheel",  "batch", "snapshot"};

bool Among(const std::string& name, const char* const* first, const char* const* last) {
  for (; first != last; ++first)
    if (name == *first) return true;
  return false;
}

// The template row a control name or number stands for, in a dialog's template.
bool TemplateHas(const DialogTemplate& t, const std::string& control) {
  // A control matches by name or by its decimal id. Example: "12" matches a row with id 12 even
  // when that row also has a name.
  for (const ControlTemplate& row : t.controls)
    if ((row.id.name && control == row.id.name) || control == std::to_string(row.id.id)) return true;
  return false;
}

// Called after each outermost action; the embedding program's wiring, kept across Reset.
std::function<void()>& ActionListener() {
  // Stored outside the reset state, so it keeps its value until replaced.
  static std::function<void()> listener;
  return listener;
}
// Counts nested RunDialogAction calls, such as an action run from a handler during another action,
// so the listener fires once, after the outermost one.
int g_action_depth = 0;

}  // namespace

bool ActionMismatch(const user::Entry& action, const std::string& why) {
  user::Mismatch(WhereOf(action) + "dialog " + action.target + ": " + action.text + ": " + why);
  return false;
}

// Checks an action before it runs; an empty string means no problem was found. A batch reports the
// first problem among its actions. Only actions that name a control are checked against a
// template, and only when the template is found.
std::string QueuedActionProblem(const user::Entry& action) {
  if (action.kind != user::Kind::Dialog) return {};  // a key, a clock step, a box or menu answer
  const std::string& a = action.text;
  if (a == "batch") {
    if (const auto* inner = std::any_cast<std::vector<user::Entry>>(&action.data))
      for (const user::Entry& e : *inner)
        if (std::string p = QueuedActionProblem(e); !p.empty()) return p;
    return {};
  }
  bool names_control = Among(a, std::begin(kControlActions), std::end(kControlActions));
  if (!names_control && !Among(a, std::begin(kOtherActions), std::end(kOtherActions)) && !Extra().count(a))
    return "no dialog action '" + a + "'";
  int state = 0;
  if (a == "check" && !CheckState(action, &state)) return "check state '" + Arg(action, 1) + "' is not 0, 1 or 2";
  // A dialog whose module is not loaded yet (a library loaded on first use) is checked when it runs.
  const DialogTemplate* t = FindAnyDialogTemplate(action.target);
  if (!t || !names_control) return {};
  std::string control = Arg(action, 0);
  if (TemplateHas(*t, control)) return {};
  std::string names;
  // Controls without a name are left out of the listed names.
  for (const ControlTemplate& row : t->controls)
    if (row.id.name) names += (names.empty() ? "" : ", ") + std::string(row.id.name);
  return "no control '" + control + "' in dialog " + action.target + " (its controls: " + names + ")";
}

bool RunDialogAction(HWND dialog, const user::Entry& action) {
  // A dead dialog is reported without touching the depth or the listener.
  if (!IsWindow(dialog)) return ActionMismatch(action, "no such dialog");
  ++g_action_depth;
  bool ok = RunOne(dialog, action);
  if (--g_action_depth == 0 && ActionListener()) ActionListener()();
  return ok;
}

void SetDialogActionListener(std::function<void()> listener) { ActionListener() = std::move(listener); }

// Runs the queued dialog actions at the head of the queue for as long as they target this dialog
// and it lives. It stops at the first entry of any other kind or target, so the queue order is
// kept. An idle pass follows each action. The count includes failed actions.
int PumpDialog(HWND dialog) {
  int n = 0;
  for (;;) {
    const user::Entry* head = user::Head();
    if (!head || head->kind != user::Kind::Dialog || !DialogIs(dialog, head->target) || !IsWindow(dialog)) break;
    // The entry is copied out of the queue before it runs.
    user::Entry e = *user::Take(user::Kind::Dialog, "pump", head->target);
    RunDialogAction(dialog, e);
    IdlePass();
    ++n;
  }
  return n;
}

// A later registration under the same name replaces the earlier one. A name that RunOne already
// handles never reaches its handler.
void RegisterDialogAction(const std::string& name, DialogActionHandler handler) { Extra()[name] = std::move(handler); }

// Every inner action takes the batch's dialog as its target, so its messages and template checks
// name that dialog.
user::Entry Batch(std::string dialog, std::vector<user::Entry> actions) {
  user::Entry e = user::Dialog(std::move(dialog), "batch");
  for (auto& a : actions) a.target = e.target;
  e.data = std::move(actions);
  return e;
}

}  // namespace win
