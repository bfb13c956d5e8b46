// Every test starts as at the add-in's load: the Orsel library of the test before freed, the
// binding's settings back to their defaults, the scripted user's queue and logs empty.
#include <gtest/gtest.h>

#include "binding/orsel_binding.h"
#include "win/user.h"

namespace {

class FreshBinding : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    ResetConfigDll();
    win::Reset();
  }
};

const bool g_registered = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshBinding);
  return true;
}();

}  // namespace
