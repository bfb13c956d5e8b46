// End to end: the symbol_demo add-in loaded into the host, its command driven by the scripted
// user, the placed symbol read back and rendered.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <regex>
#include <string>

#include "host/drawing_session.h"
#include "host/session.h"
#include "test_support/files.h"

namespace fs = std::filesystem;

namespace {

class DemoAddin : public ::testing::Test {
 protected:
  void SetUp() override {
    host::ResetSession();
    folder_ = fs::path(SUITE_BINARY_DIR) / "scratch" / "symbols" / "demo" /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(folder_);
    test_support::WriteFile(folder_ / "text" / "Velkorn.txt", "USER %0s\n%0s\n");
    std::string error;
    addin_ = host::LoadAddin(SYMBOL_DEMO_LIBRARY, folder_.string(), &error);
    ASSERT_GE(addin_, 1) << error;
    int result = -1;
    ASSERT_TRUE(host::StartAddin(addin_, &result, &error)) << error;
    drawing_ = host::OpenModel((fs::path(TEST_FIXTURE_DIR) / "fixtures" / "SYMBOLS.drw").string(), &error);
    ASSERT_NE(drawing_, nullptr) << error;
    ASSERT_TRUE(host::Activate(drawing_));
  }
  void TearDown() override { host::ResetSession(); }

  int Run() {
    int result = 0;
    EXPECT_EQ(host::RunCommand("SYMBOL_DEMO", &result), host::RunStatus::kRan);
    return result;
  }

  fs::path folder_;
  int addin_ = 0;
  ProMdl drawing_ = nullptr;
};

TEST_F(DemoAddin, CommandPlacesASymbolBuiltFromPrimitivesAtThePickedPlace) {
  host::Pick leader;
  leader.kind = "draft_ent";
  leader.id = 10;
  leader.has_at = true;
  leader.at[0] = 150;
  leader.at[1] = 100;
  host::QueueSelect({leader});
  host::QueueMouse(4, 200, 150);
  ASSERT_EQ(Run(), 0);

  const auto definitions = host::Definitions(drawing_);
  ASSERT_EQ(definitions.size(), 1u);
  EXPECT_EQ(definitions[0].entities.size(), 4u);
  EXPECT_EQ(definitions[0].notes.size(), 2u);
  const auto instances = host::Instances(drawing_);
  ASSERT_EQ(instances.size(), 1u);
  EXPECT_EQ(instances[0].attach.at[0], 200.0);
  EXPECT_EQ(instances[0].attach.at[1], 150.0);
  ASSERT_EQ(instances[0].leaders.size(), 1u);
  EXPECT_EQ(instances[0].leaders[0].item_id, 10);
  EXPECT_DOUBLE_EQ(instances[0].scaled_height, 3.256890618357241);
  EXPECT_EQ(host::MessageLines().back(), "symbol " + std::to_string(instances[0].id) + " placed");

  // The sheet renders with the symbol's reference line from the placed point.
  const std::string svg = (folder_ / "sheet.svg").string();
  std::string error;
  ASSERT_TRUE(host::RenderSheet(drawing_, 1, svg, &error)) << error;
  const double m = 3.256890618357241 / 3.5;  // the instance's height over the notes' 3.5
  const std::string text = test_support::ReadFile(svg);
  std::smatch line;
  ASSERT_TRUE(std::regex_search(text, line, std::regex("d=\"M 200 147 L ([0-9.]+) 147 \""))) << text;
  EXPECT_NEAR(std::stod(line[1]), 200 + 40 * m, 0.01);  // the SVG keeps 1/256 of a unit
  // The leader runs from where it leaves the symbol to the point the entity was picked at.
  EXPECT_TRUE(std::regex_search(text, std::regex("d=\"M [0-9.]+ [0-9.]+ L 150 197 \""))) << text;
}

TEST_F(DemoAddin, CancelledPickLeavesTheDrawingAsItWas) {
  EXPECT_EQ(Run(), -1);
  EXPECT_TRUE(host::Definitions(drawing_).empty());
  EXPECT_TRUE(host::Instances(drawing_).empty());
  EXPECT_TRUE(host::Notes(drawing_).empty());
  EXPECT_EQ(host::Entities(drawing_).size(), 2u);
}

}  // namespace
