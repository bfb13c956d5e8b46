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

constexpr double kFrontX = 200, kTopX = 600, kRightX = 1000, kViewY = 300;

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
    } balloons[] = {{100, "FRONT", kFrontX, 90, 12},
                    {101, "FRONT", kFrontX, 0, 10},
                    {102, "FRONT", kFrontX, 180, 14},
                    {103, "TOP", kTopX, 90, 11},
                    {104, "TOP", kTopX, 270, 13}};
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

  // One balloon of a scene: its view (centre x), its angle at 80 mm from the centre, the
  // component its leader ends on (-id: the sketched line id instead), its BOM link (0: none) and
  // its text.
  struct Placed {
    int id;
    const char* view;
    double cx, angle;
    int component, bom;
    const char* text;
  };

  void OpenPlaced(scene::Scene s, const std::vector<Placed>& placed) {
    for (const Placed& p : placed) {
      Balloon balloon;
      balloon.id = p.id;
      balloon.view = p.view;
      scene::Around(p.cx, kViewY, p.angle, 80, balloon.at);
      Leader leader{p.component, {p.cx, kViewY}};
      if (p.component < 0) leader = Leader{0, {p.cx + 60, kViewY - 60}, -p.component};
      balloon.leaders = {leader};
      balloon.texts = {{"index", p.text}};
      balloon.bom_component = p.bom;
      s.balloons.push_back(balloon);
      at_[p.id] = {balloon.at[0], balloon.at[1]};
    }
    std::string error;
    drawing_ = host::OpenModel(s.Write(folder_.parent_path() / "models").string(), &error);
    ASSERT_NE(drawing_, nullptr) << error;
    host::Activate(drawing_);
  }

  HWND OpenPtc() {
    user_.dialog("IDD_BOM_NOTE", "click", {"IDOK"});
    int result = -99;
    EXPECT_EQ(host::RunCommand("BOM_PTC", &result), host::RunStatus::kRan);
    EXPECT_EQ(result, 0);
    return win::FindLiveDialog("IDD_BOM_NATIVE");
  }

  // Three views; BOLT placed twice (13, 15) and ballooned in every view; PIN suppressed; a
  // balloon (101) whose leader ends on a component removed since, still showing "3".
  void OpenThreeViews() {
    scene::Scene s;
    s.parts = {{"BODY", "Body"},     {"SHAFT", "Shaft"}, {"GEAR", "Gear"}, {"BOLT", "Bolt"},
               {"WASHER", "Washer"}, {"PIN", "Pin"},     {"NUT", "Nut"}};
    s.components = {{10, "BODY"},
                    {11, "SHAFT"},
                    {12, "GEAR"},
                    {13, "BOLT"},
                    {14, "WASHER"},
                    {15, "BOLT"},
                    {16, "PIN", KIT_FEAT_SUPPRESSED},
                    {17, "NUT"}};
    s.views = {{5, "FRONT", {kFrontX, kViewY}}, {6, "TOP", {kTopX, kViewY}}, {7, "RIGHT", {kRightX, kViewY}}};
    OpenPlaced(s, {{100, "FRONT", kFrontX, 0, 10, 10, "0"},
                   {101, "FRONT", kFrontX, 45, 99, 0, "3"},
                   {102, "FRONT", kFrontX, 90, 13, 13, "0"},
                   {103, "FRONT", kFrontX, 180, 16, 16, "0"},
                   {104, "FRONT", kFrontX, 270, 12, 12, "0"},
                   {105, "TOP", kTopX, 0, 11, 11, "0"},
                   {106, "TOP", kTopX, 90, 13, 13, "0"},
                   {107, "TOP", kTopX, 180, 14, 14, "0"},
                   {108, "RIGHT", kRightX, 0, 17, 17, "0"},
                   {109, "RIGHT", kRightX, 90, 15, 15, "0"}});
  }

  // The three views' drawing in the sorting dialog: the index unfixed, the balloons collected,
  // the region sorted by common name, and one sort run (counter-clockwise). The dialog.
  HWND SortThreeViews(bool stacks) {
    if (stacks) fs::copy(fs::path(SUITE_STAGE_DIR) / "dravik" / "sym", folder_ / "sym");
    OpenThreeViews();
    HWND dialog = Open();
    if (!dialog) return nullptr;
    const host::Pick table = scene::TablePick();
    Click(dialog, "IDD_BOM_SORT", 9114, {table});
    Click(dialog, "IDD_BOM_SORT", 1027);
    EXPECT_EQ(ViewList(dialog, 9015), (std::vector<std::string>{"FRONT", "TOP", "RIGHT"}));
    Click(dialog, "IDD_BOM_SORT", 9115, {table, scene::TablePick("table_cell", 2, 2)});
    Click(dialog, "IDD_BOM_SORT", 3013, {table});
    return dialog;
  }

  // The view list's entries.
  static std::vector<std::string> ViewList(HWND dialog, int list) {
    std::vector<std::string> out;
    for (const auto& item : win::FindWindowState(GetDlgItem(dialog, list))->items) out.push_back(item.text);
    return out;
  }

  std::vector<bool> ShownInstances(const std::vector<int>& ids) {
    std::vector<bool> out;
    for (int id : ids)
      for (const auto& in : host::Instances(drawing_))
        if (in.id == id) out.push_back(in.shown);
    return out;
  }

  host::InstanceInfo Instance(int id) {
    for (const auto& in : host::Instances(drawing_))
      if (in.id == id) return in;
    return {};
  }

  static host::Pick Symbol(int id) {
    host::Pick p;
    p.kind = "dtl_symbol";
    p.id = id;
    return p;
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

  // The numbers the rendered sheet shows at the balloons: the text drawn within radius mm of each
  // (a stacked balloon's numbers lie side by side to the right of its place).
  std::map<int, std::string> RenderedNumbers(double radius = 8) {
    const fs::path pdf = folder_.parent_path() / "sheet.pdf", words = folder_.parent_path() / "sheet.html";
    std::string error;
    EXPECT_TRUE(host::RenderSheet(drawing_, 1, pdf.string(), &error)) << error;
    const auto run = test_support::RunCommand("pdftotext -bbox " + test_support::ShellQuote(pdf.string()) + " " +
                                              test_support::ShellQuote(words.string()));
    EXPECT_EQ(run.exit_code, 0);
    const std::string html = test_support::ReadFile(words);
    const double height_mm = host::Sheets(drawing_).at(0).height, pt = 72.0 / 25.4;
    std::map<int, std::string> out;
    const std::regex word(
        R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), word); it != std::sregex_iterator(); ++it) {
      const double x = (std::stod((*it)[1]) + std::stod((*it)[3])) / 2 / pt;
      const double y = height_mm - (std::stod((*it)[2]) + std::stod((*it)[4])) / 2 / pt;
      for (const auto& [id, at] : at_)
        if (std::hypot(x - at[0], y - at[1]) < radius) out[id] += (*it)[5].str();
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

// Three views numbered in one run: a component ballooned in several views keeps the number it got
// first; the balloons of a suppressed component and of a removed one are reported and skipped.
TEST_F(BomDialogs, ThreeViewsNumberEachComponentOnce) {
  HWND dialog = SortThreeViews(false);
  ASSERT_NE(dialog, nullptr);
  const char* kDlg = "IDD_BOM_SORT";
  const host::Pick table = scene::TablePick();
  // Counter-clockwise from each view's first balloon. FRONT: BODY 1, (the removed component's
  // balloon), BOLT 2, (PIN), GEAR 3; TOP: SHAFT 4, BOLT again, WASHER 5; RIGHT: NUT 6, BOLT again.
  std::map<std::string, int> keys;
  for (const char* part : {"BODY", "BOLT", "GEAR", "SHAFT", "WASHER", "NUT", "PIN"})
    keys[part] = scene::KeyNumber(scene::CommonName(host::FindModel(part)));
  EXPECT_EQ(keys, (std::map<std::string, int>{
                      {"BODY", 1}, {"BOLT", 2}, {"GEAR", 3}, {"SHAFT", 4}, {"WASHER", 5}, {"NUT", 6}, {"PIN", -1}}));
  EXPECT_EQ(scene::CommonName(host::FindModel("BOLT")), "c Bolt");  // keyed once
  std::vector<std::string> invalid;
  for (const std::string& line : host::MessageHistory())
    if (line.find("无效符号") != std::string::npos) invalid.push_back(line);
  EXPECT_EQ(invalid, (std::vector<std::string>{"无效符号：id=101", "无效符号：id=103"}));
  Click(dialog, kDlg, 9117, {table});
  const std::map<int, std::string> fixed = {{100, "1"}, {101, "3"}, {102, "2"}, {103, "0"}, {104, "3"},
                                            {105, "4"}, {106, "2"}, {107, "5"}, {108, "6"}, {109, "2"}};
  EXPECT_EQ(Indexes(), fixed);
  EXPECT_EQ(RenderedNumbers(), fixed);
}

// A stacked balloon made between two sorts shows the numbers its balloons take in the second, in
// the order the user switched it to.
TEST_F(BomDialogs, AStackedBalloonFollowsAResort) {
  HWND dialog = SortThreeViews(true);
  ASSERT_NE(dialog, nullptr);
  const char* kDlg = "IDD_BOM_SORT";
  const host::Pick table = scene::TablePick();
  // BODY (1, FRONT) and SHAFT (4, TOP) in one balloon, where BODY's stood.
  Click(dialog, kDlg, 3018, {Symbol(100), Symbol(105)});
  std::vector<int> made;
  for (const auto& in : host::Instances(drawing_))
    if (in.definition_name == "ball_note_h_2") made.push_back(in.id);
  ASSERT_EQ(made.size(), 1u);
  const int stack = made[0];
  using Texts = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(Instance(stack).vartexts, (Texts{{"index", "1"}, {"index1", "4"}}));
  Click(dialog, kDlg, 3022, {Symbol(stack)});  // descending
  EXPECT_EQ(Instance(stack).vartexts, (Texts{{"index", "4"}, {"index1", "1"}}));
  // FRONT from GEAR now: GEAR 1, BODY 2, BOLT 3; TOP: SHAFT 4.
  host::Pick gear = Symbol(104);
  gear.view = "FRONT";
  Click(dialog, kDlg, 1028, {gear});
  Click(dialog, kDlg, 3013, {table});
  Click(dialog, kDlg, 9117, {table});
  EXPECT_EQ(Indexes()[100], "2");
  EXPECT_EQ(Indexes()[105], "4");
  EXPECT_EQ(Instance(stack).vartexts, (Texts{{"index", "4"}, {"index1", "2"}}));
  at_ = {{stack, at_[100]}};
  EXPECT_EQ(RenderedNumbers(16), (std::map<int, std::string>{{stack, "42"}}));
}

// Whenever a stacked balloon goes (a new collection, the balloon clean-up), the balloons it stood
// for are shown again and their numbers are on the sheet.
TEST_F(BomDialogs, TheBalloonsOfADeletedStackAreShownAgain) {
  HWND dialog = SortThreeViews(true);
  ASSERT_NE(dialog, nullptr);
  const char* kDlg = "IDD_BOM_SORT";
  const host::Pick table = scene::TablePick();
  Click(dialog, kDlg, 9117, {table});
  struct Way {
    const char* what;
    std::vector<int> clicks;  // after the merge, each with the table picked when it asks
    bool reopen;              // the clean-up is offered by a dialog just opened
  };
  const Way ways[] = {{"restore, unfix, collect", {9119, 9114, 1027}, false}, {"clean-up", {3021}, true}};
  for (const Way& way : ways) {
    Click(dialog, kDlg, 3018, {Symbol(105), Symbol(107)});
    EXPECT_EQ(ShownInstances({105, 107}), (std::vector<bool>{false, false})) << way.what;
    if (way.reopen) {
      dialog = Open();
      ASSERT_NE(dialog, nullptr);
    }
    for (int control : way.clicks)
      Click(dialog, kDlg, control, control == 9114 ? std::vector<host::Pick>{table} : std::vector<host::Pick>{});
    for (const auto& in : host::Instances(drawing_)) EXPECT_NE(in.definition_name, "ball_note_h_2") << way.what;
    EXPECT_EQ(ShownInstances({105, 107}), (std::vector<bool>{true, true})) << way.what;
    // Their numbers are drawn again (whatever the region gives them now).
    std::map<int, std::string> indexes = Indexes(), rendered = RenderedNumbers();
    EXPECT_FALSE(indexes[105].empty());
    EXPECT_EQ((std::map<int, std::string>{{105, rendered[105]}, {107, rendered[107]}}),
              (std::map<int, std::string>{{105, indexes[105]}, {107, indexes[107]}}))
        << way.what;
  }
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
  } notes[] = {{200, "FRONT", kTopX, 90, 12}, {201, "FRONT", kTopX, 0, 10}, {202, "FRONT", kTopX, 180, 14},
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
  EXPECT_EQ(numbers,
            (std::map<std::string, int>{{"GEAR", 1}, {"BODY", 2}, {"NUT", 3}, {"SHAFT", 4}, {"PIN", 5}, {"BOLT", 6}}));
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

// BOM_PTC's clockwise box shows the direction the next sort of the selected view uses; a note
// whose leader ends on a detail item takes its number and renames nothing.
TEST_F(BomDialogs, PtcDirectionBoxAndANoteOnADetailItem) {
  scene::Scene s;
  s.parts = {{"GEAR", "Gear"}, {"NUT", "Nut"}, {"SHAFT", "Shaft"}};
  s.components = {{12, "GEAR"}, {14, "NUT"}, {11, "SHAFT"}};
  s.views = {{5, "FRONT", {kFrontX, kViewY}}, {6, "TOP", {kTopX, kViewY}}};
  s.definitions.clear();
  const struct {
    int id;
    const char* view;
    double cx, angle;
    int component;
  } notes[] = {{200, "FRONT", kFrontX, 90, 12},
               {201, "FRONT", kFrontX, 0, 0},
               {202, "FRONT", kFrontX, 180, 14},
               {203, "TOP", kTopX, 90, 11}};
  for (const auto& n : notes) {
    scene::Note note;
    note.id = n.id;
    note.view = n.view;
    scene::Around(n.cx, kViewY, n.angle, 80, note.at);
    note.text = n.component ? "0" : "9";
    if (n.component) note.leaders = {Leader{n.component, {n.cx, kViewY}}};
    note.on_note = n.component ? 0 : 210;
    note.bom_component = n.component;
    s.notes.push_back(note);
    at_[n.id] = {note.at[0], note.at[1]};
  }
  s.notes.push_back(scene::Note{210, "FRONT", {kFrontX + 30, kViewY}, "A", {}});
  s.region_sort = "common_name";
  std::string error;
  drawing_ = host::OpenModel(s.Write(folder_.parent_path() / "ptc").string(), &error);
  ASSERT_NE(drawing_, nullptr) << error;
  host::Activate(drawing_);

  HWND dialog = OpenPtc();
  ASSERT_NE(dialog, nullptr);
  const char* kDlg = "IDD_BOM_NATIVE";
  auto ticked = [&] { return win::FindWindowState(GetDlgItem(dialog, 9116))->check; };
  EXPECT_EQ(ticked(), 1) << "open";
  Click(dialog, kDlg, 9120);
  EXPECT_EQ(ticked(), 1) << "collected";
  user_.dialog(kDlg, "pick", {"9015", "#1"});
  win::PumpDialog(dialog);
  Click(dialog, kDlg, 9116);
  EXPECT_EQ(ticked(), 0) << "TOP counter-clockwise";
  // A new collection forgets the directions: FRONT selected, clockwise.
  Click(dialog, kDlg, 9120);
  EXPECT_EQ(ticked(), 1) << "collected again";
  Click(dialog, kDlg, 3013);
  // FRONT clockwise from GEAR: GEAR 1, the note on a note 2, NUT 3; TOP: SHAFT 4.
  std::map<std::string, int> keys;
  for (const char* part : {"GEAR", "NUT", "SHAFT"})
    keys[part] = scene::KeyNumber(scene::CommonName(host::FindModel(part)));
  EXPECT_EQ(keys, (std::map<std::string, int>{{"GEAR", 1}, {"NUT", 3}, {"SHAFT", 4}}));
  Click(dialog, kDlg, 9117, {scene::TablePick()});
  EXPECT_EQ(RenderedNumbers(), (std::map<int, std::string>{{200, "1"}, {201, "9"}, {202, "2"}, {203, "3"}}));
}

// A user balloon symbol whose leader ends on a line sketched on the sheet names no model: the
// user is asked for its row, and the balloon is numbered with that row's component.
TEST_F(BomDialogs, PtcSymbolOnASketchedLineIsAskedForItsRow) {
  scene::Scene s;
  s.parts = {{"BODY", "Body"}, {"GEAR", "Gear"}, {"NUT", "Nut"}};
  s.components = {{10, "BODY"}, {12, "GEAR"}, {14, "NUT"}};
  s.lines = {{300, {kFrontX + 60, kViewY - 60}, {kFrontX + 90, kViewY - 60}}};
  s.region_sort = "common_name";
  OpenPlaced(s, {{100, "FRONT", kFrontX, 90, 12, 12, "0"},
                 {101, "FRONT", kFrontX, 0, -300, 14, "0"},
                 {102, "FRONT", kFrontX, 180, 10, 10, "0"}});
  // The region lists its rows by common name.
  EXPECT_EQ(Indexes(), (std::map<int, std::string>{{100, "2"}, {101, "3"}, {102, "1"}}));
  HWND dialog = OpenPtc();
  ASSERT_NE(dialog, nullptr);
  const char* kDlg = "IDD_BOM_NATIVE";
  Click(dialog, kDlg, 9120, {scene::TablePick("table_cell", 4, 1)});
  EXPECT_EQ(MessageBoxTexts(),
            (std::vector<std::string>{"收集原生PTC球标失败，尝试进行PTC用户自定义球标搜索",
                                      "请在表格中为序号为 \"3\" 的球标指定单元格（即球标所在行任意单元格）",
                                      "指定模型：NUT"}));
  Click(dialog, kDlg, 3013);
  // Clockwise from GEAR: GEAR 1, the balloon on the line (NUT) 2, BODY 3.
  std::map<std::string, int> keys;
  for (const char* part : {"GEAR", "NUT", "BODY"})
    keys[part] = scene::KeyNumber(scene::CommonName(host::FindModel(part)));
  EXPECT_EQ(keys, (std::map<std::string, int>{{"GEAR", 1}, {"NUT", 2}, {"BODY", 3}}));
  Click(dialog, kDlg, 9117, {scene::TablePick()});
  const std::map<int, std::string> fixed = {{100, "1"}, {101, "2"}, {102, "3"}};
  EXPECT_EQ(Indexes(), fixed);
  EXPECT_EQ(RenderedNumbers(), fixed);
}

}  // namespace
