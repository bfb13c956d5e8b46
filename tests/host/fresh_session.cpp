// Every test of a program that links this starts from a fresh host session: the add-ins of the
// test before are unloaded and every model, registration, log and scripted answer is dropped,
// whether the program runs whole or one test per process.
#include <gtest/gtest.h>

#include "host/session.h"

namespace {

class FreshSession : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { host::ResetSession(); }
  void OnTestProgramEnd(const ::testing::UnitTest&) override { host::ResetSession(); }
};

const bool g_registered = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshSession);
  return true;
}();

}  // namespace
