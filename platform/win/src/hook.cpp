/*
 * Emulates low-level keyboard hooks. SetWindowsHookExA keeps WH_KEYBOARD_LL procedures in install
 * order, and InjectKeyEvent runs them newest first for each synthetic key event before updating
 * the key table that GetAsyncKeyState reads. Every event gets a Delivery holding a snapshot of the
 * chain and the position of the running hook. CallNextHookEx advances the innermost delivery, so a
 * hook that injects a key from inside its procedure gets its own nested delivery. Hooks are shared
 * pointers, so a snapshot keeps unhooked entries alive; their live flag makes a running delivery
 * skip them.
 */
#include "win/hook.h"

#include "win/timer.h"
#include "state.h"

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

struct HHOOK__ {
  HOOKPROC proc;
  bool live;
};

namespace win {
namespace {

// The position at indexes the hook currently running in the snapshot.
struct Delivery {
  std::vector<std::shared_ptr<HHOOK__>> chain;  // newest first
  size_t at;
};

struct Keyboard {
  std::vector<std::shared_ptr<HHOOK__>> hooks;  // install order
  std::array<bool, 256> down{};
  // A deque, because push_back on a deque does not invalidate references to existing elements, and
  // an outer RunFrom still holds a reference to its Delivery while a nested event is pushed.
  std::deque<Delivery> deliveries;  // a hook may inject a key itself
};

Keyboard& Keys() {
  static Keyboard keyboard;
  return keyboard;
}

std::function<void()>& Listener() {
  static std::function<void()> listener;
  return listener;
}

// Runs the chain from position at on; 0 past its end.
LRESULT RunFrom(Delivery& d, int code, WPARAM wparam, LPARAM lparam) {
  while (d.at < d.chain.size() && !d.chain[d.at]->live) ++d.at;
  // Past the end of the chain the result is 0; otherwise the hook's own return value goes back to
  // InjectKeyEvent or CallNextHookEx.
  if (d.at >= d.chain.size()) return 0;
  return d.chain[d.at]->proc(code, wparam, lparam);
}

}  // namespace

LRESULT InjectKeyEvent(DWORD vk, bool up, HWND foreground) {
  Keyboard& k = Keys();
  HWND previous = GetForegroundWindow();
  if (foreground) SetForegroundWindow(foreground);

  // Alt is read from the table before this event updates it, so Alt held and then 'A' pressed
  // gives WM_SYSKEYDOWN for 'A'. Alt's own events count as system keys through vk.
  bool alt = k.down[VK_LMENU] || k.down[VK_RMENU] || k.down[VK_MENU];
  bool sys = alt || vk == VK_F10 || vk == VK_MENU || vk == VK_LMENU || vk == VK_RMENU;
  WPARAM message = up ? (sys ? WM_SYSKEYUP : WM_KEYUP) : (sys ? WM_SYSKEYDOWN : WM_KEYDOWN);
  KBDLLHOOKSTRUCT info{vk, 0, up ? LLKHF_UP : 0u, GetTickCount(), 0};

  Delivery d;
  d.chain.assign(k.hooks.rbegin(), k.hooks.rend());
  d.at = 0;
  // Pushed before the chain runs so CallNextHookEx, called from inside a hook, finds it.
  k.deliveries.push_back(d);
  LRESULT result = RunFrom(k.deliveries.back(), HC_ACTION, message, reinterpret_cast<LPARAM>(&info));
  k.deliveries.pop_back();

  // The state changes after the hooks have seen the event.
  if (vk < k.down.size()) k.down[vk] = !up;
  if (foreground) SetForeground(previous);
  // Only the outermost event notifies the listener; keys injected by a hook do not.
  if (k.deliveries.empty() && Listener()) Listener()();
  return result;
}

// Ctrl+Shift+A gives: Ctrl down, Shift down, A down, A up, Shift up, Ctrl up. Here right picks the
// right-hand modifiers.
void PressKey(DWORD vk, bool ctrl, bool shift, bool right, HWND foreground) {
  const DWORD ctrl_key = right ? VK_RCONTROL : VK_LCONTROL;
  const DWORD shift_key = right ? VK_RSHIFT : VK_LSHIFT;
  if (ctrl) InjectKeyEvent(ctrl_key, false, foreground);
  if (shift) InjectKeyEvent(shift_key, false, foreground);
  InjectKeyEvent(vk, false, foreground);
  InjectKeyEvent(vk, true, foreground);
  if (shift) InjectKeyEvent(shift_key, true, foreground);
  if (ctrl) InjectKeyEvent(ctrl_key, true, foreground);
}

size_t HookCount() { return Keys().hooks.size(); }

void SetKeyEventListener(std::function<void()> listener) { Listener() = std::move(listener); }

void ResetHooks() {
  // Marked dead first so that deliveries still running skip them.
  for (auto& h : Keys().hooks) h->live = false;
  Keys().hooks.clear();
  Keys().down.fill(false);
}

}  // namespace win

HHOOK SetWindowsHookExA(int idHook, HOOKPROC lpfn, HINSTANCE, DWORD) {
  if (idHook != WH_KEYBOARD_LL || !lpfn) return nullptr;
  auto hook = std::make_shared<HHOOK__>(HHOOK__{lpfn, true});
  win::Keys().hooks.push_back(hook);
  return hook.get();
}

BOOL UnhookWindowsHookEx(HHOOK hhk) {
  auto& hooks = win::Keys().hooks;
  for (auto it = hooks.begin(); it != hooks.end(); ++it) {
    if (it->get() == hhk) {
      (*it)->live = false;  // a delivery under way skips it
      hooks.erase(it);
      return TRUE;
    }
  }
  return FALSE;
}

// The handle argument is ignored. Outside any delivery the result is 0.
LRESULT CallNextHookEx(HHOOK, int nCode, WPARAM wParam, LPARAM lParam) {
  auto& k = win::Keys();
  if (k.deliveries.empty()) return 0;
  win::Delivery& d = k.deliveries.back();
  ++d.at;
  return win::RunFrom(d, nCode, wParam, lParam);
}

SHORT GetAsyncKeyState(int vKey) {
  if (vKey < 0 || vKey > 255) return 0;
  const auto& down = win::Keys().down;
  bool is_down = down[vKey];
  // The generic Shift, Ctrl and Alt codes report down when either side is down. Only the high bit
  // is ever set.
  if (vKey == VK_SHIFT) is_down = is_down || down[VK_LSHIFT] || down[VK_RSHIFT];
  if (vKey == VK_CONTROL) is_down = is_down || down[VK_LCONTROL] || down[VK_RCONTROL];
  if (vKey == VK_MENU) is_down = is_down || down[VK_LMENU] || down[VK_RMENU];
  return is_down ? static_cast<SHORT>(0x8000) : static_cast<SHORT>(0);
}
