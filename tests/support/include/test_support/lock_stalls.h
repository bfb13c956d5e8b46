// Sessions held up while they write under a file's lock, as a slow disk or share holds them, and
// what a session that could not have the lock was told. For tests that link the Windows layer.
#pragma once

#include <time.h>

#include <random>
#include <string>
#include <vector>

#include "win/file.h"

namespace test_support {

// One pause of this process: the occurrence-th time (from 1) it reaches step, it waits ms.
struct LockStall {
  win::test::FileStep step = win::test::FileStep::kLocked;
  int occurrence = 1;
  int ms = 0;  // 0: none
};

// A pause drawn at random: none in about one draw of four, else at any step (the lock just had,
// a waiter's pause, just before or just after a rename), at one of its first three occurrences,
// for up to longest_ms.
inline LockStall RandomLockStall(std::mt19937& random, int longest_ms) {
  LockStall stall;
  if (random() % 4 == 0) return stall;
  constexpr win::test::FileStep kSteps[] = {win::test::FileStep::kLocked, win::test::FileStep::kWaiting,
                                            win::test::FileStep::kRename, win::test::FileStep::kRenamed};
  stall.step = kSteps[random() % 4];
  stall.occurrence = 1 + static_cast<int>(random() % 3);
  stall.ms = 1 + static_cast<int>(random() % static_cast<unsigned>(longest_ms));
  return stall;
}

namespace lock_stalls {
inline LockStall g_stall;
inline int g_reached = 0;
inline void AtStep(win::test::FileStep step) {
  if (step != g_stall.step || ++g_reached != g_stall.occurrence) return;
  const timespec pause{g_stall.ms / 1000, (g_stall.ms % 1000) * 1000000L};
  nanosleep(&pause, nullptr);
}
}  // namespace lock_stalls

// Holds this process up as stall says (a forked session's; none when its ms is 0).
inline void StallThisProcess(const LockStall& stall) {
  lock_stalls::g_stall = stall;
  lock_stalls::g_reached = 0;
  win::test::SetFileStepHook(stall.ms > 0 ? lock_stalls::AtStep : nullptr);
}

// Every lock of this process waits ms while one lives (the production wait is long for a test).
class ShortLockWait {
 public:
  explicit ShortLockWait(int ms) { win::test::SetLockWait(ms); }
  ~ShortLockWait() { win::test::SetLockWait(-1); }
  ShortLockWait(const ShortLockWait&) = delete;
  ShortLockWait& operator=(const ShortLockWait&) = delete;
};

// The name of the file (no folder) a message told this session's changes to file_shown were kept
// in, because its lock could not be had ("<file>未能锁定（...），...已另存为<kept>"); empty when no
// line says so. Lines about the file that say anything else are added to others.
inline std::string KeptFileTold(const std::vector<std::string>& lines, const std::string& file_shown,
                                std::vector<std::string>* others) {
  const std::string locked = file_shown + "未能锁定（", kept_as = "已另存为";
  std::string kept;
  for (const std::string& line : lines) {
    const std::size_t at = line.rfind(kept_as);
    if (line.compare(0, locked.size(), locked) == 0 && at != std::string::npos && kept.empty()) {
      kept = line.substr(at + kept_as.size());
      const std::size_t slash = kept.rfind('\\');
      if (slash != std::string::npos) kept.erase(0, slash + 1);
    } else if (line.find(file_shown) != std::string::npos) {
      others->push_back(line);
    }
  }
  return kept;
}

}  // namespace test_support
