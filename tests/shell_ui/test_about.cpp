// ABOUT_AUTHOR: the about box opened from the host, in process and by the host program running
// the example session.
#include <gtest/gtest.h>

#include <filesystem>

#include "host/session.h"
#include "resources/dravik/resource.h"
#include "resources/dravik/version.h"
#include "test_support/command.h"
#include "win/actions.h"
#include "win/dialog.h"
#include "win/ui.h"
#include "win/user.h"
#include "win/window_state.h"

namespace fs = std::filesystem;

namespace {

// Gives each test a fresh scratch folder named after it: the whole test folder above the add-in
// folder is removed first, so nothing from an earlier run stays, and only the staged text
// subfolder is copied in.
fs::path AddinFolder(const std::string& test) {
  fs::path folder = fs::path(SUITE_BINARY_DIR) / "scratch" / "shell_ui" / test / "dravik";
  fs::remove_all(folder.parent_path());
  fs::create_directories(folder);
  fs::copy(fs::path(SUITE_STAGE_DIR) / "dravik" / "text", folder / "text", fs::copy_options::recursive);
  return folder;
}

TEST(AboutAuthor, OpensTheAboutBoxModallyAndReturnsOnOkOrEscape) {
  host::ResetSession();
  fs::path folder = AddinFolder("in_process");
  std::string error;
  // A zero handle means the load failed, with the reason left in error.
  int addin = host::LoadAddin(DRAVIK_LIBRARY, folder.string(), &error);
  ASSERT_NE(addin, 0) << error;
  int result = -1;
  ASSERT_TRUE(host::StartAddin(addin, &result, &error)) << error;
  // ABOUT_AUTHOR is run with a drawing model active.
  host::Activate(host::NewModel("DRW1", KIT_MDL_DRAWING));

  std::vector<std::string> texts;
  bool visible = false, modal = false;
  // The probe action runs while the about box is open; it records the name, version and OK button
  // texts and whether the box is visible and modal.
  win::RegisterDialogAction("probe", [&](HWND dialog, const win::user::Entry&) {
    for (const char* id : {"IDC_MORE_NAME", "IDC_MORE_VERSION", "IDOK"})
      texts.push_back(win::FindWindowState(win::FindControl(dialog, id))->text);
    visible = IsWindowVisible(dialog);
    modal = win::FindWindowState(dialog)->modal;
    return true;
  });
  struct Case {
    std::vector<win::user::Entry> queue;
    const char* code;
  };
  // The first case probes and then clicks OK, ending with 1; the second presses Escape, ending
  // with 2; the third queues nothing, and the box still ends with 2.
  const Case cases[] = {
      {{win::user::Dialog("IDD_MORE", "probe"), win::user::Dialog("IDD_MORE", "click", {"IDOK"})}, "1"},
      {{win::user::Dialog("IDD_MORE", "escape")}, "2"},
      {{}, "2"},
  };
  for (const Case& c : cases) {
    for (const auto& e : c.queue) win::user::Queue(e);
    int answer = -1;
    ASSERT_EQ(host::RunCommand("ABOUT_AUTHOR", &answer), host::RunStatus::kRan);
    EXPECT_EQ(answer, 0);
    // Only the last dialog record is checked, since each pass adds one and earlier passes' records
    // remain.
    auto ends = win::user::Records("dialog");
    ASSERT_FALSE(ends.empty());
    EXPECT_EQ(ends.back().Get("name"), "IDD_MORE");
    EXPECT_EQ(ends.back().Get("code"), c.code);
    EXPECT_EQ(win::FindLiveDialog("IDD_MORE"), nullptr);  // destroyed with the action's frame
  }
  // Only the first case queues the probe, so exactly three texts are collected.
  EXPECT_EQ(texts, (std::vector<std::string>{kToolSetName, kToolSetVersionText, "确定"}));
  EXPECT_TRUE(visible);
  EXPECT_TRUE(modal);
  EXPECT_TRUE(win::user::Mismatches().empty());
  EXPECT_TRUE(win::user::Records("msgbox").empty());
  host::ResetSession();
}

// Runs the example session through the host program, which writes its picture into the folder
// named by EXAMPLE_OUT.
TEST(AboutAuthor, ExampleSessionShowsTheAboutBox) {
  fs::path folder = AddinFolder("session");
  fs::copy_file(fs::path(SUITE_STAGE_DIR) / "dravik" / "Orsel64_v120.dll", folder / "Orsel64_v120.dll");
  fs::path work = folder.parent_path();
  auto r = test_support::RunCommand("cd " + test_support::ShellQuote(work.string()) +
                                        " && EXAMPLE_OUT=" + test_support::ShellQuote(work.string()) + " " + HOST_RUN +
                                        " --addin " + DRAVIK_LIBRARY + " " + test_support::ShellQuote(folder.string()) +
                                        " " + SUITE_SOURCE_DIR + "/examples/dravik/about.lua",
                                    test_support::Streams::kStdoutAndStderr);
  ASSERT_EQ(r.exit_code, 0) << r.output;
  // Both command answers are printed before the two dialog endings.
  EXPECT_EQ(r.output,
            "ABOUT_AUTHOR answered 0\nABOUT_AUTHOR answered 0\n"
            "dialog IDD_MORE ended with 1\ndialog IDD_MORE ended with 2\n");
  // The picture the person saw: the dialog's client size, 240 x 110 dialog units of 宋体 9.
  auto size = test_support::RunCommand("pngtopnm " + (work / "about.png").string() + " | head -c 20");
  ASSERT_EQ(size.exit_code, 0);
  // 240 by 110 dialog units come out at 360 by 165 pixels, 1.5 pixels per unit each way, read from
  // the PPM header.
  EXPECT_EQ(size.output.substr(0, 11), "P6\n360 165\n");
}

}  // namespace
