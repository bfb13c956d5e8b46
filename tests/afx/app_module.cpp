// A deliverable in miniature: a global object, the application object and its lifetime hook.
// Each step is appended to the file named by AFX_TEST_LOG.
#include <cstdio>
#include <cstdlib>

#include "afx/afx.h"

namespace {

void Log(const char* event) {
  const char* path = std::getenv("AFX_TEST_LOG");
  if (!path) return;
  if (FILE* f = std::fopen(path, "a")) {
    std::fprintf(f, "%s\n", event);
    std::fclose(f);
  }
}

struct Settings {
  Settings() { Log("settings built"); }
  ~Settings() { Log("settings destroyed"); }
};

class CTestApp : public CWinApp {
 public:
  CTestApp() { Log("app built"); }
  ~CTestApp() override { Log("app destroyed"); }
  BOOL InitInstance() override {
    CWinApp::InitInstance();
    Log("InitInstance");
    return TRUE;
  }
  int ExitInstance() override {
    Log("ExitInstance");
    return CWinApp::ExitInstance();
  }
};

Settings g_settings;
CTestApp theApp;
IMPLEMENT_APP_LIFETIME(theApp);

}  // namespace

// A message box shown by this module.
extern "C" __attribute__((visibility("default"))) int afx_test_show(const char* text, UINT type) {
  return AfxMessageBox(text, type);
}

// The module state of this module.
extern "C" __attribute__((visibility("default"))) AFX_MODULE_STATE* afx_test_state() {
  return AfxGetStaticModuleState();
}
