// The parameter clean-up on parts, a drawing and an assembly read from model files.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "checks/param_clean.h"
#include "host/session.h"

namespace {

namespace fs = std::filesystem;
const fs::path kFixtures = fs::path(TEST_FIXTURE_DIR) / "fixtures";

// Collects the names of the parameters on the model's own item, in the order ProParameterVisit
// reports them; a failed conversion or visit is recorded as a test failure and the list is still
// returned.
std::vector<std::string> ParameterNames(ProMdl mdl) {
  std::vector<std::string> names;
  ProModelitem item{};
  EXPECT_EQ(ProMdlToModelitem(mdl, &item), PRO_TK_NO_ERROR);
  // The callback captures nothing, so it converts to a plain function pointer; the vector reaches
  // it through the data pointer.
  auto action = [](ProParameter* p, ProError, void* data) -> ProError {
    char narrow[64];
    KitWideToString(narrow, p->name, sizeof narrow);
    static_cast<std::vector<std::string>*>(data)->push_back(narrow);
    return PRO_TK_NO_ERROR;
  };
  EXPECT_EQ(ProParameterVisit(&item, nullptr, action, &names), PRO_TK_NO_ERROR);
  return names;
}

class ParamClean : public ::testing::Test {
 protected:
  void SetUp() override { host::ResetSession(); }
  void TearDown() override { host::ResetSession(); }
  ProMdl Open(const char* file) {
    std::string error;
    ProMdl mdl = host::OpenModel((kFixtures / file).string(), &error);
    EXPECT_NE(mdl, nullptr) << error;
    return mdl;
  }
};

TEST_F(ParamClean, ResultLineAndWhatIsLeftByModelType) {
  using Left = std::map<std::string, std::vector<std::string>>;
  const struct {
    const char* file;
    const char* line;
    Left left;  // parameters left afterwards, by model
  } cases[] = {
      {"PLAIN.prt", "成功删除部件模型所有参数:总共0个参数，成功删除0个", {{"PLAIN", {}}}},
      {"BRACKET.prt", "成功删除部件模型所有参数:总共3个参数，成功删除2个，其他锁定", {{"BRACKET", {"DRAWN_BY"}}}},
      {"SHEET.drw", "成功删除工程图所有参数:总共1个参数，成功删除1个", {{"SHEET", {}}}},
      // BOLT is placed three times (twice in SUBFRAME) and counted once; the hidden COVER is no
      // listed component and keeps its parameter; REVISION is locked.
      {"FRAME.asm",
       "成功删除装配模型所有参数（包括子模型）:总共5个参数，成功删除4个，其他锁定",
       {{"FRAME", {"REVISION"}}, {"SUBFRAME", {}}, {"BOLT", {}}, {"COVER", {"MATERIAL"}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // Each case starts from a fresh session, so FindModel only sees the models this case's file
    // opened.
    host::ResetSession();
    ProMdl mdl = Open(c.file);
    ASSERT_NE(mdl, nullptr);
    // Seeded with a marker so a line the call never writes shows up as a mismatch.
    CString line = "unchanged";
    EXPECT_TRUE(DeleteAllParameters(mdl, &line));
    EXPECT_STREQ(line, c.line);
    for (const auto& [name, params] : c.left) EXPECT_EQ(ParameterNames(host::FindModel(name)), params) << name;
  }
}

TEST_F(ParamClean, NoModelIsAFailureAndASecondRunFindsOnlyTheLocked) {
  CString line = "unchanged";
  EXPECT_FALSE(DeleteAllParameters(nullptr, &line));
  EXPECT_STREQ(line, "unchanged");

  ProMdl frame = Open("FRAME.asm");
  ASSERT_TRUE(DeleteAllParameters(frame, &line));
  // The second run finds only what the first left on the listed models: REVISION, locked, so 1 in
  // total and 0 deleted.
  ASSERT_TRUE(DeleteAllParameters(frame, &line));
  EXPECT_STREQ(line, "成功删除装配模型所有参数（包括子模型）:总共1个参数，成功删除0个，其他锁定");

  param_counts counts;
  // COVER is no listed component, so its MATERIAL is still there: the first call counts 1 and
  // deletes 1, the second finds nothing, and the totals staying at 1 and 1 show the counts add up
  // across calls.
  DeleteModelParameters(host::FindModel("COVER"), &counts);
  DeleteModelParameters(host::FindModel("COVER"), &counts);
  EXPECT_EQ(counts.total, 1u);
  EXPECT_EQ(counts.deleted, 1u);
}

}  // namespace
