/*
 * Keeps a simulated clock and its timers in one shared Clock, and time moves only when
 * AdvanceClock or SetClock is called. SetTimer and KillTimer edit the timer list. AdvanceClock
 * fires the due timers in order of due time, with ties going to SetTimer order, and runs the idle
 * handler before the first firing and after each one. GetTickCount, GetTickCount64 and
 * GetLocalTime all read the same clock, and local time is counted from start_time, which stands at
 * start_tick. ResetTimers returns everything to a fresh Clock, idle handler included.
 */
#include "win/timer.h"

#include "state.h"

#include <vector>

namespace win {
namespace {

// One timer, keyed by window and id; a null hwnd marks a thread timer. due is an absolute tick in
// ms and elapse is the period added after each firing.
struct Timer {
  HWND hwnd;
  UINT_PTR id;
  std::uint64_t elapse;
  std::uint64_t due;
  std::uint64_t order;  // SetTimer order, for ties
  TIMERPROC proc;
};

// now is the current tick in ms. start_time is the local time at tick start_tick. next_thread_id
// hands out ids for timers without a window.
struct Clock {
  std::uint64_t now = 0;
  std::uint64_t start_tick = 0;
  SYSTEMTIME start_time = DefaultClockStart();
  std::vector<Timer> timers;
  std::uint64_t next_order = 0;
  UINT_PTR next_thread_id = 1;
  std::function<void()> idle;
};

Clock& TheClock() {
  static Clock clock;
  return clock;
}

// Linear search on the (hwnd, id) pair. The pointer points into the vector, so any push_back or
// erase on timers invalidates it.
Timer* FindTimer(HWND hwnd, UINT_PTR id) {
  for (auto& t : TheClock().timers)
    if (t.hwnd == hwnd && t.id == id) return &t;
  return nullptr;
}

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian calendar).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // Counting January and February as months of the year before puts the leap day last. Example,
  // 1970-01-01: y = 1969, era 4, yoe 369, doy 306, doe 135080; 4 * 146097 + 135080 - 719468 = 0.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// The inverse of DaysFromCivil: the day count is shifted so that eras start in March of a year
// divisible by 400, then the year, day of year and month are peeled off.
void CivilFromDays(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y += m <= 2;
}

}  // namespace

SYSTEMTIME DefaultClockStart() {
  SYSTEMTIME t{};
  t.wYear = 2026;
  t.wMonth = 1;
  t.wDay = 1;
  t.wDayOfWeek = 4;
  t.wHour = 8;
  return t;
}

// Each pass picks the earliest timer due at or before the target and moves now to its due time. It
// reschedules the timer before calling it, so a periodic timer fires once per period. Example:
// from now 0, elapse 100 and ms 350 fire at 100, 200 and 300, then now becomes 350.
void AdvanceClock(std::uint64_t ms) {
  Clock& c = TheClock();
  const std::uint64_t target = c.now + ms;
  if (c.idle) c.idle();
  for (;;) {
    const Timer* next = nullptr;
    for (const auto& t : c.timers)
      if (t.due <= target && (!next || t.due < next->due || (t.due == next->due && t.order < next->order))) next = &t;
    if (!next) break;
    // A mutable pointer to the chosen timer, found again by its key.
    Timer* t = FindTimer(next->hwnd, next->id);
    c.now = t->due;
    t->due += t->elapse;
    const Timer fired = *t;  // the handler may kill or restart it
    if (fired.proc)
      fired.proc(fired.hwnd, WM_TIMER, fired.id, static_cast<DWORD>(c.now));
    else if (fired.hwnd)
      DeliverMessage(fired.hwnd, WM_TIMER, fired.id, 0);
    if (c.idle) c.idle();
  }
  // The clock ends exactly on the target once no timer is left due.
  c.now = target;
}

// Shifts every timer by the same amount as the clock, so the time left to each firing is kept.
// Example: now 500, due 700 and tick_ms 10000 give due 10200.
void SetClock(std::uint64_t tick_ms, const SYSTEMTIME& local_time) {
  Clock& c = TheClock();
  for (auto& t : c.timers) t.due = t.due - c.now + tick_ms;
  c.now = tick_ms;
  c.start_tick = tick_ms;
  c.start_time = local_time;
}

std::uint64_t ClockMs() { return TheClock().now; }

void SetIdleHandler(std::function<void()> idle) { TheClock().idle = std::move(idle); }

size_t TimerCount() { return TheClock().timers.size(); }

// Rebuilds the list without the window's timers; the other timers keep their order.
void DropWindowTimers(HWND hwnd) {
  auto& timers = TheClock().timers;
  std::vector<Timer> kept;
  for (const auto& t : timers)
    if (t.hwnd != hwnd) kept.push_back(t);
  timers.swap(kept);
}

// Replaces the whole Clock, so the idle handler, the id counters and the start time also return to
// their defaults.
void ResetTimers() {
  Clock& c = TheClock();
  c = Clock{};
}

}  // namespace win

// A non-null hWnd must be a live window, else the call returns 0. Setting an existing (hwnd, id)
// again restarts that timer with the new period, procedure and tie order, and returns its id.
UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc) {
  auto& c = win::TheClock();
  if (hWnd && !IsWindow(hWnd)) return 0;
  // Periods below USER_TIMER_MINIMUM are raised to it, so a zero period cannot make AdvanceClock
  // loop at one tick.
  std::uint64_t elapse = uElapse < USER_TIMER_MINIMUM ? USER_TIMER_MINIMUM : uElapse;
  win::Timer* t = win::FindTimer(hWnd, nIDEvent);
  if (!t) {
    UINT_PTR id = nIDEvent;
    // A new thread timer gets the next unused id instead of nIDEvent. Id 0 is skipped because 0 is
    // the failure return.
    if (!hWnd) {
      while (win::FindTimer(nullptr, c.next_thread_id) || c.next_thread_id == 0) ++c.next_thread_id;
      id = c.next_thread_id++;
    }
    c.timers.push_back(win::Timer{hWnd, id, 0, 0, 0, nullptr});
    t = &c.timers.back();
  }
  t->elapse = elapse;
  t->due = c.now + elapse;
  t->order = c.next_order++;
  t->proc = lpTimerFunc;
  return t->id;
}

BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent) {
  auto& timers = win::TheClock().timers;
  for (auto it = timers.begin(); it != timers.end(); ++it) {
    if (it->hwnd == hWnd && it->id == uIDEvent) {
      timers.erase(it);
      return TRUE;
    }
  }
  return FALSE;
}

// Only the low 32 bits of now are returned, so the value wraps every 2^32 ms.
DWORD GetTickCount() { return static_cast<DWORD>(win::TheClock().now); }

ULONGLONG GetTickCount64() { return win::TheClock().now; }

void GetLocalTime(LPSYSTEMTIME lpSystemTime) {
  if (!lpSystemTime) return;
  const auto& c = win::TheClock();
  const SYSTEMTIME& s = c.start_time;
  std::int64_t ms = static_cast<std::int64_t>(c.now - c.start_tick) + s.wMilliseconds +
                    1000 * (s.wSecond + 60 * (s.wMinute + 60 * static_cast<std::int64_t>(s.wHour)));
  // ms is the start time of day plus the ticks since start_tick, and whole days carry into the
  // date. Example: start hour 8 plus 16 hours gives 86,400,000 ms, that is one day more and ms 0,
  // which is midnight.
  std::int64_t days = win::DaysFromCivil(s.wYear, s.wMonth, s.wDay) + ms / 86400000;
  ms %= 86400000;
  std::int64_t y;
  unsigned m, d;
  win::CivilFromDays(days, y, m, d);
  lpSystemTime->wYear = static_cast<WORD>(y);
  lpSystemTime->wMonth = static_cast<WORD>(m);
  lpSystemTime->wDay = static_cast<WORD>(d);
  // For day counts of zero or more, days % 7 is 0 on a Thursday, and adding 11 modulo 7 gives 4.
  // The added 11 also keeps negative remainders (down to -6) positive.
  lpSystemTime->wDayOfWeek = static_cast<WORD>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
  lpSystemTime->wHour = static_cast<WORD>(ms / 3600000);
  lpSystemTime->wMinute = static_cast<WORD>(ms / 60000 % 60);
  lpSystemTime->wSecond = static_cast<WORD>(ms / 1000 % 60);
  lpSystemTime->wMilliseconds = static_cast<WORD>(ms % 1000);
}
