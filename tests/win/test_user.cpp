#include "win/codepage.h"
#include "win/debug.h"
#include "win/hook.h"
#include "win/msgbox.h"
#include "win/timer.h"
#include "win/user.h"

#include <gtest/gtest.h>

namespace {

// What the hooks and windows heard, in order.
std::vector<std::string> g_events;
// The class of the window in front at each key release.
std::vector<std::string> g_fronts;

// What was heard belongs to the test.
class ScriptedUser : public ::testing::Test {
 protected:
  void SetUp() override {
    g_events.clear();
    g_fronts.clear();
  }
};

using win::user::Kind;

TEST_F(ScriptedUser, EmptyQueueAnswersAsAPersonWhoCancels) {
  struct Case {
    UINT type;
    int answer;
  } const cases[] = {
      {MB_OK, IDOK},
      {MB_OKCANCEL, IDCANCEL},
      {MB_YESNOCANCEL | MB_ICONQUESTION, IDCANCEL},
      {MB_YESNO | MB_ICONQUESTION, IDNO},
      {MB_RETRYCANCEL, IDCANCEL},
      {MB_ABORTRETRYIGNORE, IDABORT},
      {MB_ICONWARNING, IDOK},
  };
  for (const auto& c : cases) EXPECT_EQ(MessageBoxA(nullptr, "text", "cap", c.type), c.answer) << c.type;
  EXPECT_TRUE(win::user::Mismatches().empty());

  // Every other waiting point gets nothing: the person cancels.
  for (Kind k : {Kind::Pick, Kind::Menu, Kind::File, Kind::Dialog})
    EXPECT_FALSE(win::user::Take(k, "waiting", "IDD_X").has_value());
  EXPECT_FALSE(win::user::PlayKeyOrAdvance());
  EXPECT_TRUE(win::user::Mismatches().empty());
}

TEST_F(ScriptedUser, MessageBoxesAreLoggedAndAnsweredInOrder) {
  HWND owner = win::CreateWindowHandle("#32770", "IDD_KEYMAP");
  win::test::User user;
  user.msgbox(IDYES, "是否替换").msgbox(IDOK);
  EXPECT_EQ(MessageBoxA(owner, "快捷键名称已经存在，是否替换", "Dravik", MB_YESNO), IDYES);
  EXPECT_EQ(MessageBoxA(nullptr, "请在工程图下进行操作", nullptr, MB_OK), IDOK);
  EXPECT_EQ(user.pending(), 0u);
  EXPECT_TRUE(user.mismatches().empty());

  auto boxes = user.log("msgbox");
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].Get("owner"), "IDD_KEYMAP");
  EXPECT_EQ(boxes[0].Get("caption"), "Dravik");
  EXPECT_EQ(boxes[0].Get("text"), "快捷键名称已经存在，是否替换");
  EXPECT_EQ(boxes[0].Get("type"), std::to_string(MB_YESNO));
  EXPECT_EQ(boxes[0].Get("answer"), std::to_string(IDYES));
  EXPECT_EQ(boxes[0].Get("module"), "win_tests");  // the caller's module
  EXPECT_EQ(boxes[1].Get("owner"), "");
  EXPECT_EQ(boxes[1].Get("caption"), "Error");
}

TEST_F(ScriptedUser, WrongKindAtTheHeadStaysAndIsAMismatch) {
  win::test::User user;
  user.file(std::string("c:\\a.usf"));
  // An OK box takes no answer from the queue and is no mismatch.
  EXPECT_EQ(MessageBoxA(nullptr, "done", "x", MB_OK), IDOK);
  EXPECT_TRUE(user.mismatches().empty());
  // A Yes/No box cancels, leaves the head and logs the mismatch.
  EXPECT_EQ(MessageBoxA(nullptr, "replace?", "x", MB_YESNO), IDNO);
  ASSERT_EQ(user.mismatches().size(), 1u);
  EXPECT_NE(user.mismatches()[0].find("replace?"), std::string::npos);
  EXPECT_NE(user.mismatches()[0].find("file"), std::string::npos);
  EXPECT_EQ(user.pending(), 1u);
  // A dialog action addressed to another dialog stays as well.
  user.dialog("IDD_WELD", "click", {"IDC_OK"});
  EXPECT_FALSE(win::user::Take(Kind::Dialog, "IDD_KEYMAP modal loop", "IDD_KEYMAP"));
  EXPECT_EQ(user.mismatches().size(), 2u);
  // The right waiting points take them.
  auto file = win::user::Take(Kind::File, "file dialog");
  ASSERT_TRUE(file);
  EXPECT_EQ(file->text, "c:\\a.usf");
  auto action = win::user::Take(Kind::Dialog, "IDD_WELD", "IDD_WELD");
  ASSERT_TRUE(action);
  EXPECT_EQ(action->text, "click");
  EXPECT_EQ(action->args, std::vector<std::string>{"IDC_OK"});
  EXPECT_EQ(user.log("mismatch").size(), 2u);
}

TEST_F(ScriptedUser, AnswersThatDoNotFitTheBox) {
  win::test::User user;
  user.msgbox(IDYES).msgbox(IDOK, "其他文字");
  // IDYES is no button of an OK/Cancel box: the default answer, and a mismatch.
  EXPECT_EQ(MessageBoxA(nullptr, "a", "x", MB_OKCANCEL), IDCANCEL);
  EXPECT_EQ(user.mismatches().size(), 1u);
  // An expected text that the box does not hold is a mismatch; the answer is still used.
  EXPECT_EQ(MessageBoxA(nullptr, "函数FileEdit地址获取失败！", "x", MB_OKCANCEL), IDOK);
  EXPECT_EQ(user.mismatches().size(), 2u);
  EXPECT_EQ(user.pending(), 0u);
}

// A mismatch about an answer a session script queued starts with the script line that queued it.
TEST_F(ScriptedUser, MismatchesStartWithTheLineThatQueuedTheAnswer) {
  win::test::User user;
  auto queue = [](win::user::Entry e, const char* where) {
    e.where = where;
    win::user::Queue(std::move(e));
  };
  queue(win::user::MsgBox(IDYES), "s.lua:3:");
  queue(win::user::MsgBox(IDOK, "其他文字"), "s.lua:4:");
  queue(win::user::Menu(5), "s.lua:5:");
  MessageBoxA(nullptr, "a", "x", MB_OKCANCEL);
  MessageBoxA(nullptr, "b", "x", MB_OKCANCEL);
  MessageBoxA(nullptr, "c", "x", MB_OKCANCEL);  // the head is the menu choice: it stays
  EXPECT_FALSE(win::user::Take(win::user::Kind::File, "CFileDialog"));
  EXPECT_EQ(user.mismatches(),
            (std::vector<std::string>{"s.lua:3: message box \"a\": answer 6 is not one of its buttons",
                                      "s.lua:4: message box \"b\": expected a box with \"其他文字\"",
                                      "s.lua:5: message box \"c\": the next answer is menu 5",
                                      "s.lua:5: CFileDialog: the next answer is menu 5"}));
  EXPECT_EQ(user.pending(), 1u);
}

// The running loop of a modal dialog plays keys and clock advances.
LRESULT CALLBACK KeyHook(int code, WPARAM wparam, LPARAM lparam) {
  if (wparam == WM_KEYUP)
    g_events.push_back("key " + std::to_string(reinterpret_cast<KBDLLHOOKSTRUCT*>(lparam)->vkCode) + " at " +
                       std::to_string(GetTickCount()));
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

TEST_F(ScriptedUser, KeysAndAdvancesAreTakenByTheRunningLoop) {
  SetWindowsHookExA(WH_KEYBOARD_LL, KeyHook, nullptr, 0);
  HWND dialog = win::CreateWindowHandle("#32770", "IDD_KEYMAP", [](HWND, UINT msg, WPARAM id, LPARAM) -> LRESULT {
    if (msg == WM_TIMER) g_events.push_back("timer " + std::to_string(id) + " at " + std::to_string(GetTickCount()));
    return 0;
  });
  SetTimer(dialog, 7, 100, nullptr);
  win::test::User user;
  user.key('A', true).advance(100).msgbox(IDOK);
  while (win::user::PlayKeyOrAdvance()) {}
  EXPECT_EQ(g_events, (std::vector<std::string>{"key 65 at 0", "key 162 at 0", "timer 7 at 100"}));
  EXPECT_EQ(user.pending(), 1u);  // the message box answer waits for its box
}

// The class of the window in front at each key release.
LRESULT CALLBACK FrontHook(int code, WPARAM wparam, LPARAM lparam) {
  char cls[64] = "";
  if (wparam == WM_KEYUP && GetClassNameA(GetForegroundWindow(), cls, sizeof cls) >= 0) g_fronts.push_back(cls);
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

TEST_F(ScriptedUser, KeysOfAModalLoopHaveItsDialogInFront) {
  win::Reset();  // no hook or key of a test before
  SetWindowsHookExA(WH_KEYBOARD_LL, FrontHook, nullptr, 0);
  HWND dialog = win::CreateWindowHandle("#32770", "IDD_KEYMAP");
  win::test::User user;
  user.key('A').key('B', false, false, false, win::OtherThreadWindow());
  while (win::user::PlayKeyOrAdvance(dialog)) {}
  EXPECT_EQ(g_fronts, (std::vector<std::string>{"#32770", "OtherApplication"}));
  EXPECT_EQ(GetForegroundWindow(), nullptr);  // in front for the hand only
}

TEST_F(ScriptedUser, ResetStartsACleanSession) {
  win::test::User user;
  user.msgbox(IDOK);
  MessageBoxA(nullptr, "x", "y", MB_YESNO);
  OutputDebugStringA("trace");
  HWND w = win::CreateWindowHandle("#32770", "d");
  SetTimer(w, 1, 100, nullptr);
  SetWindowsHookExA(WH_KEYBOARD_LL, KeyHook, nullptr, 0);
  win::InjectKeyEvent(VK_LCONTROL, false);
  win::AdvanceClock(50);

  win::Reset();
  EXPECT_EQ(user.pending(), 0u);
  EXPECT_TRUE(win::user::Records().empty());
  EXPECT_TRUE(user.mismatches().empty());
  EXPECT_TRUE(win::DebugTraces().empty());
  EXPECT_EQ(win::TimerCount(), 0u);
  EXPECT_EQ(win::HookCount(), 0u);
  EXPECT_EQ(GetAsyncKeyState(VK_CONTROL), 0);
  EXPECT_FALSE(IsWindow(w));
  EXPECT_EQ(GetTickCount(), 0u);
}

TEST(Traces, KeptInOrderAndEchoedOnDemand) {
  OutputDebugStringA("hook::StopHook");
  OutputDebugStringA(nullptr);
  OutputDebugStringA("open xlm file failed");
  EXPECT_EQ(win::DebugTraces(), (std::vector<std::string>{"hook::StopHook", "", "open xlm file failed"}));

  win::SetTraceEcho(true);
  testing::internal::CaptureStderr();
  OutputDebugStringA("技术条件");
  std::string echoed = testing::internal::GetCapturedStderr();
  win::SetTraceEcho(false);
  EXPECT_EQ(echoed, u8"[trace] 技术条件\n");  // converted for the terminal
  win::ClearDebugTraces();
  EXPECT_TRUE(win::DebugTraces().empty());
}

// The log keeps the most recent traces, each cut to its first bytes without splitting a GBK pair;
// the echo still gets every trace whole.
TEST(Traces, LogIsBoundedAndTheEchoGetsEverything) {
  win::ClearDebugTraces();
  for (std::size_t i = 0; i < win::kKeptTraces + 5; ++i) OutputDebugStringA(("line " + std::to_string(i)).c_str());
  std::vector<std::string> traces = win::DebugTraces();
  ASSERT_EQ(traces.size(), win::kKeptTraces);
  EXPECT_EQ(traces.front(), "line 5");
  EXPECT_EQ(traces.back(), "line " + std::to_string(win::kKeptTraces + 4));

  std::string long_text = "x";
  while (long_text.size() < 3 * win::kKeptTraceBytes / 2) long_text += "齿";  // one byte, then GBK pairs
  win::SetTraceEcho(true);
  testing::internal::CaptureStderr();
  OutputDebugStringA(long_text.c_str());
  std::string echoed = testing::internal::GetCapturedStderr();
  win::SetTraceEcho(false);
  EXPECT_EQ(win::DebugTraces().back(), long_text.substr(0, win::kKeptTraceBytes - 1));
  EXPECT_EQ(echoed, "[trace] " + win::GbkToUtf8(long_text) + "\n");
  EXPECT_EQ(win::DebugTraces().size(), win::kKeptTraces);
}

// With the log off (no debugger listening) a trace goes nowhere unless echoed; Reset turns the log
// on again.
TEST(Traces, WithTheLogOffOnlyTheEchoGetsThem) {
  win::ClearDebugTraces();
  win::SetTraceEcho(false);
  win::SetTraceLog(false);
  EXPECT_FALSE(win::TracesKept());
  OutputDebugStringA("nowhere");
  EXPECT_TRUE(win::DebugTraces().empty());
  win::SetTraceEcho(true);
  EXPECT_TRUE(win::TracesKept());
  testing::internal::CaptureStderr();
  OutputDebugStringA("echoed");
  std::string echoed = testing::internal::GetCapturedStderr();
  win::SetTraceEcho(false);
  EXPECT_EQ(echoed, "[trace] echoed\n");
  EXPECT_TRUE(win::DebugTraces().empty());
  win::Reset();
  EXPECT_TRUE(win::TracesKept());
  OutputDebugStringA("kept");
  EXPECT_EQ(win::DebugTraces(), std::vector<std::string>{"kept"});
}

}  // namespace
