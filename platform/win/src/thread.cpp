// CPU times of the calling thread.
#include <sys/resource.h>
#include <time.h>

#include <cstdint>

#include "win/process.h"

namespace {

// The thread's times, read again only when the coarse clock has moved on.
struct TimesCache {
  // valid stays false until the first successful getrusage, so the first call always reads.
  bool valid = false;
  timespec tick{};
  std::uint64_t kernel = 0;  // 100 ns units
  std::uint64_t user = 0;
};

// Converts to 100 ns units: a second is 10,000,000 units and a microsecond is 10. Example: 2 s 5
// µs gives 20,000,050.
std::uint64_t Units(const timeval& tv) {
  return static_cast<std::uint64_t>(tv.tv_sec) * 10000000u + static_cast<std::uint64_t>(tv.tv_usec) * 10u;
}

// The low 32 bits of the count go to dwLowDateTime and the high 32 bits to dwHighDateTime.
void Put(std::uint64_t units, LPFILETIME ft) {
  ft->dwLowDateTime = static_cast<DWORD>(units & 0xFFFFFFFFu);
  ft->dwHighDateTime = static_cast<DWORD>(units >> 32);
}

}  // namespace

// A fixed value, -2; GetThreadTimes accepts no other handle.
HANDLE GetCurrentThread() { return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-2)); }

BOOL GetThreadTimes(HANDLE hThread, LPFILETIME lpCreationTime, LPFILETIME lpExitTime, LPFILETIME lpKernelTime,
                    LPFILETIME lpUserTime) {
  if (hThread != GetCurrentThread() || !lpCreationTime || !lpExitTime || !lpKernelTime || !lpUserTime) return FALSE;
  // thread_local, so each thread caches its own times.
  thread_local TimesCache cache;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  if (!cache.valid || now.tv_sec != cache.tick.tv_sec || now.tv_nsec != cache.tick.tv_nsec) {
    rusage usage{};
    if (getrusage(RUSAGE_THREAD, &usage) != 0) return FALSE;
    cache.valid = true;
    cache.tick = now;
    cache.kernel = Units(usage.ru_stime);
    cache.user = Units(usage.ru_utime);
  }
  // Creation and exit times are reported as zero.
  Put(0, lpCreationTime);
  Put(0, lpExitTime);
  Put(cache.kernel, lpKernelTime);
  Put(cache.user, lpUserTime);
  return TRUE;
}
