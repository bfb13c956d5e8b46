// SystemCmd: the key map's dispatcher runs the first keyword found, in its fixed order, and its
// keywords run the selection tools on the current assembly.
#include <gtest/gtest.h>

#include "dravik.h"
#include "host/session.h"
#include "host/keys_session.h"
#include "win/debug.h"

namespace {

TEST(SystemCmd, FirstKeywordInItsOrderRuns) {
  struct Case {
    const char* text;
    bool answer;
    const char* keyword;  // traced keyword, or null
  };
  const Case cases[] = {
      {"[选取父对象][反选]", true, "[反选]"},  // order of the keywords, not of the text
      {"x[反选隐藏]", true, "[反选隐藏]"},
      {"[选取子对象]", true, "[选取子对象]"},
      {"[选取父对象]", true, "[选取父对象]"},
      {"~ Command `ProCmdDwgTblBlnClrReg` ;", false, nullptr},
      {"反选", false, nullptr},
  };
  for (const Case& c : cases) {
    win::ClearDebugTraces();
    EXPECT_EQ(SystemCmd(c.text), c.answer) << c.text;
    std::vector<std::string> expect = {std::string("SystemCmd:") + c.text};
    if (c.keyword) expect.push_back(c.keyword);
    EXPECT_EQ(win::DebugTraces(), expect) << c.text;
  }
}

// Dravik's keywords on the assembly of tests/tessin: children of SUB, then the parent of one of
// them, then the inverse hidden, without the regeneration Tessin's command adds.
TEST(SystemCmd, KeywordsRunTheSelectionTools) {
  host::ResetSession();
  std::string error;
  ProMdl top = host::OpenModel(SUITE_SOURCE_DIR "/tests/tessin/fixtures/sel/TOP.asm", &error);
  ASSERT_NE(top, nullptr) << error;
  host::Activate(top);
  const auto buffer = [] {
    std::vector<std::vector<int>> out;
    for (const host::SelectionInfo& s : host::SelectionBuffer()) out.push_back(s.path);
    return out;
  };
  ProAsmcomppath path{};
  const int sub_id = 11;
  ProAsmcomppathInit(top, &sub_id, 1, &path);
  ProMdl sub = nullptr;
  ProAsmcomppathMdlGet(&path, &sub);
  ProModelitem item{};
  ProMdlToModelitem(sub, &item);
  ProSelection selection = nullptr;
  ASSERT_EQ(ProSelectionAlloc(&path, &item, &selection), PRO_TK_NO_ERROR);
  ProSelbufferSelectionAdd(selection);

  EXPECT_TRUE(SystemCmd("[选取子对象]"));
  EXPECT_EQ(buffer(), (std::vector<std::vector<int>>{{11}, {11, 21}, {11, 22}, {11, 23}, {11, 23, 31}}));
  EXPECT_TRUE(SystemCmd("[选取父对象]"));
  EXPECT_EQ(buffer(), (std::vector<std::vector<int>>{{}, {11}, {11, 23}}));
  EXPECT_TRUE(SystemCmd("[反选隐藏]"));
  EXPECT_EQ(buffer(), (std::vector<std::vector<int>>{{11, 21}, {11, 22}, {11, 23, 31}, {12}}));
  EXPECT_TRUE(host::FeatureHidden(host::FindModel("TOP"), 12));
  EXPECT_FALSE(host::FeatureHidden(host::FindModel("TOP"), 11));
  for (const std::string& line : host::CallLog()) EXPECT_NE(line.rfind("ProSolidRegenerate", 0), 0u) << line;
  host::ResetSession();
}

TEST(SystemCmd, BothInversionAndParentRunOnlyTheInversion) {
  win::ClearDebugTraces();
  EXPECT_TRUE(SystemCmd("[反选][选取父对象]"));
  EXPECT_EQ(win::DebugTraces(), (std::vector<std::string>{"SystemCmd:[反选][选取父对象]", "[反选]"}));
}

}  // namespace
