// End to end: the host program runs the bundled example session with Dravik.
#include "dravik_fixture.h"
#include "test_support/command.h"

namespace {

TEST_F(DravikSession, ExampleSessionShowsTheMenuAndRunsACommand) {
  const fs::path out_dir = folder_.parent_path();
  fs::copy_file(fs::path(SUITE_STAGE_DIR) / "dravik" / "Orsel64_v120.dll", folder_ / "Orsel64_v120.dll");
  fs::create_directories(folder_ / "pdf");
  fs::copy_file(fs::path(SUITE_STAGE_DIR) / "dravik" / "pdf" / "Folvir.exe", folder_ / "pdf" / "Folvir.exe");
  const auto [code, out] = test_support::RunCommand(
      "EXAMPLE_OUT=" + out_dir.string() + " " + HOST_RUN + " --addin " + DRAVIK_LIBRARY + " " + folder_.string() +
          " --addin " + SYMBOL_DEMO_LIBRARY + " " + folder_.string() + " " + SUITE_SOURCE_DIR +
          "/examples/dravik/session.lua",
      test_support::Streams::kStdoutAndStderr);
  ASSERT_EQ(code, 0) << out;
  // The menu as printed (UTF-8), in its order, with the drawing current.
  size_t at = out.find(u8"menu QUILLBAR \"绘图工具\" (15 commands)");
  ASSERT_NE(at, std::string::npos) << out;
  const char* order[] = {"USER_BOM_SORT", "USER_BOM_ALIGN_H", "USER_BOM_ALIGN_V", "USER_PDF_MERGE",
                         "USER_MDL_RECORD", "JOB_NEW_WELD", "BOM_PTC", "USER_SYM", "BASE", "FormatBarCode",
                         "USER_BOM_AUTOPLACE", "USER_MAP_KEY", "ABOUT_AUTHOR", "USER_PARAM_CLEAN",
                         "USER_DIM_CHECK"};
  for (const char* name : order) {
    size_t next = out.find(std::string(" ") + name + " ", at);
    ASSERT_NE(next, std::string::npos) << name << "\n" << out;
    at = next;
  }
  EXPECT_NE(out.find("USER_MDL_RECORD      unavailable"), std::string::npos) << out;
  EXPECT_NE(out.find(u8"JOB_NEW_WELD         available    \"焊缝标注\""), std::string::npos) << out;
  EXPECT_NE(out.find("BOM_PTC answered 0"), std::string::npos) << out;
  EXPECT_NE(out.find("JOB_NEW_WELD with a part: unavailable"), std::string::npos) << out;
  EXPECT_NE(out.find("BOM_PTC with a part answered -1"), std::string::npos) << out;
  EXPECT_NE(out.find(u8"message area:\n  bom排序\n"), std::string::npos) << out;
  EXPECT_NE(out.find(u8"message boxes:\n  请在工程图下进行操作\n"), std::string::npos) << out;
  // The symbol built from primitives, placed with its leader, and the sheet rendered.
  EXPECT_NE(out.find("SYMBOL_DEMO answered 0"), std::string::npos) << out;
  EXPECT_NE(out.find("of my_symbol_draw at (200, 150), 1 leader(s)"), std::string::npos) << out;
  // The weld symbol from the weld dialog, placed with its leader.
  EXPECT_NE(out.find("JOB_NEW_WELD answered 0"), std::string::npos) << out;
  EXPECT_NE(out.find("of my_symbol_draw at (120, 60), 1 leader(s)"), std::string::npos) << out;
  EXPECT_TRUE(fs::exists(out_dir / "DRW0001.svg")) << out;
  // The sheets of DRW0002 merged onto A0, then opened and printed.
  const std::string merged = (out_dir / "merged.pdf").string();
  EXPECT_NE(out.find("shell open " + merged + "\nshell print " + merged + "\n"), std::string::npos) << out;
  const auto info = test_support::RunCommand("pdfinfo " + test_support::ShellQuote(merged));
  EXPECT_NE(info.output.find("(A0)"), std::string::npos) << info.output;
}

}  // namespace
