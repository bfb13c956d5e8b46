// Dravik's entry points: user_initialize and user_terminate, and the start-up helpers.
#include "afx/afx.h"
#include "balloons/user_index.h"
#include "dravik.h"
#include "keymap.h"
#include "lua_relations.h"
#include "overlay/direct_screen.h"
#include "settings/global_configure.h"
#include "symbols/dim_tolerance.h"
#include "symbols/pmi_info.h"
#include "symbols/tech_req_presets.h"
#include "win/debug.h"
#include "win/file.h"
#include "win/hook.h"
#include "win/library.h"

// Exports the entry points with C names and default visibility, so the host can find
// user_initialize and user_terminate by their plain names.
#define DRAVIK_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// One overload per callback shape: each call site gets the cast chosen by its function's type, and
// the notification calls receive the ProFunction form they take.
ProFunction Callback(int (*fn)(void)) { return reinterpret_cast<ProFunction>(fn); }
ProFunction Callback(int (*fn)(ProMdl)) { return reinterpret_cast<ProFunction>(fn); }
ProFunction Callback(int (*fn)(KitMdldata*)) { return reinterpret_cast<ProFunction>(fn); }

}  // namespace

void LoadRibbonFile() { ProRibbonDefinitionfileLoad(L"my_view.rbn"); }

// Its address also serves in user_initialize to find this library's module for the keyboard hook.
int ReturnMinusOne() { return -1; }

DRAVIK_EXPORT int user_initialize(int, char**, char*, char*, wchar_t*) {
  ProMessageClear();      // 1
  ReadGlobalConfigure();  // 2
  // Presets are read only when the settings file was read.
  if (GlobalConfigureFileRead()) ReadTechReqPresets();
  ProNotificationSet(26, Callback(NotifyDrawPreviewList));                                    // 3
  ProNotificationSet(18, Callback(NotifyLoadPmiInfo));                                        // 4
  ProNotificationSet(22, Callback(NotifyUpdateDimTolerances));                                // 5
  ProMenubarMenuAdd("QUILLBAR", "-QUILLBAR", "Utilities", PRO_B_FALSE, L"Velkorn_menu.txt");  // 6

  // 7: a file of an older installation must go before this one can run.
  CString old_file = GetTextFolder() + "dravik.dll";
  DeleteFileA(old_file);
  // The old file is deleted first; if it still exists afterwards, the user is told and start-up
  // stops here, so no commands, ribbon, hook, key map or later notifications are set up, though 0
  // is returned as on success.
  if (_access(old_file, 0) == 0) {
    AfxMessageBox("发现旧版本文件，无法兼容。请将文件夹：" + GetTextFolder() + "下的所有文件删除后，复制新的安装文件",
                  MB_OK);
    return 0;
  }

  RegisterCommands();                   // 8
  LoadRibbonFile();                     // 9
  // Installed only when no handle is held, so a repeated start-up does not add a second hook.
  if (KeyboardHookHandle() == nullptr)  // 10
    KeyboardHookHandle() = SetWindowsHookExA(WH_KEYBOARD_LL, hook::KeyboardHookProc,
                                             win::ModuleFromAddress(reinterpret_cast<const void*>(&ReturnMinusOne)), 0);
  LoadKeymapConfigure();                                 // 11
  ProNotificationSet(83, Callback(ReturnMinusOne));      // 12
  ProNotificationSet(41, Callback(NotifyDrwRetrieved));  // 13
  ProNotificationSet(26, Callback(NotifyDrawOverlay));   // 14
  RegisterLuaRelationFunctions();                        // 15
  return 0;                                              // 16
}

DRAVIK_EXPORT void user_terminate() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());  // 1
  SaveKeymapConfigure();                        // 2: only a key map read or edited in this session is written
  OutputDebugStringA("hook::StopHook");         // 3
  if (KeyboardHookHandle() != nullptr) {        // 4
    UnhookWindowsHookEx(KeyboardHookHandle());
    // Reset so a later user_initialize installs the hook again.
    KeyboardHookHandle() = nullptr;
  }
  OutputDebugStringA("from user_terminate");  // 5
}
