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
// written, nor their lock files made, nor the changes kept beside them; and a damaged settings
// file cannot be set aside before the defaults are written.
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
      EXPECT_NE(told.find(std::string("  ") + file + u8"未能锁定（" +
                          (folder_ / ("." + std::string(file) + ".lock")).string() + ": " + refused +
                          u8"），本会话的更改未写入该文件，另存也失败（" + refused + u8"），更改未保存\n"),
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

// The key map a link to a share that is not mounted: its lock file, beside the file the link
// leads to, cannot be made, so nothing is written through the link; the change is kept beside the
// link and told, the link stays, and the other settings are written.
TEST_F(UnloadFailures, AKeyMapLinkToAShareNotMountedStaysAndItsWriteIsTold) {
  const fs::path share = root_ / "share_not_mounted" / "km.xml";
  fs::create_symlink(share, folder_ / "keymap_configure.xml");
  const test_support::CommandResult r = Run(false);
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_NE(
      AtUnload(r.output).find(u8"  keymap_configure.xml未能锁定（" + (share.parent_path() / ".km.xml.lock").string() +
                              u8": No such file or directory），本会话的更改未写入该文件，已另存为"
                              u8"keymap_configure.xml.unsaved\n"),
      std::string::npos)
      << r.output;
  EXPECT_NE(ReadFile(folder_ / "keymap_configure.xml.unsaved").find("item_name=\"UNLOAD_KEY\""), std::string::npos);
  EXPECT_TRUE(fs::is_symlink(folder_ / "keymap_configure.xml"));
  EXPECT_EQ(fs::read_symlink(folder_ / "keymap_configure.xml"), share);
  EXPECT_FALSE(fs::exists(share.parent_path()));
  EXPECT_NE(ReadFile(folder_ / "global_configure.xml").find("m_sym_height=\"17.000000\""), std::string::npos);
}

// Lock files another user of a shared folder left: a FIFO is no lock (its open would wait for
// ever), so the session ends, keeps its key-map change beside the file and tells it, naming the
// lock file; lock files a session run with umask 077 made are every user's to lock, so the next
// user's session writes under them and tells nothing of a lock.
TEST_F(UnloadFailures, LockFilesAnotherUserLeftAreOnlyLocks) {
  if (geteuid() != 0) GTEST_SKIP() << "needs a second user";
  const auto shared = [&] {
    for (const auto& e : fs::recursive_directory_iterator(root_)) chmod(e.path().c_str(), 0777);
    chmod(root_.c_str(), 0777);
  };
  const fs::path fifo = folder_ / ".keymap_configure.xml.lock";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  shared();
  test_support::CommandResult r = Run(true);
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_NE(AtUnload(r.output).find(u8"  keymap_configure.xml未能锁定（" + fifo.string() +
                                    u8" is a FIFO, not a lock file），本会话的更改未写入该文件，已另存为"
                                    u8"keymap_configure.xml.unsaved\n"),
            std::string::npos)
      << r.output;
  EXPECT_NE(ReadFile(folder_ / "keymap_configure.xml.unsaved").find("item_name=\"UNLOAD_KEY\""), std::string::npos);
  EXPECT_FALSE(fs::exists(folder_ / "keymap_configure.xml"));
  EXPECT_NE(ReadFile(folder_ / "global_configure.xml").find("m_sym_height=\"17.000000\""), std::string::npos);

  // A session of root run with umask 077 makes the lock files; then another user's session.
  fs::remove(fifo);
  fs::remove(folder_ / "keymap_configure.xml.unsaved");
  fs::remove(folder_ / "global_configure.xml");
  r = test_support::RunCommand("umask 077 && cd " + ShellQuote(root_.string()) + " && " + HOST_RUN + " --addin " +
                                   DRAVIK_LIBRARY + " " + ShellQuote(folder_.string()) + " edit_settings.lua",
                               test_support::Streams::kStdoutAndStderr);
  ASSERT_EQ(r.exit_code, 0) << r.output;
  for (const char* lock : {".keymap_configure.xml.lock", ".global_configure.xml.lock"}) {
    struct stat st {};
    ASSERT_EQ(stat((folder_ / lock).c_str(), &st), 0) << lock;
    EXPECT_EQ(st.st_mode & 0777, 0666u) << lock;
  }
  fs::remove(folder_ / "keymap_configure.xml");
  fs::remove(folder_ / "global_configure.xml");
  shared();
  r = Run(true);
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(r.output.find(u8"锁定"), std::string::npos) << r.output;
  EXPECT_NE(ReadFile(folder_ / "keymap_configure.xml").find("item_name=\"UNLOAD_KEY\""), std::string::npos);
}

}  // namespace
