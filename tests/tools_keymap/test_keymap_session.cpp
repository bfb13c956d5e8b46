// Dravik in the host: a key pressed in the host's window runs its macro after the key event; a
// key pressed in another program's window is neither run nor traced.
#include <string>
#include <vector>

#include "dravik_fixture.h"
#include "host/keys_session.h"
#include "test_support/command.h"
#include "test_support/files.h"
#include "win/debug.h"
#include "win/window.h"

namespace {

using test_support::ReadFile;
using test_support::WriteFile;

const char kOneItem[] =
    "<keymap_manager m_bstart=\"1\" keymap_item_count=\"1\">\r\n"
    "<keymap_item key_name=\"77\" bctrl=\"1\" _PRO_MDL_DRAWING=\"1\" item_name=\"清除\" "
    "action_on_sel_no=\"~ Command `ProCmdDwgTblBlnClrReg` ;是;\"/>\r\n"
    "</keymap_manager>\r\n";

class KeymapSession : public DravikSession {
 protected:
  void SetUp() override {
    DravikSession::SetUp();
    WriteFile(folder_ / "keymap_configure.xml", kOneItem);
  }
};

TEST_F(KeymapSession, KeyInTheHostRunsItsMacro) {
  Start();
  ASSERT_TRUE(host::Activate(host::NewModel("DRW0001", KIT_MDL_DRAWING)));
  host::PressKey('M', true, false);
  const std::vector<std::string> ran = {"~ Command `ProCmdDwgTblBlnClrReg` ;是;"};
  EXPECT_EQ(host::MacroLog(), ran);
  EXPECT_TRUE(host::PendingMacros().empty());
  host::PressKey('M');  // without Ctrl: no item
  EXPECT_EQ(host::MacroLog(), ran);

  // Another program's window in front: nothing runs and nothing is traced.
  win::ClearDebugTraces();
  host::PressKey('M', true, false, false, win::OtherThreadWindow());
  EXPECT_EQ(host::MacroLog(), ran);
  EXPECT_TRUE(win::DebugTraces().empty()) << win::DebugTraces().front();

  // Read in this session and not changed: left at teardown in the form it has.
  std::string error;
  ASSERT_TRUE(host::StopAddin(addin_, &error)) << error;
  EXPECT_EQ(ReadFile(folder_ / "keymap_configure.xml"), kOneItem);
}

TEST_F(KeymapSession, ExampleSessionMakesAnItemInTheEditorAndRunsIt) {
  std::filesystem::remove(folder_ / "keymap_configure.xml");
  // A copy of the staged add-in folder, as the example asks for.
  std::filesystem::copy_file(std::filesystem::path(SUITE_STAGE_DIR) / "dravik" / "Orsel64_v120.dll",
                             folder_ / "Orsel64_v120.dll", std::filesystem::copy_options::overwrite_existing);
  auto [code, out] = test_support::RunCommand(std::string(HOST_RUN) + " --addin " + DRAVIK_LIBRARY + " " +
                                                  test_support::ShellQuote(folder_.string()) + " " + SUITE_SOURCE_DIR +
                                                  "/examples/dravik/keymap.lua",
                                              test_support::Streams::kStdoutAndStderr);
  ASSERT_EQ(code, 0) << out;
  // Ctrl+M in the host's window ran the macro; in another program's window, and without Ctrl, nothing.
  EXPECT_EQ(out, u8"USER_MAP_KEY answered 0\nmacro ~ Command `ProCmdDwgTblBlnClrReg` ;是;\n");
  // Edited in the session: written at teardown, as a real XML reader sees it.
  const std::string file = test_support::ShellQuote((folder_ / "keymap_configure.xml").string());
  auto [status, read] = test_support::RunCommand(
      "iconv -f GBK -t UTF-8 " + file +
      " | xmllint --xpath 'concat(/keymap_manager/@m_bstart, \" \", count(//keymap_item), \" \", "
      "//keymap_item/@item_name, \" \", //keymap_item/@key_name, \" \", //keymap_item/@bctrl, \" \", "
      "//keymap_item/@balt)' -");
  ASSERT_EQ(status, 0);
  EXPECT_EQ(read, u8"1 1 清除重复区域 77 1 0\n");
}

}  // namespace
