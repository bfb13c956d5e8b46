// The application object of the Orsel library.
#include "afx/afx.h"

namespace {

class COrselApp : public CWinApp {
 public:
  BOOL InitInstance() override {
    CWinApp::InitInstance();
    return TRUE;
  }
};

COrselApp theApp;
IMPLEMENT_APP_LIFETIME(theApp);

}  // namespace
