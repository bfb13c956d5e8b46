#include "win/hook.h"
#include "win/timer.h"
#include "win/user.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What each hook saw, in order: "name:message:vk:ctrl:shift".
std::vector<std::string> g_seen;
bool g_swallow = false;
// The foreground window at each key release (FrontHook).
std::vector<std::string> g_front;

std::string Seen(const char* name, WPARAM message, LPARAM lparam) {
  auto* info = reinterpret_cast<KBDLLHOOKSTRUCT*>(lparam);
  return std::string(name) + ":" + std::to_string(message) + ":" + std::to_string(info->vkCode) + ":" +
         std::to_string(GetAsyncKeyState(VK_CONTROL) < 0) + ":" + std::to_string(GetAsyncKeyState(VK_SHIFT) < 0);
}

LRESULT CALLBACK OldHook(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HC_ACTION) g_seen.push_back(Seen("old", wparam, lparam));
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

LRESULT CALLBACK NewHook(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HC_ACTION) g_seen.push_back(Seen("new", wparam, lparam));
  if (g_swallow) return 1;
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

// What the hooks saw belongs to the test.
class Hook : public ::testing::Test {
 protected:
  void SetUp() override {
    g_seen.clear();
    g_swallow = false;
    g_front.clear();
  }
};

TEST_F(Hook, ChainNewestFirstThroughCallNextHookEx) {
  HHOOK old_hook = SetWindowsHookExA(WH_KEYBOARD_LL, OldHook, nullptr, 0);
  HHOOK new_hook = SetWindowsHookExA(WH_KEYBOARD_LL, NewHook, nullptr, 0);
  ASSERT_NE(old_hook, nullptr);
  ASSERT_NE(new_hook, nullptr);
  EXPECT_EQ(SetWindowsHookExA(2 /* WH_KEYBOARD */, OldHook, nullptr, 0), nullptr);

  win::InjectKeyEvent('A', false);
  EXPECT_EQ(g_seen, (std::vector<std::string>{"new:256:65:0:0", "old:256:65:0:0"}));

  // A hook that does not pass the event on ends the chain.
  g_seen.clear();
  g_swallow = true;
  EXPECT_EQ(win::InjectKeyEvent('A', true), 1);
  EXPECT_EQ(g_seen, (std::vector<std::string>{"new:257:65:0:0"}));
  g_swallow = false;

  g_seen.clear();
  EXPECT_TRUE(UnhookWindowsHookEx(new_hook));
  EXPECT_FALSE(UnhookWindowsHookEx(new_hook));
  win::InjectKeyEvent('B', true);
  EXPECT_EQ(g_seen, (std::vector<std::string>{"old:257:66:0:0"}));
  EXPECT_TRUE(UnhookWindowsHookEx(old_hook));
  EXPECT_EQ(win::HookCount(), 0u);
  // Outside a delivery there is no next hook.
  EXPECT_EQ(CallNextHookEx(nullptr, HC_ACTION, WM_KEYUP, 0), 0);
}

TEST_F(Hook, HandPlaysModifiersAroundTheKey) {
  SetWindowsHookExA(WH_KEYBOARD_LL, OldHook, nullptr, 0);
  win::PressKey('S', true, true);
  // Each event sees the state before it: Ctrl is down from the Shift event on.
  const std::vector<std::string> want = {
      "old:256:162:0:0", "old:256:160:1:0", "old:256:83:1:1", "old:257:83:1:1", "old:257:160:1:1", "old:257:162:1:0",
  };
  EXPECT_EQ(g_seen, want);
  EXPECT_EQ(GetAsyncKeyState(VK_CONTROL), 0);
  EXPECT_EQ(GetAsyncKeyState(VK_LSHIFT), 0);

  g_seen.clear();
  win::PressKey(VK_F1, true, false, true);
  EXPECT_EQ(g_seen,
            (std::vector<std::string>{"old:256:163:0:0", "old:256:112:1:0", "old:257:112:1:0", "old:257:163:1:0"}));
  g_seen.clear();
  win::PressKey('X', false, false);
  EXPECT_EQ(g_seen, (std::vector<std::string>{"old:256:88:0:0", "old:257:88:0:0"}));
}

// Records the foreground window's class and whether it belongs to this thread, as the key map
// does at each key release.
LRESULT CALLBACK FrontHook(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HC_ACTION && wparam == WM_KEYUP) {
    HWND front = GetForegroundWindow();
    char cls[260] = "";
    GetClassNameA(front, cls, 259);
    bool mine = GetWindowThreadProcessId(front, nullptr) == GetCurrentThreadId();
    g_front.push_back(std::string(cls) + (mine ? ":mine" : ":other"));
    auto* info = reinterpret_cast<KBDLLHOOKSTRUCT*>(lparam);
    EXPECT_EQ(info->flags & LLKHF_UP, LLKHF_UP);
    EXPECT_EQ(info->time, GetTickCount());
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

TEST_F(Hook, WindowInFront) {
  HWND main = win::CreateWindowHandle("HostMain", "host");
  HWND dialog = win::CreateWindowHandle("#32770", "IDD_KEYMAP");
  win::PressKey('A', false, false, false, dialog);
  EXPECT_EQ(GetForegroundWindow(), nullptr);  // nothing was in front before
  SetForegroundWindow(main);
  win::AdvanceClock(1234);
  SetWindowsHookExA(WH_KEYBOARD_LL, FrontHook, nullptr, 0);
  win::PressKey('A', false, false);
  win::PressKey('A', false, false, false, dialog);
  win::PressKey('A', false, false, false, win::OtherThreadWindow());
  EXPECT_EQ(g_front, (std::vector<std::string>{"HostMain:mine", "#32770:mine", "OtherApplication:other"}));
  EXPECT_EQ(GetForegroundWindow(), main);  // the override lasts for the hand only
}

// A hook that presses a key itself: the listener still runs once, after the outer event.
LRESULT CALLBACK NestingHook(int code, WPARAM wparam, LPARAM lparam) {
  auto* info = reinterpret_cast<KBDLLHOOKSTRUCT*>(lparam);
  if (code == HC_ACTION && wparam == WM_KEYUP && info->vkCode == 'N') win::InjectKeyEvent('M', true);
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

TEST_F(Hook, ListenerRunsOnceAfterEachOuterEvent) {
  win::Reset();  // no hook or key of a test before
  std::vector<std::string> heard;
  SetWindowsHookExA(WH_KEYBOARD_LL, NestingHook, nullptr, 0);
  win::SetKeyEventListener([&] { heard.push_back(std::to_string(GetAsyncKeyState('N') < 0)); });
  win::InjectKeyEvent('N', false);
  win::InjectKeyEvent('N', true);
  // The key state is already updated when it runs.
  EXPECT_EQ(heard, (std::vector<std::string>{"1", "0"}));
  win::Reset();
  win::PressKey('A', false, false);
  EXPECT_EQ(heard.size(), 4u);  // kept across Reset
  win::SetKeyEventListener({});
  win::PressKey('A', false, false);
  EXPECT_EQ(heard.size(), 4u);
}

TEST_F(Hook, AltGivesSystemKeys) {
  SetWindowsHookExA(WH_KEYBOARD_LL, OldHook, nullptr, 0);
  win::InjectKeyEvent(VK_LMENU, false);
  win::InjectKeyEvent('A', false);
  win::InjectKeyEvent('A', true);
  win::InjectKeyEvent(VK_LMENU, true);
  ASSERT_EQ(g_seen.size(), 4u);
  EXPECT_EQ(g_seen[1], "old:260:65:0:0");
  EXPECT_EQ(g_seen[2], "old:261:65:0:0");
}

}  // namespace
