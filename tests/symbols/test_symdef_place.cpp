// Placements of a built symbol through the scripted user: free at a point, on a picked item,
// with picked leaders, in place of an instance, with given leaders; their variable texts; and
// what a failed placement leaves behind.
#include <string>
#include <utility>
#include <vector>

#include "builder_fixture.h"
#include "test_support/picks.h"
#include "settings/global_configure.h"

namespace symtest {
namespace {

using Place = BuilderSession;

// The configured scale of 2.0 multiplies into the instance height: 0.5 × 3.5 × 2.0 = 3.5.
TEST_F(Place, FreeAtAPointWithAngleHeightAndElbow) {
  g_global_configure.m_scale = 2.0;
  ug_symdef_builder builder("template");
  ASSERT_TRUE(builder.SetTargetModel(drawing_));
  DrawTestSymbol(builder);
  const double at[3] = {50, 60, 0};
  int id = 0;
  // Mode 0 places the symbol free at the given point, with height factor 0.5 and angle 15.
  ASSERT_TRUE(builder.PlaceAtPointOrOnItem(at, &id, 0.5, 15.0, 0));
  const auto instances = Instances();
  ASSERT_EQ(instances.size(), 1u);
  const host::InstanceInfo& inst = instances[0];
  EXPECT_EQ(inst.id, id);
  EXPECT_EQ(inst.definition, builder.m_symdef.id);
  EXPECT_EQ(inst.definition_name, "my_symbol_draw");
  EXPECT_TRUE(inst.shown);
  EXPECT_EQ(inst.attach_type, KIT_SYMATTACH_FREE);
  EXPECT_EQ(inst.attach.type, KIT_ATTACH_FREE);
  EXPECT_EQ(inst.attach.at[0], 50.0);
  EXPECT_EQ(inst.attach.at[1], 60.0);
  EXPECT_EQ(inst.angle, 15.0);
  EXPECT_TRUE(inst.height_set);
  EXPECT_DOUBLE_EQ(inst.scaled_height, 0.5 * 3.5 * 2.0);
  EXPECT_FALSE(inst.elbow_default);
  // The elbow is set explicitly to a length of 0.0001 instead of the default.
  EXPECT_EQ(inst.elbow_length, 0.0001);
  EXPECT_TRUE(inst.leaders.empty());
  EXPECT_TRUE(host::WarningLog().empty()) << host::WarningLog().front();
}

TEST_F(Place, SymbolScaleGivesTheMillimetreSheetItsHeight) {
  ug_symdef_builder builder("template");
  g_current_builder = &builder;
  ASSERT_TRUE(builder.SetTargetModel(drawing_));
  ASSERT_NE(PlaceTestSymbolAt(10, 10, GetSymbolScale()), 0);
  // The scale times the note height 3.5 gives 0.9305401766734974 × 3.5 = 3.256890618357241.
  EXPECT_DOUBLE_EQ(Instances().at(0).scaled_height, 3.256890618357241);
}

TEST_F(Place, OnAPickedItemAndNormalToAGivenItem) {
  ug_symdef_builder builder("template");
  ASSERT_TRUE(builder.SetTargetModel(drawing_));
  DrawTestSymbol(builder);
  // Entity builds a scripted pick of entity 10 at (150, 100), which mode 1 uses to attach the
  // symbol on that item.
  host::QueueSelect({Entity(10, 150, 100)});
  int on_item = 0;
  ASSERT_TRUE(builder.PlaceAtPointOrOnItem(nullptr, &on_item, 1.0, 0, 1));
  EXPECT_TRUE(Shown("选取符号放置对象："));

  // A selection handed over replaces the pick.
  host::QueueSelect({Entity(11, 100, 200)});
  ProSelection* picked = nullptr;
  int count = 0;
  // A selection is taken here, outside the builder, and then handed to it.
  ASSERT_EQ(ProSelect("draft_ent", 1, nullptr, nullptr, nullptr, nullptr, &picked, &count), PRO_TK_NO_ERROR);
  ProSelection given = picked[0];
  builder.m_use_selection = true;
  builder.m_selection = &given;
  int normal = 0;
  // With m_use_selection set, mode 2 uses the handed selection. The queue has no answer left, so
  // no second pick was asked for.
  ASSERT_TRUE(builder.PlaceAtPointOrOnItem(nullptr, &normal, 1.0, 0, 2));
  EXPECT_EQ(host::PendingSelectAnswers(), 0);

  const auto instances = Instances();
  ASSERT_EQ(instances.size(), 2u);
  EXPECT_EQ(instances[0].attach_type, KIT_SYMATTACH_ON_ITEM);
  EXPECT_EQ(instances[0].attach.type, KIT_ATTACH_PARAMETRIC);
  EXPECT_EQ(instances[0].attach.item_type, KIT_TYPE_DRAFT_ENTITY);
  EXPECT_EQ(instances[0].attach.item_id, 10);
  EXPECT_EQ(instances[1].attach_type, KIT_SYMATTACH_NORMAL_TO_ITEM);
  EXPECT_EQ(instances[1].attach.item_id, 11);
}

TEST_F(Place, WithPickedLeadersWhereTheMiddleButtonClicks) {
  struct Case {
    int snap;
    double x, y;  // where the symbol lands
  };
  // The leader is picked at (150, 100), the middle button clicks at (300, 200).
  const Case cases[] = {{0, 300, 200}, {1, 150, 200}, {2, 300, 100}};
  for (const Case& c : cases) {
    ug_symdef_builder builder("template");
    ASSERT_TRUE(builder.SetTargetModel(drawing_));
    DrawTestSymbol(builder);
    host::QueueSelect({Entity(10, 150, 100)});
    host::QueueMouse(4, 300, 200);
    const double provisional[3] = {0, 0, 0};
    int id = 0;
    // The provisional point (0, 0) is only a starting place; the middle click decides where the
    // symbol lands.
    ASSERT_TRUE(builder.PlaceWithPickedLeaders(provisional, &id, 1.0, false, c.snap)) << c.snap;
    const host::InstanceInfo inst = Instances().back();
    EXPECT_EQ(inst.id, id);
    EXPECT_EQ(inst.attach_type, KIT_SYMATTACH_LEFT_LEADER);
    EXPECT_EQ(inst.attach.type, KIT_ATTACH_FREE);
    EXPECT_DOUBLE_EQ(inst.attach.at[0], c.x) << c.snap;
    EXPECT_DOUBLE_EQ(inst.attach.at[1], c.y) << c.snap;
    ASSERT_EQ(inst.leaders.size(), 1u);
    EXPECT_EQ(inst.leaders[0].type, KIT_ATTACH_PARAMETRIC);
    EXPECT_EQ(inst.leaders[0].item_id, 10);
    // A factor of 1.0 with the default scale leaves the note height 3.5.
    EXPECT_DOUBLE_EQ(inst.scaled_height, 3.5);
  }
  EXPECT_TRUE(Shown("请选取一个对象:"));
  EXPECT_TRUE(Shown("点击鼠标中键确定符号放置位置"));
  // The three placements draw three temporary circles in all.
  EXPECT_EQ(host::TemporaryCircles().size(), 3u);
  EXPECT_TRUE(host::WarningLog().empty()) << host::WarningLog().front();
}

TEST_F(Place, SeveralLeadersFromOnePick) {
  ug_symdef_builder builder("template");
  ASSERT_TRUE(builder.SetTargetModel(drawing_));
  DrawTestSymbol(builder);
  // Both entities come from one multi-pick and become two leaders.
  host::QueueSelect({Entity(10, 150, 100), Entity(11, 100, 200)});
  host::QueueMouse(4, 250, 250);
  const double provisional[3] = {0, 0, 0};
  int id = 0;
  ASSERT_TRUE(builder.PlaceWithPickedLeaders(provisional, &id, 1.0, true, 1));
  EXPECT_TRUE(Shown("按下ctrl键请选取一个或者多个对象:"));
  const host::InstanceInfo inst = Instances().at(0);
  ASSERT_EQ(inst.leaders.size(), 2u);
  EXPECT_EQ(inst.leaders[1].item_id, 11);
  // With two leaders snap 1 is ignored, so x stays at the click's 250.
  EXPECT_EQ(inst.attach.at[0], 250.0);  // several leaders: no snap
}

// Each failure after the definition was made leaves the drawing as it was.
TEST_F(Place, FailedPlacementLeavesNoDefinitionBehind) {
  // Each case queues the scripted answers, runs one placement and names what went wrong.
  struct Case {
    const char* what;
    void (*queue)();
    bool (*place)(ug_symdef_builder&);
  };
  static const double kAt[3] = {0, 0, 0};
  const Case cases[] = {
      {"leader pick cancelled", [] {},
       [](ug_symdef_builder& b) {
         int id = 0;
         return b.PlaceWithPickedLeaders(kAt, &id, 1.0, false, 0);
       }},
      {"left button instead of the middle one",
       [] {
         host::QueueSelect({Entity(10, 150, 100)});
         // Button 1 comes where the middle click (button 4 in the other tests) is expected.
         host::QueueMouse(1, 5, 5);
       },
       [](ug_symdef_builder& b) {
         int id = 0;
         return b.PlaceWithPickedLeaders(kAt, &id, 1.0, false, 0);
       }},
      {"position pick cancelled",
       [] {
         host::QueueSelect({Entity(10, 150, 100)});
         host::QueueMouseCancel();
       },
       [](ug_symdef_builder& b) {
         int id = 0;
         return b.PlaceWithPickedLeaders(kAt, &id, 1.0, true, 0);
       }},
      {"item pick cancelled", [] {},
       [](ug_symdef_builder& b) {
         // Mode 1 needs a pick of the item, and nothing is queued.
         int id = 0;
         return b.PlaceAtPointOrOnItem(kAt, &id, 1.0, 0, 1);
       }},
      {"no such placement mode", [] {},
       [](ug_symdef_builder& b) {
         // Modes 0, 1 and 2 are placements; 3 is none of them.
         int id = 0;
         return b.PlaceAtPointOrOnItem(kAt, &id, 1.0, 0, 3);
       }},
  };
  // Each case starts from a fresh definition so that its removal can be seen on its own.
  for (const Case& c : cases) {
    ug_symdef_builder builder("template");
    ASSERT_TRUE(builder.SetTargetModel(drawing_));
    DrawTestSymbol(builder);
    ASSERT_EQ(Definitions().size(), 1u);
    c.queue();
    EXPECT_FALSE(c.place(builder)) << c.what;
    EXPECT_TRUE(Definitions().empty()) << c.what;
    EXPECT_TRUE(Instances().empty()) << c.what;
    // The fixture's two entities remain, and nothing drawn for the definition comes back.
    EXPECT_EQ(host::Entities(drawing_).size(), 2u) << c.what;
    EXPECT_TRUE(host::Notes(drawing_).empty()) << c.what;
  }
}

TEST_F(Place, RecreatedInstanceTakesOverLeadersAndAttachment) {
  // One instance with a leader, one without.
  int with_leader = 0;
  const double origin[3] = {0, 0, 0};
  {
    ug_symdef_builder builder("template");
    ASSERT_TRUE(builder.SetTargetModel(drawing_));
    DrawTestSymbol(builder);
    host::QueueSelect({Entity(10, 150, 100)});
    host::QueueMouse(4, 300, 200);
    // Snap 0 puts this instance at the middle click (300, 200), with a leader to entity 10.
    ASSERT_TRUE(builder.PlaceWithPickedLeaders(origin, &with_leader, 1.0, false, 0));
  }
  const int without = PlaceTestSymbolAt(40, 40, 1.0);
  ASSERT_NE(without, 0);
  ASSERT_EQ(Definitions().size(), 2u);

  // Without leaders nothing is made, and the new definition goes again.
  ug_symdef_builder builder("template");
  ASSERT_TRUE(builder.SetTargetModel(drawing_));
  DrawTestSymbol(builder);
  int id = without;
  // An instance with no leaders is refused, its id is left as it was, and the new definition is
  // removed, so both counts stay at 2.
  EXPECT_FALSE(builder.RecreateKeepingAttachment(&id, origin, 1.0));
  EXPECT_EQ(id, without);
  EXPECT_EQ(Instances().size(), 2u);
  EXPECT_EQ(Definitions().size(), 2u);

  ASSERT_TRUE(builder.SetTargetModel(drawing_));
  DrawTestSymbol(builder);
  id = with_leader;
  // The recreated instance takes over the old one's place (300, 200) and its leader to entity 10.
  // Its height is 2.0 × 3.5 = 7.0.
  ASSERT_TRUE(builder.RecreateKeepingAttachment(&id, origin, 2.0));
  EXPECT_NE(id, with_leader);
  const auto instances = Instances();
  ASSERT_EQ(instances.size(), 3u);  // the old one stays for the caller
  const host::InstanceInfo& recreated = instances[2];
  EXPECT_EQ(recreated.id, id);
  EXPECT_EQ(recreated.definition, builder.m_symdef.id);
  EXPECT_EQ(recreated.attach_type, KIT_SYMATTACH_LEFT_LEADER);
  EXPECT_EQ(recreated.attach.at[0], 300.0);
  EXPECT_EQ(recreated.attach.at[1], 200.0);
  ASSERT_EQ(recreated.leaders.size(), 1u);
  EXPECT_EQ(recreated.leaders[0].item_id, 10);
  EXPECT_DOUBLE_EQ(recreated.scaled_height, 7.0);
}

TEST_F(Place, WithGivenLeadersKeepsTheDefinitionsHeight) {
  ug_symdef_builder builder("template");
  ASSERT_TRUE(builder.SetTargetModel(drawing_));
  DrawTestSymbol(builder);
  host::QueueSelect({Entity(10, 150, 100)});
  ProDtlattach* leaders = nullptr;
  // The leader array starts empty, and PickLeaderAttachments appends the picked entity to it. The
  // test frees both the array and the leader afterwards.
  ProArrayAlloc(0, sizeof(ProDtlattach), 1, reinterpret_cast<ProArray*>(&leaders));
  ASSERT_EQ(PickLeaderAttachments(&leaders, false, nullptr), 0);
  const double at[3] = {70, 80, 0};
  ProDtlattach attachment = nullptr;
  ASSERT_EQ(ProDtlattachAlloc(KIT_ATTACH_FREE, nullptr, at, nullptr, &attachment), PRO_TK_NO_ERROR);
  int id = 0;
  ASSERT_TRUE(builder.PlaceWithLeaders(&id, attachment, leaders));
  const host::InstanceInfo inst = Instances().at(0);
  EXPECT_EQ(inst.attach_type, KIT_SYMATTACH_RIGHT_LEADER);
  EXPECT_EQ(inst.attach.at[0], 70.0);
  EXPECT_EQ(inst.leaders.size(), 1u);
  // PlaceWithLeaders sets no height, so the instance keeps the definition's own height.
  EXPECT_FALSE(inst.height_set);
  ProDtlattachFree(attachment);
  ProDtlattachFree(leaders[0]);
  ProArrayFree(reinterpret_cast<ProArray*>(&leaders));
}

TEST_F(Place, VariableTextsFromTheDefinitionNotesAndTheKkzMap) {
  ug_symdef_builder builder("template");
  ASSERT_TRUE(builder.SetTargetModel(drawing_));
  CStringArray lines;
  // A text enclosed in backslashes becomes a variable named by what lies between them. "plain\"
  // has no opening backslash, so it is not a variable.
  for (const char* text : {"\\index\\", "\\other\\", "plain\\", "\\焊缝\\"}) {
    lines.RemoveAll();
    lines.Add(text);
    builder.CreateNote(0, 0, lines, 3.5, 0);
  }
  ASSERT_EQ(builder.CreateSymdef(0), 0);
  std::string long_value;
  for (int i = 0; i < 45; ++i) long_value += "值";  // 90 characters
  builder.m_var_texts["index"] = "12";
  builder.m_var_texts["焊缝"] = long_value.c_str();
  // This entry has no matching variable, so it is never used.
  builder.m_var_texts["plain"] = "never";
  // The keys are added as "2" then "1", yet the values are expected in key order, first then
  // second.
  builder.m_kkz_texts["2"] = "second";
  builder.m_kkz_texts["1"] = "first";
  const double at[3] = {10, 10, 0};
  int id = 0;
  ASSERT_TRUE(builder.PlaceAtPointOrOnItem(at, &id, 1.0, 0, 0));
  const auto vartexts = Instances().at(0).vartexts;
  auto value_of = [&](const std::string& prompt) {
    std::vector<std::string> values;
    for (const auto& [p, v] : vartexts)
      if (p == prompt) values.push_back(v);
    return values;
  };
  EXPECT_EQ(value_of("index"), std::vector<std::string>{"12"});
  // The expected value is the long value cut by substr(0, 160).
  EXPECT_EQ(value_of("焊缝"), std::vector<std::string>{long_value.substr(0, 160)});  // 80 characters
  EXPECT_EQ(value_of("KKZ"), (std::vector<std::string>{"first", "second"}));
  EXPECT_TRUE(value_of("plain").empty());
  // "other" has no entry, so it keeps the host's default, which is its own name.
  EXPECT_EQ(value_of("other"), std::vector<std::string>{"other"});  // the host's own default
}

TEST_F(Place, ScaledHeightOfAnInstanceById) {
  const int id = PlaceTestSymbolAt(10, 10, 1.0);
  ASSERT_NE(id, 0);
  // BollenXYposSet sets the scaled height of the instance with that id, and returns false for an
  // id that no instance has.
  EXPECT_TRUE(BollenXYposSet(id, 9.25));
  EXPECT_EQ(Instances().at(0).scaled_height, 9.25);
  EXPECT_FALSE(BollenXYposSet(id + 1000, 9.25));
}

TEST_F(Place, PlacementAttachmentOfAnUnknownModeIsAFailure) {
  ProDtlattach attach = nullptr;
  // Mode 6 returns -1 and leaves the attachment null.
  EXPECT_EQ(PickPlacementAttachment(drawing_, 6, &attach, 0, nullptr, nullptr), -1);
  EXPECT_EQ(attach, nullptr);
}

}  // namespace
}  // namespace symtest
