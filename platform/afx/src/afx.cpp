#include "afx/afx.h"

struct AFX_MODULE_STATE {
  int unused;
};

void CStringArray::InsertAt(int index, const CString& text, int count) {
  if (count <= 0) return;
  if (index < 0) index = 0;
  if (index > GetSize()) index = GetSize();
  items_.insert(items_.begin() + index, static_cast<size_t>(count), text);
}

void CStringArray::RemoveAt(int index, int count) {
  if (index < 0 || index >= GetSize() || count <= 0) return;
  if (count > GetSize() - index) count = GetSize() - index;
  items_.erase(items_.begin() + index, items_.begin() + index + count);
}

CWinApp::CWinApp(LPCTSTR appName) : app_name_(appName) {}

CWinApp::~CWinApp() = default;

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::ExitInstance() { return 0; }

CAppLifetime::CAppLifetime(CWinApp& app) : app_(app), init_result_(app.InitInstance()) {}

CAppLifetime::~CAppLifetime() { app_.ExitInstance(); }

AFX_MODULE_STATE* AfxGetStaticModuleState() {
  static AFX_MODULE_STATE state{0};
  return &state;
}

AFX_MODULE_STATE* AfxGetModuleState() { return AfxGetStaticModuleState(); }
