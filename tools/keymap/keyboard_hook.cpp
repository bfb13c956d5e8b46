// hook::KeyboardHookProc, the low-level keyboard hook of the key map.
#include "keymap.h"

#include <cstdio>
#include <cstring>

#include "win/debug.h"
#include "win/hook.h"

namespace hook {

LRESULT CALLBACK KeyboardHookProc(int code, WPARAM wparam, LPARAM lparam) {
  // First whose window is in front: a key typed into another program is neither read nor traced.
  HWND front = GetForegroundWindow();
  DWORD front_thread = GetWindowThreadProcessId(front, nullptr);
  const auto* info = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lparam);
  if (front_thread == GetCurrentThreadId() && code == HC_ACTION && wparam == WM_KEYDOWN)
    RecordKeyDown(info->vkCode, (GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0,
                  (GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0);
  if (front_thread == GetCurrentThreadId() && code == HC_ACTION && wparam == WM_KEYUP) {
    char class_name[260] = "";
    GetClassNameA(front, class_name, sizeof class_name);
    bool ctrl = (GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0;
    bool shift = (GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0;
    // No key code or character in the trace.
    char trace[400];
    std::snprintf(trace, sizeof trace, "dwThreadId=%u,current id=%u,%s,bshift:%d,bctrl:%d",
                  static_cast<unsigned>(front_thread), static_cast<unsigned>(GetCurrentThreadId()), class_name,
                  shift ? 1 : 0, ctrl ? 1 : 0);
    OutputDebugStringA(trace);
    RecordKey(info->vkCode, ctrl, shift, std::strcmp(class_name, "#32770") == 0);
  }
  return CallNextHookEx(KeyboardHookHandle(), code, wparam, lparam);
}

}  // namespace hook
