// Two host sessions on one Tessin folder: the first reads the settings and waits while the other
// places a code with settings of its own and ends. Whether the first only read or places a code
// of its own after the other ended, the other's settings it did not change stay.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "test_support/command.h"
#include "test_support/files.h"

namespace fs = std::filesystem;

namespace {

class TessinTwoSessions : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    f_ = test_support::MakeTwoSessionFolder(fs::path(SUITE_BINARY_DIR) / "scratch" / "tessin" / info->name(),
                                            fs::path(SUITE_STAGE_DIR) / "tessin",
                                            fs::path(TEST_FIXTURE_DIR) / "fixtures" / "QR.drw");
    root_ = f_.root;
    folder_ = f_.folder;
    fs::remove_all(folder_ / "temp");
    const std::string at_start =
        "<global_configure>\r\n<tessin m_qr_dot_size=\"0.500000\" m_qr_size=\"10.000000\" m_qr_use_param=\"0\" "
        "m_qr_caption=\"start\" m_qr_param_name=\"\"/>\r\n</global_configure>\r\n";
    test_support::WriteFile(folder_ / "global_configure_other.xml", at_start);
  }

  // The first session runs first_script, the other sessions/edit.lua; both end with status 0.
  void Run(const std::string& first_script) {
    EXPECT_EQ(test_support::RunTwoSessionsOn(f_, HOST_RUN, TESSIN_LIBRARY, first_script,
                                             std::string(TEST_FIXTURE_DIR) + "/sessions/edit.lua"),
              "");
  }
  std::string Output(const char* name) const { return test_support::ReadFile(root_ / name); }
  std::string Settings() const { return test_support::ReadFile(folder_ / "global_configure_other.xml"); }

  test_support::TwoSessionFolder f_;
  fs::path root_, folder_;
};

TEST_F(TessinTwoSessions, AnIdleSessionKeepsWhatAnotherSessionWrote) {
  Run(IDLE_SESSION);
  EXPECT_NE(Settings().find(" m_qr_size=\"33.000000\""), std::string::npos) << Settings();
  EXPECT_NE(Settings().find(" m_qr_caption=\"SESSION_A\""), std::string::npos) << Settings();
}

// The later session changed only the content: the other's size stays; the content, changed by
// both, is the later session's, and that is told when the code is generated.
TEST_F(TessinTwoSessions, ASessionThatPlacesLaterKeepsTheSizeTheOtherSet) {
  Run(std::string(TEST_FIXTURE_DIR) + "/sessions/late.lua");
  EXPECT_NE(Output("idle.out").find("placed:\t1"), std::string::npos) << Output("idle.out");
  EXPECT_NE(Settings().find(" m_qr_size=\"33.000000\""), std::string::npos) << Settings();
  EXPECT_NE(Settings().find(" m_qr_caption=\"LATE\""), std::string::npos) << Settings();
  EXPECT_NE(
      Output("idle.out").find(u8"global_configure_other.xml：tessin.m_qr_caption也被另一会话修改，已保存本会话的值"),
      std::string::npos)
      << Output("idle.out");
}

}  // namespace
