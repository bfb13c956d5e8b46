// The overridden-dimension check on drawings read from model files: the status lines, the
// highlights, the display updates and the selections it frees.
#include <gtest/gtest.h>

#include <filesystem>
#include <tuple>
#include <string>
#include <vector>

#include "checks/dim_check.h"
#include "host/dimension_session.h"
#include "host/session.h"
#include "host/tables_session.h"
#include "overlay/direct_screen.h"

namespace {
CStringArray g_status_lines;
}  // namespace

CStringArray& StatusLines() { return g_status_lines; }

namespace {

namespace fs = std::filesystem;
const fs::path kFixtures = fs::path(TEST_FIXTURE_DIR) / "fixtures";

std::vector<std::string> Lines() {
  std::vector<std::string> out;
  for (int i = 0; i < g_status_lines.GetSize(); ++i) out.emplace_back(static_cast<const char*>(g_status_lines[i]));
  return out;
}

class DimCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    host::ResetSession();
    g_status_lines.RemoveAll();
  }
  void TearDown() override { host::ResetSession(); }
  ProMdl OpenCurrent(const char* file) {
    std::string error;
    ProMdl mdl = host::OpenModel((kFixtures / file).string(), &error);
    EXPECT_NE(mdl, nullptr) << error;
    EXPECT_TRUE(mdl && host::Activate(mdl));
    return mdl;
  }
};

// Drawing dimensions (8, then reference 28), then the solid's own (not its reference ones), each
// line with the id in three places and both values with two decimals.
TEST_F(DimCheck, OverriddenDimensionsAreListedHighlightedAndUpdated) {
  ProMdl drawing = OpenCurrent("DIMS.drw");
  ProMdl part = host::FindModel("DIMPART");
  ASSERT_NE(part, nullptr);
  const int selections_before = host::LiveSelections();
  CString result;
  EXPECT_TRUE(FindOverriddenDimensions(&result));
  EXPECT_EQ(Lines(), (std::vector<std::string>{"id=  7,真实值=12.50,显示值=13.00", "id= 30,真实值=5.00,显示值=5.50",
                                               "id=  3,真实值=40.00,显示值=41.25"}));
  EXPECT_STREQ(result, "总共4个尺寸，共有3个假尺寸，已经高亮显示");

  // The reference dimension keeps its type; the selections made for highlighting are freed.
  std::vector<host::HighlightInfo> lit = host::Highlights();
  ASSERT_EQ(lit.size(), 3u);
  const struct {
    int type, id;
    const char* owner;
  } want[] = {{8, 7, "DIMS.drw"}, {28, 30, "DIMS.drw"}, {8, 3, "DIMPART.prt"}};
  for (size_t i = 0; i < lit.size(); ++i) {
    EXPECT_EQ(lit[i].selection.type, want[i].type) << i;
    EXPECT_EQ(lit[i].selection.id, want[i].id) << i;
    EXPECT_EQ(lit[i].selection.owner, want[i].owner) << i;
    EXPECT_TRUE(lit[i].selection.path.empty()) << i;
    EXPECT_EQ(lit[i].colour, 19) << i;
  }
  EXPECT_EQ(host::LiveSelections(), selections_before);

  // Every dimension examined is redisplayed once, whether overridden or not.
  for (const auto& [mdl, id, updates] : {std::tuple{drawing, 7, 1}, std::tuple{drawing, 8, 1},
                                         std::tuple{drawing, 30, 1}, std::tuple{part, 3, 1}, std::tuple{part, 4, 0}}) {
    host::DimensionInfo info;
    ASSERT_TRUE(host::FindDimension(mdl, id, &info)) << id;
    EXPECT_EQ(info.display_updates, updates) << id;
  }
  EXPECT_TRUE(host::Repaint());  // the window was refreshed
}

TEST_F(DimCheck, NoOverriddenDimensionMeansNoneAndNoHighlight) {
  for (const char* file : {"TRUE_DIMS.drw", "SHEET.drw"}) {
    SCOPED_TRACE(file);
    host::ResetSession();
    g_status_lines.RemoveAll();
    OpenCurrent(file);
    CString result;
    EXPECT_TRUE(FindOverriddenDimensions(&result));
    EXPECT_STREQ(result, "当前没有假尺寸");
    EXPECT_TRUE(Lines().empty());
    EXPECT_TRUE(host::Highlights().empty());
  }
}

}  // namespace
