// The balloon sorting dialog of USER_BOM_SORT, driven by the scripted user in Dravik loaded into
// the host, on a drawing with two views and a BOM table: the buttons' states along the usual
// cycle, the numbering with the repeat region's sort and fixed index, the restore, and the numbers
// the rendered sheet shows. Then the dialog of BOM_PTC.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <regex>

#include "balloon_scene.h"
#include "dravik_fixture.h"
#include "host/drawing.h"
#include "host/drawing_session.h"
#include "host/macros.h"
#include "host/tables_session.h"
#include "test_support/command.h"
#include "test_support/files.h"
#include "win/actions.h"
#include "win/dialog.h"
#include "win/ui.h"
#include "win/window_state.h"

namespace {

using scene::Balloon;
using scene::Leader;

constexpr double kFrontX = 200, kTopX = 600, kViewY = 300;

class BomDialogs : public DravikSession {
 protected:
  void SetUp() override {
    DravikSession::SetUp();
    Start();
  }

  // Two views, FRONT and TOP, with the add-in's own balloons linked to the BOM table.
  void OpenSortScene() {
    scene::Scene s;
    s.parts = {{"BODY", "Body"}, {"SHAFT", "Shaft"}, {"GEAR", "Gear"}, {"BOLT", "Bolt"}, {"NUT", "Nut"}};
    s.components = {{10, "BODY"}, {11, "SHAFT"}, {12, "GEAR"}, {13, "BOLT"}, {14, "NUT"}};
    s.views = {{5, "FRONT", {kFrontX, kViewY}}, {6, "TOP", {kTopX, kViewY}}};
    // FRONT: GEAR above, BODY right, NUT left; TOP: SHAFT above, BOLT below.
    const struct {
      int id;
      const char* view;
      double cx, angle;
      int component;
    } balloons[] = {{100, "FRONT", kFrontX, 90, 12}, {101, "FRONT", kFrontX, 0, 10}, {102, "FRONT", kFrontX, 180, 14},
                    {103, "TOP", kTopX, 90, 11},     {104, "TOP", kTopX, 270, 13}};
    for (const auto& b : balloons) {
      Balloon balloon;
      balloon.id = b.id;
      balloon.view = b.view;
      scene::Around(b.cx, kViewY, b.angle, 80, balloon.at);
      balloon.leaders = {Leader{b.component, {b.cx, kViewY}}};
      balloon.texts = {{"index", "0"}};
      balloon.bom_component = b.component;
      s.balloons.push_back(balloon);
      at_[b.id] = {balloon.at[0], balloon.at[1]};
    }
    std::string error;
    drawing_ = host::OpenModel(s.Write(folder_.parent_path() / "models").string(), &error);
    ASSERT_NE(drawing_, nullptr) << error;
    host::Activate(drawing_);
  }

  HWND Open() {
    user_.dialog("IDD_BOM_NOTE", "click", {"IDOK"});
    int result = -99;
    EXPECT_EQ(host::RunCommand("USER_BOM_SORT", &result), host::RunStatus::kRan);
    EXPECT_EQ(result, 0);
    return win::FindLiveDialog("IDD_BOM_SORT");
  }

  // Clicks a control; the picks answer the handler's and then its macros' screen picks. The
  // macros the handler queued have run when it returned.
  void Click(HWND dialog, const char* dlg, int control, const std::vector<host::Pick>& picks = {}) {
    user_.dialog(dlg, "click", {std::to_string(control)});
    for (const host::Pick& p : picks) host::QueueSelect({p});
    win::PumpDialog(dialog);
    EXPECT_TRUE(host::PendingMacros().empty()) << control;
    EXPECT_TRUE(user_.mismatches().empty()) << user_.mismatches().front();
    EXPECT_EQ(host::PendingSelectAnswers(), 0) << control;
  }

  // The "index" of every balloon.
  std::map<int, std::string> Indexes() {
    std::map<int, std::string> out;
    for (const auto& in : host::Instances(drawing_))
      for (const auto& [p, v] : in.vartexts)
        if (p == "index") out[in.id] = v;
    return out;
  }

  // The numbers the rendered sheet shows at the balloons: the text drawn within 8 mm of each.
  std::map<int, std::string> RenderedNumbers() {
    const fs::path pdf = folder_.parent_path() / "sheet.pdf", words = folder_.parent_path() / "sheet.html";
    std::string error;
    EXPECT_TRUE(host::RenderSheet(drawing_, 1, pdf.string(), &error)) << error;
    const auto run = test_support::RunCommand("pdftotext -bbox " + test_support::ShellQuote(pdf.string()) + " " +
                                              test_support::ShellQuote(words.string()));
    EXPECT_EQ(run.exit_code, 0);
    const std::string html = test_support::ReadFile(words);
    const double height_mm = host::Sheets(drawing_).at(0).height, pt = 72.0 / 25.4;
    std::map<int, std::string> out;
    const std::regex word(R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), word); it != std::sregex_iterator(); ++it) {
      const double x = (std::stod((*it)[1]) + std::stod((*it)[3])) / 2 / pt;
      const double y = height_mm - (std::stod((*it)[2]) + std::stod((*it)[4])) / 2 / pt;
      for (const auto& [id, at] : at_)
        if (std::hypot(x - at[0], y - at[1]) < 8) out[id] += (*it)[5].str();
    }
    return out;
  }

  win::test::User user_;
  ProMdl drawing_ = nullptr;
  std::map<int, std::array<double, 2>> at_;
};

TEST_F(BomDialogs, SortFixAndRestoreFollowedByTheButtonsAndTheRenderedSheet) {
  OpenSortScene();
  // The region lists the components in feature order; the balloons show their rows.
  const std::map<int, std::string> before = {{100, "3"}, {101, "1"}, {102, "5"}, {103, "2"}, {104, "4"}};
  ASSERT_EQ(Indexes(), before);
  EXPECT_EQ(RenderedNumbers(), before);

  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  const char* kDlg = "IDD_BOM_SORT";
  const int buttons[] = {9114, 1027, 1028, 3013, 9117, 9119, 3021};
  const host::Pick table = scene::TablePick(), common_name_cell = scene::TablePick("table_cell", 2, 2);
  struct Step {
    const char* after;
    int control;  // 0: the dialog as it opened
    std::vector<host::Pick> picks;
    std::array<int, 7> enabled;  // 9114, 1027, 1028, 3013, 9117, 9119, 3021
  };
  const Step steps[] = {
      {"open", 0, {}, {1, 0, 0, 0, 0, 0, 1}},
      {"9114 unfix", 9114, {table}, {1, 1, 0, 0, 0, 0, 1}},
      {"1027 collect", 1027, {}, {1, 0, 1, 1, 1, 0, 0}},
      {"9115 sort settings", 9115, {table, common_name_cell}, {1, 0, 1, 1, 1, 0, 0}},
      {"3013 sort", 3013, {table}, {0, 0, 1, 1, 1, 0, 0}},
      {"9117 fix", 9117, {table}, {0, 0, 0, 0, 0, 1, 0}},
      {"9119 restore", 9119, {}, {1, 0, 0, 0, 0, 0, 0}},
  };
  for (const Step& step : steps) {
    if (step.control) Click(dialog, kDlg, step.control, step.picks);
    std::array<int, 7> enabled{};
    for (int i = 0; i < 7; ++i) enabled[i] = IsWindowEnabled(GetDlgItem(dialog, buttons[i])) ? 1 : 0;
    EXPECT_EQ(enabled, step.enabled) << step.after;
  }
  EXPECT_EQ(MessageBoxTexts(), std::vector<std::string>{"排序完成，请固定索引"});

  // Counter-clockwise from each view's first balloon, FRONT first: GEAR 1, NUT 2, BODY 3; SHAFT 4,
  // BOLT 5. The names are back, the fixed index stays.
  const std::map<int, std::string> sorted = {{100, "1"}, {101, "3"}, {102, "2"}, {103, "4"}, {104, "5"}};
  EXPECT_EQ(Indexes(), sorted);
  EXPECT_TRUE(host::Tables(drawing_)[0].fixed);
  EXPECT_EQ(scene::CommonName(host::FindModel("GEAR")), "Gear");
  EXPECT_EQ(RenderedNumbers(), sorted);
  // The balloons' leaders end in filled dots since the collection.
  for (const auto& in : host::Instances(drawing_)) EXPECT_EQ(in.leaders.at(0).end, "filled_dot") << in.id;
}

TEST_F(BomDialogs, TheCloseBoxRestoresTheNamesAndEnterDoesNot) {
  OpenSortScene();
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  const char* kDlg = "IDD_BOM_SORT";
  Click(dialog, kDlg, 9114, {scene::TablePick()});
  Click(dialog, kDlg, 1027);
  Click(dialog, kDlg, 3013, {scene::TablePick()});
  ProMdl gear = host::FindModel("GEAR");
  EXPECT_EQ(scene::CommonName(gear), "b Gear");
  // Enter, with the focus on the view list, ends the dialog through its hidden OK button.
  user_.dialog(kDlg, "pick", {"9015", "#0"});
  user_.dialog(kDlg, "enter");
  win::PumpDialog(dialog);
  EXPECT_FALSE(IsWindowVisible(dialog));
  EXPECT_EQ(scene::CommonName(gear), "b Gear");
  ShowWindow(dialog, SW_SHOW);
  user_.dialog(kDlg, "close");
  win::PumpDialog(dialog);
  EXPECT_FALSE(IsWindowVisible(dialog));
  EXPECT_EQ(scene::CommonName(gear), "Gear");
  EXPECT_TRUE(user_.mismatches().empty());
}

// The records outlive the dialog, but not the drawing: once it is erased, a new dialog lists none
// of its views.
TEST_F(BomDialogs, RecordsOfAnErasedDrawingAreDropped) {
  OpenSortScene();
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  Click(dialog, "IDD_BOM_SORT", 9114, {scene::TablePick()});
  Click(dialog, "IDD_BOM_SORT", 1027);
  EXPECT_EQ(win::FindWindowState(GetDlgItem(dialog, 9015))->items.size(), 2u);
  ProMdl other = host::NewModel("DRW9", KIT_MDL_DRAWING);
  host::Activate(other);
  ASSERT_EQ(ProMdlDelete(drawing_), PRO_TK_NO_ERROR);
  dialog = Open();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(win::FindWindowState(GetDlgItem(dialog, 9015))->items.empty());
  EXPECT_TRUE(win::FindWindowState(GetDlgItem(dialog, 9084))->rows.empty());
}

// BOM_PTC on the host's own balloon notes: views listed by name, each numbered in its own
// direction, the numbers running on from the view whose name sorts first.
TEST_F(BomDialogs, PtcBalloonsAreNumberedViewByViewInNameOrder) {
  scene::Scene s;
  s.parts = {{"BODY", "Body"}, {"SHAFT", "Shaft"}, {"GEAR", "Gear"}, {"BOLT", "Bolt"}, {"NUT", "Nut"}, {"PIN", "Pin"}};
  s.components = {{10, "BODY"}, {11, "SHAFT"}, {12, "GEAR"}, {13, "BOLT"}, {14, "NUT"}, {15, "PIN"}};
  s.views = {{5, "TOP", {kFrontX, kViewY}}, {6, "FRONT", {kTopX, kViewY}}};
  const struct {
    int id;
    const char* view;
    double cx, angle;
    int component;
  } notes[] = {{200, "FRONT", kTopX, 90, 12},  {201, "FRONT", kTopX, 0, 10},  {202, "FRONT", kTopX, 180, 14},
               {203, "TOP", kFrontX, 90, 11}, {204, "TOP", kFrontX, 0, 13}, {205, "TOP", kFrontX, 180, 15}};
  for (const auto& n : notes) {
    scene::Note note;
    note.id = n.id;
    note.view = n.view;
    scene::Around(n.cx, kViewY, n.angle, 80, note.at);
    note.text = "0";
    note.leaders = {Leader{n.component, {n.cx, kViewY}}};
    note.bom_component = n.component;
    s.notes.push_back(note);
  }
  s.definitions.clear();
  std::string error;
  drawing_ = host::OpenModel(s.Write(folder_.parent_path() / "ptc").string(), &error);
  ASSERT_NE(drawing_, nullptr) << error;
  host::Activate(drawing_);

  user_.dialog("IDD_BOM_NOTE", "click", {"IDOK"});
  int result = -99;
  ASSERT_EQ(host::RunCommand("BOM_PTC", &result), host::RunStatus::kRan);
  EXPECT_EQ(result, 0);
  HWND dialog = win::FindLiveDialog("IDD_BOM_NATIVE");
  ASSERT_NE(dialog, nullptr);
  const char* kDlg = "IDD_BOM_NATIVE";
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 9119)));
  Click(dialog, kDlg, 9120);
  const win::WindowState* list = win::FindWindowState(GetDlgItem(dialog, 9015));
  ASSERT_EQ(list->items.size(), 2u);
  EXPECT_EQ(list->items[0].text, "FRONT");
  EXPECT_EQ(list->items[1].text, "TOP");
  // TOP: counter-clockwise; a view never set shows the box ticked.
  user_.dialog(kDlg, "pick", {"9015", "#1"});
  win::PumpDialog(dialog);
  EXPECT_EQ(win::FindWindowState(GetDlgItem(dialog, 9116))->check, 1);
  Click(dialog, kDlg, 9116);
  Click(dialog, kDlg, 3013);
  std::map<std::string, int> numbers;
  for (const char* part : {"GEAR", "BODY", "NUT", "SHAFT", "PIN", "BOLT"})
    numbers[part] = scene::KeyNumber(scene::CommonName(host::FindModel(part)));
  // FRONT clockwise from GEAR: GEAR, BODY, NUT; TOP the other way from SHAFT: SHAFT, PIN, BOLT.
  EXPECT_EQ(numbers, (std::map<std::string, int>{{"GEAR", 1}, {"BODY", 2}, {"NUT", 3}, {"SHAFT", 4}, {"PIN", 5},
                                                 {"BOLT", 6}}));
  // The table of the selected view: its balloons, models and keyed names, the start marked.
  const win::WindowState* table = win::FindWindowState(GetDlgItem(dialog, 9121));
  ASSERT_EQ(table->rows.size(), 3u);
  EXPECT_EQ(table->rows[0], (std::vector<std::string>{"1", "id=203", "SHAFT", "e Shaft", "起始标注"}));
  Click(dialog, kDlg, 9117, {scene::TablePick()});
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, 9119)));
  Click(dialog, kDlg, 9119);
  EXPECT_EQ(scene::CommonName(host::FindModel("PIN")), "Pin");
  EXPECT_TRUE(MessageBoxTexts().empty());
}

}  // namespace
