// The dialog manager: dialogs made from templates, the modal loop that takes the scripted
// user's actions, dialog keys, the idle pass (posted messages, then paints), sorted lists'
// collation and the UI log.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "win/resources.h"
#include "win/types.h"
#include "win/window.h"

BOOL EndDialog(HWND hDlg, INT_PTR nResult);

namespace win {

// Creates the dialog and its controls from the template (pixels from dialog units of the
// template font); attach runs on the new handle before any control exists (the MFC layer binds
// its object there); then WM_INITDIALOG goes to proc: a non-zero answer gives the focus to the
// first visible, enabled tab-stop control (an edit with its text selected). Shown only when the
// template says Visible. Null for a null template.
HWND CreateDialogFromTemplate(const DialogTemplate& dialog, HWND parent, WindowHandler proc,
                              const std::function<void(HWND)>& attach, LPARAM init_param = 0);

// Runs a modal dialog until EndDialog: each turn takes the next scripted action addressed to
// this dialog, or a key or clock entry, runs it and makes an idle pass. When the queue is empty
// or its head is for something else, the person presses Escape; if the dialog survives, the
// close box; then the layer ends it with IDCANCEL ("forced end" in the log). Answers the code.
INT_PTR RunModalLoop(HWND dialog);

// Escape (VK_ESCAPE) and Enter (VK_RETURN) as the dialog manager handles them.
void DialogKey(HWND dialog, DWORD vk);

// Posted messages, then paints of visible invalid windows (parents first), until none pend.
void IdlePass();

// The control of a dialog addressed by template name or number; null when missing.
HWND FindControl(HWND dialog, const std::string& name_or_number);
// The live dialog made from the template of that name or number (the newest), null for none.
HWND FindLiveDialog(const std::string& name_or_number);
// True when the text names this dialog (its template's name or number).
bool DialogIs(HWND dialog, const std::string& name_or_number);

// Collation of sorted lists: by GBK character; single-byte characters with ASCII letters folded
// to lower case, before all double-byte ones; double-byte characters by their bytes; a prefix
// first; remaining ties by bytes. Negative, 0 or positive.
int ListCollate(const std::string& a, const std::string& b);

// Destroys the top-level windows a module created (it is being unloaded); logs each as
// "destroyed at unload".
void DestroyModuleWindows(const void* module_base);

}  // namespace win
