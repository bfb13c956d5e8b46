// Links between the parts of the MFC layer (not installed).
#pragma once

#include <string>

#include "afx/wnd.h"

namespace afx {

// Thrown by CDataExchange::Fail, caught by UpdateData.
struct DataExchangeStop {};

// Logs "no window" for a call through a CWnd without a live window.
void LogNoWindow(const char* call, const CWnd* wnd);
// A message box of the framework: MB_OK | MB_ICONEXCLAMATION, caption the current module's
// title, owner the dialog.
void FrameworkMessage(HWND owner, const std::string& text);

}  // namespace afx
