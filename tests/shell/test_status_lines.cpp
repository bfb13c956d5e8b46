// The commands that report into the status-line list, run with Dravik's frame linked in.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dravik.h"
#include "host/session.h"

namespace {

std::vector<std::string> Lines() {
  std::vector<std::string> out;
  for (int i = 0; i < StatusLines().GetSize(); ++i) out.emplace_back(static_cast<const char*>(StatusLines()[i]));
  return out;
}

int RunAction(const char* command) {
  for (const CommandRow& row : kCommandTable)
    if (std::strcmp(row.name, command) == 0) return row.action();
  ADD_FAILURE() << "no command " << command;
  return -99;
}

class StatusLineCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    host::ResetSession();
    StatusLines().Add("left from before");
  }
  void TearDown() override { host::ResetSession(); }
};

TEST_F(StatusLineCommands, ParameterCleanUpWithoutAModelCannotDelete) {
  EXPECT_EQ(RunAction("USER_PARAM_CLEAN"), 1);
  EXPECT_EQ(Lines(), std::vector<std::string>{"无法删除模型参数"});
}

// With a model current the clean-up deletes and reports what it deleted; it never reports that it
// could not delete.
TEST_F(StatusLineCommands, ParameterCleanUpWithAModelNeverReportsFailure) {
  for (ProMdlType type : {KIT_MDL_PART, KIT_MDL_DRAWING}) {
    SCOPED_TRACE(type);
    ASSERT_TRUE(host::Activate(host::NewModel("M" + std::to_string(type), type)));
    EXPECT_EQ(RunAction("USER_PARAM_CLEAN"), 1);
    for (const std::string& line : Lines()) EXPECT_NE(line, "无法删除模型参数");
    for (const std::string& line : Lines()) EXPECT_NE(line, "left from before");
  }
}

}  // namespace
