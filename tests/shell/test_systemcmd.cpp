// SystemCmd: the key map's dispatcher runs the first keyword found, in its fixed order.
#include <gtest/gtest.h>

#include "dravik.h"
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

TEST(SystemCmd, BothInversionAndParentRunOnlyTheInversion) {
  win::ClearDebugTraces();
  EXPECT_TRUE(SystemCmd("[反选][选取父对象]"));
  EXPECT_EQ(win::DebugTraces(), (std::vector<std::string>{"SystemCmd:[反选][选取父对象]", "[反选]"}));
}

}  // namespace
