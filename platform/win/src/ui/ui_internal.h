// Links between the parts of the window layer (not installed).
#pragma once

#include <string>

#include "win/dialog.h"
#include "win/ui.h"
#include "win/window_state.h"

namespace win::ui {

// WM_COMMAND(id, code) from a control to its parent.
void Notify(HWND control, UINT code);
// WM_NOTIFY with an NMHDR from a control to its parent; the parent's answer.
LRESULT NotifyHeader(HWND control, int code);
// The defaults every window shares: text, enable, show, font, paint, erase.
LRESULT CommonProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
// Registers the standard control classes and the dialog class (once).
void RegisterStandardClasses();
// An edit's user input: replace the text as typed (limit cut at a GBK character), caret at
// the end; EN_UPDATE, EN_CHANGE.
void UserSetEditText(HWND edit, const std::string& text);
// A drop-down combo's edit text typed by the person: CBN_EDITUPDATE, CBN_EDITCHANGE.
void UserSetComboText(HWND combo, const std::string& text);
// Paints a window now when it is invalid and visible (erase first where asked).
void PaintWindow(HWND hwnd);
// Screen origin of a window's client area.
POINT ClientOrigin(HWND hwnd);
// Logs a record of the UI ("dialog", "action", "no window" ...).
void LogUi(const std::string& kind, std::initializer_list<std::pair<std::string, std::string>> fields);

}  // namespace win::ui
