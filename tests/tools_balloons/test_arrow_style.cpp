// Filled-dot leaders: the balloons are put into the selection buffer and the arrow-style macro
// runs on them.
#include <gtest/gtest.h>

#include "balloon_scene.h"
#include "balloons/arrow_style.h"
#include "host/drawing_session.h"
#include "host/tables_session.h"

namespace {

std::map<int, std::string> Ends(ProMdl drawing) {
  std::map<int, std::string> out;
  for (const auto& in : host::Instances(drawing))
    for (const auto& l : in.leaders) out[in.id] += l.end + ";";
  return out;
}

using ArrowStyle = scene::Session;

TEST_F(ArrowStyle, TheNamedBalloonsGetFilledDots) {
  scene::Scene s;
  s.parts = {{"BODY", "Body"}};
  s.components = {{10, "BODY"}};
  for (int id : {100, 101, 102}) {
    scene::Balloon b;
    b.id = id;
    b.at[0] = 100.0 + id;
    b.at[1] = 250;
    b.leaders = {scene::Leader{10, {200, 150}}, scene::Leader{10, {210, 150}}};
    b.texts = {{"index", "1"}};
    s.balloons.push_back(b);
  }
  s.notes = {scene::Note{300, "FRONT", {200, 260}, "1", {scene::Leader{10, {200, 200}}}}};
  ASSERT_NE(Open(s), nullptr);
  ProDtlsyminst gone{KIT_TYPE_SYMBOL_INSTANCE, 102, drawing_};
  ASSERT_EQ(ProDtlsyminstDelete(&gone), PRO_TK_NO_ERROR);

  // The buffer held something else before: it is emptied first. Ids of no instance (the note,
  // a deleted instance) are passed over.
  ProModelitem note{KIT_TYPE_NOTE, 300, drawing_};
  ProSelection selection = nullptr;
  ASSERT_EQ(ProSelectionAlloc(nullptr, &note, &selection), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProSelbufferSelectionAdd(selection), PRO_TK_NO_ERROR);
  EXPECT_TRUE(SetArrowStyleFilledDot(drawing_, {100, 300, 102, 101, 100}));
  std::vector<host::SelectionInfo> buffer = host::SelectionBuffer();
  ASSERT_EQ(buffer.size(), 2u);
  EXPECT_EQ(buffer[0].id, 100);
  EXPECT_EQ(buffer[1].id, 101);
  EXPECT_EQ(host::PendingMacros().size(), 1u);
  EXPECT_EQ(Ends(drawing_)[100], "arrow;arrow;");
  EXPECT_EQ(host::RunMacros(), 1);
  EXPECT_EQ(Ends(drawing_),
            (std::map<int, std::string>{{100, "filled_dot;filled_dot;"}, {101, "filled_dot;filled_dot;"}}));
  EXPECT_EQ(host::Notes(drawing_)[0].leaders[0].end, "arrow");
  EXPECT_EQ(host::MacroEffects().back(), "ProCmdDtlArwStlFilledDot: 2 items");

  // No ids: the buffer is emptied and the macro still runs, on nothing.
  EXPECT_TRUE(SetArrowStyleFilledDot(drawing_, {}));
  EXPECT_TRUE(host::SelectionBuffer().empty());
  EXPECT_EQ(host::RunMacros(), 1);
  EXPECT_EQ(host::MacroEffects().back(), "ProCmdDtlArwStlFilledDot: 0 items");
}

}  // namespace
