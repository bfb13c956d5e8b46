// The BOM table follows the balloons: the balloons are numbered around the view, the repeat
// region is sorted by the common names and its index fixed by the dialogs' macros, and the names
// are restored with the fixed indexes kept.
#include <gtest/gtest.h>

#include "balloon_scene.h"
#include "balloons/balloon_collect.h"
#include "balloons/balloon_numbering.h"
#include "host/drawing_session.h"
#include "host/session.h"
#include "host/tables_session.h"

namespace {

using scene::Balloon;
using scene::Leader;

const wchar_t kSortSettings[] =
    L"~ Command `ProCmdDwgTblRepeatRegion` ;#SORT REGIONS;@PAUSE_FOR_SCREEN_PICK;#CLEAR ALL;是;#ADD;#FORWARD;"
    L"@PAUSE_FOR_SCREEN_PICK;~ Activate `GET SELECT` `done_sel`;#DONE;#DONE;";
const wchar_t kFixIndex[] =
    L"~ Command `ProCmdDwgTblRepeatRegion` ;#SORT REGIONS;#FIX INDEX;\\\t\t\t\t  "
    L"@PAUSE_FOR_SCREEN_PICK;#REGION;#CONFIRM;#DONE;#DONE;";
const wchar_t kUnfixIndex[] =
    L"~ Command `ProCmdDwgTblRepeatRegion` ;#FIX INDEX;\\\t\t\t\t  "
    L"@PAUSE_FOR_SCREEN_PICK;#UNFIX;#REGION;#CONFIRM;#DONE;#DONE;";

// The value of "index" of every balloon, by id.
std::map<int, std::string> Indexes(ProMdl drawing) {
  std::map<int, std::string> out;
  for (const auto& in : host::Instances(drawing))
    for (const auto& [p, v] : in.vartexts)
      if (p == "index") out[in.id] = v;
  return out;
}

// The region's rows as "index common_name qty".
std::vector<std::string> Rows(ProMdl drawing) {
  std::vector<std::string> rows;
  host::TableInfo t = host::Tables(drawing).at(0);
  for (size_t r = t.header_rows; r < t.cells.size(); ++r)
    rows.push_back(t.cells[r][0] + "|" + t.cells[r][1] + "|" + t.cells[r][2]);
  return rows;
}

using BomFlow = scene::Session;

TEST_F(BomFlow, TheTableFollowsTheBalloonsAndKeepsItsIndexAfterTheRestore) {
  scene::Scene s;
  s.parts = {{"BODY", "Body"}, {"SHAFT", "Shaft"}, {"GEAR", "Gear"}, {"BOLT", "Bolt"}, {"NUT", "Nut"}};
  s.components = {{10, "BODY"}, {11, "SHAFT"}, {12, "GEAR"}, {13, "BOLT"}, {14, "BOLT"}, {15, "NUT"}};
  // Around the view's centre, counter-clockwise: BOLT (on its second placement), GEAR, NUT,
  // BODY, SHAFT.
  const std::pair<double, int> around[] = {{20, 14}, {80, 12}, {150, 15}, {220, 10}, {300, 11}};
  int id = 100;
  for (const auto& [angle, component] : around) {
    Balloon b;
    b.id = id++;
    scene::Around(200, 150, angle, 80, b.at);
    b.leaders = {Leader{component, {200, 150}}};
    b.texts = {{"index", "0"}};
    b.bom_component = component;
    s.balloons.push_back(b);
  }
  ASSERT_NE(Open(s), nullptr);
  // The region lists the components in feature order; the balloons show their rows.
  EXPECT_EQ(Rows(drawing_), (std::vector<std::string>{"1|Body|1", "2|Shaft|1", "3|Gear|1", "4|Bolt|2", "5|Nut|1"}));
  EXPECT_EQ(Indexes(drawing_),
            (std::map<int, std::string>{{100, "4"}, {101, "3"}, {102, "5"}, {103, "1"}, {104, "2"}}));

  balloon_tool_state tool;
  ASSERT_TRUE(CollectUserBalloons(tool));
  std::map<int, ProMdl> rows;
  host::QueueSelect({scene::TablePick()});
  ASSERT_TRUE(ReadBomTableModels(&rows));
  const balloon_views wrapped = WrapBalloons(tool, drawing_);
  ASSERT_TRUE(FindRefMdl(tool, rows, wrapped));
  ASSERT_EQ(wrapped.size(), 1u);
  ProView view = wrapped.begin()->first;
  balloon_numbering_run run;
  // Counter-clockwise from GEAR's balloon: GEAR 1, NUT 2, BODY 3, SHAFT 4, BOLT 5.
  EXPECT_EQ(UserBalloenSort(1, 101, false, tool.m_saved_common_names, view, wrapped.begin()->second,
                            tool.m_balloon_models, run),
            6);
  EXPECT_EQ(scene::CommonName(scene::Model("GEAR")), "b Gear");
  EXPECT_EQ(scene::CommonName(scene::Model("BOLT")), "f Bolt");

  // The sort settings: the region, then a cell of its common-name column; then the index fixed.
  ASSERT_EQ(ProMacroLoad(kSortSettings), PRO_TK_NO_ERROR);
  host::QueueSelect({scene::TablePick()});
  host::QueueSelect({scene::TablePick("table_cell", 3, 2)});
  ASSERT_EQ(ProMacroLoad(kFixIndex), PRO_TK_NO_ERROR);
  host::QueueSelect({scene::TablePick()});
  EXPECT_EQ(host::RunMacros(), 2);
  EXPECT_EQ(host::PendingSelectAnswers(), 0);
  const std::vector<std::string> sorted = {"1|b Gear|1", "2|c Nut|1", "3|d Body|1", "4|e Shaft|1", "5|f Bolt|2"};
  EXPECT_EQ(Rows(drawing_), sorted);
  EXPECT_EQ(Indexes(drawing_),
            (std::map<int, std::string>{{100, "5"}, {101, "1"}, {102, "2"}, {103, "3"}, {104, "4"}}));
  EXPECT_TRUE(host::Tables(drawing_)[0].fixed);
  EXPECT_EQ(host::Tables(drawing_)[0].sort, "common_name");

  // The names come back; the fixed index stays with its components through a regeneration.
  EXPECT_TRUE(RestoreCommonNames(tool.m_saved_common_names));
  ASSERT_EQ(ProDwgDraftRegenerate(drawing_), PRO_TK_NO_ERROR);
  EXPECT_EQ(Rows(drawing_), (std::vector<std::string>{"1|Gear|1", "2|Nut|1", "3|Body|1", "4|Shaft|1", "5|Bolt|2"}));
  EXPECT_EQ(Indexes(drawing_)[100], "5");
  // Saved with the drawing and read back the same.
  std::string error;
  ASSERT_TRUE(host::SaveModel(drawing_, "", &error)) << error;

  // Unfixed, the region sorts by the restored names again.
  ASSERT_EQ(ProMacroLoad(kUnfixIndex), PRO_TK_NO_ERROR);
  host::QueueSelect({scene::TablePick()});
  EXPECT_EQ(host::RunMacros(), 1);
  EXPECT_EQ(Rows(drawing_), (std::vector<std::string>{"1|Body|1", "2|Bolt|2", "3|Gear|1", "4|Nut|1", "5|Shaft|1"}));
  EXPECT_EQ(Indexes(drawing_)[100], "2");
}

TEST_F(BomFlow, AMacroWithoutItsPickIsAborted) {
  scene::Scene s;
  s.parts = {{"BODY", "Body"}};
  s.components = {{10, "BODY"}};
  ASSERT_NE(Open(s), nullptr);
  ASSERT_EQ(ProMacroLoad(kFixIndex), PRO_TK_NO_ERROR);
  EXPECT_EQ(host::RunMacros(), 1);
  EXPECT_FALSE(host::Tables(drawing_)[0].fixed);
  EXPECT_EQ(host::MacroEffects(), std::vector<std::string>{"aborted: no pick"});
}

}  // namespace
