// Merge prints of several sessions in one add-in folder: the merge road linked in, sessions as
// processes forked from one host session, each with the merge dialog of its own.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "host/session.h"
#include "pdf_check.h"
#include "pdfmerge/merged_sheets.h"
#include "pdfmerge/dlg_pdf_merge.h"
#include "test_support/at_once.h"
#include "test_support/files.h"
#include "win/actions.h"
#include "win/dialog.h"
#include "win/file.h"
#include "win/user.h"

namespace fs = std::filesystem;

namespace {

const fs::path kExamples = fs::path(SUITE_SOURCE_DIR) / "examples" / "dravik";
const fs::path kStage = fs::path(SUITE_STAGE_DIR) / "dravik";

// A sheet's content as the merged output draws it (a placed form's content is its page's).
std::string Trimmed(std::string content) {
  while (!content.empty() && (content.back() == '\n' || content.back() == '\r' || content.back() == ' '))
    content.pop_back();
  return content;
}

class MergeSessions : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder_ =
        fs::path(SUITE_BINARY_DIR) / "scratch" / "shell" / ("MergeSessions." + std::string(info->name())) / "dravik";
    fs::remove_all(folder_.parent_path());
    fs::create_directories(folder_ / "pdf");
    fs::copy_file(kStage / "Orsel64_v120.dll", folder_ / "Orsel64_v120.dll");
    fs::copy_file(kStage / "pdf" / "Folvir.exe", folder_ / "pdf" / "Folvir.exe");
    win::Reset();
    host::ResetSession();
    addin_ = host::RegisterAddin("merge_sessions", folder_.string());
    ASSERT_GE(addin_, 1);
    SetMergeWaitForTests(kMergeWaitMs);
    for (const fs::path& file : {kExamples / "DRW0001.drw", kExamples / "DRW0002.drw", kExamples / "DRW0003.drw",
                                 fs::path(TEST_FIXTURE_DIR) / ".." / "tools_checks" / "fixtures" / "DIMS.drw"}) {
      std::string error;
      ProMdl drawing = host::OpenModel(file.string(), &error);
      ASSERT_NE(drawing, nullptr) << error;
      drawings_.push_back({file, drawing});
    }
  }

  void TearDown() override {
    SetMergeWaitForTests(kMergeWaitMs);
    host::ResetSession();
    fs::remove_all(folder_.parent_path());
  }

  // A dialog listing the drawings (their indexes) in order.
  HWND OpenDialog(const std::vector<std::size_t>& drawings) {
    SheetItems().clear();
    host::Activate(drawings_[drawings[0]].model);
    OpenPdfMergeDialog();
    HWND dialog = win::FindLiveDialog("IDD_PDF_MERGE");
    for (std::size_t i = 1; i < drawings.size() && dialog; ++i) {
      user_.dialog("IDD_PDF_MERGE", "click", {"IDC_PDF_MERGE_ADD"});
      user_.file(drawings_[drawings[i]].file.string());
      user_.msgbox(IDOK, "success");
      win::PumpDialog(dialog);
    }
    return dialog;
  }

  // Runs the actions on the dialog; the message boxes they bring up are answered with OK.
  void Act(HWND dialog, const std::vector<std::pair<std::string, std::vector<std::string>>>& actions) {
    for (const auto& [action, args] : actions) user_.dialog("IDD_PDF_MERGE", action, args);
    win::PumpDialog(dialog);
  }

  std::vector<std::string> MessageBoxTexts() {
    std::vector<std::string> out;
    for (const auto& r : win::user::Records("msgbox")) out.push_back(r.Get("text"));
    return out;
  }

  std::vector<std::string> Printed() {
    std::vector<std::string> out;
    for (const auto& r : user_.log("shell"))
      if (r.Get("verb") == "print") out.push_back(r.Get("file"));
    return out;
  }

  // The content of every sheet of the drawing, exported alone.
  std::vector<std::string> SheetContents(std::size_t drawing) {
    std::vector<std::string> out;
    int sheets = 0;
    ProDrawingSheetsCount(drawings_[drawing].model, &sheets);
    for (int s = 1; s <= sheets; ++s) {
      const fs::path file =
          folder_.parent_path() / ("ref" + std::to_string(drawing) + "_" + std::to_string(s) + ".pdf");
      EXPECT_TRUE(CDlgPdfMerge::ExportSheetPdf(drawings_[drawing].model, s, file.string().c_str()));
      const std::vector<std::string> pages = pdfcheck::ReadPageContents(file.string());
      EXPECT_EQ(pages.size(), 1u);
      out.push_back(pages.empty() ? std::string() : Trimmed(pages[0]));
    }
    return out;
  }

  // The sheets the merged output draws, as qpdf reads it: each named as labels names its content
  // ("?" for one of no sheet), sorted.
  static std::vector<std::string> MergedSheets(const fs::path& output,
                                               const std::map<std::string, std::string>& labels) {
    std::vector<std::string> out;
    for (const pdfcheck::PlacedForms& page : pdfcheck::ReadPlacedForms(output.string()))
      for (const std::string& c : page.contents) {
        const auto label = labels.find(Trimmed(c));
        out.push_back(label == labels.end() ? "?" : label->second);
      }
    std::sort(out.begin(), out.end());
    return out;
  }

  struct Drawing {
    fs::path file;
    ProMdl model;
  };
  std::vector<Drawing> drawings_;
  fs::path folder_;
  int addin_ = 0;
  win::test::User user_;
};

// Seeded rounds of two to four sessions, each merging a random list of drawings (so a random set of
// sheets) at a random moment, and some merging their record again with the print-only button a
// moment later: every output holds exactly its session's sheets, or the session was told and
// printed nothing. Without the merge lock the sessions export into the same sheet files and merge
// each other's configuration.
TEST_F(MergeSessions, EachMergeInASharedFolderPrintsItsOwnSheets) {
  // Each sheet by its content, named drawing/sheet.
  std::map<std::string, std::string> labels;
  std::vector<std::vector<std::string>> names(drawings_.size());
  for (std::size_t d = 0; d < drawings_.size(); ++d) {
    const std::vector<std::string> contents = SheetContents(d);
    for (std::size_t s = 0; s < contents.size(); ++s) {
      names[d].push_back(std::to_string(d) + "/" + std::to_string(s + 1));
      ASSERT_TRUE(labels.emplace(contents[s], names[d].back()).second) << "two sheets alike tell nothing apart";
    }
  }

  constexpr int kRounds = 4;
  std::mt19937 random(53);
  for (int round = 0; round < kRounds; ++round) {
    const int sessions = 2 + static_cast<int>(random() % 3);
    struct Plan {
      std::vector<std::size_t> drawings;
      unsigned delay_us;
      bool again;  // the print-only button after the merge
      unsigned again_us;
      fs::path output;
    };
    std::vector<Plan> plans;
    for (int i = 0; i < sessions; ++i) {
      Plan p;
      std::vector<std::size_t> order(drawings_.size());
      for (std::size_t d = 0; d < order.size(); ++d) order[d] = d;
      std::shuffle(order.begin(), order.end(), random);
      order.resize(1 + random() % order.size());
      p.drawings = order;
      p.delay_us = static_cast<unsigned>(random() % 40000);
      p.again = random() % 3 == 0;
      p.again_us = static_cast<unsigned>(random() % 40000);
      p.output = folder_.parent_path() / ("r" + std::to_string(round) + "s" + std::to_string(i) + ".pdf");
      plans.push_back(p);
    }
    // Each session answers 0 when its last print stands (each action either printed or was told), 1
    // when it was told and printed nothing, 2 for an action that printed and was told, or neither.
    const std::vector<int> statuses = test_support::RunAtOnce(sessions, [&](int i) {
      const Plan& p = plans[static_cast<std::size_t>(i)];
      HWND dialog = OpenDialog(p.drawings);
      if (!dialog) return 3;
      Act(dialog, {{"set_text", {"IDC_PDF_MERGE_OUTPUT", p.output.string()}}});
      usleep(p.delay_us);
      std::vector<std::pair<std::string, std::vector<std::string>>> actions = {{"click", {"IDOK"}}};
      if (p.again) actions.push_back({"command", {"9107", "0"}});
      bool printed_any = false;
      for (std::size_t a = 0; a < actions.size(); ++a) {
        if (a > 0) usleep(p.again_us);
        const std::size_t told = MessageBoxTexts().size(), printed = Printed().size();
        Act(dialog, {actions[a]});
        const bool was_told = MessageBoxTexts().size() > told, did_print = Printed().size() > printed;
        if (was_told == did_print) return 2;
        printed_any = printed_any || did_print;
      }
      return printed_any ? 0 : 1;
    });
    for (int i = 0; i < sessions; ++i) {
      const Plan& p = plans[static_cast<std::size_t>(i)];
      SCOPED_TRACE("round " + std::to_string(round) + " session " + std::to_string(i));
      ASSERT_TRUE(statuses[static_cast<std::size_t>(i)] == 0 || statuses[static_cast<std::size_t>(i)] == 1)
          << statuses[static_cast<std::size_t>(i)];
      if (statuses[static_cast<std::size_t>(i)] != 0) continue;
      std::vector<std::string> own;
      for (std::size_t d : p.drawings) own.insert(own.end(), names[d].begin(), names[d].end());
      std::sort(own.begin(), own.end());
      ASSERT_EQ(MergedSheets(p.output, labels), own);
    }
  }
}

// A merge print that cannot have its folder's lock exports and merges nothing and says why: another
// merge print holds it past the wait, or the lock file cannot be made.
TEST_F(MergeSessions, AMergeThatCannotHaveTheLockDoesNothingAndSaysWhy) {
  SetMergeWaitForTests(50);
  const std::string pdf_folder = host::AddinFolder(addin_) + "pdf\\";
  struct Case {
    bool held_by_another;
    const char* action;
    std::string told;
  };
  const Case cases[] = {
      {true, "IDOK", "此文件夹中另一拼图打印正在进行，请稍后再试：" + pdf_folder},
      {true, "9107", "此文件夹中另一拼图打印正在进行，请稍后再试：" + pdf_folder},
      {false, "IDOK", "无法锁定拼图打印（Is a directory）：" + pdf_folder + ".merge.lock"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.told + " " + c.action);
    const std::size_t told = MessageBoxTexts().size(), processes = user_.log("process").size(),
                      verbs = user_.log("shell").size();
    std::optional<win::FileLock> other;
    if (c.held_by_another) {
      other.emplace((pdf_folder + "merge").c_str());
      ASSERT_TRUE(other->held());
    } else {
      fs::remove_all(folder_ / "pdf" / ".merge.lock");
      fs::create_directories(folder_ / "pdf" / ".merge.lock");
    }
    HWND dialog = OpenDialog({1});
    ASSERT_NE(dialog, nullptr);
    const fs::path output = folder_.parent_path() / "merged.pdf";
    Act(dialog,
        {{"set_text", {"IDC_PDF_MERGE_OUTPUT", output.string()}},
         {c.action == std::string("IDOK") ? "click" : "command",
          c.action == std::string("IDOK") ? std::vector<std::string>{"IDOK"} : std::vector<std::string>{"9107", "0"}}});
    const std::vector<std::string> texts = MessageBoxTexts();
    EXPECT_EQ(std::vector<std::string>(texts.begin() + static_cast<long>(told), texts.end()),
              std::vector<std::string>{c.told});
    EXPECT_FALSE(fs::exists(folder_ / "pdf" / "temp" / "out2.pdf"));
    EXPECT_EQ(user_.log("process").size(), processes);
    EXPECT_EQ(user_.log("shell").size(), verbs);
  }
}

// The output as Folvir leaves it is read before it is printed: one that holds fewer or more sheets
// than were exported, or that cannot be read, is told and neither opened nor printed.
TEST_F(MergeSessions, AnOutputWithoutEverySheetIsNotPrinted) {
  const fs::path output = folder_.parent_path() / "merged.pdf";
  // Outputs of one sheet and of four, as the real merger writes them.
  std::map<std::string, fs::path> made;
  for (const auto& [name, drawings] :
       std::vector<std::pair<std::string, std::vector<std::size_t>>>{{"one", {2}}, {"four", {1, 2}}}) {
    HWND dialog = OpenDialog(drawings);
    ASSERT_NE(dialog, nullptr);
    Act(dialog, {{"set_text", {"IDC_PDF_MERGE_OUTPUT", output.string()}}, {"click", {"IDOK"}}});
    made[name] = folder_.parent_path() / (name + ".pdf");
    fs::rename(output, made[name]);
  }
  test_support::WriteFile(folder_.parent_path() / "junk.pdf", "not a PDF");
  made["junk"] = folder_.parent_path() / "junk.pdf";
  const fs::path merger = folder_ / "pdf" / "Folvir.exe";
  fs::rename(merger, folder_ / "pdf" / "Folvir.real");
  struct Case {
    const char* leaves;
    std::string told;
  };
  const Case cases[] = {
      {"one", "拼图结果有1张图纸，导出的是3张，未打印：" + output.string()},
      {"four", "拼图结果有4张图纸，导出的是3张，未打印：" + output.string()},
      {"junk", "无法读取拼图结果，未打印：" + output.string()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.leaves);
    // A merger that reports success and leaves that file as the output.
    fs::remove(merger);
    {
      std::ofstream(merger) << "#!/bin/sh\ncp '" << made[c.leaves].string() << "' '" << output.string()
                            << "'\nexit 1\n";
    }
    fs::permissions(merger, fs::perms::owner_all);
    const std::size_t told = MessageBoxTexts().size(), verbs = user_.log("shell").size();
    HWND dialog = OpenDialog({1});
    ASSERT_NE(dialog, nullptr);
    Act(dialog, {{"set_text", {"IDC_PDF_MERGE_OUTPUT", output.string()}}, {"click", {"IDOK"}}});
    const std::vector<std::string> texts = MessageBoxTexts();
    EXPECT_EQ(std::vector<std::string>(texts.begin() + static_cast<long>(told), texts.end()),
              std::vector<std::string>{c.told});
    EXPECT_EQ(user_.log("shell").size(), verbs);
  }
}

// The print-only button merges this session's record, written under the merge lock, whatever
// another session wrote into pdf\pdf_conf.xml since; but not sheet files another merge print
// replaced since this session exported them, or that it read while another merge ran.
TEST_F(MergeSessions, ThePrintOnlyButtonMergesThisSessionsRecord) {
  const fs::path output = folder_.parent_path() / "mine.pdf", other = folder_.parent_path() / "other.pdf";
  const std::string temp = host::AddinFolder(addin_) + "pdf\\temp\\";
  const fs::path conf = folder_ / "pdf" / "pdf_conf.xml";
  HWND dialog = OpenDialog({1});
  ASSERT_NE(dialog, nullptr);
  Act(dialog, {{"set_text", {"IDC_PDF_MERGE_OUTPUT", output.string()}}, {"click", {"IDOK"}}});
  ASSERT_EQ(Printed(), std::vector<std::string>{output.string()});
  fs::remove(output);
  // Another session's record.
  test_support::WriteFile(conf, "<pdf_configure m_output_path=\"" + other.string() +
                                    "\" m_paper_size=\"A0\" m_configure_path=\"\" m_bPaperExtend=\"0\" "
                                    "m_side_width=\"10.000000\" m_paper_deta=\"10.000000\">\r\n<papers "
                                    "paper_size=\"1\" file_path0=\"" +
                                    temp + "out2.pdf\"/>\r\n</pdf_configure>\r\n");
  const std::size_t told = MessageBoxTexts().size();
  Act(dialog, {{"command", {"9107", "0"}}});
  EXPECT_EQ(MessageBoxTexts().size(), told);
  EXPECT_EQ(Printed(), (std::vector<std::string>{output.string(), output.string()}));
  EXPECT_EQ(pdfmerge::CountPlacedSheetsInFile(output.string().c_str()), 3);
  EXPECT_FALSE(fs::exists(other));
  EXPECT_NE(test_support::ReadFile(conf).find(output.string()), std::string::npos);

  // Another merge print exported its sheets under the same name.
  fs::copy_file(folder_ / "pdf" / "temp" / "out2.pdf", folder_ / "pdf" / "temp" / "out3.pdf",
                fs::copy_options::overwrite_existing);
  const std::size_t processes = user_.log("process").size();
  Act(dialog, {{"command", {"9107", "0"}}});
  EXPECT_EQ(MessageBoxTexts().back(), "图纸文件已被另一拼图打印改写，请重新拼图打印：" + temp + "out3.pdf");
  EXPECT_EQ(user_.log("process").size(), processes);

  // A dialog opened while another merge print ran took a record whose sheets that merge replaces.
  {
    const win::FileLock running((host::AddinFolder(addin_) + "pdf\\merge").c_str());
    ASSERT_TRUE(running.held());
    dialog = OpenDialog({1});
    ASSERT_NE(dialog, nullptr);
  }
  Act(dialog, {{"command", {"9107", "0"}}});
  EXPECT_EQ(MessageBoxTexts().back(), "图纸文件已被另一拼图打印改写，请重新拼图打印：" + temp + "out2.pdf");
  EXPECT_EQ(user_.log("process").size(), processes);
  EXPECT_EQ(Printed().size(), 2u);
}

}  // namespace
