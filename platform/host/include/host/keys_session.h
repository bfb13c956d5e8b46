// The host's own side of the keyboard, the macro queue and the selection buffer: what the host
// program and the tests use to press keys in the host's window, read the macros the add-ins ran
// and set what the user has selected.
#pragma once

#include <string>
#include <vector>

#include "host/macros.h"
#include "win/types.h"

namespace host {

// ---- the host's main window ------------------------------------------------------------------
// The window of the CAD program itself (class "KitMainWindow"), made on first use on the calling
// thread, so that its keys belong to the add-ins' thread. Not a dialog.
HWND MainWindow();

// ---- keys --------------------------------------------------------------------------------------
// A hand on the keyboard (Ctrl down, Shift down, key down, key up, Shift up, Ctrl up; the left
// keys, or the right ones with right) through the Windows layer's hooks, with the host's main
// window in front unless another window is given. After each event the macros the hooks queued
// run, then the coalesced repaint.
void PressKey(DWORD vk, bool ctrl = false, bool shift = false, bool right = false, HWND foreground = nullptr);

// ---- macros ------------------------------------------------------------------------------------
// Runs the queued macros in order; answers how many ran. The host runs it itself whenever an
// add-in entry or a key event ends.
int RunMacros();
// Macros queued and not yet run, and every macro run since the session began, whole (GBK).
std::vector<std::string> PendingMacros();
std::vector<std::string> MacroLog();
// What the macros run did, in order (GBK): "ProCmdDtlArwStlFilledDot: 2 items", "aborted: no
// pick", "ignored before a command: TEXT", ...
std::vector<std::string> MacroEffects();

// ---- the selection buffer ------------------------------------------------------------------------
// What the user has selected, as ProSelbufferClear and ProSelbufferSelectionAdd of each would
// leave it (copies, equal selections once).
void SetSelectionBuffer(const std::vector<ProSelection>& selections);
struct SelectionInfo {
  int type = 0;
  int id = 0;
  std::string owner;      // the file name of the item's model ("FRAME.drw")
  std::vector<int> path;  // component ids
};
std::vector<SelectionInfo> SelectionBuffer();

}  // namespace host
