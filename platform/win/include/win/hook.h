// The low-level keyboard hook. No keyboard exists here: key events are injected (by the
// scripted user or a test) and run the installed hooks as the host's keyboard would.
#pragma once

#include <functional>

#include "win/types.h"
#include "win/window.h"

constexpr int WH_KEYBOARD_LL = 13;
constexpr int HC_ACTION = 0;
constexpr DWORD LLKHF_UP = 0x80;

using HOOKPROC = LRESULT(CALLBACK*)(int, WPARAM, LPARAM);

struct KBDLLHOOKSTRUCT {
  DWORD vkCode;
  DWORD scanCode;
  DWORD flags;
  DWORD time;
  ULONG_PTR dwExtraInfo;
};
using PKBDLLHOOKSTRUCT = KBDLLHOOKSTRUCT*;
using LPKBDLLHOOKSTRUCT = KBDLLHOOKSTRUCT*;

// Virtual-key codes (Windows values).
constexpr int VK_LBUTTON = 0x01;
constexpr int VK_RBUTTON = 0x02;
constexpr int VK_CANCEL = 0x03;
constexpr int VK_MBUTTON = 0x04;
constexpr int VK_XBUTTON1 = 0x05;
constexpr int VK_XBUTTON2 = 0x06;
constexpr int VK_BACK = 0x08;
constexpr int VK_TAB = 0x09;
constexpr int VK_CLEAR = 0x0C;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12;
constexpr int VK_PAUSE = 0x13;
constexpr int VK_CAPITAL = 0x14;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_CONVERT = 0x1C;
constexpr int VK_SPACE = 0x20;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_DELETE = 0x2E;
constexpr int VK_F1 = 0x70;
constexpr int VK_F10 = 0x79;
constexpr int VK_F12 = 0x7B;
constexpr int VK_LSHIFT = 0xA0;
constexpr int VK_RSHIFT = 0xA1;
constexpr int VK_LCONTROL = 0xA2;
constexpr int VK_RCONTROL = 0xA3;
constexpr int VK_LMENU = 0xA4;
constexpr int VK_RMENU = 0xA5;

// Only WH_KEYBOARD_LL is supported (null for other kinds or a null procedure). The newest hook
// runs first.
HHOOK SetWindowsHookExA(int idHook, HOOKPROC lpfn, HINSTANCE hmod, DWORD dwThreadId);
BOOL UnhookWindowsHookEx(HHOOK hhk);
// Runs the next (older) hook of the event being delivered and answers its result; 0 at the end
// of the chain or outside a delivery. The hook handle is not looked at, as on Windows.
LRESULT CallNextHookEx(HHOOK hhk, int nCode, WPARAM wParam, LPARAM lParam);
// High bit set (0x8000) while the key is down. The generic VK_SHIFT, VK_CONTROL and VK_MENU are
// down while either of their left or right keys is. The other bits are always 0.
SHORT GetAsyncKeyState(int vKey);

namespace win {

// One key event: runs the hook chain with HC_ACTION and WM_KEYDOWN or WM_KEYUP (WM_SYSKEYDOWN or
// WM_SYSKEYUP while Alt is down or for F10), with the given window in front (null: the current
// foreground window), then records the key as down or up. Answers the chain's result.
LRESULT InjectKeyEvent(DWORD vk, bool up, HWND foreground = nullptr);
// A hand on the keyboard: Ctrl down, Shift down, key down, key up, Shift up, Ctrl up (left keys,
// or the right ones when right is set; only the modifiers asked for).
void PressKey(DWORD vk, bool ctrl, bool shift, bool right = false, HWND foreground = nullptr);
size_t HookCount();
// Called once after each key event delivered from outside the hooks, when the chain and the key
// state are done (a key a hook injects itself does not call it again). The host runs its macro
// queue there. One listener; an empty function removes it. Kept across Reset, like the drive
// roots: it is the embedding program's wiring, not session state.
void SetKeyEventListener(std::function<void()> listener);

}  // namespace win
