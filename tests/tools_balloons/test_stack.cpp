// Stacked balloons: merge, split, style and index order on a drawing whose single balloons carry
// the numbers 3, 5, 7 ..., with the symbol files of the installation's folder sym.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "balloon_scene.h"
#include "balloons/balloon_collect.h"
#include "balloons/balloon_stack.h"
#include "extdata/mervo_ext.h"
#include "host/drawing_session.h"
#include "host/session.h"
#include "host/tables_session.h"
#include "test_support/command.h"
#include "test_support/files.h"

namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::pair<std::string, std::string>>;

class Stack : public scene::Session {
 protected:
  // Single balloons numbered from values, ids from 100, side by side on one view; optional
  // extra instances of "ball_note" with the given texts (ids from 120).
  void OpenSingles(const std::vector<std::string>& values, const std::vector<Texts>& extra = {}) {
    fs::copy(fs::path(SUITE_SOURCE_DIR) / "resources" / "sym", dir_ / "sym");
    scene::Scene s;
    s.parts = {{"BODY", "Body"}};
    s.components = {{10, "BODY"}};
    for (size_t i = 0; i < values.size(); ++i) {
      scene::Balloon b;
      b.id = 100 + static_cast<int>(i);
      b.at[0] = 120.0 + 15 * i;
      b.at[1] = 260;
      b.leaders = {scene::Leader{10, {200, 150}}};
      b.texts = {{"index", values[i]}};
      s.balloons.push_back(b);
    }
    for (size_t i = 0; i < extra.size(); ++i) {
      scene::Balloon b;
      b.id = 120 + static_cast<int>(i);
      b.at[0] = 120.0 + 15 * i;
      b.at[1] = 60;
      b.leaders = {scene::Leader{10, {200, 150}}};
      b.texts = extra[i];
      s.balloons.push_back(b);
    }
    ASSERT_NE(Open(s), nullptr);
    ASSERT_TRUE(CollectUserBalloons(tool_));
  }

  static void PickSymbols(std::initializer_list<int> ids) {
    for (int id : ids) {
      host::Pick p;
      p.kind = "dtl_symbol";
      p.id = id;
      host::QueueSelect({p});
    }
  }

  host::InstanceInfo Instance(int id) {
    for (const auto& in : host::Instances(drawing_))
      if (in.id == id) return in;
    return {};
  }

  std::vector<int> Shown() {
    std::vector<int> out;
    for (const auto& in : host::Instances(drawing_))
      if (in.shown) out.push_back(in.id);
    return out;
  }

  // Saves the drawing and opens it again in a new session: nothing of the old one is left in
  // the host or in the tools' state.
  void SaveAndReopen() {
    const fs::path saved = dir_ / "models" / "saved.drw";
    std::string error;
    ASSERT_TRUE(host::SaveModel(drawing_, saved.string(), &error)) << error;
    NewSession();
    ASSERT_NE(OpenFile(saved), nullptr);
  }

  void NewSession() {
    host::ResetSession();
    ASSERT_GE(host::RegisterAddin("balloon_tests", dir_.string()), 1);
    tool_ = balloon_tool_state();
  }

  balloon_tool_state tool_;
};

TEST_F(Stack, SymbolFileNamesFollowTheStyleAndStopAtEleven) {
  struct Case {
    int horizontal, down, right, n;
    const char* name;
  };
  const Case cases[] = {{1, 1, 0, 2, "ball_note_h_2.sym"},
                        {1, 0, 1, 10, "ball_note_h_10.sym"},
                        {0, 1, 0, 2, "ball_note_v_2_down_left.sym"},
                        {0, 0, 0, 3, "ball_note_v_3_up_left.sym"},
                        {0, 1, 1, 4, "ball_note_v_4_down_right.sym"},
                        {0, 0, 1, 5, "ball_note_v_5_up_right.sym"},
                        {1, 1, 0, 11, ""},
                        {0, 1, 1, 12, ""}};
  for (const Case& c : cases) {
    balloon_tool_state tool;
    tool.m_style_horizontal = c.horizontal;
    tool.m_style_down = c.down;
    tool.m_style_right = c.right;
    EXPECT_EQ(std::string(BalloonSymbolFileName(tool, c.n)), c.name);
  }
  // The installation holds every file the tools can ask for, each as the script writes it.
  const fs::path shipped = fs::path(SUITE_SOURCE_DIR) / "resources" / "sym", fresh = dir_ / "fresh";
  const auto run =
      test_support::RunCommand("python3 " + std::string(SUITE_SOURCE_DIR) + "/scripts/balloons/gen_balloon_syms.py " +
                               test_support::ShellQuote(fresh.string()));
  ASSERT_EQ(run.exit_code, 0);
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(shipped)) {
    names.insert(e.path().filename().string());
    EXPECT_EQ(test_support::ReadFile(e.path()), test_support::ReadFile(fresh / e.path().filename())) << e.path();
  }
  EXPECT_EQ(names.size(), 45u);
  for (int n = 2; n <= 10; ++n)
    for (int style = 0; style < 5; ++style) {
      balloon_tool_state tool;
      tool.m_style_horizontal = style == 0;
      tool.m_style_down = style == 1 || style == 3;
      tool.m_style_right = style >= 3;
      EXPECT_TRUE(names.count(std::string(BalloonSymbolFileName(tool, n)))) << n << " " << style;
    }
}

TEST_F(Stack, MergeThenSplitGivesBackTheSingles) {
  OpenSingles({"3", "5", "7"});
  PickSymbols({100, 101});
  ASSERT_TRUE(MergeBalloons(tool_));
  ASSERT_EQ(tool_.m_made_instances.size(), 1u);
  const int pair = tool_.m_made_instances[0];
  host::InstanceInfo made = Instance(pair);
  EXPECT_EQ(made.definition_name, "ball_note_h_2");
  EXPECT_EQ(made.vartexts, (Texts{{"index", "3"}, {"index1", "5"}}));
  // Where balloon 3 stood, with its leader, which ends in a filled dot once the macro ran.
  EXPECT_DOUBLE_EQ(made.attach.at[0], 120);
  EXPECT_DOUBLE_EQ(made.attach.at[1], 260);
  ASSERT_EQ(made.leaders.size(), 1u);
  EXPECT_DOUBLE_EQ(made.leaders[0].at[0], 200);
  EXPECT_EQ(Shown(), (std::vector<int>{102, pair}));
  host::RunMacros();
  EXPECT_EQ(Instance(pair).leaders[0].end, "filled_dot");

  // Merged again with 7: one stacked balloon of three; the pair is deleted.
  PickSymbols({pair, 102});
  ASSERT_TRUE(MergeBalloons(tool_));
  ASSERT_EQ(tool_.m_made_instances.size(), 1u);
  const int triple = tool_.m_made_instances[0];
  EXPECT_EQ(Instance(triple).definition_name, "ball_note_h_3");
  EXPECT_EQ(Instance(triple).vartexts, (Texts{{"index", "3"}, {"index1", "5"}, {"index2", "7"}}));
  EXPECT_EQ(Instance(pair).id, 0);
  EXPECT_EQ(Shown(), std::vector<int>{triple});

  // Split: the singles are back, the stacked balloon is gone and leaves the list.
  PickSymbols({triple});
  ASSERT_TRUE(DivideBalloon(tool_));
  EXPECT_EQ(Shown(), (std::vector<int>{100, 101, 102}));
  EXPECT_EQ(Instance(triple).id, 0);
  EXPECT_TRUE(tool_.m_made_instances.empty());

  // A single balloon needs no split.
  PickSymbols({100});
  EXPECT_FALSE(DivideBalloon(tool_));
  EXPECT_EQ(scene::MessageBoxes(), std::vector<std::string>{"无需分解"});
}

TEST_F(Stack, NothingIsHiddenWhenNoStackedBalloonCanBePlaced) {
  // Eleven numbers: 3 and the ten of a balloon of "ball_note" holding 5 ... 23.
  std::vector<std::string> values = {"3"};
  Texts ten;
  for (int k = 0; k < 10; ++k) {
    values.push_back(std::to_string(5 + 2 * k));
    ten.push_back({k ? "index" + std::to_string(k) : "index", values.back()});
  }
  OpenSingles(values, {ten});
  const std::vector<int> before = Shown();
  PickSymbols({100, 120});
  EXPECT_FALSE(MergeBalloons(tool_));
  EXPECT_EQ(Shown(), before);

  // A missing symbol file: its message, and balloons 3 and 5 stay as they were.
  fs::remove(dir_ / "sym" / "ball_note_h_2.sym");
  PickSymbols({100, 101});
  EXPECT_FALSE(MergeBalloons(tool_));
  EXPECT_EQ(scene::MessageBoxes(), std::vector<std::string>{"符号不存在:"});
  EXPECT_EQ(Shown(), before);
  EXPECT_TRUE(tool_.m_made_instances.empty());
  // Fewer than two singles found (the picks are not collected balloons): nothing changes.
  tool_.m_view_balloons.clear();
  PickSymbols({100, 101});
  EXPECT_FALSE(MergeBalloons(tool_));
  EXPECT_EQ(Shown(), before);
}

TEST_F(Stack, StyleConversionRedrawsTheStackedBalloon) {
  OpenSingles({"3", "5"});
  PickSymbols({100, 101});
  ASSERT_TRUE(MergeBalloons(tool_));
  const int pair = tool_.m_made_instances.at(0);
  tool_.m_style_horizontal = 0;
  tool_.m_style_down = 0;
  tool_.m_style_right = 1;
  PickSymbols({pair});
  ASSERT_TRUE(ConvertBalloonStyle(tool_));
  EXPECT_EQ(Instance(pair).id, 0);
  const host::InstanceInfo redrawn = host::Instances(drawing_).back();
  EXPECT_EQ(redrawn.definition_name, "ball_note_v_2_up_right");
  EXPECT_EQ(redrawn.vartexts, (Texts{{"index", "3"}, {"index1", "5"}}));
  EXPECT_EQ(Shown(), std::vector<int>{redrawn.id});
  // The deleted balloon left the list; the redrawn one is not the tools' own.
  EXPECT_TRUE(tool_.m_made_instances.empty());

  // Single balloons and other symbols are refused.
  PickSymbols({100});
  EXPECT_FALSE(ConvertBalloonStyle(tool_));
  EXPECT_EQ(scene::MessageBoxes(), std::vector<std::string>{"样式无需转换"});
}

// What a stacked balloon stands for is kept with the drawing: after a save and a reopen in a new
// session, every way of removing it shows its single balloons again.
TEST_F(Stack, TheRecordOfAStackOutlastsTheSession) {
  struct Way {
    const char* what;
    std::function<void(balloon_tool_state&, int stack)> remove;
  };
  const Way ways[] = {
      {"clean-up", [](balloon_tool_state& tool, int) { DeleteMadeInstances(tool); }},
      {"new collection",
       [](balloon_tool_state& tool, int) {
         ASSERT_TRUE(CollectUserBalloons(tool));
         DeleteMadeInstances(tool);
       }},
      {"split, nothing collected",
       [](balloon_tool_state& tool, int stack) {
         PickSymbols({stack});
         EXPECT_TRUE(DivideBalloon(tool));
       }},
      {"split after a collection",
       [](balloon_tool_state& tool, int stack) {
         ASSERT_TRUE(CollectUserBalloons(tool));
         PickSymbols({stack});
         EXPECT_TRUE(DivideBalloon(tool));
       }},
      {"deleted as a merged balloon", [](balloon_tool_state& tool, int stack) { DeleteMadeInstance(tool, stack); }},
  };
  for (const Way& way : ways) {
    NewSession();
    fs::remove_all(dir_ / "sym");
    OpenSingles({"3", "5", "7"});
    PickSymbols({100, 101});
    ASSERT_TRUE(MergeBalloons(tool_)) << way.what;
    const int stack = tool_.m_made_instances.at(0);
    SaveAndReopen();
    EXPECT_EQ(Shown(), (std::vector<int>{102, stack})) << way.what;
    way.remove(tool_, stack);
    EXPECT_EQ(Instance(stack).id, 0) << way.what;
    EXPECT_EQ(Shown(), (std::vector<int>{100, 101, 102})) << way.what;
    EXPECT_TRUE(tool_.m_made_instances.empty()) << way.what;
    // Nothing is left to show again in a later session.
    SaveAndReopen();
    DeleteMadeInstances(tool_);
    EXPECT_EQ(Shown(), (std::vector<int>{100, 101, 102})) << way.what;
  }
}

// Stacked balloons merged again or redrawn in another style in a later session stand for their
// balloons too: a re-sort writes the balloons' new numbers into them, and their removal shows
// the balloons again.
TEST_F(Stack, MergedAgainAndRedrawnStacksAcrossSessions) {
  OpenSingles({"3", "5", "7"});
  PickSymbols({100, 101});
  ASSERT_TRUE(MergeBalloons(tool_));
  const int pair = tool_.m_made_instances.at(0);
  SaveAndReopen();
  ASSERT_TRUE(CollectUserBalloons(tool_));
  PickSymbols({pair, 102});
  ASSERT_TRUE(MergeBalloons(tool_));
  const int triple = tool_.m_made_instances.at(0);
  EXPECT_EQ(Instance(pair).id, 0);
  EXPECT_EQ(Shown(), std::vector<int>{triple});
  SaveAndReopen();
  balloon_numbering_run run;
  run.m_balloon_numbers = {{100, 8}, {101, 9}, {102, 1}};
  EXPECT_EQ(RewriteStackNumbers(tool_, run), 1);
  EXPECT_EQ(Instance(triple).vartexts, (Texts{{"index", "8"}, {"index1", "9"}, {"index2", "1"}}));
  SaveAndReopen();
  DeleteMadeInstances(tool_);
  EXPECT_EQ(Shown(), (std::vector<int>{100, 101, 102}));

  // Redrawn: not the tools' own, so the clean-up leaves it; its split shows the balloons again.
  ASSERT_TRUE(CollectUserBalloons(tool_));
  PickSymbols({100, 101});
  ASSERT_TRUE(MergeBalloons(tool_));
  tool_.m_style_horizontal = 0;
  PickSymbols({tool_.m_made_instances.at(0)});
  ASSERT_TRUE(ConvertBalloonStyle(tool_));
  const int redrawn = host::Instances(drawing_).back().id;
  SaveAndReopen();
  run.m_balloon_numbers = {{100, 4}, {101, 6}};
  EXPECT_EQ(RewriteStackNumbers(tool_, run), 1);
  EXPECT_EQ(Instance(redrawn).vartexts, (Texts{{"index", "4"}, {"index1", "6"}}));
  SaveAndReopen();
  DeleteMadeInstances(tool_);
  EXPECT_EQ(Shown(), (std::vector<int>{102, redrawn}));
  PickSymbols({redrawn});
  EXPECT_TRUE(DivideBalloon(tool_));
  EXPECT_EQ(Shown(), (std::vector<int>{100, 101, 102}));
}

// A damaged record: an id that names a single balloon is not taken for a stacked balloon (it
// would be deleted); a stacked balloon deleted by hand still gives its balloons back.
TEST_F(Stack, AStoredRecordIsTakenOnlyForStackedBalloons) {
  OpenSingles({"3", "5"});
  ProDtlsyminst single{KIT_TYPE_SYMBOL_INSTANCE, 101, drawing_};
  ASSERT_EQ(ProDtlsyminstRemove(&single), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProExtdataInit(drawing_), PROEXTDATA_TK_NO_ERROR);
  {
    Mervo_ext_class stored(drawing_, "BALLOON_STACKS");
    const std::string text = "made 100 555 x\nstack 100 101\nstack 555 101\nstack\n";
    ASSERT_NE(stored.AddSolt()->SetValue_void(text.data(), static_cast<int>(text.size())), nullptr);
  }
  DeleteMadeInstances(tool_);
  EXPECT_EQ(Shown(), (std::vector<int>{100, 101}));
}

TEST_F(Stack, IndexOrderTogglesBetweenAscendingAndDescending) {
  OpenSingles({"3", "5", "7"});
  PickSymbols({100, 101});
  ASSERT_TRUE(MergeBalloons(tool_));
  PickSymbols({tool_.m_made_instances.at(0), 102});
  ASSERT_TRUE(MergeBalloons(tool_));
  const int triple = tool_.m_made_instances.at(0);
  PickSymbols({triple});
  ASSERT_TRUE(ToggleIndexOrder());
  EXPECT_EQ(Instance(triple).vartexts, (Texts{{"index", "7"}, {"index1", "5"}, {"index2", "3"}}));
  PickSymbols({triple});
  ASSERT_TRUE(ToggleIndexOrder());
  EXPECT_EQ(Instance(triple).vartexts, (Texts{{"index", "3"}, {"index1", "5"}, {"index2", "7"}}));
  // Bracketed numbers keep their brackets.
  EXPECT_EQ(ToggleMadeInstanceBrackets(tool_, drawing_), 1);
  PickSymbols({triple});
  ASSERT_TRUE(ToggleIndexOrder());
  EXPECT_EQ(Instance(triple).vartexts, (Texts{{"index", "(7)"}, {"index1", "(5)"}, {"index2", "(3)"}}));
  // A single balloon has no order.
  PickSymbols({100});
  EXPECT_FALSE(ToggleIndexOrder());
  EXPECT_EQ(scene::MessageBoxes(), std::vector<std::string>{"无效符号"});
}

}  // namespace
