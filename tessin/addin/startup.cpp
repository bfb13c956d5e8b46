// Tessin's entry points, its global objects, its two menus with their five commands.
#include "addin/addin_frame.h"
#include "afx/afx.h"
#include "binding/orsel_binding.h"
#include "qr_command.h"
#include "qr_settings.h"
#include "selection_tools.h"
#include "symbols/symdef_policy.h"

#define TESSIN_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

class CPlyvaneApp : public CWinApp {
 public:
  CPlyvaneApp() : CWinApp(nullptr) {}
  BOOL InitInstance() override {
    CWinApp::InitInstance();
    return TRUE;
  }
};

// Built at load in this order, destroyed in reverse at unload.
struct TessinGlobals {
  TessinGlobals() {
    QrSettings();  // the settings record, with its defaults
    SetConfigDllName("Orsel64.dll");
    // Tessin has no scale setting and no refresh before its item prompt.
    g_symdef_policy.settings_scale = false;
    g_symdef_policy.refresh_item_prompt = false;
  }
  CPlyvaneApp app;
  CAppLifetime app_lifetime{app};
};

TessinGlobals g_tessin;

constexpr const wchar_t* kMenuFile = L"qr_code.txt";

int CmdSelReverse() {
  SelectReverse();
  return 0;
}
int CmdSelParent() { return SelectParent(); }
int CmdSelChildren() { return SelectChildren(); }
int CmdSelReverseHide() {
  SelectReverseHide(true);
  return 0;
}

const CommandRow kTessinCommands[5] = {
    {"MIAN_MENU", "QR_CODE", "-QR_CODE", "-QR_CODE", 0, "", "qr_code.png", CmdQrCode, AccessDrawing},
    {"SEL_SMART", "SEL_REVERSE", "-SEL_REVERSE", "-SEL_REVERSE", 0, "", "sel_rev.png", CmdSelReverse, AccessAssembly},
    {"SEL_SMART", "SEL_PARENT", "-SEL_PARENT", "-SEL_PARENT", 0, "SEL_REVERSE", "sel_parent.png", CmdSelParent,
     AccessAssembly},
    {"SEL_SMART", "SEL_CHILDREN", "-SEL_CHILDREN", "-SEL_CHILDREN", 0, "SEL_PARENT", "sel_children.png", CmdSelChildren,
     AccessAssembly},
    {"SEL_SMART", "SEL_REVERSE_HIDE", "-SEL_REVERSE_HIDE", "-SEL_REVERSE_HIDE", 0, "SEL_CHILDREN", "sel_rev_hide.png",
     CmdSelReverseHide, AccessAssembly},
};

}  // namespace

TESSIN_EXPORT int user_initialize(int, char**, char*, char*, wchar_t*) {
  ProMessageClear();
  ProMenubarMenuAdd("MIAN_MENU", "-MIAN_MENU", "Utilities", PRO_B_FALSE, L"qr_code.txt");
  ProMenubarMenuAdd("SEL_SMART", "-SEL_SMART", "Utilities", PRO_B_FALSE, L"smart_select.txt");
  RegisterCommandRows(kTessinCommands, 5, kMenuFile);
  ReadQrSettings();
  return 0;
}

TESSIN_EXPORT void user_terminate() { WriteQrSettings(); }
