// Every test starts as at the add-in's load: the Orsel library of the test before freed and the
// binding's settings back to their defaults (win_fresh_state cleans the Windows layer).
#include <gtest/gtest.h>

#include "binding/orsel_binding.h"

namespace {

class FreshBinding : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { ResetConfigDll(); }
};

const bool g_registered = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshBinding);
  return true;
}();

}  // namespace
