// The commands that report into the status-line list, run with Dravik's frame linked in.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "dravik.h"
#include "host/session.h"

namespace {

// Copies the list's current entries, through their const char* conversion, into plain strings for
// comparison.
std::vector<std::string> Lines() {
  std::vector<std::string> out;
  for (int i = 0; i < StatusLines().GetSize(); ++i) out.emplace_back(static_cast<const char*>(StatusLines()[i]));
  return out;
}

// Runs a command the way its table entry would; -99 is only a marker returned after the failure
// for an unknown name has been recorded.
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
    // A stale line, so each test shows that the command clears the list before writing.
    StatusLines().Add("left from before");
  }
  void TearDown() override { host::ResetSession(); }
};

TEST_F(StatusLineCommands, ParameterCleanUpWithoutAModelCannotDelete) {
  // With no current model the command still returns 1 and leaves only its failure line.
  EXPECT_EQ(RunAction("USER_PARAM_CLEAN"), 1);
  EXPECT_EQ(Lines(), std::vector<std::string>{"无法删除模型参数"});
}

// With a model current the clean-up deletes its parameters and reports them in place of the
// lines left from before.
TEST_F(StatusLineCommands, ParameterCleanUpReportsWhatItDeleted) {
  const struct {
    ProMdlType type;
    const char* line;
  } cases[] = {{KIT_MDL_PART, "成功删除部件模型所有参数:总共2个参数，成功删除2个"},
               {KIT_MDL_DRAWING, "成功删除工程图所有参数:总共2个参数，成功删除2个"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    // The type number in the name keeps the two models distinct.
    ProMdl mdl = host::NewModel("M" + std::to_string(c.type), c.type);
    ProModelitem item{};
    ASSERT_EQ(ProMdlToModelitem(mdl, &item), PRO_TK_NO_ERROR);
    // Zero-initialized apart from its type, so both parameters are integers; the two counts in the
    // expected line are A and B.
    KitParamvalue value{};
    value.type = KIT_PARAM_INTEGER;
    ASSERT_EQ(ProParameterCreate(&item, L"A", &value, nullptr), PRO_TK_NO_ERROR);
    ASSERT_EQ(ProParameterCreate(&item, L"B", &value, nullptr), PRO_TK_NO_ERROR);
    ASSERT_TRUE(host::Activate(mdl));
    EXPECT_EQ(RunAction("USER_PARAM_CLEAN"), 1);
    EXPECT_EQ(Lines(), std::vector<std::string>{c.line});
  }
}

// The dimension check's lines, then its result line.
TEST_F(StatusLineCommands, DimensionCheckListsThenSums) {
  std::string error;
  ProMdl drawing = host::OpenModel(
      (std::filesystem::path(SUITE_SOURCE_DIR) / "tests" / "tools_checks" / "fixtures" / "DIMS.drw").string(), &error);
  ASSERT_NE(drawing, nullptr) << error;
  ASSERT_TRUE(host::Activate(drawing));
  EXPECT_EQ(RunAction("USER_DIM_CHECK"), 1);
  // The ids are not sorted, so the order is the command's own; the result line comes last, after
  // the listed dimensions.
  EXPECT_EQ(Lines(),
            (std::vector<std::string>{"id=  7,真实值=12.50,显示值=13.00", "id= 30,真实值=5.00,显示值=5.50",
                                      "id=  3,真实值=40.00,显示值=41.25", "总共4个尺寸，共有3个假尺寸，已经高亮显示"}));
}

}  // namespace
