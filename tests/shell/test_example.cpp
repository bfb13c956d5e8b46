// End to end: the host program runs the bundled example session with Dravik and Tessin.
#include "dravik_fixture.h"
#include "test_support/command.h"
#include "test_support/files.h"
#include "test_support/qr_decode.h"

namespace {

TEST_F(DravikSession, ExampleSessionShowsTheMenuAndRunsACommand) {
  const fs::path out_dir = folder_.parent_path();
  fs::copy_file(fs::path(SUITE_STAGE_DIR) / "dravik" / "Orsel64_v120.dll", folder_ / "Orsel64_v120.dll");
  fs::create_directories(folder_ / "pdf");
  fs::copy_file(fs::path(SUITE_STAGE_DIR) / "dravik" / "pdf" / "Folvir.exe", folder_ / "pdf" / "Folvir.exe");
  const fs::path tessin = out_dir / "tessin";
  fs::create_directories(tessin);
  fs::copy(fs::path(SUITE_STAGE_DIR) / "tessin" / "text", tessin / "text", fs::copy_options::recursive);
  const auto [code, out] = test_support::RunCommand(
      "EXAMPLE_OUT=" + out_dir.string() + " " + HOST_RUN + " --addin " + DRAVIK_LIBRARY + " " + folder_.string() +
          " --addin " + SYMBOL_DEMO_LIBRARY + " " + folder_.string() + " --addin " + TESSIN_LIBRARY + " " +
          tessin.string() + " " + SUITE_SOURCE_DIR + "/examples/dravik/session.lua",
      test_support::Streams::kStdoutAndStderr);
  ASSERT_EQ(code, 0) << out;
  // The menu as printed (UTF-8), in its order, with the drawing current.
  size_t at = out.find(u8"menu QUILLBAR \"绘图工具\" (15 commands)");
  ASSERT_NE(at, std::string::npos) << out;
  const char* order[] = {"USER_BOM_SORT",  "USER_BOM_ALIGN_H",   "USER_BOM_ALIGN_V",
                         "USER_PDF_MERGE", "USER_MDL_RECORD",    "JOB_NEW_WELD",
                         "BOM_PTC",        "USER_SYM",           "BASE",
                         "FormatBarCode",  "USER_BOM_AUTOPLACE", "USER_MAP_KEY",
                         "ABOUT_AUTHOR",   "USER_PARAM_CLEAN",   "USER_DIM_CHECK"};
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
  // The bar code placed by FormatBarCode reads back from the rendered sheet.
  EXPECT_NE(out.find("FormatBarCode answered 0"), std::string::npos) << out;
  EXPECT_NE(out.find("of my_symbol_draw at (250, 40), 0 leader(s)"), std::string::npos) << out;
  const auto zbar = test_support::RunCommand("zbarimg --raw -q -Sdisable -Sean13.enable " +
                                             test_support::ShellQuote((out_dir / "DRW0001.png").string()));
  EXPECT_EQ(zbar.output, "6901234567892\n");
  // The QR Code placed by Tessin reads back from the rendered sheet.
  EXPECT_NE(out.find("QR_CODE answered 0"), std::string::npos) << out;
  EXPECT_NE(out.find("at (320, 80), 30 mm"), std::string::npos) << out;
  const test_support::QrReadings qr = test_support::ReadQr((out_dir / "DRW0001.png").string());
  EXPECT_EQ(qr.zbar_bytes, "DRW0001 二维码 Tessin");
  EXPECT_EQ(qr.zxing_bytes, test_support::Hex("DRW0001 二维码 Tessin")) << qr.zxing_report;
  // The sheets of DRW0002 merged onto A0, then opened and printed.
  const std::string merged = (out_dir / "merged.pdf").string();
  EXPECT_NE(out.find("shell open " + merged + "\nshell print " + merged + "\n"), std::string::npos) << out;
  const auto info = test_support::RunCommand("pdfinfo " + test_support::ShellQuote(merged));
  EXPECT_NE(info.output.find("(A0)"), std::string::npos) << info.output;
  // The balloons of DRW0003 numbered around its two views, the table following them.
  EXPECT_NE(out.find("balloons before sorting: 100=3 101=1 102=5 103=2 104=4\n"), std::string::npos) << out;
  EXPECT_NE(out.find("balloons after sorting: 100=1 101=3 102=2 103=4 104=5\n"), std::string::npos) << out;
  EXPECT_TRUE(fs::exists(out_dir / "DRW0003.svg")) << out;
}

// A script's misspelt action or control, or a check state that is none, stops it at the line that
// queued it; a pick that finds no item names the items there are.
TEST_F(DravikSession, ScriptMistakesStopAtTheLineThatQueuedThem) {
  fs::copy_file(fs::path(SUITE_STAGE_DIR) / "dravik" / "Orsel64_v120.dll", folder_ / "Orsel64_v120.dll");
  fs::create_directories(folder_ / "pdf");  // where the PDF-merge settings are written at unload
  const fs::path work = folder_.parent_path();
  fs::copy_file(fs::path(SUITE_SOURCE_DIR) / "examples" / "dravik" / "DRW0001.drw", work / "DRW0001.drw");
  fs::copy_file(fs::path(SUITE_SOURCE_DIR) / "examples" / "dravik" / "BRACKET.prt", work / "BRACKET.prt");
  struct Case {
    const char* name;
    const char* queued;   // the script's line 3
    const char* command;  // line 4
    int code;
    const char* said;
  } const cases[] = {
      {"a control of a loaded dialog", "user.dialog(\"IDD_BOM_NOTE\", {{\"click\", \"IDOK_\"}})", "", 1,
       "script.lua:3: action 1 for IDD_BOM_NOTE: no control 'IDOK_' in dialog IDD_BOM_NOTE (its controls: "},
      {"an action that does not exist", "user.dialog(\"IDD_BAR_CODE\", {{\"clik\", \"IDOK\"}})", "", 1,
       "script.lua:3: action 1 for IDD_BAR_CODE: no dialog action 'clik'"},
      {"a control of the configuration library's dialog",
       "user.dialog(\"IDD_BAR_CODE\", {{\"set_text\", \"IDC_BAR_CODE_HIGHT\", \"30\"}, {\"click\", \"IDOK\"}})",
       "host.command(\"FormatBarCode\")", 1,
       "script.lua:3: action 1 for IDD_BAR_CODE: no control 'IDC_BAR_CODE_HIGHT'"},
      {"a check state that is no state",
       "user.dialog(\"IDD_DATUM\", {{\"check\", \"IDC_DATUM_FILL\", \"yes\"}, {\"click\", \"IDOK\"}})",
       "host.command(\"BASE\")", 1, "script.lua:3: action 1 for IDD_DATUM: check state 'yes' is not 0, 1 or 2"},
      {"a check state on a live dialog", "host.command(\"JOB_NEW_WELD\")",
       "ui.check(\"IDD_WELD\", \"IDC_WELD_CONTINUOUS\", \"yes\")", 1,
       "script.lua:4: check state 'yes' is not 0, 1 or 2"},
      {"a pick with no such item",
       "user.dialog(\"IDD_BAR_CODE\", {{\"pick\", \"IDC_BAR_CODE_TYPE\", \"EAN13\"}, {\"escape\"}})",
       "host.command(\"FormatBarCode\")", 3, "pick: no item EAN13 in IDC_BAR_CODE_TYPE (its items: \"Code"},
  };
  for (const Case& c : cases) {
    const fs::path script = work / "script.lua";
    test_support::WriteFile(script, std::string("local d = host.open(\"DRW0001.drw\")\nhost.activate(d)\n") + c.queued +
                                        "\n" + c.command + "\n");
    const auto [code, out] = test_support::RunCommand(
        std::string(HOST_RUN) + " --addin " + DRAVIK_LIBRARY + " " + folder_.string() + " " + script.string(),
        test_support::Streams::kStdoutAndStderr);
    EXPECT_EQ(code, c.code) << c.name << "\n" << out;
    EXPECT_NE(out.find(c.said), std::string::npos) << c.name << "\n" << out;
  }
}

}  // namespace
