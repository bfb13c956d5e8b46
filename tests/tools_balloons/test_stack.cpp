// Stacked balloons: merge, split, style and index order on a drawing whose single balloons carry
// the numbers 3, 5, 7 ..., with the symbol files of the installation's folder sym.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <set>

#include "balloon_scene.h"
#include "stack_invariant.h"
#include "stack_scenario.h"
#include "balloons/balloon_collect.h"
#include "balloons/balloon_stack.h"
#include "host/drawing_session.h"
#include "host/session.h"
#include "host/tables_session.h"
#include "test_support/command.h"
#include "test_support/files.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using Texts = std::vector<std::pair<std::string, std::string>>;

class Stack : public scene::Session {
 protected:
  // Single balloons numbered from values, ids from 100, side by side on one view; optional
  // extra instances of "ball_note" with the given texts (ids from 120), and a user's title symbol
  // (130, "TITLE_INFO", two variable texts, no leader).
  void OpenSingles(const std::vector<std::string>& values, const std::vector<Texts>& extra = {}, bool title = false) {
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
    if (title) {
      scene::Balloon b;
      b.id = 130;
      b.at[0] = 300;
      b.at[1] = 30;
      b.texts = {{"material", "45#"}, {"weight", "2.5kg"}};
      b.definition = "TITLE_INFO";
      s.definitions.push_back(b.definition);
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

  // Merges balloons 100 and 101, then redraws the stacked balloon upright (the redrawn one is not
  // the tools' own); its id.
  int MergeAndRedraw() {
    PickSymbols({100, 101});
    EXPECT_TRUE(MergeBalloons(tool_));
    tool_.m_style_horizontal = 0;
    PickSymbols({tool_.m_made_instances.at(0)});
    EXPECT_TRUE(ConvertBalloonStyle(tool_));
    tool_.m_style_horizontal = 1;
    return host::Instances(drawing_).back().id;
  }

  // Replaces the drawing's stored record of its stacked balloons.
  void StoreRecord(const std::string& text) { ASSERT_TRUE(scene::StoreStackRecord(drawing_, text)); }

  // The stored record ("" when the drawing holds none).
  std::string StoredRecord() { return scene::StoredStackRecord(drawing_); }

  // The drawing of eight balloons in two views (scene::StackSessionsBroken's), with the example
  // models and the symbol files, in the test's folder.
  void CopyTwoViewDrawing() {
    const fs::path source(SUITE_SOURCE_DIR);
    if (!fs::exists(dir_ / "sym")) fs::copy(source / "resources" / "sym", dir_ / "sym");
    fs::copy_file(source / "tests" / "tools_balloons" / "fixtures" / "stack_singles.drw", dir_ / "stack_singles.drw");
    for (const auto& e : fs::directory_iterator(source / "examples" / "dravik"))
      if (e.path().extension() == ".prt" || e.path().extension() == ".asm")
        fs::copy_file(e.path(), dir_ / e.path().filename());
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
  const int redrawn = MergeAndRedraw();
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
  StoreRecord("made 100 555 x\nstack 100 101\nstack 555 101\nstack\n");
  DeleteMadeInstances(tool_);
  EXPECT_EQ(Shown(), (std::vector<int>{100, 101}));
}

// A stored record is outside input: a drawing saved with balloons 3 and 5 merged into stack S
// (100 and 101 hidden), its record replaced, then opened in a new session where a tool runs.
// Only what is true of the drawing is used, and the record written back holds only that.
TEST_F(Stack, ADamagedRecordIsCheckedAgainstTheDrawing) {
  std::string many = "made S";
  for (int i = 0; i < 1000; ++i) many += " " + std::to_string(1000 + i);
  many += "\nstack S 100 101\n";
  for (int i = 0; i < 1000; ++i)
    many += "stack " + std::to_string(1000 + i) + " 100 " + std::to_string(5000 + i) + "\n";
  struct Case {
    const char* what;
    std::string record;  // "S" stands for the stacked balloon's id
    const char* tool;    // clean, split, init (collection and clean-up), sort (writes numbers into stacks)
    std::vector<int> hidden_by_hand, deleted_by_hand;
    std::vector<int> shown;  // 0 stands for S
    const char* written;     // the record after the tool
  };
  const Case cases[] = {
      {"a second line names a stack that is not there",
       "made S\nstack S 100 101\nstack 999 100 101\n",
       "split",
       {},
       {},
       {100, 101, 102, 130},
       ""},
      {"the same", "made S\nstack S 100 101\nstack 999 100 101\n", "clean", {}, {}, {100, 101, 102, 130}, ""},
      {"the same, numbered after the collection",
       "made S\nstack S 100 101\nstack 999 100 101\n",
       "init",
       {},
       {},
       {100, 101, 102, 130},
       ""},
      {"only the line of a stack that is not there: S's texts take its balloons",
       "made S\nstack 999 100 101\n",
       "sort",
       {},
       {},
       {102, 130, 0},
       "made S\nstack S 100 101\n"},
      {"the same stack twice",
       "made S\nstack S 100\nstack S 101 100\n",
       "sort",
       {},
       {},
       {102, 130, 0},
       "made S\nstack S 100 101\n"},
      {"the same, cleaned", "made S\nstack S 100\nstack S 101\n", "clean", {}, {}, {100, 101, 102, 130}, ""},
      {"a NUL in the list", "made S\nstack S 100\0 101\n"s, "clean", {}, {}, {100, 101, 102, 130}, ""},
      {"made names the user's title symbol",
       "made S 130\nstack S 100 101\n",
       "clean",
       {},
       {},
       {100, 101, 102, 130},
       ""},
      {"words out of range, negative or no ids",
       "made S -7 0 4294967297 x\nstack S -100 4294967397 100 +102 101\nstack -1 102\n\nnone 102\n",
       "sort",
       {102},
       {},
       {102, 130, 0},
       "made S\nstack S 100 101\n"},
      {"ids that name another kind of item",
       "made S 100\nstack 999 130 102\nstack S 100 S 101 130 40\n",
       "sort",
       {130, 102},
       {},
       {102, 0},
       "made S\nstack S 100 101\n"},
      {"a stack's balloon deleted since: no balloon shows 5, so S and 100 are kept as they are",
       "made S\nstack S 100 101\n",
       "sort",
       {},
       {101},
       {102, 130, 0},
       "made\nkept S 100\n"},
      {"the same, cleaned", "made S\nstack S 100 101\n", "clean", {}, {101}, {102, 130, 0}, "made\nkept S 100\n"},
      {"every balloon of the stack deleted: its split is refused",
       "made S\nstack S 100 101\n",
       "split",
       {},
       {100, 101},
       {102, 130, 0},
       "made\nkept S\n"},
      {"an empty record: S's texts take its balloons (S is not the tools' own: the clean-up leaves it)",
       "",
       "clean",
       {},
       {},
       {102, 130, 0},
       "made\nstack S 100 101\n"},
      {"the record cut short", "made S\nstack S 1", "clean", {}, {}, {100, 101, 102, 130}, ""},
      {"\"made\" alone", "made S\n", "clean", {}, {}, {100, 101, 102, 130}, ""},
      {"the same, numbered after the collection", "made S\n", "init", {}, {}, {100, 101, 102, 130}, ""},
      {"a letter in a number", "made S\nstack S 10a0 101\n", "clean", {}, {}, {100, 101, 102, 130}, ""},
      {"ids swapped with a stack that is not there",
       "made S\nstack S 102 999\nstack 100 101 S\n",
       "sort",
       {},
       {},
       {102, 130, 0},
       "made S\nstack S 100 101\n"},
      {"a thousand stacks that are not there", many, "clean", {}, {}, {100, 101, 102, 130}, ""},
  };
  for (const Case& c : cases) {
    NewSession();
    fs::remove_all(dir_ / "sym");
    OpenSingles({"3", "5", "7"}, {}, true);
    PickSymbols({100, 101});
    ASSERT_TRUE(MergeBalloons(tool_)) << c.what;
    const std::string stack = std::to_string(tool_.m_made_instances.at(0));
    auto with_stack = [&](std::string text) {
      for (size_t at; (at = text.find('S')) != std::string::npos;) text.replace(at, 1, stack);
      return text;
    };
    StoreRecord(with_stack(c.record));
    for (int id : c.hidden_by_hand) {
      ProDtlsyminst inst{KIT_TYPE_SYMBOL_INSTANCE, id, drawing_};
      ASSERT_EQ(ProDtlsyminstRemove(&inst), PRO_TK_NO_ERROR);
    }
    for (int id : c.deleted_by_hand) {
      ProDtlsyminst inst{KIT_TYPE_SYMBOL_INSTANCE, id, drawing_};
      ASSERT_EQ(ProDtlsyminstDelete(&inst), PRO_TK_NO_ERROR);
    }
    SaveAndReopen();
    const std::string tool = c.tool;
    if (tool == "clean") {
      DeleteMadeInstances(tool_);
    } else if (tool == "split") {
      PickSymbols({std::stoi(stack)});
      DivideBalloon(tool_);
    } else if (tool == "init") {
      ASSERT_TRUE(CollectUserBalloons(tool_));
      DeleteMadeInstances(tool_);
      // Every balloon the numbering will take is shown.
      const std::vector<int> shown = Shown();
      for (const auto& [view, ids] : tool_.m_view_balloons)
        for (int id : ids) EXPECT_NE(std::find(shown.begin(), shown.end(), id), shown.end()) << c.what << " " << id;
    } else {
      RewriteStackNumbers(tool_, balloon_numbering_run());
    }
    std::vector<int> shown;
    for (int id : c.shown) shown.push_back(id ? id : std::stoi(stack));
    EXPECT_EQ(Shown(), shown) << c.what;
    EXPECT_EQ(Instance(130).id, 130) << c.what;
    EXPECT_EQ(StoredRecord(), with_stack(c.written)) << c.what;
  }
}

// A stacked balloon merged into a new one goes, whether the tools made it or not (one redrawn in
// another style): the new one shows its numbers. A balloon two stacked balloons stand for (a record
// naming it for both, each showing its number) stays hidden until both are gone, in later
// sessions too.
TEST_F(Stack, ABalloonOfTwoStacksIsShownWhenBothAreGone) {
  OpenSingles({"3", "5", "7"});
  const int redrawn = MergeAndRedraw();
  PickSymbols({redrawn, 102});
  ASSERT_TRUE(MergeBalloons(tool_));
  const int merged = tool_.m_made_instances.at(0);
  EXPECT_EQ(Shown(), std::vector<int>{merged});
  EXPECT_EQ(Instance(redrawn).id, 0);
  PickSymbols({merged});
  ASSERT_TRUE(DivideBalloon(tool_));

  // Two stacked balloons showing 3 and 5, both standing for 100 and 101.
  int stacks[2] = {};
  for (int& id : stacks) {
    sym_def::pro_untity_syminst source(drawing_, 100);
    balloon_symbol_request request;
    request.m_source = &source;
    request.m_file = "ball_note_h_2.sym";
    request.m_texts = {{"index", "3"}, {"index1", "5"}};
    ASSERT_TRUE(PlaceBalloonSymbol(request));
    id = request.m_id;
  }
  for (int id : {100, 101}) {
    ProDtlsyminst single{KIT_TYPE_SYMBOL_INSTANCE, id, drawing_};
    ASSERT_EQ(ProDtlsyminstRemove(&single), PRO_TK_NO_ERROR);
  }
  const std::string a = std::to_string(stacks[0]), b = std::to_string(stacks[1]);
  StoreRecord("made " + a + "\nstack " + a + " 100 101\nstack " + b + " 100 101\n");
  SaveAndReopen();
  DeleteMadeInstances(tool_);
  EXPECT_EQ(Shown(), (std::vector<int>{102, stacks[1]}));
  SaveAndReopen();
  EXPECT_EQ(StoredRecord(), "made\nstack " + b + " 100 101\n");
  PickSymbols({stacks[1]});
  EXPECT_TRUE(DivideBalloon(tool_));
  EXPECT_EQ(Shown(), (std::vector<int>{100, 101, 102}));
  EXPECT_EQ(StoredRecord(), "");
}

// The damage is told once in the message area, naming the stacked balloons, whether their texts
// rebuilt them or they are kept as they are; an intact record, or the record the tools wrote back,
// tells nothing.
TEST_F(Stack, TheDamageOfARecordIsToldOnceNamingTheStack) {
  struct Case {
    const char* what;
    std::string record;  // "S" stands for the stacked balloon's id
    std::vector<int> deleted_by_hand;
    bool told;
    bool utf16 = false;  // the record saved in UTF-16 (with its byte-order mark) by an editor
  };
  const Case cases[] = {
      {"intact", "made S\nstack S 100 101\n", {}, false},
      {"in UTF-16: read as no record, rebuilt", "made S\nstack S 100 101\n", {}, true, true},
      {"a stack that is not there besides", "made S\nstack S 100 101\nstack 999 102\n", {}, false},
      {"cut short, rebuilt", "made S\nstack S 1", {}, true},
      {"no line, rebuilt", "made S\n", {}, true},
      {"no record, rebuilt", "", {}, true},
      {"kept as it is", "made S\nstack S 100 101\n", {101}, true},
  };
  for (const Case& c : cases) {
    NewSession();
    fs::remove_all(dir_ / "sym");
    OpenSingles({"3", "5", "7"});
    PickSymbols({100, 101});
    ASSERT_TRUE(MergeBalloons(tool_)) << c.what;
    const std::string stack = std::to_string(tool_.m_made_instances.at(0));
    std::string record = c.record;
    for (size_t at; (at = record.find('S')) != std::string::npos;) record.replace(at, 1, stack);
    if (c.utf16) {
      std::string wide = "\xFF\xFE";
      for (char ch : record) wide += std::string{ch, '\0'};
      record = wide;
    }
    StoreRecord(record);
    for (int id : c.deleted_by_hand) {
      ProDtlsyminst inst{KIT_TYPE_SYMBOL_INSTANCE, id, drawing_};
      ASSERT_EQ(ProDtlsyminstDelete(&inst), PRO_TK_NO_ERROR);
    }
    SaveAndReopen();
    RewriteStackNumbers(tool_, balloon_numbering_run());
    RewriteStackNumbers(tool_, balloon_numbering_run());
    std::vector<std::string> told;
    for (const std::string& line : host::MessageHistory())
      if (line.find("叠加球标记录已损坏") != std::string::npos) told.push_back(line);
    if (!c.told) {
      EXPECT_TRUE(told.empty()) << c.what << ": " << (told.empty() ? "" : told[0]);
      continue;
    }
    ASSERT_EQ(told.size(), 1u) << c.what;
    EXPECT_NE(told[0].find("id=" + stack), std::string::npos) << c.what << ": " << told[0];
    // A later session reads what was written back: nothing to tell.
    SaveAndReopen();
    RewriteStackNumbers(tool_, balloon_numbering_run());
    for (const std::string& line : host::MessageHistory())
      EXPECT_EQ(line.find("叠加球标记录已损坏"), std::string::npos) << c.what << ": " << line;
  }
}

TEST_F(Stack, IndexOrderTogglesBetweenAscendingAndDescending) {
  OpenSingles({"3", "5", "7"});
  PickSymbols({100, 101});
  ASSERT_TRUE(MergeBalloons(tool_));
  PickSymbols({tool_.m_made_instances.at(0), 102});
  ASSERT_TRUE(MergeBalloons(tool_));
  const int triple = tool_.m_made_instances.at(0);
  PickSymbols({triple});
  ASSERT_TRUE(ToggleIndexOrder(tool_));
  EXPECT_EQ(Instance(triple).vartexts, (Texts{{"index", "7"}, {"index1", "5"}, {"index2", "3"}}));
  PickSymbols({triple});
  ASSERT_TRUE(ToggleIndexOrder(tool_));
  EXPECT_EQ(Instance(triple).vartexts, (Texts{{"index", "3"}, {"index1", "5"}, {"index2", "7"}}));
  // Bracketed numbers keep their brackets.
  EXPECT_EQ(ToggleMadeInstanceBrackets(tool_, drawing_), 1);
  PickSymbols({triple});
  ASSERT_TRUE(ToggleIndexOrder(tool_));
  EXPECT_EQ(Instance(triple).vartexts, (Texts{{"index", "(7)"}, {"index1", "(5)"}, {"index2", "(3)"}}));
  // A single balloon has no order.
  PickSymbols({100});
  EXPECT_FALSE(ToggleIndexOrder(tool_));
  EXPECT_EQ(scene::MessageBoxes(), std::vector<std::string>{"无效符号"});
}

// A drawing of single balloons 1 ... n, some merged into stacked balloons (one redrawn in another
// style), saved with its record damaged and opened again; a tool then runs. Whatever the record
// holds, every balloon's number is still shown exactly once, and only stacked balloons go.
TEST_F(Stack, NoDamagedRecordTakesANumberOffTheSheet) {
  std::mt19937 rng(20261214);
  auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
  const char* const tools[] = {"clean", "init", "split", "sort", "merge", "style"};
  for (int round = 0; round < 150; ++round) {
    NewSession();
    fs::remove_all(dir_ / "sym");
    const int n = 5 + static_cast<int>(pick(4));
    std::vector<std::string> values;
    for (int i = 1; i <= n; ++i) values.push_back(std::to_string(i));
    // A component ballooned twice: two balloons show one number.
    if (pick(2)) values.back() = values[pick(n - 1)];
    OpenSingles(values, {}, true);
    std::vector<int> order(n);
    for (int i = 0; i < n; ++i) order[i] = 100 + i;
    std::shuffle(order.begin(), order.end(), rng);
    size_t at = 0;
    std::vector<int> stacks;
    for (int g = 0; g < 3 && at + 2 <= order.size(); ++g) {
      const size_t size = 2 + pick(2);
      PickSymbols({order[at], order[at + 1]});
      ASSERT_TRUE(MergeBalloons(tool_));
      int stack = tool_.m_made_instances.back();
      for (size_t k = 2; k < size && at + k < order.size(); ++k) {
        PickSymbols({stack, order[at + k]});
        ASSERT_TRUE(MergeBalloons(tool_));
        stack = tool_.m_made_instances.back();
      }
      at += size;
      if (pick(3) == 0) {
        tool_.m_style_horizontal = 0;
        PickSymbols({stack});
        ASSERT_TRUE(ConvertBalloonStyle(tool_));
        tool_.m_style_horizontal = 1;
        stack = host::Instances(drawing_).back().id;
      }
      stacks.push_back(stack);
    }
    const std::string record = StoredRecord(),
                      damaged = scene::DamageStackRecord(record, [&](size_t n) { return n ? pick(n) : 0; });
    if (scene::NamesTheOtherOfOneNumber(drawing_, record, damaged)) continue;
    StoreRecord(damaged);
    SaveAndReopen();
    const auto before = host::Instances(drawing_);
    const std::string what =
        "round " + std::to_string(round) + " record \"" + record + "\" damaged \"" + damaged + "\"";
    ASSERT_EQ(scene::StackInvariantBroken(drawing_, before), "") << what;
    const std::string tool = tools[pick(std::size(tools))];
    if (tool == "clean") {
      DeleteMadeInstances(tool_);
    } else if (tool == "init") {
      ASSERT_TRUE(CollectUserBalloons(tool_));
      DeleteMadeInstances(tool_);
    } else if (tool == "split") {
      if (pick(2)) {
        ASSERT_TRUE(CollectUserBalloons(tool_));
      }
      PickSymbols({stacks[pick(stacks.size())]});
      DivideBalloon(tool_);
    } else if (tool == "sort") {
      // Numbered anew in another order; the region's fix then gives the balloons their numbers.
      ASSERT_TRUE(CollectUserBalloons(tool_));
      // A component's balloons (those showing one number) take one number.
      std::vector<int> numbers(n);
      for (int i = 0; i < n; ++i) numbers[i] = i + 1;
      std::shuffle(numbers.begin(), numbers.end(), rng);
      balloon_numbering_run run;
      for (int i = 0; i < n; ++i) run.m_balloon_numbers[100 + i] = numbers[std::stoi(values[i]) - 1];
      RewriteStackNumbers(tool_, run);
      for (int i = 0; i < n; ++i) {
        sym_def::pro_untity_syminst single(drawing_, 100 + i);
        const std::string number = std::to_string(run.m_balloon_numbers[100 + i]);
        ASSERT_TRUE(single._set_texts({"index"}, {CString(number.c_str())}));
      }
    } else {
      ASSERT_TRUE(CollectUserBalloons(tool_));
      std::vector<int> shown;
      for (const auto& in : host::Instances(drawing_))
        if (in.shown && in.id != 130) shown.push_back(in.id);
      if (tool == "merge") {
        PickSymbols({shown[pick(shown.size())], shown[pick(shown.size())]});
        MergeBalloons(tool_);
      } else {
        tool_.m_style_horizontal = 0;
        PickSymbols({shown[pick(shown.size())]});
        ConvertBalloonStyle(tool_);
      }
    }
    EXPECT_EQ(scene::StackInvariantBroken(drawing_, before), "") << what << " tool " << tool;
    // The record written back is taken as it stands by the next tool, which keeps the sheet too.
    DeleteMadeInstances(tool_);
    EXPECT_EQ(scene::StackInvariantBroken(drawing_, before), "") << what << " tool " << tool << ", then the clean-up";
  }
}

// The fuzz harness balloon_stacks's run, seeded: a drawing of eight balloons in two views,
// stacked, its record damaged and the stacked balloons' texts edited by the user, then a tool in a
// later session and again in the one after it (scene::StackSessionsBroken). Whatever the edits,
// every balloon a record names stays named until a tool shows it, a stacked balloon kept as it is
// keeps its line, no texts that are no numbers are rewritten, the second session decides as the
// first and tells nothing, and every number the edits did not touch is shown exactly once. A round
// that breaks prints its choices: as bytes, the harness's input.
TEST_F(Stack, EditedStacksAndDamagedRecordsInTwoSessions) {
  CopyTwoViewDrawing();
  std::mt19937 rng(20270514);
  for (int round = 0; round < 120; ++round) {
    std::string choices;
    auto pick = [&](size_t n) {
      const size_t chosen = n ? std::uniform_int_distribution<size_t>(0, n - 1)(rng) : 0;
      if (n) choices += "\\x" + std::string(1, "0123456789abcdef"[chosen / 16]) + "0123456789abcdef"[chosen % 16];
      return chosen;
    };
    EXPECT_EQ(scene::StackSessionsBroken(dir_.string(), pick), "") << "round " << round << ", choices " << choices;
  }
}

// A stacked balloon whose texts the user edited after the merge (S: balloons 100 and 101, showing
// 1/3; T, where asked: 103 and 104, showing 4/5), in a later session and again in the one after
// it. Rebuilt from its texts, the balloons its line named and it no longer stands for are shown
// again; kept as it is, its line is kept, so that its balloons come back once it is deleted; no tool
// orders texts that are no numbers. The next session decides alike: nothing written, shown or
// told. A record an editor saved with a byte-order mark is read.
TEST_F(Stack, AStackWhoseTextsTheUserEditedAcrossTwoSessions) {
  const std::string fw1 = "\xA3\xB1";  // a full-width 1 (GBK)
  struct Case {
    const char* what;
    bool two;                        // T too
    std::vector<std::string> texts;  // S's (T's when two) texts after the edit; none: not edited
    const char* tool;                // check (the unfix's check), clean, order (on the stack edited)
    std::vector<int> shown;          // after the tool; 0 stands for S, 1 for T
    std::string written;             // "S" and "T" stand for their ids
    const char* told;                // the end of the message, "" for none
  };
  const Case cases[] = {
      {"2/3, 2 being the shown 102",
       false,
       {"2", "3"},
       "check",
       {100, 102, 103, 104, 130, 0},
       "made S\nstack S 102 101\n",
       "已按其文字重建"},
      {"the same, cleaned", false, {"2", "3"}, "clean", {100, 101, 102, 103, 104, 130}, "", "已按其文字重建"},
      {"1/7, 7 shown by none",
       false,
       {"1", "7"},
       "check",
       {102, 103, 104, 130, 0},
       "made\nkept S 100 101\n",
       "无法重建，保持原样"},
      {"1/1", false, {"1", "1"}, "clean", {102, 103, 104, 130, 0}, "made\nkept S 100 101\n", "无法重建，保持原样"},
      {"empty", false, {"", "3"}, "clean", {102, 103, 104, 130, 0}, "made\nkept S 100 101\n", "无法重建，保持原样"},
      {"1A", false, {"1A", "3"}, "clean", {102, 103, 104, 130, 0}, "made\nkept S 100 101\n", "无法重建，保持原样"},
      {"a blank after 1",
       false,
       {"1 ", "3"},
       "clean",
       {102, 103, 104, 130, 0},
       "made\nkept S 100 101\n",
       "无法重建，保持原样"},
      {"a full-width 1",
       false,
       {fw1, "3"},
       "clean",
       {102, 103, 104, 130, 0},
       "made\nkept S 100 101\n",
       "无法重建，保持原样"},
      {"1A, ordered",
       false,
       {"1A", "3"},
       "order",
       {102, 103, 104, 130, 0},
       "made\nkept S 100 101\n",
       "无法重建，保持原样"},
      {"empty, ordered",
       false,
       {"", "3"},
       "order",
       {102, 103, 104, 130, 0},
       "made\nkept S 100 101\n",
       "无法重建，保持原样"},
      {"T edited to 1/5, 1 being S's",
       true,
       {"1", "5"},
       "clean",
       {100, 101, 102, 130, 1},
       "made\nkept T 103 104\n",
       "无法重建，保持原样"},
      {"not edited, the record saved with a byte-order mark",
       false,
       {},
       "clean",
       {100, 101, 102, 103, 104, 130},
       "",
       ""},
  };
  for (const Case& c : cases) {
    NewSession();
    fs::remove_all(dir_ / "sym");
    OpenSingles({"1", "3", "2", "4", "5"}, {}, true);
    PickSymbols({100, 101});
    ASSERT_TRUE(MergeBalloons(tool_)) << c.what;
    const int s = tool_.m_made_instances.back();
    int t = 0;
    if (c.two) {
      PickSymbols({103, 104});
      ASSERT_TRUE(MergeBalloons(tool_)) << c.what;
      t = tool_.m_made_instances.back();
    }
    const int edited = c.two ? t : s;
    if (!c.texts.empty()) {
      sym_def::pro_untity_syminst stack(drawing_, edited);
      ASSERT_TRUE(stack._set_texts({"index", "index1"}, {c.texts[0].c_str(), c.texts[1].c_str()})) << c.what;
    }
    if (c.texts.empty()) StoreRecord("\xEF\xBB\xBF" + StoredRecord());
    auto ids = [&](std::string text) {
      for (size_t at; (at = text.find_first_of("ST")) != std::string::npos;)
        text.replace(at, 1, std::to_string(text[at] == 'S' ? s : t));
      return text;
    };
    std::vector<int> shown;
    for (int id : c.shown) shown.push_back(id == 0 ? s : id == 1 ? t : id);
    const auto texts_before = Instance(edited).vartexts;
    for (int session = 1; session <= 2; ++session) {
      SaveAndReopen();
      const std::string tool = c.tool;
      if (tool == "check") {
        CheckStackRecord(tool_);
      } else if (tool == "clean") {
        DeleteMadeInstances(tool_);
      } else {
        PickSymbols({edited});
        EXPECT_FALSE(ToggleIndexOrder(tool_)) << c.what;
        EXPECT_EQ(Instance(edited).vartexts, texts_before) << c.what;
      }
      const std::string where = std::string(c.what) + ", session " + std::to_string(session);
      EXPECT_EQ(Shown(), shown) << where;
      EXPECT_EQ(StoredRecord(), ids(c.written)) << where;
      std::vector<std::string> told;
      for (const std::string& line : host::MessageHistory())
        if (line.find("叠加球标记录已损坏") != std::string::npos) told.push_back(line);
      if (session == 2 || !*c.told) {
        EXPECT_TRUE(told.empty()) << where << ": " << (told.empty() ? "" : told[0]);
      } else {
        ASSERT_EQ(told.size(), 1u) << where;
        EXPECT_EQ(told[0], "工程图的叠加球标记录已损坏：叠加球标id=" + std::to_string(edited) + c.told) << where;
      }
    }
  }
}

// A stacked balloon kept as it is (S: balloons 100 and 101, its texts edited from 1/3 to 1/7) stays
// kept in every later session until its texts show its balloons' numbers again (then the split
// shows them), or until it is deleted by hand (then they are shown again). A balloon of a line
// whose stack is not there stays hidden, named on the line "kept 0", while a kept stack shows its
// number (it may stand for it), and is shown once none does; one of a number no kept stack shows
// is shown at once.
TEST_F(Stack, AKeptStackStaysKeptUntilItsTextsAreMendedOrItIsDeleted) {
  struct Case {
    const char* what;
    const char* record;      // "S" stands for the stack's id; empty: as the merge left it
    std::vector<int> shown;  // once kept; 0 stands for S
    const char* kept;        // the record once kept
    bool mend;               // the texts set back to 1/3 (else S deleted by hand)
  };
  const Case cases[] = {
      {"mended", "", {102, 103, 104, 0}, "made\nkept S 100 101\n", true},
      {"deleted", "", {102, 103, 104, 0}, "made\nkept S 100 101\n", false},
      {"its line lost, another naming its balloons for a stack that is not there, deleted",
       "made S\nstack 999 100 101\n",
       {101, 102, 103, 104, 0},
       "made\nkept 0 100\nkept S\n",
       false},
  };
  for (const Case& c : cases) {
    NewSession();
    fs::remove_all(dir_ / "sym");
    OpenSingles({"1", "3", "2", "4", "5"});
    PickSymbols({100, 101});
    ASSERT_TRUE(MergeBalloons(tool_)) << c.what;
    const int stack = tool_.m_made_instances.back();
    auto with_stack = [&](std::string text) {
      for (size_t at; (at = text.find('S')) != std::string::npos;) text.replace(at, 1, std::to_string(stack));
      return text;
    };
    if (*c.record) StoreRecord(with_stack(c.record));
    ASSERT_TRUE(sym_def::pro_untity_syminst(drawing_, stack)._set_texts({"index", "index1"}, {"1", "7"})) << c.what;
    SaveAndReopen();
    DeleteMadeInstances(tool_);
    std::vector<int> shown;
    for (int id : c.shown) shown.push_back(id ? id : stack);
    EXPECT_EQ(Shown(), shown) << c.what;
    EXPECT_EQ(StoredRecord(), with_stack(c.kept)) << c.what;
    SaveAndReopen();
    DeleteMadeInstances(tool_);
    EXPECT_EQ(StoredRecord(), with_stack(c.kept)) << c.what;
    if (c.mend) {
      ASSERT_TRUE(sym_def::pro_untity_syminst(drawing_, stack)._set_texts({"index", "index1"}, {"1", "3"})) << c.what;
      SaveAndReopen();
      PickSymbols({stack});
      EXPECT_TRUE(DivideBalloon(tool_)) << c.what;
    } else {
      ProDtlsyminst inst{KIT_TYPE_SYMBOL_INSTANCE, stack, drawing_};
      ASSERT_EQ(ProDtlsyminstDelete(&inst), PRO_TK_NO_ERROR) << c.what;
      SaveAndReopen();
      DeleteMadeInstances(tool_);
    }
    EXPECT_EQ(Shown(), (std::vector<int>{100, 101, 102, 103, 104})) << c.what;
    EXPECT_EQ(StoredRecord(), "") << c.what;
  }
}

// A record line naming fewer balloons than its stack shows is not taken for the stack's balloons
// numbered anew: two balloons show 3 (100 hidden behind S, 103 shown), so S's texts cannot rebuild
// it, and its line names only the shown 102. S is kept as it is with its line, and the clean-up
// leaves it and its balloons. The fuzz input that found it: a stack of three whose line names two
// shown balloons, through the two sessions of the harness.
TEST_F(Stack, ALineShorterThanItsStackIsNotTakenAsWritten) {
  OpenSingles({"3", "5", "7", "3"});
  PickSymbols({100, 101});
  ASSERT_TRUE(MergeBalloons(tool_));
  const int stack = tool_.m_made_instances.at(0);
  const std::string id = std::to_string(stack);
  StoreRecord("made " + id + "\nstack " + id + " 102\n");
  SaveAndReopen();
  DeleteMadeInstances(tool_);
  EXPECT_EQ(Shown(), (std::vector<int>{102, 103, stack}));
  EXPECT_EQ(StoredRecord(), "made\nkept " + id + " 102\n");

  CopyTwoViewDrawing();
  const std::string input = test_support::ReadFile(fs::path(SUITE_SOURCE_DIR) / "fuzz" / "corpus" / "balloon_stacks" /
                                                   "line_shorter_than_stack");
  size_t at = 0;
  auto pick = [&](size_t n) -> size_t {
    if (!n) return 0;
    return (at < input.size() ? static_cast<unsigned char>(input[at++]) : 0u) % n;
  };
  EXPECT_EQ(scene::StackSessionsBroken(dir_.string(), pick), "");
}

// Two balloons of one component show one number: the merge takes the balloon picked, and a stacked
// balloon's record, not the first balloon of the number.
TEST_F(Stack, AMergeTakesThePickedBalloonNotTheFirstOfItsNumber) {
  OpenSingles({"3", "5", "3"});
  PickSymbols({102, 101});
  ASSERT_TRUE(MergeBalloons(tool_));
  const int pair = tool_.m_made_instances.at(0);
  EXPECT_EQ(tool_.m_stack_singles.at(pair), (std::vector<int>{102, 101}));
  EXPECT_EQ(Shown(), (std::vector<int>{100, pair}));
  tool_.m_style_horizontal = 0;
  PickSymbols({pair});
  ASSERT_TRUE(ConvertBalloonStyle(tool_));
  const int redrawn = host::Instances(drawing_).back().id;
  EXPECT_EQ(tool_.m_stack_singles.at(redrawn), (std::vector<int>{102, 101}));
  PickSymbols({redrawn});
  ASSERT_TRUE(DivideBalloon(tool_));
  EXPECT_EQ(Shown(), (std::vector<int>{100, 101, 102}));
}

// A stacked balloon whose record is lost while two balloons show one of its numbers (one of them
// shown): its texts cannot tell which it stands for, so it is kept as it is. No tool deletes it
// or acts by its numbers; a sort that gives both balloons one number rewrites it.
TEST_F(Stack, AStackTheRecordCannotGiveIsKeptAsItIs) {
  OpenSingles({"3", "5", "3"});
  PickSymbols({100, 101});
  ASSERT_TRUE(MergeBalloons(tool_));
  const int pair = tool_.m_made_instances.at(0);
  StoreRecord("made " + std::to_string(pair) + "\n");
  SaveAndReopen();
  ASSERT_TRUE(CollectUserBalloons(tool_));
  DeleteMadeInstances(tool_);
  EXPECT_EQ(Shown(), (std::vector<int>{102, pair}));
  PickSymbols({pair});
  EXPECT_FALSE(DivideBalloon(tool_));
  PickSymbols({pair, 102});
  EXPECT_FALSE(MergeBalloons(tool_));
  PickSymbols({pair});
  EXPECT_FALSE(ConvertBalloonStyle(tool_));
  EXPECT_EQ(Shown(), (std::vector<int>{102, pair}));
  balloon_numbering_run run;
  run.m_balloon_numbers = {{100, 2}, {101, 1}, {102, 2}};
  EXPECT_EQ(RewriteStackNumbers(tool_, run), 1);
  EXPECT_EQ(Instance(pair).vartexts, (Texts{{"index", "2"}, {"index1", "1"}}));
  // Balloons of one number that take two: it keeps its texts.
  run.m_balloon_numbers = {{100, 2}, {101, 1}, {102, 4}};
  EXPECT_EQ(RewriteStackNumbers(tool_, run), 0);
  EXPECT_EQ(Instance(pair).vartexts, (Texts{{"index", "2"}, {"index1", "1"}}));
  EXPECT_EQ(StoredRecord(), "made\nkept " + std::to_string(pair) + "\n");
}

}  // namespace
