// Two host sessions on one Tessin folder: one only reads the settings, the other places a code
// with settings of its own and ends first. The reading session's end must leave them in place.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "test_support/command.h"
#include "test_support/files.h"

namespace fs = std::filesystem;

namespace {

TEST(TessinTwoSessions, AnIdleSessionKeepsWhatAnotherSessionWrote) {
  const fs::path root = fs::path(SUITE_BINARY_DIR) / "scratch" / "tessin" / "two_sessions";
  fs::remove_all(root);
  const fs::path folder = root / "tessin";
  fs::create_directories(root);
  fs::copy(fs::path(SUITE_STAGE_DIR) / "tessin", folder, fs::copy_options::recursive);
  fs::remove_all(folder / "temp");
  fs::copy_file(fs::path(TEST_FIXTURE_DIR) / "fixtures" / "QR.drw", root / "QR.drw");
  const std::string at_start =
      "<global_configure>\r\n<tessin m_qr_dot_size=\"0.500000\" m_qr_size=\"10.000000\" m_qr_use_param=\"0\" "
      "m_qr_caption=\"start\" m_qr_param_name=\"\"/>\r\n</global_configure>\r\n";
  test_support::WriteFile(folder / "global_configure_other.xml", at_start);

  const std::string run =
      std::string(HOST_RUN) + " --addin " + TESSIN_LIBRARY + " " + test_support::ShellQuote(folder.string());
  const auto result =
      test_support::RunTwoSessions(root.string(), run, "DRW=" + test_support::ShellQuote((root / "QR.drw").string()),
                                   IDLE_SESSION, std::string(TEST_FIXTURE_DIR) + "/sessions/edit.lua");
  ASSERT_EQ(result.exit_code, 0) << result.output;
  EXPECT_NE(result.output.find("edit=0 idle=0"), std::string::npos)
      << result.output << test_support::ReadFile(root / "edit.out") << test_support::ReadFile(root / "idle.out");
  EXPECT_NE(test_support::ReadFile(root / "edit.out").find("placed:\t1"), std::string::npos)
      << test_support::ReadFile(root / "edit.out");

  const std::string settings = test_support::ReadFile(folder / "global_configure_other.xml");
  EXPECT_NE(settings.find(" m_qr_size=\"33.000000\""), std::string::npos) << settings;
  EXPECT_NE(settings.find(" m_qr_caption=\"SESSION_A\""), std::string::npos) << settings;
}

}  // namespace
