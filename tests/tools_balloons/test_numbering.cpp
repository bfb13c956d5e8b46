// Numbering around a view: the order of the balloons, the numbers and their sort keys in the
// components' common names, and the restore of the names.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "balloon_scene.h"
#include "balloons/balloon_numbering.h"

namespace {

using scene::Balloon;
using scene::Leader;

constexpr double kCx = 200, kCy = 150;  // where every leader ends: the centroid

// One balloon of a case: its direction and distance from the centroid, and the component of its
// leader (an index into the case's parts; -1: the balloon has no leader).
struct Placed {
  double angle, radius;
  int part;
};

struct Numbering : scene::Session {
  // The wrappers free their arrays in the session that gave them, before it ends.
  void TearDown() override {
    wrapped_.clear();
    scene::Session::TearDown();
  }
  // Parts P0, P1, ... named "Pk" in common, one component each (feature 10 + k); one balloon per
  // placement (ids 100, 101, ...), "index" k + 1.
  void Build(const std::vector<Placed>& placed, int parts) {
    scene::Scene s;
    for (int k = 0; k < parts; ++k) {
      s.parts.push_back({"P" + std::to_string(k), "P" + std::to_string(k)});
      s.components.push_back({10 + k, "P" + std::to_string(k)});
    }
    for (size_t i = 0; i < placed.size(); ++i) {
      Balloon b;
      b.id = 100 + static_cast<int>(i);
      scene::Around(kCx, kCy, placed[i].angle, placed[i].radius, b.at);
      if (placed[i].part >= 0) b.leaders.push_back(Leader{10 + placed[i].part, {kCx, kCy}});
      b.texts = {{"index", std::to_string(i + 1)}};
      s.balloons.push_back(b);
    }
    ASSERT_NE(Open(s), nullptr);
    for (size_t i = 0; i < placed.size(); ++i)
      wrapped_.push_back(std::make_shared<sym_def::pro_untity_syminst>(drawing_, 100 + static_cast<int>(i)));
    view_ = wrapped_.front()->m_attach_wrapper->m_view;
  }

  // The BOM row model of each balloon: its leader's part; none for balloons in no_model.
  std::map<int, ProMdl> Models(const std::vector<Placed>& placed, std::vector<int> no_model = {}) {
    std::map<int, ProMdl> models;
    for (size_t i = 0; i < placed.size(); ++i)
      if (placed[i].part >= 0 && std::find(no_model.begin(), no_model.end(), i) == no_model.end())
        models[100 + static_cast<int>(i)] = scene::Model("P" + std::to_string(placed[i].part));
    return models;
  }

  // The number in front of each part's common name (-1: none).
  std::vector<int> Numbers(int parts) {
    std::vector<int> out;
    for (int k = 0; k < parts; ++k)
      out.push_back(scene::KeyNumber(scene::CommonName(scene::Model("P" + std::to_string(k)))));
    return out;
  }

  std::vector<std::shared_ptr<sym_def::pro_untity_syminst>> wrapped_;
  ProView view_ = nullptr;
  saved_names_by_view saved_;
};

struct Case {
  const char* what;
  std::vector<Placed> placed;
  int parts;
  int start;  // index of the start balloon, -1: an id that is not in the view
  bool clockwise;
  int first;
  std::vector<int> no_model;  // balloons without a model of their BOM row
  std::vector<int> numbers;   // by part
  int next;
};

const std::vector<Placed> kFour = {{10, 60, 0}, {100, 60, 1}, {190, 60, 2}, {280, 60, 3}};

// One case a row.
// clang-format off
const Case kCases[] = {
    {"clockwise from 100 degrees", kFour, 4, 1, true, 1, {}, {2, 1, 4, 3}, 5},
    {"counter-clockwise from 100 degrees", kFour, 4, 1, false, 1, {}, {4, 1, 2, 3}, 5},
    {"no start balloon: the largest angle first", kFour, 4, -1, true, 1, {}, {4, 3, 2, 1}, 5},
    {"no start balloon, counter-clockwise", kFour, 4, -1, false, 1, {}, {2, 3, 4, 1}, 5},
    {"a balloon without a row is skipped, the numbers stay consecutive",
     {{10, 60, 0}, {100, 60, 1}, {190, 60, 2}, {280, 60, 3}, {300, 60, 4}}, 5, 1, false, 1, {4}, {4, 1, 2, 3, -1}, 5},
    {"the same, clockwise", {{10, 60, 0}, {100, 60, 1}, {190, 60, 2}, {280, 60, 3}, {300, 60, 4}}, 5, 1, true, 1, {4},
     {2, 1, 4, 3, -1}, 5},
    {"two balloons of one component give one key", {{10, 60, 0}, {100, 60, 1}, {190, 60, 2}, {280, 60, 1}}, 3, 1,
     false, 1, {}, {3, 1, 2}, 4},
    {"a balloon without a leader takes no part, not even in the centroid",
     {{10, 60, 0}, {100, 60, 1}, {190, 60, 2}, {280, 60, 3}, {45, 400, -1}}, 4, 1, true, 1, {}, {2, 1, 4, 3}, 5},
    {"balloons at one angle are all kept, the nearer first",
     {{0, 60, 0}, {90, 60, 1}, {90, 90, 2}, {180, 60, 3}}, 4, 1, true, 1, {}, {2, 1, 4, 3}, 5},
    {"the same, counter-clockwise", {{0, 60, 0}, {90, 60, 1}, {90, 90, 2}, {180, 60, 3}}, 4, 1, false, 1, {},
     {4, 1, 2, 3}, 5},
    {"numbers past the key table", kFour, 4, 1, true, 154, {}, {155, 154, 157, 156}, 158},
};
// clang-format on

class NumberingTable : public Numbering, public ::testing::WithParamInterface<Case> {};

TEST_P(NumberingTable, NumbersAndSortKeys) {
  const Case& c = GetParam();
  Build(c.placed, c.parts);
  int start = c.start >= 0 ? 100 + c.start : 999;
  balloon_numbering_run run;
  int next = UserBalloenSort(c.first, start, c.clockwise, saved_, view_, wrapped_, Models(c.placed, c.no_model), run);
  EXPECT_EQ(next, c.next) << c.what;
  EXPECT_EQ(Numbers(c.parts), c.numbers) << c.what;
  // Every numbered part keeps its old name behind its key; the restore brings it back.
  for (int k = 0; k < c.parts; ++k) {
    std::string name = scene::CommonName(scene::Model("P" + std::to_string(k)));
    if (c.numbers[k] >= 0) {
      EXPECT_EQ(name, std::string(BalloonKey(c.numbers[k])) + " P" + std::to_string(k)) << c.what;
    }
  }
  EXPECT_TRUE(RestoreCommonNames(saved_));
  for (int k = 0; k < c.parts; ++k)
    EXPECT_EQ(scene::CommonName(scene::Model("P" + std::to_string(k))), "P" + std::to_string(k));
  EXPECT_FALSE(RestoreCommonNames(saved_));
}

INSTANTIATE_TEST_SUITE_P(Cases, NumberingTable, ::testing::ValuesIn(kCases));

TEST(Keys, TheKeyRuleHoldsPastTheTable) {
  ASSERT_EQ(g_balloon_keys.size(), 156u);
  const std::pair<int, const char*> known[] = {{0, "a"},        {1, "b"},         {25, "z"},        {26, "za"},
                                               {155, "zzzzzz"}, {156, "zzzzzza"}, {181, "zzzzzzz"}, {182, "zzzzzzza"}};
  for (const auto& [i, key] : known) EXPECT_EQ(BalloonKey(i), key) << i;
  // A key and a blank sort before the next key whatever follows: the names sort in key order.
  for (int i = 0; i < 400; ++i) EXPECT_LT(BalloonKey(i) + " zzz", BalloonKey(i + 1) + " !") << i;
}

// One run over two views: BODY keeps the number it got in FRONT; TOP's balloon of BODY takes no
// number of its own but shows BODY's.
TEST_F(Numbering, AComponentBalloonedInTwoViewsKeepsItsFirstNumber) {
  scene::Scene s;
  s.views.push_back({6, "TOP", {600, 150}});
  s.parts = {{"BODY", "Pump"}, {"SHAFT", "Shaft"}, {"GEAR", "Gear"}};
  s.components = {{10, "BODY"}, {11, "SHAFT"}, {12, "GEAR"}};
  Balloon a{100, "FRONT", {260, 150}, {Leader{10, {kCx, kCy}}}, {{"index", "1"}}};
  Balloon b{101, "FRONT", {140, 150}, {Leader{11, {kCx, kCy}}}, {{"index", "2"}}};
  Balloon c{102, "TOP", {660, 150}, {Leader{10, {600, 150}}}, {{"index", "1"}}};
  Balloon d{103, "TOP", {600, 210}, {Leader{12, {600, 150}}}, {{"index", "3"}}};
  s.balloons = {a, b, c, d};
  ASSERT_NE(Open(s), nullptr);
  auto wrap = [&](int id) { return std::make_shared<sym_def::pro_untity_syminst>(drawing_, id); };
  std::vector<std::shared_ptr<sym_def::pro_untity_syminst>> front = {wrap(100), wrap(101)},
                                                            top = {wrap(102), wrap(103)};
  std::map<int, ProMdl> models = {{100, scene::Model("BODY")},
                                  {101, scene::Model("SHAFT")},
                                  {102, scene::Model("BODY")},
                                  {103, scene::Model("GEAR")}};
  balloon_numbering_run run;
  int next = UserBalloenSort(1, 100, true, saved_, front[0]->m_attach_wrapper->m_view, front, models, run);
  EXPECT_EQ(next, 3);
  next = UserBalloenSort(next, 102, true, saved_, top[0]->m_attach_wrapper->m_view, top, models, run);
  EXPECT_EQ(next, 4);
  EXPECT_EQ(scene::CommonName(scene::Model("BODY")), "b Pump");
  EXPECT_EQ(scene::CommonName(scene::Model("GEAR")), "d Gear");
  EXPECT_EQ(run.m_balloon_numbers, (std::map<int, int>{{100, 1}, {101, 2}, {102, 1}, {103, 3}}));
  EXPECT_TRUE(RestoreCommonNames(saved_));
  EXPECT_EQ(scene::CommonName(scene::Model("BODY")), "Pump");
  EXPECT_EQ(scene::CommonName(scene::Model("SHAFT")), "Shaft");
}

TEST_F(Numbering, PtcBalloonsKeyTheirLeadersComponentEveryTime) {
  scene::Scene s;
  s.parts = {{"BODY", "Pump"}, {"SHAFT", "Shaft"}};
  s.components = {{10, "BODY"}, {11, "SHAFT"}};
  double at[4][2];
  for (int i = 0; i < 4; ++i) scene::Around(kCx, kCy, 10 + 90 * i, 60, at[i]);
  s.balloons = {Balloon{100, "FRONT", {at[0][0], at[0][1]}, {Leader{10, {kCx, kCy}}}, {{"index", "1"}}},
                Balloon{101, "FRONT", {at[1][0], at[1][1]}, {Leader{11, {kCx, kCy}}}, {{"index", "2"}}},
                Balloon{102, "FRONT", {at[2][0], at[2][1]}, {Leader{10, {kCx, kCy}}}, {{"index", "3"}}}};
  // A note whose leader ends on another note names no component.
  scene::Note on_note{300, "FRONT", {at[3][0], at[3][1]}, "9", {}, 301};
  scene::Note target{301, "FRONT", {kCx, kCy}, "x", {}};
  s.notes = {on_note, target};
  ASSERT_NE(Open(s), nullptr);
  std::vector<std::shared_ptr<sym_def::pro_untity_syminst>> symbols;
  for (int id : {100, 101, 102}) symbols.push_back(std::make_shared<sym_def::pro_untity_syminst>(drawing_, id));
  ProView view = symbols[0]->m_attach_wrapper->m_view;
  // Clockwise from 100 degrees: 101 -> 1, 100 -> 2, 102 -> 3; BODY is keyed twice.
  EXPECT_EQ(SymbolBalloonSort(1, 101, true, symbols, saved_, view), 4);
  EXPECT_EQ(scene::CommonName(scene::Model("BODY")), "d c Pump");
  EXPECT_EQ(scene::CommonName(scene::Model("SHAFT")), "b Shaft");
  EXPECT_TRUE(RestoreCommonNames(saved_));
  EXPECT_EQ(scene::CommonName(scene::Model("BODY")), "Pump");

  std::vector<std::shared_ptr<sym_def::pro_untity_note>> notes = {
      std::make_shared<sym_def::pro_untity_note>(drawing_, 300)};
  // It still takes its number: the next is 8.
  EXPECT_EQ(NoteBalloonSort(7, 300, true, notes, saved_, view), 8);
  EXPECT_EQ(scene::CommonName(drawing_), "");
  EXPECT_FALSE(RestoreCommonNames(saved_));
}

}  // namespace
