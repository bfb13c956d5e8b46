// The frame of the Dravik add-in: start-up and teardown, the global objects, the command table
// and its actions, the access functions and the message output.
#pragma once

#include "addin/addin_frame.h"
#include "afx/afx.h"
#include "host/kit.h"
#include "keymap.h"  // SystemCmd and KeyboardHookHandle (#8), defined here for the key map
#include "win/types.h"

// ---- global objects, built at load in this order and destroyed in reverse at unload ---------
// The holder lives in globals.cpp; these give access to the members the frame uses.
CStringArray& StatusLines();  // #1 status-line list
class ProgressDialogSlot;
ProgressDialogSlot& ProgressDialog();  // the bar-code command's progress dialog (made once)

// ---- start-up helpers ------------------------------------------------------------------------
void LoadRibbonFile();
int ReturnMinusOne();

// Shows a text in the message area through Velkorn.txt ("USER %0s").
void DisplayUserMessage(const char* text);

// ---- commands --------------------------------------------------------------------------------
extern const CommandRow kCommandTable[15];

// Registers every row of the command table with the host, in table order.
void RegisterCommands();

// The drawing check of the commands that need a drawing: binding/text_prompt.h.
