// Merge printing: USER_PDF_MERGE's dialog exports the sheets of a drawing, writes the configuration
// through Orsel, runs the real Folvir on it and asks the shell to open and print the result.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include "afx/kit/column_tree.h"
#include "dravik_fixture.h"
#include "pdf_check.h"
#include "host/kit.h"
#include "test_support/command.h"
#include "test_support/files.h"
#include "test_support/unprivileged.h"
#include "win/actions.h"
#include "win/dialog.h"
#include "win/gdi.h"

namespace {

const fs::path kStage = fs::path(SUITE_STAGE_DIR) / "dravik";
const fs::path kDrawing = fs::path(SUITE_SOURCE_DIR) / "examples" / "dravik" / "DRW0002.drw";
// A drawing whose second sheet (8,300 by 841 mm) is too large for an image.
const fs::path kLongSheet = fs::path(SUITE_SOURCE_DIR) / "tests" / "shell" / "fixtures" / "long_sheet.drw";

// Dravik installed in a folder whose path holds a blank, with Orsel and the merger beside it.
class PdfMergeSession : public DravikSession {
 protected:
  // The add-in folder in a shared temporary folder, where a user without privileges may work too.
  void SetUp() override {
    DravikSession::SetUp();
    shared_ = test_support::MakeSharedTempDir("pdf_merge");
    fs::path blank = shared_ / "add in" / "dravik";
    fs::create_directories(blank.parent_path());
    fs::copy(folder_, blank, fs::copy_options::recursive);
    fs::remove_all(folder_);
    folder_ = blank;
    fs::copy_file(kStage / "Orsel64_v120.dll", folder_ / "Orsel64_v120.dll");
    fs::create_directories(folder_ / "pdf");
    fs::copy_file(kStage / "pdf" / "Folvir.exe", folder_ / "pdf" / "Folvir.exe");
    output_ = folder_.parent_path() / "merged.pdf";
    Start();
    std::string error;
    drawing_ = host::OpenModel(kDrawing.string(), &error);
    ASSERT_NE(drawing_, nullptr) << error;
    host::Activate(drawing_);
  }

  // Dravik stops and unloads (writing its settings) before its folder goes.
  void TearDown() override {
    if (addin_) {
      std::string error;
      host::StopAddin(addin_, &error);
      host::UnloadAddin(addin_);
      addin_ = 0;
    }
    fs::remove_all(shared_);
  }

  HWND OpenDialog() {
    int result = 0;
    EXPECT_EQ(host::RunCommand("USER_PDF_MERGE", &result), host::RunStatus::kRan);
    HWND dialog = win::FindLiveDialog("IDD_PDF_MERGE");
    EXPECT_NE(dialog, nullptr);
    return dialog;
  }

  // The actions, then what the person answers to the boxes they bring up (queued by answers).
  void Act(HWND dialog, std::vector<std::pair<std::string, std::vector<std::string>>> actions,
           const std::function<void()>& answers = {}) {
    for (auto& [action, args] : actions) user_.dialog("IDD_PDF_MERGE", action, args);
    if (answers) answers();
    win::PumpDialog(dialog);
    EXPECT_TRUE(user_.mismatches().empty()) << user_.mismatches().front();
  }

  std::vector<std::string> Rows(HWND dialog) {
    auto* tree =
        dynamic_cast<CColumnTreeCtrl*>(CWnd::FromHandlePermanent(win::FindControl(dialog, "IDC_PDF_MERGE_LIST")));
    return tree ? tree->ShownRows() : std::vector<std::string>{};
  }

  std::vector<std::string> ShellVerbs() {
    std::vector<std::string> out;
    for (const auto& r : user_.log("shell")) out.push_back(r.Get("verb") + " " + r.Get("file"));
    return out;
  }

  win::test::User user_;
  ProMdl drawing_ = nullptr;
  fs::path output_;
  fs::path shared_;
};

// Every sheet placed on the merged output lies within its output page, as qpdf reads the file
// (the placed forms' boxes); n sheets in all.
void ExpectSheetsOnTheirPages(const fs::path& merged, size_t n) {
  size_t forms = 0;
  for (const pdfcheck::PlacedForms& page : pdfcheck::ReadPlacedForms(merged.string())) {
    for (const pdfcheck::Box& b : page.forms) {
      EXPECT_GE(b.left, page.media.left - 1e-4);
      EXPECT_GE(b.bottom, page.media.bottom - 1e-4);
      EXPECT_LE(b.right, page.media.right + 1e-4);
      EXPECT_LE(b.top, page.media.top + 1e-4);
    }
    forms += page.forms.size();
  }
  EXPECT_EQ(forms, n);
}

TEST_F(PdfMergeSession, SheetsOfThreeSizesAreMergedOntoA0ThenOpenedAndPrinted) {
  HWND dialog = OpenDialog();
  ASSERT_NE(dialog, nullptr);
  // Drawing row, then its sheets with their papers.
  EXPECT_EQ(Rows(dialog), (std::vector<std::string>{"DRW0002", "DRW0002/1|A3", "DRW0002/2|A4", "DRW0002/3|A2"}));
  Act(dialog, {{"set_text", {"IDC_PDF_MERGE_OUTPUT", output_.string()}}, {"click", {"IDOK"}}});

  const fs::path temp = folder_ / "pdf" / "temp";
  for (const char* name : {"out2.pdf", "out3.pdf", "out4.pdf"}) EXPECT_TRUE(fs::exists(temp / name)) << name;
  EXPECT_FALSE(fs::exists(temp / "out1.pdf"));
  const auto sizes = test_support::RunCommand("pdfinfo " + test_support::ShellQuote((temp / "out2.pdf").string()));
  EXPECT_NE(sizes.output.find("(A3)"), std::string::npos) << sizes.output;

  ASSERT_TRUE(fs::exists(output_));
  const auto check = test_support::RunCommand("qpdf --check " + test_support::ShellQuote(output_.string()),
                                              test_support::Streams::kStdoutAndStderr);
  EXPECT_EQ(check.exit_code, 0) << check.output;
  const auto info = test_support::RunCommand("pdfinfo " + test_support::ShellQuote(output_.string()));
  EXPECT_NE(info.output.find("(A0)"), std::string::npos) << info.output;
  ExpectSheetsOnTheirPages(output_, 3);  // the turned A2 sheet reached 0.55 past the left edge

  // Folvir got the configuration path as one argument, blank and all.
  const auto processes = user_.log("process");
  ASSERT_EQ(processes.size(), 1u);
  EXPECT_NE(processes[0].Get("parameters").find("add in"), std::string::npos);
  EXPECT_EQ(ShellVerbs(), (std::vector<std::string>{"open " + output_.string(), "print " + output_.string()}));
  EXPECT_TRUE(MessageBoxTexts().empty());
}

// Two A1 sheets, each with a frame 1 mm inside its edges, merged onto one A0 sheet: no edge of
// either is cut (their right edges fell 3.94 points off the page).
TEST_F(PdfMergeSession, A1SheetsKeepTheirEdgesOnA0) {
  std::string error;
  ProMdl a1 = host::OpenModel((fs::path(TEST_FIXTURE_DIR) / "fixtures" / "A1JOB.drw").string(), &error);
  ASSERT_NE(a1, nullptr) << error;
  host::Activate(a1);
  HWND dialog = OpenDialog();
  ASSERT_NE(dialog, nullptr);
  Act(dialog, {{"set_text", {"IDC_PDF_MERGE_OUTPUT", output_.string()}}, {"click", {"IDOK"}}});
  ASSERT_TRUE(fs::exists(output_));
  ExpectSheetsOnTheirPages(output_, 2);
}

TEST_F(PdfMergeSession, ALockedOutputIsNamedAndNothingIsMerged) {
  fs::create_directories(output_ / "held");  // a file name that cannot be removed
  HWND dialog = OpenDialog();
  ASSERT_NE(dialog, nullptr);
  Act(dialog, {{"set_text", {"IDC_PDF_MERGE_OUTPUT", output_.string()}}, {"click", {"IDOK"}}},
      [&] { user_.msgbox(IDOK, "请先关闭文件："); });
  EXPECT_EQ(MessageBoxTexts(), std::vector<std::string>{"请先关闭文件：" + output_.string()});
  EXPECT_TRUE(user_.log("process").empty());
  EXPECT_TRUE(ShellVerbs().empty());
  // The sheets were exported before, each locked name replaced by the first free one.
  EXPECT_TRUE(fs::exists(folder_ / "pdf" / "temp" / "out2.pdf"));
}

// An old output that stays because its folder cannot be written (the file itself can) is not
// one to close: the person is told that no merged file was made, and nothing is merged or
// printed. Run as a user without privileges, whom the folder refuses.
TEST_F(PdfMergeSession, AnOutputInAFolderThatCannotBeWrittenIsNotOneToClose) {
  const fs::path locked = folder_.parent_path() / "locked";
  const fs::path output = locked / "merged.pdf";
  fs::create_directories(locked);
  test_support::WriteFile(output, "old");
  const unsigned user = geteuid() == 0 ? test_support::kUnprivilegedId : geteuid();
  for (const auto& entry : fs::recursive_directory_iterator(folder_))
    ASSERT_EQ(lchown(entry.path().c_str(), user, -1), 0);
  ASSERT_EQ(lchown(folder_.c_str(), user, -1), 0);
  ASSERT_EQ(chown(output.c_str(), user, -1), 0);
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  HWND dialog = OpenDialog();
  ASSERT_NE(dialog, nullptr);
  const std::string told = test_support::RunUnprivileged([&] {
    Act(dialog, {{"set_text", {"IDC_PDF_MERGE_OUTPUT", output.string()}}, {"click", {"IDOK"}}},
        [&] { user_.msgbox(IDOK); });
    std::string out;
    for (const std::string& text : MessageBoxTexts()) out += text + "\n";
    return out + "merger runs " + std::to_string(user_.log("process").size()) + ", shell verbs " +
           std::to_string(ShellVerbs().size());
  });
  fs::permissions(locked, fs::perms::owner_write, fs::perm_options::add);
  EXPECT_EQ(told, "拼图失败，没有生成文件：" + output.string() + "\nmerger runs 0, shell verbs 0");
  EXPECT_EQ(test_support::ReadFile(output), "old");
}

TEST_F(PdfMergeSession, LockedSheetNamesTakeTheNextFreeName) {
  const fs::path temp = folder_ / "pdf" / "temp";
  fs::create_directories(temp / "out2.pdf" / "held");
  fs::create_directories(temp / "out2_0.pdf" / "held");
  HWND dialog = OpenDialog();
  ASSERT_NE(dialog, nullptr);
  Act(dialog, {{"set_text", {"IDC_PDF_MERGE_OUTPUT", output_.string()}}, {"click", {"IDOK"}}});
  EXPECT_TRUE(fs::is_regular_file(temp / "out2_1.pdf"));
  EXPECT_TRUE(fs::exists(output_));
}

TEST_F(PdfMergeSession, AMergerThatProducesNothingLeadsToNoPrint) {
  // A merger that ends with 0 and writes nothing.
  const fs::path merger = folder_ / "pdf" / "Folvir.exe";
  fs::remove(merger);
  { std::ofstream(merger) << "#!/bin/sh\nexit 0\n"; }
  fs::permissions(merger, fs::perms::owner_all);
  HWND dialog = OpenDialog();
  ASSERT_NE(dialog, nullptr);
  Act(dialog, {{"set_text", {"IDC_PDF_MERGE_OUTPUT", output_.string()}}, {"click", {"IDOK"}}},
      [&] { user_.msgbox(IDOK, "拼图失败"); });
  EXPECT_EQ(user_.log("process").size(), 1u);
  EXPECT_TRUE(ShellVerbs().empty());
  EXPECT_EQ(MessageBoxTexts(), std::vector<std::string>{"拼图失败，没有生成文件：" + output_.string()});
}

// A configuration that cannot be written is not merged in its stale form, and a path longer than
// the kit takes is refused with a message; neither reaches the merger.
TEST_F(PdfMergeSession, AnUnwritableConfigurationOrAnOverlongPathStopsBeforeTheMerger) {
  struct Case {
    bool lock_configuration;
    std::string output;
    std::string message;
  };
  const std::string folder = WindowsFolder();
  const Case cases[] = {
      {true, output_.string(), "无法写入拼图配置文件：" + folder + "pdf\\pdf_conf.xml"},
      {false, output_.string() + std::string(300, 'x'), "路径过长：" + output_.string() + std::string(300, 'x')},
  };
  for (const Case& c : cases) {
    if (c.lock_configuration)
      fs::create_directories(folder_ / "pdf" / "pdf_conf.xml" / "held");
    else
      fs::remove_all(folder_ / "pdf" / "pdf_conf.xml");
    HWND dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    Act(dialog, {{"set_text", {"IDC_PDF_MERGE_OUTPUT", c.output}}, {"click", {"IDOK"}}}, [&] { user_.msgbox(IDOK); });
    ASSERT_FALSE(MessageBoxTexts().empty());
    EXPECT_EQ(MessageBoxTexts().back(), c.message);
  }
  EXPECT_EQ(MessageBoxTexts().size(), 2u);
  EXPECT_TRUE(user_.log("process").empty());
  EXPECT_TRUE(ShellVerbs().empty());
}

TEST_F(PdfMergeSession, ReopenedDialogDropsDrawingsNoLongerInSessionAndAddsOnesFromFiles) {
  HWND dialog = OpenDialog();
  ASSERT_NE(dialog, nullptr);
  // Adding the example's other drawing from a file.
  Act(dialog, {{"click", {"IDC_PDF_MERGE_ADD"}}}, [&] {
    user_.file(std::string(SUITE_SOURCE_DIR) + "/examples/dravik/DRW0001.drw");
    user_.msgbox(IDOK, "success");
  });
  EXPECT_EQ(Rows(dialog).size(), 6u);
  ASSERT_EQ(ProMdlDelete(drawing_), PRO_TK_NO_ERROR);
  host::Activate(host::FindModel("DRW0001"));
  dialog = OpenDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(Rows(dialog), (std::vector<std::string>{"DRW0001", "DRW0001/1|A3"}));
}

TEST_F(PdfMergeSession, ClickingASheetShowsItsPicture) {
  HWND dialog = OpenDialog();
  ASSERT_NE(dialog, nullptr);
  Act(dialog, {{"tree_click", {"IDC_PDF_MERGE_LIST", "DRW0002", "3"}}});
  int sheet = 0;
  ProDrawingCurrentSheetGet(drawing_, &sheet);
  EXPECT_EQ(sheet, 3);
  const fs::path picture = folder_ / "pdf" / "tmp.tiff";
  ASSERT_TRUE(fs::exists(picture));
  const auto info = test_support::RunCommand("tiffinfo " + test_support::ShellQuote(picture.string()));
  EXPECT_NE(info.output.find("Bits/Sample: 8"), std::string::npos) << info.output;
  EXPECT_NE(info.output.find("LZW"), std::string::npos) << info.output;
  EXPECT_NE(info.output.find("Resolution: 100, 100 pixels/inch"), std::string::npos) << info.output;
  EXPECT_NE(info.output.find("Image Width: 2339 Image Length: 1654"), std::string::npos) << info.output;
}

// A sheet whose picture cannot be made is named to the person, and the preview does not go on
// showing the sheet clicked before.
TEST_F(PdfMergeSession, ASheetWithoutAPictureIsNamedAndShowsNoOtherSheet) {
  HWND dialog = OpenDialog();
  ASSERT_NE(dialog, nullptr);
  Act(dialog, {{"click", {"IDC_PDF_MERGE_ADD"}}}, [&] {
    user_.file(kLongSheet.string());
    user_.msgbox(IDOK, "success");
  });
  const fs::path picture = folder_ / "pdf" / "tmp.tiff";
  Act(dialog, {{"tree_click", {"IDC_PDF_MERGE_LIST", "DRW0002", "3"}}});
  EXPECT_TRUE(fs::exists(picture));
  EXPECT_EQ(MessageBoxTexts(), std::vector<std::string>{"success"});
  Act(dialog, {{"tree_click", {"IDC_PDF_MERGE_LIST", "LONGSHEET", "2"}}},
      [&] { user_.msgbox(IDOK, "无法生成图纸预览"); });
  EXPECT_EQ(MessageBoxTexts().back(), "无法生成图纸预览：LONGSHEET / 2");
  EXPECT_FALSE(fs::exists(picture));
  // Its first sheet has a picture again.
  Act(dialog, {{"tree_click", {"IDC_PDF_MERGE_LIST", "LONGSHEET", "1"}}});
  EXPECT_TRUE(fs::exists(picture));
  EXPECT_EQ(MessageBoxTexts().size(), 2u);
}

// A preview picture that cannot be read (left damaged by another session, a failed export or a
// full disk) is painted as no picture, the plain fill, and the session goes on; the sheet's own
// picture is drawn.
TEST_F(PdfMergeSession, APictureThatCannotBeReadIsPaintedAsNone) {
  HWND dialog = OpenDialog();
  ASSERT_NE(dialog, nullptr);
  const fs::path picture = folder_ / "pdf" / "tmp.tiff";
  Act(dialog, {{"tree_click", {"IDC_PDF_MERGE_LIST", "DRW0002", "3"}}});
  const std::string sheet = test_support::ReadFile(picture);
  ASSERT_FALSE(sheet.empty());
  const fs::path corpus = fs::path(SUITE_SOURCE_DIR) / "fuzz" / "corpus" / "image";
  struct Case {
    const char* name;
    std::string bytes;
    bool drawn;
  };
  const Case cases[] = {
      {"the sheet's picture", sheet, true},
      {"a BMP whose palette lies far past its end", test_support::ReadFile(corpus / "bmp1_palette_far.bmp"), false},
      {"a TIFF of 16000 x 16000 pixels without them", test_support::ReadFile(corpus / "tiff_16000.tif"), false},
      {"the sheet's picture cut short", sheet.substr(0, sheet.size() / 2), false},
      {"an empty file", "", false},
  };
  win::SetGdiCallLog(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test_support::WriteFile(picture, c.bytes);
    const size_t from = win::GdiCallLog().size();
    InvalidateRect(dialog, nullptr, TRUE);
    UpdateWindow(dialog);
    bool drawn = false, filled = false;
    for (size_t i = from; i < win::GdiCallLog().size(); ++i) {
      drawn = drawn || win::GdiCallLog()[i].rfind("Gdiplus DrawImage", 0) == 0;
      filled = filled || win::GdiCallLog()[i].rfind("Gdiplus FillRectangle", 0) == 0;
    }
    EXPECT_EQ(drawn, c.drawn);
    EXPECT_EQ(filled, !c.drawn);
  }
  win::SetGdiCallLog(false);
  EXPECT_TRUE(MessageBoxTexts().empty());
}

// A sheet that cannot be exported is named, and nothing is merged without it: the folder of the
// exported sheets is a file, or every name the first sheet may take is in use.
TEST_F(PdfMergeSession, ASheetThatCannotBeExportedIsNamedAndNothingIsMerged) {
  const fs::path temp = folder_ / "pdf" / "temp";
  const std::function<void()> blocks[] = {
      [&] { std::ofstream(temp) << "not a folder"; },
      [&] {
        fs::create_directories(temp / "out2.pdf" / "held");
        for (int n = 0; n < 100; ++n) fs::create_directories(temp / ("out2_" + std::to_string(n) + ".pdf") / "held");
      },
  };
  for (const auto& block : blocks) {
    fs::remove_all(temp);
    block();
    HWND dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    Act(dialog, {{"set_text", {"IDC_PDF_MERGE_OUTPUT", output_.string()}}, {"click", {"IDOK"}}},
        [&] { user_.msgbox(IDOK, "无法导出图纸"); });
    ASSERT_FALSE(MessageBoxTexts().empty());
    EXPECT_EQ(MessageBoxTexts().back(), "无法导出图纸：DRW0002 / 1");
  }
  EXPECT_EQ(MessageBoxTexts().size(), 2u);
  EXPECT_TRUE(user_.log("process").empty());
  EXPECT_TRUE(ShellVerbs().empty());
}

}  // namespace
