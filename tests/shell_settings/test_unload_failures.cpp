// Settings files that cannot be written while Dravik unloads, in real host-run sessions: each is
// told in the message area, which host-run prints after the script's output, and the run ends
// with the status of a lost write.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "test_support/command.h"
#include "test_support/files.h"
#include "test_support/unprivileged.h"

namespace fs = std::filesystem;

namespace {

using test_support::ReadFile;
using test_support::ShellQuote;
using test_support::WriteFile;

// A session folder in the temporary folder (every user may pass through it), removed at the end.
class UnloadFailures : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = test_support::MakeSharedTempDir("unload");
    folder_ = root_ / "dravik";
    fs::copy(fs::path(SUITE_STAGE_DIR) / "dravik", folder_, fs::copy_options::recursive);
    fs::copy_file(fs::path(EXAMPLES_DIR) / "DRW0001.drw", root_ / "DRW0001.drw");
    fs::copy_file(fs::path(TEST_FIXTURE_DIR) / "sessions/edit_settings.lua", root_ / "edit_settings.lua");
  }
  void TearDown() override {
    chmod(folder_.c_str(), 0755);
    fs::remove_all(root_);
  }

  // The session; unprivileged: as a user without privileges when this test runs as root (root
  // writes anywhere).
  // That user runs copies of host-run and of the add-in in the session folder.
  test_support::CommandResult Run(bool unprivileged) const {
    std::string run = std::string(HOST_RUN) + " --addin " + DRAVIK_LIBRARY;
    if (unprivileged && geteuid() == 0)
      run = "runuser -u nobody -- " + test_support::UnprivilegedCopy(HOST_RUN, SUITE_BINARY_DIR, root_) + " --addin " +
            ShellQuote((folder_ / "Dravik.so").string());
    return test_support::RunCommand(
        "cd " + ShellQuote(root_.string()) + " && " + run + " " + ShellQuote(folder_.string()) + " edit_settings.lua",
        test_support::Streams::kStdoutAndStderr);
  }

  // What the unload put in the message area, as host-run prints it.
  static std::string AtUnload(const std::string& output) {
    const size_t at = output.find("message area at unload:\n");
    return at == std::string::npos ? std::string() : output.substr(at);
  }

  fs::path root_, folder_;
};

// The add-in folder read-only for the user: the key-map item and the bar-code height cannot be
// written, and a damaged settings file cannot be set aside before the defaults are written.
TEST_F(UnloadFailures, AReadOnlyFolderIsToldAtUnloadAndEndsWithItsStatus) {
  const std::string refused = "Permission denied: the folder " + folder_.string() + " cannot be written";
  struct Case {
    const char* name;
    const char* settings;  // global_configure.xml as the session finds it; null: none
  } const cases[] = {{"no settings file", nullptr}, {"a damaged settings file", "<global_configure"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    chmod(folder_.c_str(), 0755);
    fs::remove(folder_ / "global_configure.xml");
    if (c.settings) WriteFile(folder_ / "global_configure.xml", c.settings);
    fs::permissions(root_, fs::perms::all, fs::perm_options::add);
    ASSERT_EQ(chmod(folder_.c_str(), 0555), 0);
    const test_support::CommandResult r = Run(true);
    EXPECT_EQ(r.exit_code, 4) << r.output;
    const std::string told = AtUnload(r.output);
    EXPECT_LT(r.output.find("script ends\n"), r.output.find("message area at unload:\n")) << r.output;
    for (const char* file : {"keymap_configure.xml", "global_configure.xml"})
      EXPECT_NE(told.find(std::string("  ") + file + u8"无法写入（" + refused + u8"），所做的更改未保存\n"),
                std::string::npos)
          << file << "\n"
          << r.output;
    EXPECT_NE(r.output.find("host-run: 2 file writes failed while the add-ins unloaded"), std::string::npos)
        << r.output;
    EXPECT_FALSE(fs::exists(folder_ / "keymap_configure.xml"));
    if (c.settings) {
      EXPECT_EQ(ReadFile(folder_ / "global_configure.xml"), c.settings);
    } else {
      EXPECT_FALSE(fs::exists(folder_ / "global_configure.xml"));
    }
  }
}

// The key map a link to a share that is not mounted: the link stays, the write through it fails
// and is told; the other settings are written.
TEST_F(UnloadFailures, AKeyMapLinkToAShareNotMountedStaysAndItsWriteIsTold) {
  const fs::path share = root_ / "share_not_mounted" / "km.xml";
  fs::create_symlink(share, folder_ / "keymap_configure.xml");
  const test_support::CommandResult r = Run(false);
  EXPECT_EQ(r.exit_code, 4) << r.output;
  EXPECT_NE(
      AtUnload(r.output).find(u8"  keymap_configure.xml无法写入（No such file or directory），所做的更改未保存\n"),
      std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("host-run: 1 file write failed while the add-ins unloaded; their changes are lost:\n"
                          "host-run:   " +
                          share.string() + ": No such file or directory\n"),
            std::string::npos)
      << r.output;
  EXPECT_TRUE(fs::is_symlink(folder_ / "keymap_configure.xml"));
  EXPECT_EQ(fs::read_symlink(folder_ / "keymap_configure.xml"), share);
  EXPECT_FALSE(fs::exists(share.parent_path()));
  EXPECT_NE(ReadFile(folder_ / "global_configure.xml").find("m_sym_height=\"17.000000\""), std::string::npos);
}

}  // namespace
