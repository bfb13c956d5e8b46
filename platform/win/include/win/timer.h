// Timers on a virtual clock. Nothing runs by itself: the clock moves only when the script
// advances it, and each due tick delivers one WM_TIMER.
#pragma once

#include <cstdint>
#include <functional>

#include "win/types.h"
#include "win/window.h"

using ULONGLONG = std::uint64_t;
using TIMERPROC = void(CALLBACK*)(HWND, UINT, UINT_PTR, DWORD);

struct SYSTEMTIME {
  WORD wYear;
  WORD wMonth;
  WORD wDayOfWeek;  // 0 Sunday
  WORD wDay;
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
  WORD wMilliseconds;
};
using LPSYSTEMTIME = SYSTEMTIME*;

constexpr UINT USER_TIMER_MINIMUM = 0x0000000A;

// A timer of a window (hWnd not null: the id is the caller's, a live id of that window is
// restarted) or of the thread (hWnd null: a new id is made unless nIDEvent names a live thread
// timer). Each due tick calls lpTimerFunc, or sends WM_TIMER (wParam = id) to the window's
// handler when there is none. Elapse times below 10 ms count as 10 ms. Answers the id, 0 when
// hWnd is not a window.
UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc);
BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent);
// Milliseconds on the virtual clock (wrapping at 2^32 like the real one).
DWORD GetTickCount();
ULONGLONG GetTickCount64();
// The local time of the virtual clock: its start time plus the milliseconds advanced since.
void GetLocalTime(LPSYSTEMTIME lpSystemTime);

namespace win {

// Moves the clock on by ms, from due time to due time: at each due tick (ties in the order of
// the SetTimer calls) the clock stands at that tick and one WM_TIMER is delivered. The idle
// handler runs before the first step and after every delivery. The clock ends at now + ms.
void AdvanceClock(std::uint64_t ms);
// Sets the clock: the tick count and the local time at that tick. Live timers keep their
// remaining time.
void SetClock(std::uint64_t tick_ms, const SYSTEMTIME& local_time);
std::uint64_t ClockMs();
// Called around timer deliveries (the dialog layer's idle pass); empty for none.
void SetIdleHandler(std::function<void()> idle);
// Number of live timers (all windows and the thread).
size_t TimerCount();

// Default start: tick 0 at 2026-01-01 08:00:00.000 local time.
SYSTEMTIME DefaultClockStart();

}  // namespace win
