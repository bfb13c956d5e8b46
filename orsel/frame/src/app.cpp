// The application object of the Orsel library.
#include "afx/afx.h"
#include "usersym/dxf_binding.h"

namespace {

class COrselApp : public CWinApp {
 public:
  // Binds the DXF writer of Curvon_64.dll once and lets it go; a missing library leaves the
  // start-up successful (only the user symbols feel it).
  BOOL InitInstance() override {
    CWinApp::InitInstance();
    { DxfWriterBinding writer; }
    return TRUE;
  }
};

COrselApp theApp;
IMPLEMENT_APP_LIFETIME(theApp);

}  // namespace
