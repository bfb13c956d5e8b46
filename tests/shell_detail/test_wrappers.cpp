// The symbol-instance and note wrappers and the collections of the current sheet, on drawings of
// balloons with leaders to the parts of an assembly.
#include <gtest/gtest.h>

#include <algorithm>

#include "balloon_scene.h"
#include "host/drawing_session.h"
#include "win/codepage.h"
#include "wrappers/pro_untity.h"

namespace {

using scene::Balloon;
using scene::Leader;

// Two parts with common names, placed as components 10 and 11.
scene::Scene Assembly() {
  scene::Scene s;
  s.parts = {{"BODY", u8"泵体"}, {"SHAFT", "Shaft"}};
  s.components = {{10, "BODY"}, {11, "SHAFT"}};
  return s;
}

// A balloon at (x, y) with one leader ending at (x-30, y-20) on the given component, or no leader
// when component is 0. At(100, 260, 220, ...) puts the leader end at (230, 200).
Balloon At(int id, double x, double y, std::vector<std::pair<std::string, std::string>> texts, int component = 10,
           const std::string& definition = "ball_note", const std::string& view = "FRONT") {
  Balloon b;
  b.id = id;
  b.view = view;
  b.at[0] = x;
  b.at[1] = y;
  b.texts = std::move(texts);
  b.definition = definition;
  if (component) b.leaders.push_back(Leader{component, {x - 30, y - 20}});
  return b;
}

// Reads the variable texts the host now holds for the instance, or an empty list when the id is
// absent.
std::vector<std::pair<std::string, std::string>> TextsOf(ProMdl drawing, int id) {
  for (const auto& in : host::Instances(drawing))
    if (in.id == id) return in.vartexts;
  return {};
}

using Wrappers = scene::Session;

TEST_F(Wrappers, AnInstanceReadsItsTextsLeadersAndAttachment) {
  scene::Scene s = Assembly();
  s.balloons = {At(100, 260, 220, {{"index", "(12)"}, {"name", u8"泵体"}})};
  ASSERT_NE(Open(s), nullptr);
  sym_def::pro_untity_syminst inst(drawing_, 100);
  // On failure the wrapper's error text is printed to help diagnosis.
  ASSERT_TRUE(inst.m_ok) << static_cast<const char*>(inst.m_error);
  ASSERT_NE(inst.m_attach_wrapper, nullptr);
  KitName view;
  ASSERT_EQ(ProViewNameGet(inst.m_attach_wrapper->m_view, view), PRO_TK_NO_ERROR);
  EXPECT_STREQ(view, L"FRONT");
  EXPECT_EQ(inst.m_attach_wrapper->m_location[0], 260);
  // The attachment is the balloon's own free position, with no model item behind it.
  EXPECT_FALSE(inst.m_attach_wrapper->m_has_item);
  // The leader ends on BODY's edge: its point comes back through the path and the view.
  ASSERT_EQ(inst.m_leader_count, 1);
  const sym_def::pro_untity_attach& leader = *inst.m_leader_wrappers[0];
  EXPECT_TRUE(leader.m_ok && leader.m_has_item);
  EXPECT_EQ(leader.m_model, scene::Model("BODY"));
  // The leader end (230, 200) from At is recovered after going back through the path and the view.
  EXPECT_NEAR(leader.m_location[0], 230, 1e-9);
  EXPECT_NEAR(leader.m_location[1], 200, 1e-9);
  EXPECT_EQ(leader.m_location[2], 0);
  EXPECT_EQ(inst.m_texts.at("index"), "(12)");
  // m_plain_texts drops the brackets: "(12)" becomes "12".
  EXPECT_EQ(inst.m_plain_texts.at("index"), "12");
  EXPECT_EQ(inst._get_text_map(false).at("name"), "泵体");
  CString value;
  // The third argument chooses the plain map. Keys match case-sensitively, so "Index" is not
  // found.
  EXPECT_TRUE(inst._get_text("index", &value, true));
  EXPECT_EQ(value, "12");
  EXPECT_TRUE(inst._get_text("index", &value, false));
  EXPECT_EQ(value, "(12)");
  EXPECT_FALSE(inst._get_text("Index", &value, false));
  EXPECT_EQ(sym_def::GetSyminstDefName(inst), "ball_note");

  // An id with no instance leaves m_ok false, sets the error text and creates no attachment.
  sym_def::pro_untity_syminst missing(drawing_, 999);
  EXPECT_FALSE(missing.m_ok);
  EXPECT_EQ(missing.m_error, "初始化失败");
  EXPECT_EQ(missing.m_attach_wrapper, nullptr);
}

TEST_F(Wrappers, ToggleBracketsAddsOrDropsThem) {
  scene::Scene s = Assembly();
  s.balloons = {At(100, 260, 220, {{"index", "12"}, {"index1", "(12)"}, {"index2", "(1)2)"}})};
  ASSERT_NE(Open(s), nullptr);
  sym_def::pro_untity_syminst inst(drawing_, 100);
  inst._toggle_brackets();
  using Texts = std::vector<std::pair<std::string, std::string>>;
  // A bare "12" gains brackets, "(12)" loses them, and "(1)2)" loses every bracket, not just the
  // outer pair.
  EXPECT_EQ(TextsOf(drawing_, 100), (Texts{{"index", "(12)"}, {"index1", "12"}, {"index2", "12"}}));
  // The maps describe the instance as read; a new read sees the change.
  EXPECT_EQ(inst.m_texts.at("index"), "12");
  inst._init();
  EXPECT_EQ(inst.m_texts.at("index"), "(12)");
}

TEST_F(Wrappers, SetTextsRefusesWhatDoesNotFitAndChangesNothing) {
  scene::Scene s = Assembly();
  s.balloons = {At(100, 260, 220, {{"index", "3"}})};
  ASSERT_NE(Open(s), nullptr);
  using Texts = std::vector<std::pair<std::string, std::string>>;
  const Texts before = {{"index", "3"}};
  CString wide_chars;
  // 81 characters, each of two bytes in the code page.
  for (int i = 0; i < 81; ++i) wide_chars += "泵";
  struct Case {
    const char* what;
    std::vector<CString> prompts, values;
  };
  const Case refused[] = {
      {"no prompts", {}, {}},
      {"fewer values than prompts", {"index", "index1"}, {"1"}},
      {"81 characters", {"index"}, {CString('7', 81)}},
      {"81 two-byte characters", {"index"}, {wide_chars}},
      {"a prompt of 81 characters", {CString('p', 81)}, {"1"}},
  };
  sym_def::pro_untity_syminst inst(drawing_, 100);
  for (const Case& c : refused) {
    // Every refused call must leave the host's texts exactly as before.
    EXPECT_FALSE(inst._set_texts(c.prompts, c.values)) << c.what;
    EXPECT_EQ(TextsOf(drawing_, 100), before) << c.what;
  }
  // 80 characters is accepted, as is a single two-byte character.
  EXPECT_TRUE(inst._set_texts({"index", "index1"}, {CString('7', 80), "泵"}));
  EXPECT_EQ(TextsOf(drawing_, 100), (Texts{{"index", std::string(80, '7')}, {"index1", "泵"}}));
  // The host refuses to apply texts to an instance that is gone: false.
  ProDtlsyminst item{KIT_TYPE_SYMBOL_INSTANCE, 100, drawing_};
  ASSERT_EQ(ProDtlsyminstDelete(&item), PRO_TK_NO_ERROR);
  EXPECT_FALSE(inst._set_texts({"index"}, {"4"}));
}

TEST_F(Wrappers, SymbolCollectionKeepsAttachedInstancesWhoseNameHoldsTheFilterByView) {
  scene::Scene s = Assembly();
  s.views.push_back({6, "TOP", {600, 150}});
  // GBK 0x81 0x42 is U+4E05: a character whose trail byte is the letter "B". Lower-cased one byte
  // at a time, "\x81" "BALL_NOTE" would hold "ball_note" from the trail byte on.
  s.definitions = {"ball_note", "BALL_NOTE_H_2", "other", u8"\u4E05ALL_NOTE"};
  s.balloons = {At(100, 260, 220, {{"index", "1"}}), At(101, 270, 220, {{"index", "2"}}, 10, "BALL_NOTE_H_2"),
                At(102, 280, 220, {{"index", "3"}}, 10, "other"),
                At(103, 290, 220, {{"index", "4"}}, 10, u8"\u4E05ALL_NOTE"),
                At(104, 640, 220, {{"index", "5"}}, 11, "ball_note", "TOP")};
  ASSERT_NE(Open(s), nullptr);
  // Confirms the code-page assumption the GBK definition name depends on.
  ASSERT_EQ(win::GbkToWide("\x81\x42"), std::wstring(L"\u4E05"));
  auto ids = [](const std::vector<sym_def::pro_untity_syminst*>& v) {
    std::vector<int> out;
    for (auto* w : v) out.push_back(w->m_id);
    return out;
  };
  // Keeps attached instances whose definition name holds the filter regardless of case, grouped by
  // view: 100 and 101 in FRONT, then 104 in TOP. "other" and the GBK name are dropped.
  pro_untity_sym_collect balloons("ball_note");
  EXPECT_TRUE(balloons.CollectDtlsym(drawing_));
  ASSERT_EQ(balloons.m_map.size(), 2u);
  EXPECT_EQ(ids(balloons.m_map.begin()->second), (std::vector<int>{100, 101}));
  EXPECT_EQ(ids(std::next(balloons.m_map.begin())->second), (std::vector<int>{104}));
  // An empty filter keeps every definition, which gives all four FRONT balloons.
  pro_untity_sym_collect all("");
  EXPECT_TRUE(all.CollectDtlsym(drawing_));
  EXPECT_EQ(ids(all.m_map.begin()->second), (std::vector<int>{100, 101, 102, 103}));
  all.clear();
  EXPECT_TRUE(all.m_map.empty());
}

TEST_F(Wrappers, NoteCollectionKeepsNotesWhoseFirstLeaderNamesAModelOrADetailItem) {
  scene::Scene s = Assembly();
  scene::Note to_part{300, "FRONT", {250, 230}, "1", {Leader{10, {220, 200}}}};
  scene::Note no_leader{301, "FRONT", {260, 230}, "2", {}};
  scene::Note on_note{302, "FRONT", {270, 230}, "3", {}, 300};
  s.notes = {to_part, no_leader, on_note};
  ASSERT_NE(Open(s), nullptr);
  // Note 300 leads to BODY and is kept. Note 301 has no leader and is dropped. Note 302 is placed
  // on note 300 and is kept with an on-item attachment.
  sym_def::pro_untity_note_collect notes;
  EXPECT_TRUE(notes.CollectDtlnote(drawing_));
  // All the notes are in FRONT, so there is one group.
  ASSERT_EQ(notes.m_map.size(), 1u);
  const auto& kept = notes.m_map.begin()->second;
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0]->m_id, 300);
  EXPECT_EQ(kept[0]->m_lines, (std::vector<CString>{"1"}));
  EXPECT_EQ(kept[0]->m_leader_wrappers[0]->m_model, scene::Model("BODY"));
  EXPECT_EQ(kept[1]->m_id, 302);
  EXPECT_EQ(kept[1]->m_leader_wrappers[0]->m_type, KIT_ATTACH_ON_ITEM);
}

}  // namespace
