// A session script's text reaches Tessin through host-run in GBK: a character GBK cannot hold is one
// '?' in the QR Code (read back by the decoders), and host-run says so at the script's line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "test_support/command.h"
#include "test_support/files.h"
#include "test_support/qr_decode.h"

namespace fs = std::filesystem;

namespace {

TEST(TessinScriptTexts, ACharacterGbkCannotHoldIsOneQuestionMarkAndTold) {
  const fs::path root = fs::path(SUITE_BINARY_DIR) / "scratch" / "tessin" / "script_texts";
  // Clearing the scratch folder first stops a sheet.png or output left by an earlier run from
  // satisfying the checks below.
  fs::remove_all(root);
  fs::create_directories(root);
  fs::copy(fs::path(SUITE_STAGE_DIR) / "tessin", root / "tessin", fs::copy_options::recursive);
  fs::copy_file(fs::path(TEST_FIXTURE_DIR) / "fixtures" / "QR.drw", root / "QR.drw");
  // The script's fourth line is the IDD_QR dialog call, and its second action sets IDC_QR_CONTENT
  // to a text whose emoji GBK cannot hold. That is the place the expected message names as
  // qr.lua:4 and action 2.
  test_support::WriteFile(root / "qr.lua",
                          u8R"(local d = host.open("QR.drw")
host.activate(d)
user.dialog("IDD_QR_ABOUT", {{"click", "IDOK"}})
user.dialog("IDD_QR", {{"set_text", "IDC_QR_SIZE", "40"},
                       {"set_text", "IDC_QR_CONTENT", "零件 A😀B"},
                       {"click", "IDOK"}})
user.mouse(1, 140, 120)
print("QR_CODE answered " .. host.command("QR_CODE"))
host.render(d, 1, "sheet.png")
)");
  // Standard output and error are merged so the conversion message is found whichever stream
  // host-run writes it to.
  const test_support::CommandResult r =
      test_support::RunCommand(std::string(HOST_RUN) + " --addin " + TESSIN_LIBRARY + " " +
                                   test_support::ShellQuote((root / "tessin").string()) + " " +
                                   test_support::ShellQuote((root / "qr.lua").string()),
                               test_support::Streams::kStdoutAndStderr);
  // An unencodable character is reported, not fatal: the session must still end with status 0.
  ASSERT_EQ(r.exit_code, 0) << r.output;
  const std::string told =
      u8R"(qr.lua:4: user.dialog: action 2 (set_text): GBK cannot hold 😀 in "零件 A😀B"; the add-ins get "零件 A?B")";
  EXPECT_NE(r.output.find(told), std::string::npos) << r.output;
  const test_support::QrReadings read = test_support::ReadQr((root / "sheet.png").string());
  ASSERT_EQ(read.zbar_exit, 0) << "zbarimg found no symbol on the sheet";
  // The emoji, four bytes in UTF-8, must come back as a single '?'. Comparing in hex makes any
  // byte difference readable in the failure output.
  EXPECT_EQ(test_support::Hex(read.zbar_bytes), test_support::Hex("零件 A?B"));  // GBK, one '?'
}

}  // namespace
