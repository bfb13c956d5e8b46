// A minimal window registry: handles made by the layer, each with a class name, a name for
// the logs, an owning thread, a message handler that the dialog layer plugs in, and one
// pointer of user data. Timers (win/timer.h) and the keyboard hook's foreground window
// (win/hook.h) address these windows.
#pragma once

#include <functional>
#include <string>

#include "win/types.h"

constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_TIMER = 0x0113;

HWND GetForegroundWindow();
BOOL SetForegroundWindow(HWND hWnd);
// Copies the class name (cut to nMaxCount - 1 bytes); answers its length, 0 for no window.
int GetClassNameA(HWND hWnd, LPSTR lpClassName, int nMaxCount);
// The thread that owns the window (0 for no window); the process id is this process's.
DWORD GetWindowThreadProcessId(HWND hWnd, LPDWORD lpdwProcessId);
DWORD GetCurrentThreadId();
BOOL IsWindow(HWND hWnd);

constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXVSCROLL = 2;
// The screen is 1920 x 1080 pixels; other indexes answer 0.
int GetSystemMetrics(int nIndex);

namespace win {

using WindowHandler = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

// A new window owned by the calling thread (or by thread_id when not 0). Dialogs use the
// class "#32770".
HWND CreateWindowHandle(const std::string& class_name, const std::string& name, WindowHandler handler = {},
                        DWORD thread_id = 0);
// Drops the window, its timers, and the foreground when it was in front. False for no window.
bool DestroyWindowHandle(HWND hwnd);
void SetWindowHandler(HWND hwnd, WindowHandler handler);
void SetWindowData(HWND hwnd, void* data);
void* GetWindowData(HWND hwnd);
std::string WindowName(HWND hwnd);
// Calls the window's handler; 0 when there is no window or no handler.
LRESULT DeliverMessage(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
// A window of another application's thread, for keys pressed while it is in front.
HWND OtherThreadWindow();

}  // namespace win
