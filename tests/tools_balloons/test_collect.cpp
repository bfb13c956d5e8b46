// Balloon collection and model lookup: the add-in's own balloons with the BOM table, Creo's
// balloon notes, and balloon symbols whose model the user names by a table cell.
#include <gtest/gtest.h>

#include "balloon_scene.h"
#include "balloons/balloon_collect.h"
#include "host/drawing_session.h"
#include "host/session.h"
#include "win/user.h"

namespace {

using scene::Balloon;
using scene::Leader;

// Pump builds a five-part assembly with one component per part, ids 10 to 14 in feature order (10
// is BODY, 14 is NUT); each test then adds its own balloons, notes or views to it.
scene::Scene Pump() {
  scene::Scene s;
  s.parts = {{"BODY", "Body"}, {"SHAFT", "Shaft"}, {"GEAR", "Gear"}, {"BOLT", "Bolt"}, {"NUT", "Nut"}};
  s.components = {{10, "BODY"}, {11, "SHAFT"}, {12, "GEAR"}, {13, "BOLT"}, {14, "NUT"}};
  return s;
}

// Own places a balloon at (x, 260) with a single leader that ends on the given component at (x,
// 200), so the balloons sit side by side in the default view; texts are the balloon's parameter
// name and value pairs, in order.
Balloon Own(int id, double x, std::vector<std::pair<std::string, std::string>> texts, int component = 10) {
  Balloon b;
  b.id = id;
  b.at[0] = x;
  b.at[1] = 260;
  b.texts = std::move(texts);
  b.leaders = {Leader{component, {x, 200}}};
  return b;
}

// Ids joins every view's id list in the map's view order, keeping each list's own order, so a test
// can compare all ids at once.
std::vector<int> Ids(const balloon_tool_state& tool) {
  std::vector<int> ids;
  for (const auto& [view, v] : tool.m_view_balloons) ids.insert(ids.end(), v.begin(), v.end());
  return ids;
}

using Collect = scene::Session;

TEST_F(Collect, OwnBalloonsCarryIndexAndNoIndex1) {
  scene::Scene s = Pump();
  s.views.push_back({6, "TOP", {600, 150}});
  Balloon merged = Own(102, 240, {{"index", "3"}, {"index1", "4"}});
  Balloon top = Own(103, 640, {{"index", "5"}}, 14);
  top.view = "TOP";
  // Only 100, 101 and 103 are expected back: 102 carries an index1 text and 104 has no texts at
  // all, while 101's bracketed "(2)" still counts as an index.
  s.balloons = {Own(100, 200, {{"index", "1"}}), Own(101, 220, {{"index", "(2)"}}), merged, top, Own(104, 260, {})};
  ASSERT_NE(Open(s), nullptr);
  balloon_tool_state tool;
  tool.m_balloon_models[77] = drawing_;  // of an earlier collection: forgotten
  balloon_views wrapped;
  wrapped[nullptr] = {};  // of an earlier collection: forgotten
  EXPECT_TRUE(CollectUserBalloons(tool, &wrapped));
  // The balloons are grouped by view: the default view holds 100 and 101 and TOP holds 103, and
  // the test expects the default view's entry to come first.
  ASSERT_EQ(tool.m_view_balloons.size(), 2u);
  EXPECT_EQ(tool.m_view_balloons.begin()->second, (std::vector<int>{100, 101}));
  EXPECT_EQ(std::next(tool.m_view_balloons.begin())->second, (std::vector<int>{103}));
  EXPECT_TRUE(tool.m_balloon_models.empty());
  // The collected balloons as read, handed on: the same views and ids, each with its texts.
  std::map<ProView, std::vector<int>> handed;
  // Rebuilds the view-to-ids map from the wrapped balloons so it can be compared whole with
  // m_view_balloons; each wrapper must hold exactly one "index" text.
  for (const auto& [view, balloons] : wrapped)
    for (const auto& b : balloons) {
      handed[view].push_back(b->m_id);
      EXPECT_EQ(b->m_texts.count("index"), 1u) << b->m_id;
    }
  EXPECT_EQ(handed, tool.m_view_balloons);
  EXPECT_TRUE(scene::MessageBoxes().empty());
}

TEST_F(Collect, OwnBalloonsRefusedForCreoCirclesInAnyCase) {
  scene::Scene s = Pump();
  s.balloon_type = "SIMPLE_Circle";
  s.balloons = {Own(100, 200, {{"index", "1"}})};
  ASSERT_NE(Open(s), nullptr);
  balloon_tool_state tool;
  // A preset id checks that a refused collection leaves m_view_balloons as it was, rather than
  // clearing it.
  tool.m_view_balloons[nullptr] = {42};
  EXPECT_FALSE(CollectUserBalloons(tool));
  EXPECT_EQ(Ids(tool), std::vector<int>{42});
  EXPECT_EQ(scene::MessageBoxes(),
            std::vector<std::string>{
                "提醒：当前bom球标类型为默认PTC圆球标，可能导致无法排序，请设置bom球标为用户自定义球标"});
}

TEST_F(Collect, SymbolsWithoutAnIndexNameTheirFirstPrompt) {
  scene::Scene s = Pump();
  // Neither balloon has an "index" text, so collection succeeds but keeps nothing, and the single
  // message names "idx", the parameter of balloon 100.
  s.balloons = {Own(100, 200, {{"num", "1"}, {"idx", "1"}}), Own(101, 220, {{"zz", "2"}})};
  ASSERT_NE(Open(s), nullptr);
  balloon_tool_state tool;
  EXPECT_TRUE(CollectUserBalloons(tool));
  EXPECT_TRUE(tool.m_view_balloons.empty());
  EXPECT_EQ(scene::MessageBoxes(),
            std::vector<std::string>{"球标参数设置错误，请将球标参数名称从“idx”更改为“\\index\\”"});
}

TEST_F(Collect, RowsOfTheBomTableAndTheBalloonsModels) {
  scene::Scene s = Pump();
  s.header_rows = 2;
  s.balloons = {Own(100, 200, {{"index", "0"}}, 11), Own(101, 220, {{"index", "(3)"}}, 12),
                Own(102, 240, {{"index", "0"}}, 14)};
  s.balloons[0].bom_component = 11;  // the table writes 2
  s.balloons[2].bom_component = 14;  // and 5
  ASSERT_NE(Open(s), nullptr);
  std::map<int, ProMdl> rows;
  host::QueueSelect({scene::TablePick()});
  ASSERT_TRUE(ReadBomTableModels(&rows));
  const char* names[] = {"BODY", "SHAFT", "GEAR", "BOLT", "NUT"};
  ASSERT_EQ(rows.size(), 5u);
  // Row r maps to the model of the r-th component in feature order, so row 4 is BOLT; the two
  // header rows are not counted.
  for (int r = 1; r <= 5; ++r) EXPECT_EQ(rows.at(r), scene::Model(names[r - 1])) << r;
  EXPECT_TRUE(scene::Traced("cell(0,1)=1"));
  EXPECT_TRUE(scene::Traced("cell(0,2)=0"));
  EXPECT_TRUE(scene::Traced("find:1=BODY"));

  balloon_tool_state tool;
  ASSERT_TRUE(CollectUserBalloons(tool));
  // A bracketed number is no row number.
  EXPECT_FALSE(FindRefMdl(tool, rows, WrapBalloons(tool, drawing_)));
  EXPECT_EQ(tool.m_balloon_models, (std::map<int, ProMdl>{{100, scene::Model("SHAFT")}, {102, scene::Model("NUT")}}));
  EXPECT_TRUE(scene::Traced("FindRefMdl:index=(3) cant find ref mdl ,sym id=101"));
  EXPECT_TRUE(scene::Traced("FindRefMdl:index=2 find ref mdl SHAFT,sym id=100"));

  // An empty pick answer makes ReadBomTableModels fail.
  host::QueueSelect({});
  EXPECT_FALSE(ReadBomTableModels(&rows));
}

TEST_F(Collect, BalloonSymbolsAskForTheModelOfALeaderThatNamesNone) {
  scene::Scene s = Pump();
  Balloon free_leader = Own(100, 200, {{"index", "7"}});
  free_leader.leaders = {Leader{0, {200, 200}}};
  Balloon two_free = Own(101, 220, {{"index", "8"}});
  two_free.leaders = {Leader{0, {220, 200}}, Leader{0, {230, 200}}};
  s.balloons = {free_leader, two_free, Own(102, 240, {{"index", "9"}}, 12)};
  ASSERT_NE(Open(s), nullptr);

  // The user cancels the cell pick: the whole collection ends, nothing kept.
  symbol_balloon_maps records;
  // A stale start entry that the failed collection must clear.
  records.m_view_start[nullptr] = 1;
  // No pick is queued, so the prompt for balloon 100, whose only leader names no component, is
  // cancelled.
  EXPECT_FALSE(CollectSymbolBalloons(records));
  EXPECT_TRUE(records.m_view_balloons.empty() && records.m_view_start.empty());
  EXPECT_EQ(scene::MessageBoxes(),
            std::vector<std::string>{"请在表格中为序号为 \"7\" 的球标指定单元格（即球标所在行任意单元格）"});

  // A cell of GEAR's row names it; only the balloon with one leader was asked for.
  host::QueueSelect({scene::TablePick("table_cell", 4, 2)});
  EXPECT_TRUE(CollectSymbolBalloons(records));
  ASSERT_EQ(records.m_view_balloons.size(), 1u);
  const auto& kept = records.m_view_balloons.begin()->second;
  ASSERT_EQ(kept.size(), 3u);
  EXPECT_TRUE(kept[0]->m_leader_wrappers[0]->m_assigned);
  EXPECT_EQ(LeaderModel(*kept[0]->m_leader_wrappers[0]), scene::Model("GEAR"));
  // two_free has two leaders that name no component and gets no prompt, so its first leader stays
  // unassigned.
  EXPECT_FALSE(kept[1]->m_leader_wrappers[0]->m_assigned);
  // Balloon 102's leader already names component 12, which is GEAR.
  EXPECT_EQ(LeaderModel(*kept[2]->m_leader_wrappers[0]), scene::Model("GEAR"));
  EXPECT_EQ(scene::MessageBoxes().back(), "指定模型：GEAR");
  EXPECT_TRUE(scene::Traced("3 1  40"));
}

TEST_F(Collect, CreoBalloonNotesWithLeaders) {
  scene::Scene s = Pump();
  // Note 300 has a leader to BODY and is kept; note 301 has no leader and is left out.
  s.notes = {scene::Note{300, "FRONT", {200, 260}, "1", {Leader{10, {200, 200}}}},
             scene::Note{301, "FRONT", {220, 260}, "2", {}}};
  ASSERT_NE(Open(s), nullptr);
  native_balloon_maps notes;
  EXPECT_TRUE(CollectNoteBalloons(notes));
  ASSERT_EQ(notes.m_view_balloons.size(), 1u);
  ASSERT_EQ(notes.m_view_balloons.begin()->second.size(), 1u);
  EXPECT_EQ(notes.m_view_balloons.begin()->second[0]->m_id, 300);

  scene::Scene none = Pump();
  none.notes = {scene::Note{301, "FRONT", {220, 260}, "2", {}}};
  notes.clear();  // its wrappers free their arrays in the session that gave them
  // The session is reset and set up again so that the second scene opens on its own.
  host::ResetSession();
  SetUp();
  ProMdl drawing = Open(none);
  ASSERT_NE(drawing, nullptr);
  // A leftover wrapper that a failing collection must clear; with only a leaderless note present,
  // CollectNoteBalloons returns false and its message says it will fall back to a search for
  // user-defined balloons.
  notes.m_view_balloons[nullptr].push_back(std::make_shared<sym_def::pro_untity_note>(drawing, 301));  // left over
  EXPECT_FALSE(CollectNoteBalloons(notes));
  EXPECT_TRUE(notes.m_view_balloons.empty());
  EXPECT_EQ(scene::MessageBoxes(), std::vector<std::string>{"收集原生PTC球标失败，尝试进行PTC用户自定义球标搜索"});
}

}  // namespace
