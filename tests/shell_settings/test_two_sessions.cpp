// Two host sessions on one add-in folder: the first reads the settings and waits while the other
// edits them and ends. Whether the first only read or edits after the other ended, both sessions'
// edits must be in the folder once it ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "test_support/command.h"
#include "test_support/files.h"
#include "win/file.h"

namespace fs = std::filesystem;

namespace {

class TwoSessions : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    f_ = test_support::MakeTwoSessionFolder(fs::path(SUITE_BINARY_DIR) / "scratch" / "shell_settings" / info->name(),
                                            fs::path(SUITE_STAGE_DIR) / "dravik",
                                            fs::path(EXAMPLES_DIR) / "DRW0001.drw");
    root_ = f_.root;
    folder_ = f_.folder;
    // A key map both sessions read at start-up; no global_configure.xml yet.
    test_support::WriteFile(folder_ / "keymap_configure.xml",
                            "<keymap_manager m_bstart=\"1\" keymap_item_count=\"0\"/>\r\n");
  }

  // The first session runs first_script, the other edit.lua; both end with status 0.
  void Run(const char* first_script) {
    EXPECT_EQ(test_support::RunTwoSessionsOn(f_, HOST_RUN, DRAVIK_LIBRARY,
                                             std::string(TEST_FIXTURE_DIR) + "/sessions/" + first_script,
                                             std::string(TEST_FIXTURE_DIR) + "/sessions/edit.lua"),
              "");
  }
  std::string Output(const char* name) const { return test_support::ReadFile(root_ / name); }
  std::string File(const char* name) const { return test_support::ReadFile(folder_ / name); }

  test_support::TwoSessionFolder f_;
  fs::path root_, folder_;
};

TEST_F(TwoSessions, AnIdleSessionKeepsWhatAnotherSessionWrote) {
  Run("idle.lua");
  const std::string keymap = File("keymap_configure.xml");
  EXPECT_NE(keymap.find("item_name=\"SESSION_A_KEY\""), std::string::npos) << keymap;
  const std::string settings = File("global_configure.xml");
  EXPECT_NE(settings.find(" m_rato=\"7.000000\""), std::string::npos) << settings;
  EXPECT_NE(File("user_save.dat").find("SESSION_A_PRESET"), std::string::npos);
}

// The first session opens the weld dialog and reads the settings before the other edits; it adds
// its own preset, key and bar-code values after the other ended.
TEST_F(TwoSessions, ASessionThatEditsLaterKeepsWhatTheOtherWrote) {
  // The bar-code width as the late session's dialog leaves it.
  test_support::WriteFile(folder_ / "global_configure.xml", "<global_configure m_rato=\"1\"/>\r\n");
  Run("late.lua");
  // The preset is added to the file as it is by then, and the list shows what it holds.
  EXPECT_NE(Output("idle.out").find("presets:\tSESSION_A_PRESET|LATE_PRESET"), std::string::npos) << Output("idle.out");
  const std::string presets = File("user_save.dat");
  EXPECT_NE(presets.find("SESSION_A_PRESET"), std::string::npos);
  EXPECT_NE(presets.find("LATE_PRESET"), std::string::npos);
  // Both keys, in name order.
  const std::string keymap = File("keymap_configure.xml");
  EXPECT_NE(keymap.find(" keymap_item_count=\"2\""), std::string::npos) << keymap;
  const auto late = keymap.find("item_name=\"LATE_KEY\""), other = keymap.find("item_name=\"SESSION_A_KEY\"");
  EXPECT_NE(late, std::string::npos) << keymap;
  EXPECT_NE(other, std::string::npos) << keymap;
  EXPECT_LT(late, other) << keymap;
  // The width only the other set stays; content and height, set by both, are the later session's.
  const std::string settings = File("global_configure.xml");
  EXPECT_NE(settings.find(" m_rato=\"7.000000\""), std::string::npos) << settings;
  EXPECT_NE(settings.find(" m_sym_height=\"11.000000\""), std::string::npos) << settings;
  EXPECT_NE(settings.find(" m_init_str=\"LATE123\""), std::string::npos) << settings;
}

// One session reads the key map; before it adds its key the file is replaced by one holding what the
// writer cannot write (a NUL in an attribute name, an element name it refuses). The session ends,
// its key and the other items are in the file, and nothing of the element left out is written.
TEST_F(TwoSessions, AKeyMapReplacedByAFileTheWriterCannotWriteWholeKeepsBoth) {
  const std::string head = "<keymap_manager m_bstart=\"1\" keymap_item_count=\"1\">\r\n";
  const std::string clear = "<keymap_item key_name=\"77\" bctrl=\"1\" item_name=\"clear\"";
  const std::string replacements[] = {
      head + clear + std::string(" a\0b=\"1\"", 8) + " action_on_sel_no=\"other\"/>\r\n</keymap_manager>\r\n",
      head + clear +
          " action_on_sel_no=\"other\"/>\r\n"
          "<note\"x\" item_name=\"evil\" action_on_sel_no=\"~ Command `ProCmdEvil` ;\"/>\r\n</keymap_manager>\r\n"};
  for (const std::string& replacement : replacements) {
    test_support::WriteFile(folder_ / "keymap_configure.xml",
                            "<keymap_manager m_bstart=\"1\" keymap_item_count=\"0\"/>\r\n");
    test_support::WriteFile(root_ / "replacement.xml", replacement);
    const auto run = test_support::RunCommand(
        "cd " + test_support::ShellQuote(root_.string()) + " && DRW=" + test_support::ShellQuote(f_.drawing.string()) +
            " REPLACEMENT=replacement.xml KEYMAP=" +
            test_support::ShellQuote((folder_ / "keymap_configure.xml").string()) + " timeout 120 " + HOST_RUN +
            " --addin " + DRAVIK_LIBRARY + " " + test_support::ShellQuote(folder_.string()) + " " +
            test_support::ShellQuote(std::string(TEST_FIXTURE_DIR) + "/sessions/replaced_key_map.lua"),
        test_support::Streams::kStdoutAndStderr);
    EXPECT_EQ(run.exit_code, 0) << run.output;
    const std::string keymap = File("keymap_configure.xml");
    EXPECT_NE(keymap.find(" keymap_item_count=\"2\""), std::string::npos) << keymap;
    EXPECT_NE(keymap.find("item_name=\"A_KEY\""), std::string::npos) << keymap;
    EXPECT_NE(keymap.find(clear + " action_on_sel_no=\"other\"/>"), std::string::npos) << keymap;
    EXPECT_EQ(keymap.find("evil"), std::string::npos) << keymap;
    EXPECT_EQ(keymap.find('\0'), std::string::npos) << keymap;
  }
}

// Two sessions released together from a barrier (the end of a named pipe both read), each storing a weld
// preset at once and then ending, so that their key maps and settings are written at one moment:
// every change of both is in the folder, and nobody is told of the other's.
TEST_F(TwoSessions, SessionsReleasedTogetherKeepEveryChange) {
  // The bar-code height and content both read; B types the height the file holds.
  test_support::WriteFile(folder_ / "global_configure.xml",
                          "<global_configure m_sym_height=\"33\" m_init_str=\"Z123\"/>\r\n");
  const std::string run = std::string(HOST_RUN) + " --addin " + DRAVIK_LIBRARY + " " +
                          test_support::ShellQuote(folder_.string()) + " " +
                          test_support::ShellQuote(std::string(TEST_FIXTURE_DIR) + "/sessions/at_once.lua");
  const std::string q = test_support::ShellQuote(root_.string());
  const std::string script = "cd " + q + " || exit 1; mkfifo go && exec 3<> go || exit 1; export DRW=" +
                             test_support::ShellQuote(f_.drawing.string()) + " GO=" + q + "/go; " +
                             "WHO=A KEY=J HEIGHT=11 READY=a.ready " + run + " > a.out 2>&1 3>&- & a=$!; " +
                             "WHO=B KEY=K HEIGHT=33 CONTENT=B123 READY=b.ready " + run + " > b.out 2>&1 3>&- & b=$!; " +
                             "for i in $(seq 1200); do [ -e a.ready ] && [ -e b.ready ] && break; sleep 0.05; done; " +
                             "exec 3>&-; wait $a; a=$?; wait $b; echo \"a=$a b=$?\"";
  const auto r =
      test_support::RunCommand("bash -c " + test_support::ShellQuote(script), test_support::Streams::kStdoutAndStderr);
  const std::string outputs = Output("a.out") + Output("b.out");
  ASSERT_NE(r.output.find("a=0 b=0"), std::string::npos) << r.output << outputs;
  const std::string presets = File("user_save.dat"), keymap = File("keymap_configure.xml"),
                    settings = File("global_configure.xml");
  for (const char* preset : {"A_PRESET", "B_PRESET"}) EXPECT_NE(presets.find(preset), std::string::npos) << preset;
  for (const char* key : {"item_name=\"A_KEY\"", "item_name=\"B_KEY\""})
    EXPECT_NE(keymap.find(key), std::string::npos) << keymap;
  EXPECT_NE(settings.find(" m_sym_height=\"11.000000\""), std::string::npos) << settings;
  EXPECT_NE(settings.find(" m_init_str=\"B123\""), std::string::npos) << settings;
  EXPECT_EQ(outputs.find(u8"另一会话"), std::string::npos) << outputs;
}

// A session that cannot have the locks of the files it writes, held by another session past the
// wait (as a share stalled while that one renames): it writes none of them, keeps each change beside
// its file and tells where, naming the lock file; the files stay as the other left them.
TEST_F(TwoSessions, ASessionLockedOutKeepsEveryChangeBesideTheFiles) {
  const std::string keymap = File("keymap_configure.xml");
  const char* files[] = {"keymap_configure.xml", "global_configure.xml", "user_save.dat"};
  std::vector<std::unique_ptr<win::FileLock>> held;
  for (const char* file : files) {
    held.push_back(std::make_unique<win::FileLock>((folder_ / file).string().c_str()));
    ASSERT_TRUE(held.back()->held()) << file;
  }
  const auto r = test_support::RunCommand(
      "cd " + test_support::ShellQuote(root_.string()) + " && WIN_LOCK_WAIT_MS=50 WHO=L KEY=L CONTENT=L123 " +
          "GO=/dev/null READY=l.ready DRW=" + test_support::ShellQuote(f_.drawing.string()) + " " + HOST_RUN +
          " --addin " + DRAVIK_LIBRARY + " " + test_support::ShellQuote(folder_.string()) + " " +
          test_support::ShellQuote(std::string(TEST_FIXTURE_DIR) + "/sessions/at_once.lua"),
      test_support::Streams::kStdoutAndStderr);
  held.clear();
  EXPECT_EQ(r.exit_code, 0) << r.output;
  for (const char* file : files) {
    const std::string told = std::string(file) + u8"未能锁定（锁文件" +
                             (folder_ / ("." + std::string(file) + ".lock")).string() +
                             u8"被另一会话占用超过0.05秒），本会话的更改未写入该文件，已另存为" + file + ".unsaved\n";
    EXPECT_NE(r.output.find(told), std::string::npos) << told << r.output;
  }
  EXPECT_EQ(File("keymap_configure.xml"), keymap);
  EXPECT_FALSE(fs::exists(folder_ / "global_configure.xml"));
  EXPECT_FALSE(fs::exists(folder_ / "user_save.dat"));
  EXPECT_NE(File("keymap_configure.xml.unsaved").find("item_name=\"L_KEY\""), std::string::npos);
  EXPECT_NE(File("global_configure.xml.unsaved").find(" m_init_str=\"L123\""), std::string::npos);
  EXPECT_NE(File("user_save.dat.unsaved").find("L_PRESET"), std::string::npos);
}

}  // namespace
