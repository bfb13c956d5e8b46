// Sheet export: sheet queries, the current sheet, loading, file answers, windows, and the PDF and
// TIFF files checked with pdfinfo, qpdf and tiffinfo.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "host/drawing.h"
#include "host/session.h"
#include "test_support/command.h"
#include "win/user.h"

namespace fs = std::filesystem;

namespace {

// The example drawing that the tests below rely on: it has three sheets, named by their number,
// and they export as A3, A4 and A2 pages in that order.
const fs::path kDrawing = fs::path(SUITE_SOURCE_DIR) / "examples" / "dravik" / "DRW0002.drw";

// Deletes and recreates the directory so each run starts empty and files from an earlier run
// cannot satisfy the checks.
fs::path Scratch(const std::string& name) {
  fs::path dir = fs::path(SUITE_BINARY_DIR) / "scratch" / "host_sheet_export" / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// Copies each char of the narrow path into one wide character by value, which gives the same text
// for ASCII paths as the wide-string calls below need.
std::wstring Wide(const fs::path& p) {
  std::string s = p.string();
  return std::wstring(s.begin(), s.end());
}

// The tool string may carry its own arguments (for example "qpdf --check"). Stdout and stderr are
// captured together so a tool's error message appears in the failure output.
std::string RunTool(const std::string& tool, const fs::path& file) {
  return test_support::RunCommand(tool + " " + test_support::ShellQuote(file.string()),
                                  test_support::Streams::kStdoutAndStderr)
      .output;
}

TEST(SheetExport, SheetsLoadingAndWindows) {
  ProMdl d = nullptr;
  // A path that does not exist fails with KIT_E_NOT_FOUND and is not an empty load.
  EXPECT_EQ(ProMdlLoad(L"/no/such/file.drw", 0, 0, &d), KIT_E_NOT_FOUND);
  ASSERT_EQ(ProMdlLoad(Wide(kDrawing).c_str(), 0, 0, &d), PRO_TK_NO_ERROR);
  ProMdl again = nullptr;
  // Loading the same file a second time must hand back the handle of the model already in session
  // rather than a second copy.
  ASSERT_EQ(ProMdlLoad(Wide(kDrawing).c_str(), 0, 0, &again), PRO_TK_NO_ERROR);
  EXPECT_EQ(again, d);  // the model already in session
  int count = 0;
  ASSERT_EQ(ProDrawingSheetsCount(d, &count), PRO_TK_NO_ERROR);
  EXPECT_EQ(count, 3);
  KitName name = {};
  // Sheets are numbered from 1, so 3 is the last of the three sheets and 4 is out of range.
  EXPECT_EQ(ProDrawingSheetNameGet(d, 3, name), PRO_TK_NO_ERROR);
  EXPECT_EQ(std::wstring(name), L"3");
  EXPECT_EQ(ProDrawingSheetNameGet(d, 4, name), KIT_E_BAD_INPUTS);
  int code = 0;
  double w = 0, h = 0;
  // Sheet 3 reports size code 7 at 594 x 420, the A2 sheet that appears as page 3 of the PDF
  // below.
  ASSERT_EQ(ProDrawingSheetSizeGet(d, 3, &code, &w, &h), PRO_TK_NO_ERROR);
  EXPECT_EQ(code, 7);
  EXPECT_EQ(w, 594);
  EXPECT_EQ(h, 420);
  EXPECT_EQ(ProDrawingCurrentSheetSet(d, 4), KIT_E_BAD_INPUTS);
  ASSERT_EQ(ProDrawingCurrentSheetSet(d, 2), PRO_TK_NO_ERROR);
  int sheet = 0;
  // The return code is not checked here; the sheet value alone shows that the earlier set took
  // effect.
  ProDrawingCurrentSheetGet(d, &sheet);
  EXPECT_EQ(sheet, 2);

  int window = 0;
  // A loaded model has no window until ProMdlDisplay gives it one.
  EXPECT_EQ(ProMdlWindowGet(d, &window), KIT_E_NOT_FOUND);
  ASSERT_EQ(ProMdlDisplay(d), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProMdlWindowGet(d, &window), PRO_TK_NO_ERROR);
  // Activating another model moves the current model away from the drawing, so setting the
  // drawing's window current must bring the drawing back as the current model.
  ProMdl part = host::NewModel("BLOCK", KIT_MDL_PART);
  host::Activate(part);
  EXPECT_EQ(ProWindowCurrentSet(window + 100), KIT_E_NOT_FOUND);
  ASSERT_EQ(ProWindowCurrentSet(window), PRO_TK_NO_ERROR);
  ProMdl current = nullptr;
  ProMdlCurrentGet(&current);
  EXPECT_EQ(current, d);
}

TEST(SheetExport, FileAnswersAndCancels) {
  KitPath chosen = {};
  // Answers are taken in queue order: first a path, then nullopt, which the dialog reports as a
  // cancel.
  win::user::Queue(win::user::File(std::string("c:\\drawings\\a.drw")));
  win::user::Queue(win::user::File(std::nullopt));
  ASSERT_EQ(ProFileOpen(L"t", L"*.drw", nullptr, nullptr, nullptr, nullptr, chosen), PRO_TK_NO_ERROR);
  EXPECT_EQ(std::wstring(chosen), L"c:\\drawings\\a.drw");
  EXPECT_EQ(ProFileOpen(L"t", L"*.drw", nullptr, nullptr, nullptr, nullptr, chosen), KIT_E_USER_ABORT);
  // The queue is empty by this third call, and that is also reported as a user abort.
  EXPECT_EQ(ProFileOpen(L"t", L"*.drw", nullptr, nullptr, nullptr, nullptr, chosen), KIT_E_USER_ABORT);
}

TEST(SheetExport, PdfPagesAtTheirPaperSizesAndTiffOfTheCurrentSheet) {
  fs::path dir = Scratch("pdf");
  std::string error;
  ProMdl d = host::OpenModel(kDrawing.string(), &error);
  ASSERT_NE(d, nullptr) << error;

  ProPDFOptions all = nullptr;
  ASSERT_EQ(ProPDFoptionsAlloc(&all), PRO_TK_NO_ERROR);
  // 27 is not an accepted property, so the set is rejected and the options keep their defaults,
  // which export every sheet.
  EXPECT_EQ(ProPDFoptionsIntpropertySet(all, 27, 0), KIT_E_BAD_INPUTS);
  ASSERT_EQ(ProPDFExport(d, Wide(dir / "all.pdf").c_str(), all), PRO_TK_NO_ERROR);
  std::string check = RunTool("qpdf --check", dir / "all.pdf");
  EXPECT_NE(check.find("No syntax or stream encoding errors"), std::string::npos) << check;
  // With -f 1 -l 3, pdfinfo prints a size line for each of pages 1 to 3. A3 landscape is 420 x 297
  // mm, which is 1190.55 x 841.89 points at 72 points per 25.4 mm.
  std::string info =
      test_support::RunCommand("pdfinfo -f 1 -l 3 " + test_support::ShellQuote((dir / "all.pdf").string())).output;
  EXPECT_NE(info.find("Pages:           3"), std::string::npos) << info;
  EXPECT_NE(info.find("Page    1 size:  1190.55 x 841.89 pts (A3)"), std::string::npos) << info;
  EXPECT_NE(info.find("Page    2 size:  841.89 x 595.276 pts (A4)"), std::string::npos) << info;
  EXPECT_NE(info.find("Page    3 size:  1683.78 x 1190.55 pts (A2)"), std::string::npos) << info;

  // Setting KIT_PDFOPT_SHEETS to 0 exports only the current sheet. With sheet 2 made current, the
  // file has one A4 page.
  ASSERT_EQ(ProPDFoptionsIntpropertySet(all, KIT_PDFOPT_SHEETS, 0), PRO_TK_NO_ERROR);
  ProDrawingCurrentSheetSet(d, 2);
  ASSERT_EQ(ProPDFExport(d, Wide(dir / "current.pdf").c_str(), all), PRO_TK_NO_ERROR);
  info = RunTool("pdfinfo", dir / "current.pdf");
  EXPECT_NE(info.find("Pages:           1"), std::string::npos) << info;
  EXPECT_NE(info.find("(A4)"), std::string::npos) << info;
  // Writing into a directory that does not exist fails with KIT_E_GENERAL.
  EXPECT_EQ(ProPDFExport(d, Wide(dir / "no" / "such" / "x.pdf").c_str(), all), KIT_E_GENERAL);
  EXPECT_EQ(KitPDFoptionsFree(all), PRO_TK_NO_ERROR);
  // The second free of the same options is rejected with KIT_E_BAD_INPUTS.
  EXPECT_EQ(KitPDFoptionsFree(all), KIT_E_BAD_INPUTS);

  EXPECT_EQ(Pro2dExport(40, Wide(dir / "x.tiff").c_str(), d, nullptr), KIT_E_NOT_VALID);
  // Exports the current sheet, still sheet 2. A4 is 297 x 210 mm, which at 100 dpi is about 1169.3
  // x 826.8 pixels, and tiffinfo reports it as 1170 x 827.
  ASSERT_EQ(Pro2dExport(KIT_EXPORT_TIFF, Wide(dir / "sheet.tiff").c_str(), d, nullptr), PRO_TK_NO_ERROR);
  info = RunTool("tiffinfo", dir / "sheet.tiff");
  EXPECT_NE(info.find("Image Width: 1170 Image Length: 827"), std::string::npos) << info;  // A4 at 100 dpi
  // Together with the next two checks, this pins an 8-bit, single-sample grey image with
  // min-is-black photometry.
  EXPECT_NE(info.find("Bits/Sample: 8"), std::string::npos) << info;
  EXPECT_NE(info.find("Samples/Pixel: 1"), std::string::npos) << info;
  EXPECT_NE(info.find("min-is-black"), std::string::npos) << info;
  EXPECT_NE(info.find("Compression Scheme: LZW"), std::string::npos) << info;
  EXPECT_NE(info.find("Resolution: 100, 100 pixels/inch"), std::string::npos) << info;
}

}  // namespace
