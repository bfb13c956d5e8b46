// The scripted user's dialog actions, one vocabulary for C++ tests and session scripts:
//   click(ctrl)  set_text(ctrl, text)  type(ctrl, text)  select_text(ctrl, start, end)
//   pick(ctrl, item | "#index")  check(ctrl, 0|1|2)  tab(ctrl, page)  enter  escape  close
//   command(id, code)  click_at(x, y [, ctrl])  mouse(message, x, y [, ctrl])
//   wheel(notches [, "h"])  batch (no idle pass between its actions; Entry::data holds them)
//   snapshot(png)  writes the dialog as a person sees it now (a modal dialog while it runs)
// Controls are named by template name or number. An action a person could not do (hidden,
// disabled or missing control, absent item) only logs a mismatch. Layers add actions of their
// own controls (tree_click, set_prop, pick_color) with RegisterDialogAction.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "win/types.h"
#include "win/user.h"

namespace win {

// Runs one action on a live dialog; false (after logging a mismatch) when a person could not.
bool RunDialogAction(HWND dialog, const user::Entry& action);
// Called once after each action run on a live dialog that was not itself run by an action (the
// dialog's handlers have returned to the program's loop). The host runs its macro queue there.
// One listener; an empty function removes it. Kept across Reset, like the key listener.
void SetDialogActionListener(std::function<void()> listener);
// Runs the queued actions addressed to a live modeless dialog, with an idle pass after each,
// until the head is something else; answers how many ran.
int PumpDialog(HWND dialog);

// An action of a layer's own control: gets the dialog and the entry; answers false after
// logging a mismatch when the person could not do it.
using DialogActionHandler = std::function<bool(HWND dialog, const user::Entry& action)>;
void RegisterDialogAction(const std::string& name, DialogActionHandler handler);

// A batch entry of actions for one dialog.
user::Entry Batch(std::string dialog, std::vector<user::Entry> actions);

// Logs "mismatch" for an action that could not be done.
bool ActionMismatch(const user::Entry& action, const std::string& why);

// What is wrong with an action as it is queued: an action that does not exist, or a control the
// dialog's template does not have (checked when the dialog's module is loaded); "" when nothing.
std::string QueuedActionProblem(const user::Entry& action);

}  // namespace win
