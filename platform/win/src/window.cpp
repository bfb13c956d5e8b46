/*
 * Keeps a process-wide registry of emulated window handles that the Win32-named functions at the
 * end also read. CreateWindowHandle takes a handle value from a counter, stores a WindowState
 * under it in a map and appends it to a creation-order list. DestroyWindowHandle undoes both and
 * drops the window's surface, timers and queued messages. DeliverMessage calls the stored handler
 * directly. Window classes, the foreground window and the module stamped on new windows are kept
 * in the same registry.
 */
#include "win/window.h"

#include "win/window_state.h"

#include "state.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>

namespace win {
namespace {

struct ClassInfo {
  WindowKind kind;
  WindowHandler proc;
};

// windows and order hold the same handles: creation adds to both, and destroy and reset remove
// from both.
struct Registry {
  std::map<HWND, WindowState> windows;
  std::vector<HWND> order;  // creation order
  std::map<std::string, ClassInfo> classes;
  // Handles run 0x10000, 0x10010, 0x10020 and so on. The counter is never lowered, even by
  // ResetWindows, so a destroyed handle's value is not issued again.
  std::uintptr_t next = 0x10000;
  HWND foreground = nullptr;
  HWND other = nullptr;
  const void* creating_module = nullptr;
};

Registry& Windows() {
  static Registry registry;
  return registry;
}

// Made when the runtime is loaded, before any module with windows: a module still loaded at exit
// (the configuration library is never unloaded) destroys its windows from its own static objects,
// which are destroyed before those made earlier, so the registry must be one of those.
[[maybe_unused]] const Registry& kMadeAtLoad = Windows();

// The pointer goes into the map and dangles once that handle is destroyed or the registry is
// reset, so don't hold it across those calls.
WindowState* Find(HWND hwnd) {
  auto it = Windows().windows.find(hwnd);
  return it == Windows().windows.end() ? nullptr : &it->second;
}

// A thread id that no thread of this process has.
constexpr DWORD kOtherThread = 0xFFFFFFF0u;

}  // namespace

WindowState* FindWindowState(HWND hwnd) { return Find(hwnd); }

std::vector<HWND> AllWindows() {
  std::vector<HWND> out;
  for (HWND h : Windows().order)
    if (Find(h)) out.push_back(h);
  return out;
}

void RegisterWindowClass(const std::string& class_name, WindowKind kind, WindowHandler proc) {
  Windows().classes[class_name] = ClassInfo{kind, std::move(proc)};
}

bool WindowClassKnown(const std::string& class_name, WindowKind* kind, WindowHandler* proc) {
  auto& classes = Windows().classes;
  auto it = classes.find(class_name);
  if (it == classes.end()) return false;
  if (kind) *kind = it->second.kind;
  if (proc) *proc = it->second.proc;
  return true;
}

void SetCreatingModule(const void* module_base) { Windows().creating_module = module_base; }
const void* CreatingModule() { return Windows().creating_module; }

// A thread_id of 0 stamps the calling thread. The window takes whatever module SetCreatingModule
// last set, or null.
HWND CreateWindowHandle(const std::string& class_name, const std::string& name, WindowHandler handler,
                        DWORD thread_id) {
  auto& reg = Windows();
  HWND hwnd = reinterpret_cast<HWND>(reg.next);
  reg.next += 0x10;
  WindowState w;
  w.hwnd = hwnd;
  w.class_name = class_name;
  w.name = name;
  w.proc = std::move(handler);
  w.thread = thread_id ? thread_id : GetCurrentThreadId();
  w.module = reg.creating_module;
  reg.windows[hwnd] = std::move(w);
  reg.order.push_back(hwnd);
  return hwnd;
}

// Returns false for an unknown or already destroyed handle. The surface is released while the
// state holding it still exists.
bool DestroyWindowHandle(HWND hwnd) {
  auto& reg = Windows();
  auto it = reg.windows.find(hwnd);
  if (it == reg.windows.end()) return false;
  if (it->second.surface) ReleaseSurface(it->second.surface);
  reg.windows.erase(it);
  reg.order.erase(std::remove(reg.order.begin(), reg.order.end(), hwnd), reg.order.end());
  DropWindowTimers(hwnd);
  DropWindowMessages(hwnd);
  if (reg.foreground == hwnd) reg.foreground = nullptr;
  if (reg.other == hwnd) reg.other = nullptr;
  return true;
}

void SetWindowHandler(HWND hwnd, WindowHandler handler) {
  if (WindowState* w = Find(hwnd)) w->proc = std::move(handler);
}

void SetWindowData(HWND hwnd, void* data) {
  if (WindowState* w = Find(hwnd)) w->data = data;
}

void* GetWindowData(HWND hwnd) {
  WindowState* w = Find(hwnd);
  return w ? w->data : nullptr;
}

std::string WindowName(HWND hwnd) {
  WindowState* w = Find(hwnd);
  return w ? w->name : std::string();
}

// Returns 0 when the handle is unknown or has no handler. Calling through w->proc would run a
// std::function that DestroyWindowHandle can erase mid-call, so the local copy keeps the handler
// alive.
LRESULT DeliverMessage(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  WindowState* w = Find(hwnd);
  if (!w || !w->proc) return 0;
  WindowHandler handler = w->proc;  // the handler may destroy its window
  return handler(hwnd, msg, wparam, lparam);
}

HWND OtherThreadWindow() {
  auto& reg = Windows();
  // The empty handler makes DeliverMessage return 0 for this window. kOtherThread makes
  // GetWindowThreadProcessId report a thread outside this process.
  if (!reg.other) reg.other = CreateWindowHandle("OtherApplication", "other", {}, kOtherThread);
  return reg.other;
}

// Unlike SetForegroundWindow, an unknown handle clears the foreground here rather than leaving it
// unchanged.
void SetForeground(HWND hwnd) { Windows().foreground = Find(hwnd) ? hwnd : nullptr; }

// Class registrations and the handle counter are kept, so handles made after a reset don't repeat
// earlier ones.
void ResetWindows() {
  auto& reg = Windows();
  for (auto& [h, w] : reg.windows)
    if (w.surface) ReleaseSurface(w.surface);
  reg.windows.clear();
  reg.order.clear();
  reg.creating_module = nullptr;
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

// Copies at most nMaxCount - 1 characters and always terminates the string. For example, class
// "Dialog" with nMaxCount 4 gives "Dia" and returns 3. An unknown handle, a null buffer or a count
// below 1 returns 0 and writes nothing.
int GetClassNameA(HWND hWnd, LPSTR lpClassName, int nMaxCount) {
  win::WindowState* w = win::Find(hWnd);
  if (!w || !lpClassName || nMaxCount <= 0) return 0;
  size_t n = std::min(w->class_name.size(), static_cast<size_t>(nMaxCount - 1));
  std::memcpy(lpClassName, w->class_name.data(), n);
  lpClassName[n] = '\0';
  return static_cast<int>(n);
}

DWORD GetWindowThreadProcessId(HWND hWnd, LPDWORD lpdwProcessId) {
  win::WindowState* w = win::Find(hWnd);
  if (!w) return 0;
  if (lpdwProcessId) *lpdwProcessId = static_cast<DWORD>(getpid());
  return w->thread;
}

DWORD GetCurrentThreadId() { return static_cast<DWORD>(syscall(SYS_gettid)); }

BOOL IsWindow(HWND hWnd) { return win::Find(hWnd) ? TRUE : FALSE; }

// Fixed metrics of a 1920 by 1080 screen; any other index gives 0.
int GetSystemMetrics(int nIndex) {
  switch (nIndex) {
    case SM_CXSCREEN: return 1920;
    case SM_CYSCREEN: return 1080;
    case SM_CXVSCROLL: return 17;
    default: return 0;
  }
}
