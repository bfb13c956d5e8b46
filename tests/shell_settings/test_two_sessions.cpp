// Two host sessions on one add-in folder: one only reads the settings, the other edits them and
// ends first. The reading session's unload must leave the other's edits in place.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "test_support/command.h"
#include "test_support/files.h"

namespace fs = std::filesystem;

namespace {

TEST(TwoSessions, AnIdleSessionKeepsWhatAnotherSessionWrote) {
  const fs::path root = fs::path(SUITE_BINARY_DIR) / "scratch" / "shell_settings" / "two_sessions";
  fs::remove_all(root);
  const fs::path folder = root / "dravik";
  fs::create_directories(root);
  fs::copy(fs::path(SUITE_STAGE_DIR) / "dravik", folder, fs::copy_options::recursive);
  fs::copy_file(fs::path(EXAMPLES_DIR) / "DRW0001.drw", root / "DRW0001.drw");
  // A key map both sessions read at start-up; no global_configure.xml yet.
  test_support::WriteFile(folder / "keymap_configure.xml",
                          "<keymap_manager m_bstart=\"1\" keymap_item_count=\"0\"/>\r\n");

  const std::string run =
      std::string(HOST_RUN) + " --addin " + DRAVIK_LIBRARY + " " + test_support::ShellQuote(folder.string());
  // The idle session starts and reads; the editing one runs once the idle one is ready; the idle
  // one ends after it.
  const auto result = test_support::RunTwoSessions(
      root.string(), run, "DRW=" + test_support::ShellQuote((root / "DRW0001.drw").string()),
      std::string(TEST_FIXTURE_DIR) + "/sessions/idle.lua", std::string(TEST_FIXTURE_DIR) + "/sessions/edit.lua");
  ASSERT_EQ(result.exit_code, 0) << result.output;
  EXPECT_NE(result.output.find("edit=0 idle=0"), std::string::npos)
      << result.output << test_support::ReadFile(root / "edit.out") << test_support::ReadFile(root / "idle.out");
  EXPECT_NE(test_support::ReadFile(root / "edit.out").find("placed:\t1"), std::string::npos)
      << test_support::ReadFile(root / "edit.out");

  const std::string keymap = test_support::ReadFile(folder / "keymap_configure.xml");
  EXPECT_NE(keymap.find("item_name=\"SESSION_A_KEY\""), std::string::npos) << keymap;
  const std::string settings = test_support::ReadFile(folder / "global_configure.xml");
  EXPECT_NE(settings.find(" m_rato=\"7.000000\""), std::string::npos) << settings;
}

}  // namespace
