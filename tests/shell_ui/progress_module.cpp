// An add-in in miniature holding Dravik's progress dialog: made through the same slot as
// Dravik's, or made and never deleted (the layer destroys it at unload).
#include "afx/afx.h"
#include "shell_ui/dlg_process.h"

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

namespace {

class CProbeApp : public CWinApp {};

CProbeApp theApp;
IMPLEMENT_APP_LIFETIME(theApp);
ProgressDialogSlot g_progress;  // destroyed at unload, after the application's lifetime hook

}  // namespace

extern "C" __attribute__((visibility("default"))) HWND make_progress() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return g_progress.Ensure()->m_hWnd;
}

extern "C" __attribute__((visibility("default"))) void drop_progress() { g_progress.Reset(); }

extern "C" __attribute__((visibility("default"))) HWND leak_progress() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  auto* dialog = new CDlgProcess;  // never deleted
#ifdef __SANITIZE_ADDRESS__
  __lsan_ignore_object(dialog);  // on purpose: the leak checker is not to report it
#endif
  dialog->Create(9141, nullptr);
  return dialog->m_hWnd;
}
