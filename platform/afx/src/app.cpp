// The parts of the application and module states that reach the windows of a module.
#include "afx/afx.h"

#include "afx_module.h"
#include "win/dialog.h"
#include "win/gdi.h"
#include "win/window.h"
#include "win/window_state.h"

AFX_MODULE_STATE* AfxSetModuleState(AFX_MODULE_STATE* state) {
  AFX_MODULE_STATE* old = afx::SwapModuleState(state);
  win::SetCreatingModule(AfxGetModuleState()->base);
  return old;
}

HICON CWinApp::LoadIcon(UINT id) const { return LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCE(id)); }

CAppLifetime::CAppLifetime(CWinApp& app) : app_(app), init_result_(app.InitInstance()) {}

CAppLifetime::~CAppLifetime() {
  app_.ExitInstance();
  win::DestroyModuleWindows(AfxModuleStateOf(&app_)->base);
}
