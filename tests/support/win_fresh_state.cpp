// Every test starts with the Windows layer as in a fresh process: a clean session (scripted
// user, logs, hooks, timers, windows), no key listener, and the drive roots of the environment.
#include <gtest/gtest.h>

#include "win/hook.h"
#include "win/path.h"
#include "win/user.h"

namespace {

class FreshState : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    win::Reset();
    win::SetKeyEventListener({});
    win::ResetDriveRoots();
  }
};

const bool g_registered = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshState);
  return true;
}();

}  // namespace
