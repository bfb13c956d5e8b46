// The weld dialog's roads end to end: weld_roads.lua runs in the host program with Dravik (create
// at a picked point, clear and pick back, update in place, a continuous series ended by a
// cancelled pick). The drawing it saved is read back here: each placed definition holds what the
// weld manager lays out for the record stored with its symbol.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "host/drawing_session.h"
#include "host/session.h"
#include "settings/global_configure.h"
#include "symbols/pmi_info.h"
#include "symbols/symdef_builder.h"
#include "test_support/command.h"
#include "test_support/files.h"
#include "../symbols/weld_layout_check.h"

namespace fs = std::filesystem;

namespace {
std::string g_folder;
}  // namespace

CString GetTextFolder() { return CString(g_folder.c_str()); }

namespace {

// A copy of Dravik's staged folder, and the session's output folder beside it.
struct ScriptRun {
  fs::path folder, out;
  test_support::CommandResult result;
};

ScriptRun RunScript() {
  ScriptRun run;
  const fs::path root = fs::path(SUITE_BINARY_DIR) / "scratch" / "weld_dialog" / "session";
  fs::remove_all(root);
  run.folder = root / "dravik";
  run.out = root / "out";
  fs::create_directories(run.out);
  fs::copy(fs::path(SUITE_STAGE_DIR) / "dravik", run.folder, fs::copy_options::recursive);
  fs::remove(run.folder / "weld_nx.xml");
  fs::remove(run.folder / "user_save.dat");
  run.result = test_support::RunCommand("WELD_OUT=" + test_support::ShellQuote(run.out.string()) + " " + HOST_RUN +
                                            " --addin " + DRAVIK_LIBRARY + " " + run.folder.string() + " " +
                                            TEST_FIXTURE_DIR + "/weld_roads.lua",
                                        test_support::Streams::kStdoutAndStderr);
  return run;
}

TEST(WeldSession, RoadsPlaceTheManagersSymbolsAndStoreTheirRecords) {
  const ScriptRun run = RunScript();
  const std::string& out = run.result.output;
  ASSERT_EQ(run.result.exit_code, 0) << out;
  // One layer on a millimetre sheet with the site flag: 0.9305401766734974 x 3.5 x 1.35714211303788.
  EXPECT_NE(out.find("JOB_NEW_WELD answered 0\ncreated "), std::string::npos) << out;
  EXPECT_NE(out.find(" at (200, 150), height 4.420063, 1 leader(s)\n"), std::string::npos) << out;
  EXPECT_NE(out.find("cleared: []\npicked: [K6] [100]\n"), std::string::npos) << out;
  // The update keeps leader, place and size (the site flag's factor too).
  const size_t updated = out.find("updated ");
  ASSERT_NE(updated, std::string::npos) << out;
  EXPECT_NE(out.find("at (200, 150), height 4.420063, 1 leader(s)\n", updated), std::string::npos) << out;
  // The replaced symbol's definition stays (the host keeps unused ones); the cancelled third pick
  // of the series leaves none behind.
  EXPECT_NE(out.find("before the series: 1 instance(s), 2 definition(s)\n"
                     "after the series: 3 instance(s), 4 definition(s)\n"
                     "dialog shown: true\n"),
            std::string::npos)
      << out;
  EXPECT_GT(fs::file_size(run.out / "weld.png"), 0u);
  const auto lint =
      test_support::RunCommand("xmllint --noout " + test_support::ShellQuote((run.folder / "weld_nx.xml").string()),
                               test_support::Streams::kStdoutAndStderr);
  EXPECT_EQ(lint.exit_code, 0) << lint.output;

  // The saved drawing in a session of this program, acting as an add-in that measures texts.
  host::ResetSession();
  const fs::path me = run.out / "reader";
  g_folder = me.string() + "/";
  test_support::WriteFile(me / "text" / "Velkorn.txt", "USER %0s\n%0s\n");
  ASSERT_GE(host::RegisterAddin("weld_session_tests", me.string()), 1);
  InitGlobalConfigure();
  sym_def::ResetDrawingParameters();
  std::string error;
  ProMdl drawing = host::OpenModel((run.out / "WELD.drw").string(), &error);
  ASSERT_NE(drawing, nullptr) << error;
  ASSERT_TRUE(host::Activate(drawing));
  LoadPmiInfo(drawing);
  const auto instances = host::Instances(drawing);
  ASSERT_EQ(instances.size(), 3u);
  EXPECT_EQ(g_hf_map(drawing).size(), 3u);  // the replaced symbol's record is gone

  ug_symdef_builder builder("template");
  g_current_builder = &builder;
  ASSERT_TRUE(builder.SetTargetModel(drawing));
  for (const host::InstanceInfo& inst : instances) {
    SCOPED_TRACE("instance " + std::to_string(inst.id));
    ASSERT_EQ(g_hf_map(drawing).count(inst.id), 1u);
    hf_record record = g_hf_map(drawing).at(inst.id);
    EXPECT_STREQ(record.layers[0].up_left_text, "K6");
    EXPECT_STREQ(record.weibu_text, "GB985");
    EXPECT_EQ(record.weibu, 1);
    const sym_draw_data c = symtest::ManagerLayout(record);
    ASSERT_FALSE(c.lines.empty());
    ASSERT_FALSE(c.texts.empty());
    symtest::ExpectEntitiesAreLayout(drawing, inst.definition, c);
    const auto notes = host::DefinitionNotes(drawing, inst.definition);
    ASSERT_EQ(notes.size(), c.texts.size());
    for (size_t i = 0; i < c.texts.size(); ++i) EXPECT_EQ(notes[i].lines.at(0).at(0).text, c.texts[i].text) << i;
  }
  g_current_builder = nullptr;
}

}  // namespace
