// Balloon alignment on a line: the selected balloons with one leader move to the clicked line,
// or to the first balloon's line when the click is cancelled; their leaders keep their ends.
#include <gtest/gtest.h>

#include "balloon_scene.h"
#include "balloons/balloon_align.h"
#include "host/drawing_session.h"
#include "host/macros.h"
#include "host/session.h"

namespace {

class Align : public scene::Session {
 protected:
  // Balloons 100-102 at y = 10, 25, 40 with one leader, 103 with two; the note 300.
  void SetUp() override {
    scene::Session::SetUp();
    scene::Scene s;
    s.parts = {{"BODY", "Body"}};
    s.components = {{10, "BODY"}};
    const double ys[] = {10, 25, 40};
    for (int i = 0; i < 4; ++i) {
      scene::Balloon b;
      b.id = 100 + i;
      b.at[0] = 50.0 + 20 * i;
      b.at[1] = i < 3 ? ys[i] : 60;
      b.leaders = {scene::Leader{10, {200, 150}}};
      if (i == 3) b.leaders.push_back(scene::Leader{10, {210, 150}});
      b.texts = {{"index", std::to_string(i + 1)}};
      s.balloons.push_back(b);
    }
    s.notes = {scene::Note{300, "FRONT", {200, 260}, "1", {scene::Leader{10, {200, 200}}}}};
    ASSERT_NE(Open(s), nullptr);
  }

  void Select(std::initializer_list<std::pair<int, int>> items) {
    ProSelbufferClear();
    for (auto [type, id] : items) {
      ProModelitem item{type, id, drawing_};
      ProSelection selection = nullptr;
      ASSERT_EQ(ProSelectionAlloc(nullptr, &item, &selection), PRO_TK_NO_ERROR);
      ASSERT_EQ(ProSelbufferSelectionAdd(selection), PRO_TK_NO_ERROR);
    }
  }

  // (x, y) of each balloon and the end of its first leader.
  std::map<int, std::vector<double>> Positions() {
    std::map<int, std::vector<double>> out;
    for (const auto& in : host::Instances(drawing_))
      out[in.id] = {in.attach.at[0], in.attach.at[1], in.leaders.at(0).at[0], in.leaders.at(0).at[1]};
    return out;
  }
};

TEST_F(Align, OnTheClickedLineOrOnTheFirstBalloon) {
  using P = std::map<int, std::vector<double>>;
  const P before = Positions();
  struct Case {
    bool vertical;
    bool click;
    P expected;
  };
  const Case cases[] = {
      // Horizontal, a click at y = 30: the three balloons with one leader stand at y = 30.
      {false,
       true,
       {{100, {50, 30, 200, 150}}, {101, {70, 30, 200, 150}}, {102, {90, 30, 200, 150}}, {103, {110, 60, 200, 150}}}},
      // Cancelled: the second and third move to the first one's y.
      {false,
       false,
       {{100, {50, 10, 200, 150}}, {101, {70, 10, 200, 150}}, {102, {90, 10, 200, 150}}, {103, {110, 60, 200, 150}}}},
      // Vertical, a click at x = 75.
      {true,
       true,
       {{100, {75, 10, 200, 150}}, {101, {75, 25, 200, 150}}, {102, {75, 40, 200, 150}}, {103, {110, 60, 200, 150}}}},
      {true,
       false,
       {{100, {50, 10, 200, 150}}, {101, {50, 25, 200, 150}}, {102, {50, 40, 200, 150}}, {103, {110, 60, 200, 150}}}},
  };
  for (const Case& c : cases) {
    // Back to where they stood.
    for (const auto& [id, p] : before) {
      ASSERT_TRUE(SetBalloonPos(id, p[0], true) || id == 103);
      ASSERT_TRUE(SetBalloonPos(id, p[1], false) || id == 103);
    }
    Select({{KIT_TYPE_SYMBOL_INSTANCE, 100},
            {KIT_TYPE_NOTE, 300},
            {KIT_TYPE_SYMBOL_INSTANCE, 101},
            {KIT_TYPE_SYMBOL_INSTANCE, 103},
            {KIT_TYPE_SYMBOL_INSTANCE, 102}});
    if (c.click)
      host::QueueMouse(1, 75, 30);
    else
      host::QueueMouseCancel();
    if (c.vertical)
      sym_def::pro_untity_note_replace::SetInstVerAlgin();
    else
      sym_def::pro_untity_note_replace::SetInstHorAlgin();
    EXPECT_EQ(Positions(), c.expected) << c.vertical << c.click;
  }
  EXPECT_EQ(host::MessageLines().back(), "鼠标选取放置位置:");
  EXPECT_TRUE(scene::MessageBoxes().empty());
}

TEST_F(Align, NothingToAlignIsRefused) {
  // Only a note and a balloon with two leaders.
  Select({{KIT_TYPE_NOTE, 300}, {KIT_TYPE_SYMBOL_INSTANCE, 103}});
  sym_def::pro_untity_note_replace::SetInstHorAlgin();
  // An empty buffer.
  ProSelbufferClear();
  sym_def::pro_untity_note_replace::SetInstVerAlgin();
  EXPECT_EQ(scene::MessageBoxes(), (std::vector<std::string>{"请用创建捕捉线进行对齐", "请选取排序国标"}));
  // A cancelled click with one balloon moves nothing.
  Select({{KIT_TYPE_SYMBOL_INSTANCE, 101}});
  host::QueueMouseCancel();
  sym_def::pro_untity_note_replace::SetInstHorAlgin();
  double y = 0;
  ASSERT_TRUE(GetBalloonPos(101, &y, false, drawing_));
  EXPECT_DOUBLE_EQ(y, 25);
  EXPECT_FALSE(GetBalloonPos(103, &y, false, drawing_));
  EXPECT_EQ(host::PendingMouseAnswers(), 0);
}

}  // namespace
