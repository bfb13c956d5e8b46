#include "win/window.h"

#include "state.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>

namespace win {
namespace {

struct Window {
  std::string class_name;
  std::string name;
  WindowHandler handler;
  DWORD thread = 0;
  void* data = nullptr;
};

struct Registry {
  std::map<HWND, Window> windows;
  std::uintptr_t next = 0x10000;
  HWND foreground = nullptr;
  HWND other = nullptr;
};

Registry& Windows() {
  static Registry registry;
  return registry;
}

Window* Find(HWND hwnd) {
  auto it = Windows().windows.find(hwnd);
  return it == Windows().windows.end() ? nullptr : &it->second;
}

// A thread id that no thread of this process has.
constexpr DWORD kOtherThread = 0xFFFFFFF0u;

}  // namespace

HWND CreateWindowHandle(const std::string& class_name, const std::string& name, WindowHandler handler,
                        DWORD thread_id) {
  auto& reg = Windows();
  HWND hwnd = reinterpret_cast<HWND>(reg.next);
  reg.next += 0x10;
  reg.windows[hwnd] = Window{class_name, name, std::move(handler), thread_id ? thread_id : GetCurrentThreadId(), nullptr};
  return hwnd;
}

bool DestroyWindowHandle(HWND hwnd) {
  auto& reg = Windows();
  if (!reg.windows.erase(hwnd)) return false;
  DropWindowTimers(hwnd);
  if (reg.foreground == hwnd) reg.foreground = nullptr;
  if (reg.other == hwnd) reg.other = nullptr;
  return true;
}

void SetWindowHandler(HWND hwnd, WindowHandler handler) {
  if (Window* w = Find(hwnd)) w->handler = std::move(handler);
}

void SetWindowData(HWND hwnd, void* data) {
  if (Window* w = Find(hwnd)) w->data = data;
}

void* GetWindowData(HWND hwnd) {
  Window* w = Find(hwnd);
  return w ? w->data : nullptr;
}

std::string WindowName(HWND hwnd) {
  Window* w = Find(hwnd);
  return w ? w->name : std::string();
}

LRESULT DeliverMessage(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  Window* w = Find(hwnd);
  if (!w || !w->handler) return 0;
  WindowHandler handler = w->handler;  // the handler may destroy its window
  return handler(hwnd, msg, wparam, lparam);
}

HWND OtherThreadWindow() {
  auto& reg = Windows();
  if (!reg.other) reg.other = CreateWindowHandle("OtherApplication", "other", {}, kOtherThread);
  return reg.other;
}

void SetForeground(HWND hwnd) { Windows().foreground = Find(hwnd) ? hwnd : nullptr; }

void ResetWindows() {
  auto& reg = Windows();
  reg.windows.clear();
  reg.foreground = nullptr;
  reg.other = nullptr;
}

}  // namespace win

HWND GetForegroundWindow() { return win::Windows().foreground; }

BOOL SetForegroundWindow(HWND hWnd) {
  if (!win::Find(hWnd)) return FALSE;
  win::Windows().foreground = hWnd;
  return TRUE;
}

int GetClassNameA(HWND hWnd, LPSTR lpClassName, int nMaxCount) {
  win::Window* w = win::Find(hWnd);
  if (!w || !lpClassName || nMaxCount <= 0) return 0;
  size_t n = std::min(w->class_name.size(), static_cast<size_t>(nMaxCount - 1));
  std::memcpy(lpClassName, w->class_name.data(), n);
  lpClassName[n] = '\0';
  return static_cast<int>(n);
}

DWORD GetWindowThreadProcessId(HWND hWnd, LPDWORD lpdwProcessId) {
  win::Window* w = win::Find(hWnd);
  if (!w) return 0;
  if (lpdwProcessId) *lpdwProcessId = static_cast<DWORD>(getpid());
  return w->thread;
}

DWORD GetCurrentThreadId() { return static_cast<DWORD>(syscall(SYS_gettid)); }

BOOL IsWindow(HWND hWnd) { return win::Find(hWnd) ? TRUE : FALSE; }
