// The global objects of Dravik, in one holder: members are built in declaration order when the
// library is loaded and destroyed in reverse order when it is unloaded. Objects of later
// features take their numbered place below.
#include <memory>

#include "dravik.h"
#include "keymap.h"
#include "lua_relations.h"
#include "overlay/direct_screen.h"
#include "settings/global_configure.h"
#include "shell_ui/dlg_process.h"
#include "symbols/pmi_info.h"
#include "symbols/sym_def_layout.h"
#include "symbols/tech_req_presets.h"
#include "win/gdiplus.h"

namespace {

class CEasyGDI {
 public:
  virtual ~CEasyGDI() = default;
};

class CDravikApp : public CWinApp {
 public:
  CDravikApp() : CWinApp(nullptr) {}
  BOOL InitInstance() override {
    CWinApp::InitInstance();
    Gdiplus::GdiplusStartup(&m_gdiplus_token, &m_gdiplus_input, nullptr);  // its answer is not used
    return TRUE;
  }
  int ExitInstance() override {
    Gdiplus::GdiplusShutdown(m_gdiplus_token);
    return CWinApp::ExitInstance();
  }

 private:
  CEasyGDI m_easy_gdi;
  // Version 1, no debug callback, background thread and external codecs not suppressed.
  Gdiplus::GdiplusStartupInput m_gdiplus_input;
  UINT_PTR m_gdiplus_token = 0;
};

struct DravikGlobals {
  CStringArray status_lines;  // 1
  direct_screen overlay;      // 2
  // 6 sheet-merge list: added by its feature. 3 balloon-tool state, 4-5 balloon maps: built at
  // load with the balloon tools (tools/balloons, balloon_globals.cpp).
  GlobalConfigureLifetime settings;  // 7: writes the settings files at unload
  HHOOK keyboard_hook = nullptr;     // 8
  keymap_manager keymap;             // 9 the key map with its items
  msg_dislay preview_list;           // 10
  LuaStates lua_states;              // 11 closes every Lua state at unload
  PmiInfoLifetime pmi_info;          // 12 the PMI_INFO record maps, emptied at unload
  // 13 key table, 14 numbered components: with the balloon tools, after 3-5.
  std::unique_ptr<sym_def::sym_def_layout_globals> sym_def_layouts = sym_def::InitSymDefLayoutGlobals();  // 15
  TechReqPresetsLifetime tech_req_presets;                                                                // 16
  CDravikApp app;                                                                                         // 17
  CAppLifetime app_lifetime{app};  // runs InitInstance now and ExitInstance first at unload
  // The bar-code command's progress dialog, made at its first need. Destroyed first at unload,
  // while the add-in is still whole, so its 500 ms timer never fires into unloaded code.
  ProgressDialogSlot progress_dialog;
};

DravikGlobals g_dravik;

}  // namespace

keymap_manager& keymap_manager::g_keymap_manager = g_dravik.keymap;

CStringArray& StatusLines() { return g_dravik.status_lines; }
direct_screen& OverlayObject() { return g_dravik.overlay; }
msg_dislay& SymbolPreviewList() { return g_dravik.preview_list; }
HHOOK& KeyboardHookHandle() { return g_dravik.keyboard_hook; }
ProgressDialogSlot& ProgressDialog() { return g_dravik.progress_dialog; }
