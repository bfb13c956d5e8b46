/*
 * Tests a simulated timer and clock in which nothing runs until win::AdvanceClock moves the tick
 * count. Due timers are then delivered, as WM_TIMER to a window's procedure or as a call to a
 * TIMERPROC. Record and Proc log each delivery into g_ticks as name, id, "@" and tick, and each
 * test compares that log with the order it expects. The last test checks that GetLocalTime and the
 * 32-bit and 64-bit tick counts follow the same clock.
 */
#include "win/timer.h"
#include "win/window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_ticks;

// Logs only WM_TIMER and answers 0 to every message. The timer id arrives in WPARAM, so timer 2 of
// window "a" at tick 50 logs "a2@50".
LRESULT Record(HWND hwnd, UINT msg, WPARAM id, LPARAM) {
  if (msg == WM_TIMER)
    g_ticks.push_back(win::WindowName(hwnd) + std::to_string(id) + "@" + std::to_string(GetTickCount()));
  return 0;
}

// The time argument must equal GetTickCount at the call. That shows a thread timer is delivered
// with the clock standing at its due time, not at the end of the advance.
void CALLBACK Proc(HWND, UINT msg, UINT_PTR id, DWORD time) {
  EXPECT_EQ(msg, WM_TIMER);
  EXPECT_EQ(time, GetTickCount());
  g_ticks.push_back("proc" + std::to_string(id) + "@" + std::to_string(time));
}

// The ticks heard belong to the test.
class Timer : public ::testing::Test {
 protected:
  void SetUp() override { g_ticks.clear(); }
};

TEST_F(Timer, DueTicksInTimeThenSetTimerOrder) {
  HWND a = win::CreateWindowHandle("#32770", "a", Record);
  HWND b = win::CreateWindowHandle("#32770", "b", Record);
  // With a2 every 50 ms and a1 and b1 every 100 ms, 250 ms gives five a2 ticks and two each of b1
  // and a1: nine ticks in all. The calls set b1, then a2, then a1, and ticks at the same time keep
  // that order.
  SetTimer(b, 1, 100, nullptr);
  SetTimer(a, 2, 50, nullptr);
  SetTimer(a, 1, 100, nullptr);
  win::AdvanceClock(250);
  // One WM_TIMER per due tick; a100 and b100 tie and go in SetTimer order.
  const std::vector<std::string> want = {"a2@50",  "b1@100", "a2@100", "a1@100", "a2@150",
                                         "b1@200", "a2@200", "a1@200", "a2@250"};
  EXPECT_EQ(g_ticks, want);
  EXPECT_EQ(GetTickCount(), 250u);
  g_ticks.clear();
  // The next a2 tick is due at 300, and 250 + 49 = 299 falls short of it. The clock still moves,
  // but nothing is delivered.
  win::AdvanceClock(49);
  EXPECT_TRUE(g_ticks.empty());
  EXPECT_EQ(GetTickCount(), 299u);
}

TEST_F(Timer, RestartKillAndDestroy) {
  HWND a = win::CreateWindowHandle("#32770", "a", Record);
  // For a window timer, SetTimer returns the id it was given.
  EXPECT_EQ(SetTimer(a, 500, 500, nullptr), 500u);
  win::AdvanceClock(400);
  SetTimer(a, 500, 500, nullptr);  // a live id restarts from now
  win::AdvanceClock(500);
  // Restarting at 400 moved the due time from 500 to 400 + 500 = 900, so the advance to 900
  // delivers one tick.
  EXPECT_EQ(g_ticks, std::vector<std::string>{"a500@900"});
  EXPECT_TRUE(KillTimer(a, 500));
  // The second kill finds no live timer with that id, so it returns false. The following 1000 ms
  // advance then adds no tick.
  EXPECT_FALSE(KillTimer(a, 500));
  win::AdvanceClock(1000);
  EXPECT_EQ(g_ticks.size(), 1u);

  SetTimer(a, 1, 100, nullptr);
  // Destroying the window also removes its timers, and SetTimer on the stale handle returns 0.
  win::DestroyWindowHandle(a);
  EXPECT_EQ(win::TimerCount(), 0u);
  EXPECT_EQ(SetTimer(a, 1, 100, nullptr), 0u);  // no longer a window
}

TEST_F(Timer, HandlerMayKillOrSetTimers) {
  static HWND self;
  self = win::CreateWindowHandle("#32770", "k", [](HWND hwnd, UINT msg, WPARAM id, LPARAM) -> LRESULT {
    if (msg != WM_TIMER) return 0;
    g_ticks.push_back(std::to_string(id) + "@" + std::to_string(GetTickCount()));
    // Timer 1 fires at 100, kills itself and sets timer 2 from that tick. Timer 2 then fires at
    // 130, 160 and 190 within the same advance; 220 lies past 200.
    if (id == 1) {
      KillTimer(hwnd, 1);
      SetTimer(hwnd, 2, 30, nullptr);  // due within the same advance
    }
    return 0;
  });
  SetTimer(self, 1, 100, nullptr);
  win::AdvanceClock(200);
  EXPECT_EQ(g_ticks, (std::vector<std::string>{"1@100", "2@130", "2@160", "2@190"}));
}

TEST_F(Timer, ThreadTimersAndProcs) {
  // With no window and id 0, SetTimer picks a nonzero id of its own, and each such timer gets a
  // different one.
  UINT_PTR first = SetTimer(nullptr, 0, 10, Proc);
  UINT_PTR second = SetTimer(nullptr, 0, 5, Proc);  // below the minimum: 10 ms
  EXPECT_NE(first, 0u);
  EXPECT_NE(second, first);
  EXPECT_EQ(SetTimer(nullptr, first, 15, Proc), first);  // a live thread id is restarted
  // Both timers start at tick 0. The second, raised to 10 ms, fires at 10 and 20; the first,
  // restarted with 15 ms, fires at 15.
  win::AdvanceClock(20);
  EXPECT_EQ(g_ticks,
            (std::vector<std::string>{"proc" + std::to_string(second) + "@10", "proc" + std::to_string(first) + "@15",
                                      "proc" + std::to_string(second) + "@20"}));
}

TEST_F(Timer, IdlePassesAroundDeliveries) {
  HWND a = win::CreateWindowHandle("#32770", "a", Record);
  SetTimer(a, 1, 100, nullptr);
  // The idle handler runs before the first delivery, between deliveries and after the last.
  win::SetIdleHandler([] { g_ticks.push_back("idle"); });
  win::AdvanceClock(200);
  // An empty function removes the handler, so later tests log no "idle".
  win::SetIdleHandler({});
  EXPECT_EQ(g_ticks, (std::vector<std::string>{"idle", "a1@100", "idle", "a1@200", "idle"}));
}

TEST(Clock, LocalTimeFollowsTheClock) {
  SYSTEMTIME t;
  GetLocalTime(&t);
  EXPECT_EQ(t.wYear, 2026);
  EXPECT_EQ(t.wMonth, 1);
  EXPECT_EQ(t.wDay, 1);
  EXPECT_EQ(t.wDayOfWeek, 4);
  EXPECT_EQ(t.wHour, 8);

  SYSTEMTIME start{2024, 2, 0, 28, 23, 59, 59, 900};
  // SYSTEMTIME fields go in the order year, month, day of week, day, hour, minute, second,
  // milliseconds. SetClock sets the tick count and the local time that goes with it.
  win::SetClock(5000, start);
  EXPECT_EQ(GetTickCount(), 5000u);
  // The 100 ms reach midnight, and 86400000 ms is one more whole day, so the date rolls across the
  // end of a leap-year month. Every time field then reads zero.
  win::AdvanceClock(100 + 86400000);  // past midnight and a leap day
  GetLocalTime(&t);
  EXPECT_EQ(t.wYear, 2024);
  EXPECT_EQ(t.wMonth, 3);
  EXPECT_EQ(t.wDay, 1);
  EXPECT_EQ(t.wDayOfWeek, 5);  // Friday, 1 March 2024
  EXPECT_EQ(t.wHour, 0);
  EXPECT_EQ(t.wMinute, 0);
  EXPECT_EQ(t.wSecond, 0);
  EXPECT_EQ(t.wMilliseconds, 0);

  // The count starts 16 below 2^32, so an advance of 32 leaves the 32-bit count at 0x10, while the
  // 64-bit count carries into bit 32.
  win::SetClock(0xFFFFFFF0ull, start);  // the 32-bit tick count wraps
  win::AdvanceClock(0x20);
  EXPECT_EQ(GetTickCount(), 0x10u);
  EXPECT_EQ(GetTickCount64(), 0x100000010ull);
}

}  // namespace
