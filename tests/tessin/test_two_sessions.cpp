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
    root_ = fs::path(SUITE_BINARY_DIR) / "scratch" / "tessin" / info->name();
    fs::remove_all(root_);
    folder_ = root_ / "tessin";
    fs::create_directories(root_);
    fs::copy(fs::path(SUITE_STAGE_DIR) / "tessin", folder_, fs::copy_options::recursive);
    fs::remove_all(folder_ / "temp");
    fs::copy_file(fs::path(TEST_FIXTURE_DIR) / "fixtures" / "QR.drw", root_ / "QR.drw");
    const std::string at_start =
        "<global_configure>\r\n<tessin m_qr_dot_size=\"0.500000\" m_qr_size=\"10.000000\" m_qr_use_param=\"0\" "
        "m_qr_caption=\"start\" m_qr_param_name=\"\"/>\r\n</global_configure>\r\n";
    test_support::WriteFile(folder_ / "global_configure_other.xml", at_start);
  }

  // The first session runs first_script, the other sessions/edit.lua; both end with status 0.
  void Run(const std::string& first_script) {
    const std::string run =
        std::string(HOST_RUN) + " --addin " + TESSIN_LIBRARY + " " + test_support::ShellQuote(folder_.string());
    const auto result = test_support::RunTwoSessions(
        root_.string(), run, "DRW=" + test_support::ShellQuote((root_ / "QR.drw").string()), first_script,
        std::string(TEST_FIXTURE_DIR) + "/sessions/edit.lua");
    ASSERT_EQ(result.exit_code, 0) << result.output;
    EXPECT_NE(result.output.find("edit=0 idle=0"), std::string::npos)
        << result.output << Output("edit.out") << Output("idle.out");
    EXPECT_NE(Output("edit.out").find("placed:\t1"), std::string::npos) << Output("edit.out");
  }
  std::string Output(const char* name) const { return test_support::ReadFile(root_ / name); }
  std::string Settings() const { return test_support::ReadFile(folder_ / "global_configure_other.xml"); }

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
