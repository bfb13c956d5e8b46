// Dravik's command actions as the host runs them.
#include "dravik_fixture.h"
#include "host/kit.h"
#include "win/dialog.h"

namespace {

TEST_F(DravikSession, BomPtcWithAPartShowsTheDrawingCheck) {
  Start();
  host::Activate(host::NewModel("BRACKET", KIT_MDL_PART));
  int result = 0;
  ASSERT_EQ(host::RunCommand("BOM_PTC", &result), host::RunStatus::kRan);  // no access function
  EXPECT_EQ(result, -1);
  EXPECT_EQ(MessageBoxTexts(), std::vector<std::string>{"请在工程图下进行操作"});
  EXPECT_TRUE(host::MessageLines().empty());
}

TEST_F(DravikSession, BomPtcWithoutAnyModelShowsTheDrawingCheck) {
  Start();
  int result = 0;
  ASSERT_EQ(host::RunCommand("BOM_PTC", &result), host::RunStatus::kRan);
  EXPECT_EQ(result, -1);
  EXPECT_EQ(MessageBoxTexts(), std::vector<std::string>{"请在工程图下进行操作"});
}

// In a drawing every command but USER_MDL_RECORD is offered and runs. Pinned here is what the actions
// give of their own: their fixed answers, the status text each shows last, the regeneration after
// the alignments, and no drawing check; the balloon commands' dialogs stand open, and the
// alignments, with nothing selected, refuse. Orsel is not in this folder, so USER_SYM and
// FormatBarCode end quietly before their dialogs (test_placed_symbols.cpp runs them with Orsel),
// and BASE answers 0, as its datum dialog cannot open. What the dialogs and tools behind the
// commands show or answer is tested with those dialogs and tools.
TEST_F(DravikSession, EveryCommandRunsInADrawing) {
  Start();
  ProMdl drawing = host::NewModel("DRW1", KIT_MDL_DRAWING);
  host::Activate(drawing);
  constexpr int kNotPinned = -99;
  struct Case {
    const char* command;
    host::RunStatus status;
    int result;               // the action's own answer, or kNotPinned (not run, or its tool's answer)
    const char* status_text;  // shown last, or null
  };
  const Case cases[] = {
      {"USER_BOM_SORT", host::RunStatus::kRan, 0, "单层形位公差标注"},
      {"USER_BOM_ALIGN_H", host::RunStatus::kRan, 0, nullptr},
      {"USER_BOM_ALIGN_V", host::RunStatus::kRan, 0, nullptr},
      {"USER_PDF_MERGE", host::RunStatus::kRan, 1, nullptr},
      {"USER_MDL_RECORD", host::RunStatus::kUnavailable, kNotPinned, nullptr},
      {"JOB_NEW_WELD", host::RunStatus::kRan, 0, "焊缝标注"},
      {"BOM_PTC", host::RunStatus::kRan, 0, "bom排序"},
      {"USER_SYM", host::RunStatus::kRan, 0, nullptr},
      {"BASE", host::RunStatus::kRan, 0, nullptr},
      {"FormatBarCode", host::RunStatus::kRan, 0, nullptr},
      {"USER_BOM_AUTOPLACE", host::RunStatus::kRan, 1, nullptr},
      {"USER_MAP_KEY", host::RunStatus::kRan, 0, nullptr},
      {"USER_PARAM_CLEAN", host::RunStatus::kRan, 1, nullptr},
      {"USER_DIM_CHECK", host::RunStatus::kRan, 1, nullptr},
      {"ABOUT_AUTHOR", host::RunStatus::kRan, 0, nullptr},
  };
  for (const Case& c : cases) {
    ProMessageClear();
    int result = kNotPinned;
    EXPECT_EQ(host::RunCommand(c.command, &result), c.status) << c.command;
    if (c.result != kNotPinned) {
      EXPECT_EQ(result, c.result) << c.command;
    }
    if (c.status_text) {
      ASSERT_FALSE(host::MessageLines().empty()) << c.command;
      EXPECT_EQ(host::MessageLines().back(), c.status_text) << c.command;
    }
  }
  for (const std::string& text : MessageBoxTexts()) EXPECT_NE(text, "请在工程图下进行操作");
  EXPECT_NE(win::FindLiveDialog("IDD_BOM_SORT"), nullptr);
  EXPECT_NE(win::FindLiveDialog("IDD_BOM_NATIVE"), nullptr);
  int refused = 0;
  for (const std::string& text : MessageBoxTexts()) refused += text == "请选取排序国标";
  EXPECT_EQ(refused, 2);
  // The alignment commands regenerate the current drawing.
  int regenerations = 0;
  for (const auto& line : host::CallLog())
    if (line == "ProDwgDraftRegenerate DRW1") ++regenerations;
  EXPECT_EQ(regenerations, 2);
}

}  // namespace
