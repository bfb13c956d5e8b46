// The frame of the Dravik add-in: start-up and teardown, the global objects, the command table
// and its actions, the access functions and the message output.
#pragma once

#include <optional>

#include "afx/afx.h"
#include "host/kit.h"
#include "win/types.h"

// ---- global objects, built at load in this order and destroyed in reverse at unload ---------
// The holder lives in globals.cpp; these give access to the members the frame uses.
CStringArray& StatusLines();  // #1 status-line list
HHOOK& KeyboardHookHandle();  // #8 keyboard hook handle
class ProgressDialogSlot;
ProgressDialogSlot& ProgressDialog();  // the bar-code command's progress dialog (made once)

// ---- start-up helpers ------------------------------------------------------------------------
// The add-in folder as the host reports it; file names are this path plus a relative name.
CString GetTextFolder();
void LoadRibbonFile();
int ReturnMinusOne();

// Command access functions: 3 offers the command, 1 refuses it.
int AccessPartOrAsm(int mode);
int AccessDrawing(int mode);
int AccessAnyModel(int mode);

// Shows a text in the message area through Velkorn.txt ("USER %0s").
void DisplayUserMessage(const char* text);

// ---- commands --------------------------------------------------------------------------------
struct CommandRow {
  char parent[32];
  char name[32];
  char label[32];
  char help[32];
  int submenu;
  char neighbour[32];
  char icon[36];
  int (*action)(void);
  int (*access)(int);
};
extern const CommandRow kCommandTable[15];

// Registers every row of the command table with the host, in table order.
void RegisterCommands();

// The key map's dispatcher for the add-in's own selection commands; true when a keyword ran.
bool SystemCmd(CString text);

// The drawing check of the commands that need a drawing: binding/text_prompt.h.

// ---- callbacks and steps whose code lives with later features --------------------------------
// Each is a named place in the start-up, teardown or a command; see pending.cpp. A tool that is not
// built yet answers std::nullopt where the built tool's answer would go, and traces so.
namespace pending {
int NotifyDrawPreviewList();
int NotifyDrawOverlay();
void SelectReverse();
void SelectReverseHide();
void SelectParent();
void SelectChildren();
void SetInstHorAlgin();
void SetInstVerAlgin();
std::optional<bool> DeleteAllParameters(ProMdl mdl, CString* result_line);
std::optional<bool> FindOverriddenDimensions(CString* result_line);
void ClearSymbolPreviewList();
}  // namespace pending
