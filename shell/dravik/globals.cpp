// The global objects of Dravik, in one holder: members are built in declaration order when the
// library is loaded and destroyed in reverse order when it is unloaded. Objects of later
// features take their numbered place below.
#include "dravik.h"
#include "keymap.h"
#include "lua_relations.h"
#include "settings/global_configure.h"

namespace {

// GDI+ start-up input: version 1, no debug callback, background thread and external codecs
// not suppressed.
struct GdiplusStartupInput {
  unsigned int GdiplusVersion = 1;
  void* DebugEventCallback = nullptr;
  BOOL SuppressBackgroundThread = FALSE;
  BOOL SuppressExternalCodecs = FALSE;
};

class CEasyGDI {
 public:
  virtual ~CEasyGDI() = default;
};

class CDravikApp : public CWinApp {
 public:
  CDravikApp() : CWinApp(nullptr) {}
  BOOL InitInstance() override {
    CWinApp::InitInstance();
    // GDI+ start-up; its answer is not used.
    m_gdiplus_token = 1;
    return TRUE;
  }
  int ExitInstance() override {
    // GDI+ shut-down with the token.
    m_gdiplus_token = 0;
    return CWinApp::ExitInstance();
  }

 private:
  CEasyGDI m_easy_gdi;
  GdiplusStartupInput m_gdiplus_input;
  UINT_PTR m_gdiplus_token = 0;
};

struct DravikGlobals {
  CStringArray status_lines;  // 1
  // 2 overlay object, 3 balloon-tool state, 4-5 balloon maps, 6 sheet-merge list: added by
  // their features.
  GlobalConfigureLifetime settings;  // 7: writes the settings files at unload
  HHOOK keyboard_hook = nullptr;  // 8
  keymap_manager keymap;  // 9 the key map with its items
  // 10 symbol-preview list: added by its feature.
  LuaStates lua_states;  // 11 closes every Lua state at unload
  // 12 PMI_INFO maps, 13 key table, 14 numbered components, 15 layout objects,
  // 16 technical-requirement presets: added by their features.
  CDravikApp app;  // 17
  CAppLifetime app_lifetime{app};  // runs InitInstance now and ExitInstance first at unload
};

DravikGlobals g_dravik;

}  // namespace

keymap_manager& keymap_manager::g_keymap_manager = g_dravik.keymap;

CStringArray& StatusLines() { return g_dravik.status_lines; }
HHOOK& KeyboardHookHandle() { return g_dravik.keyboard_hook; }
