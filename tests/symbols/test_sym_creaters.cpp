// The creators on a host drawing: a weld record placed with a picked leader draws what the weld
// manager lays out, sized from the sheet; the general creator's conversions and text rules; the
// symbol-file insertion; and the refused target.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "builder_fixture.h"
#include "test_support/picks.h"
#include "weld_layout_check.h"
#include "host/session.h"
#include "parts_fixture.h"
#include "settings/global_configure.h"
#include "symbols/sym_creaters.h"
#include "symbols/sym_def_manager.h"
#include "symbols/sym_def_text.h"
#include "test_support/command.h"
#include "test_support/files.h"
#include "win/user.h"

namespace symtest {
namespace {

using Creaters = BuilderSession;

// A weld with one layer: a fillet above with its texts, a tail with three lines and the circle.
hf_record OneLayerWeld() {
  hf_record r = BlankWeldRecord();
  SetLayerSide(r.layers[0], true, 2, -1, "K5", "", "100");
  r.zhouwei = 1;
  r.weibu = 1;
  SetRecordText(r.weibu_text, "A\nB\nC");
  return r;
}

TEST_F(Creaters, WeldRecordPlacedWithAPickedLeaderIsTheManagersSymbolAtTheSheetsSize) {
  hf_record record = OneLayerWeld();
  host::QueueSelect({Entity(10, 150, 100)});
  host::QueueMouse(4, 200, 150);
  int id = 0;
  {
    ug_sym::ug_sym_creater creater(&record);
    creater.m_attach_x = 0.0;
    creater.m_attach_y = 5.0;
    ASSERT_TRUE(creater.CreateUserSymbol(1.0, &id, 0, false));
  }
  EXPECT_EQ(g_current_builder, nullptr);
  const auto instances = Instances();
  ASSERT_EQ(instances.size(), 1u);
  EXPECT_EQ(instances[0].id, id);
  EXPECT_EQ(instances[0].definition_name, "my_symbol_draw");
  ASSERT_EQ(instances[0].leaders.size(), 1u);
  EXPECT_EQ(instances[0].leaders[0].item_id, 10);
  EXPECT_DOUBLE_EQ(instances[0].attach.at[0], 200.0);
  EXPECT_DOUBLE_EQ(instances[0].scaled_height, 3.256890618357241);

  // The same record laid out by the manager, measured on the same drawing.
  ug_symdef_builder builder("template");
  g_current_builder = &builder;
  ASSERT_TRUE(builder.SetTargetModel(drawing_));
  const sym_draw_data c = ManagerLayout(OneLayerWeld());
  ExpectEntitiesAreLayout(drawing_, instances[0].definition, c);
  // Every text a note at angle 0; the three tail lines (m odd) move up by h / 1.7 and down by
  // the stacked offset; texts in the right column end at their anchor.
  const auto notes = host::DefinitionNotes(drawing_, instances[0].definition);
  ASSERT_EQ(notes.size(), c.texts.size());
  int stacked = 0;
  for (std::size_t i = 0; i < c.texts.size(); ++i) {
    const sym_draw_text& t = c.texts[i];
    ASSERT_EQ(notes[i].lines.size(), 1u);
    EXPECT_EQ(notes[i].lines[0].at(0).text, t.text);
    EXPECT_EQ(notes[i].angle, 0.0);
    const double h = t.height < 0 ? sym_def::sym_def_obj_text::g_string_size : t.height;
    double x = t.x, y = t.y;
    if (t.align == 3 || t.align == 6 || t.align == 9) x -= t.width;
    if (t.stacked) {
      ++stacked;
      y += h / 1.7 - 8.94774516821761;
    }
    EXPECT_NEAR(notes[i].attach.at[0], x, 1e-9) << i;
    EXPECT_NEAR(notes[i].attach.at[1], y, 1e-9) << i;
  }
  EXPECT_EQ(stacked, 3);
  g_current_builder = nullptr;

  // The sheet as the host renders it holds the placed symbol: more than the fixture's paths.
  std::string error;
  const std::string svg = (dir_ / "weld.svg").string();
  ASSERT_TRUE(host::RenderSheet(drawing_, 1, svg, &error)) << error;
  const test_support::CommandResult lint = test_support::RunCommand("xmllint --noout " + test_support::ShellQuote(svg),
                                                                    test_support::Streams::kStdoutAndStderr);
  EXPECT_EQ(lint.exit_code, 0) << lint.output;
  const std::string text = test_support::ReadFile(svg);
  std::size_t paths = 0;
  for (std::size_t at = text.find("<path"); at != std::string::npos; at = text.find("<path", at + 1)) ++paths;
  EXPECT_GE(paths, 3 + c.lines.size());
  // And as a picture to look at.
  ASSERT_TRUE(host::RenderSheet(drawing_, 1, (dir_ / "weld.png").string(), &error)) << error;
  EXPECT_GT(fs::file_size(dir_ / "weld.png"), 0u);
}

TEST_F(Creaters, UpdateKeepsTheLeaderAndAnInstanceWithoutLeadersIsNotReplaced) {
  hf_record record = OneLayerWeld();
  host::QueueSelect({Entity(10, 150, 100)});
  host::QueueMouse(4, 200, 150);
  int id = 0;
  ug_sym::ug_sym_creater first(&record);
  ASSERT_TRUE(first.CreateUserSymbol(2.0, &id, 0, false));
  record.zhouwei = 0;
  int replaced = id;
  ug_sym::ug_sym_creater second(&record);
  ASSERT_TRUE(second.UpdateUserSymbol(&replaced, 2.0));
  EXPECT_NE(replaced, id);
  const host::InstanceInfo now = Instances().back();
  EXPECT_EQ(now.id, replaced);
  ASSERT_EQ(now.leaders.size(), 1u);
  EXPECT_EQ(now.leaders[0].item_id, 10);
  EXPECT_DOUBLE_EQ(now.scaled_height, 2 * 3.256890618357241);

  const int free_id = PlaceTestSymbolAt(10, 10, 1.0);
  ASSERT_NE(free_id, 0);
  int target = free_id;
  ug_sym::ug_sym_creater third(&record);
  EXPECT_FALSE(third.UpdateUserSymbol(&target, 1.0));
}

TEST_F(Creaters, GeneralCreatorConvertsArcsAndMovesTextsByTheirRules) {
  sym_draw_data data;
  sym_draw_arc arc;
  arc.radius = 4;
  arc.start = 0;
  arc.end = 360;
  data.arcs.push_back(arc);
  auto text = [&](double x, double y, int align, double height, bool stacked, const char* s) {
    sym_draw_text t;
    t.x = x;
    t.y = y;
    t.align = align;
    t.height = height;
    t.stacked = stacked;
    t.width = 20.0;
    std::snprintf(t.text, sizeof t.text, "%s", s);
    data.texts.push_back(t);
  };
  text(50, 0, 3, 2.0, false, "R3");    // right column: x - width
  text(50, 0, 5, 2.0, false, "M5");    // keeps x
  text(0, -5, 7, -1.0, false, "LOW");  // below the origin, global height
  text(0, 1, 7, 2.0, true, "S1");      // three stacked texts
  text(0, 2, 7, 2.0, true, "S2");
  text(0, 3, 7, 2.0, true, "S3");
  // A text longer than 51 bytes is drawn whole.
  const std::string long_text(70, 'x');
  text(0, 30, 7, 2.0, false, long_text.c_str());

  ug_general_symbol::ug_sym_creater creater(&data);
  creater.m_place_point[0] = 40;
  creater.m_place_point[1] = 60;
  int id = 0;
  ASSERT_TRUE(creater.CreateUserSymbol(0.0, &id, 0, 1.0, false, false, 0));
  const host::InstanceInfo inst = Instances().at(0);
  EXPECT_EQ(inst.attach.at[0], 40.0);
  const auto entities = host::DefinitionEntities(drawing_, inst.definition);
  ASSERT_EQ(entities.size(), 1u);
  EXPECT_DOUBLE_EQ(entities[0].curve.d.arc.end_angle, 6.28318);

  const double g = 12.526843235504654, off = -8.94774516821761;
  const double expect[][2] = {{30, 0}, {50, 0}, {0, -5 - g}, {0, 1 + 2 + off}, {0, 2 + off}, {0, 3 + 2 + off}, {0, 30}};
  const auto notes = host::DefinitionNotes(drawing_, inst.definition);
  ASSERT_EQ(notes.size(), 7u);
  for (std::size_t i = 0; i < 7; ++i) {
    EXPECT_NEAR(notes[i].attach.at[0], expect[i][0], 1e-9) << i;
    EXPECT_NEAR(notes[i].attach.at[1], expect[i][1], 1e-9) << i;
  }
  EXPECT_EQ(notes[6].lines[0].at(0).text, long_text);
}

TEST_F(Creaters, EmptyCollectorStillPlacesAndARefusedTargetSaysSo) {
  sym_draw_data empty;
  {
    ug_general_symbol::ug_sym_creater creater(&empty);
    int id = 0;
    EXPECT_TRUE(creater.CreateUserSymbol(0.0, &id, 0, 1.0, false, false, 0));
    EXPECT_EQ(Instances().size(), 1u);
  }
  // On a part: the box, no symbol.
  ProMdl part = host::NewModel("BOX", KIT_MDL_PART);
  ASSERT_NE(part, nullptr);
  ASSERT_TRUE(host::Activate(part));
  win::test::User user;
  user.msgbox(IDOK, "创建符号失败");
  ug_general_symbol::ug_sym_creater creater(&empty);
  int id = 0;
  EXPECT_FALSE(creater.CreateUserSymbol(0.0, &id, 0, 1.0, false, false, 0));
  EXPECT_EQ(user.log("msgbox").size(), 1u);
}

// A symbol with a number the host cannot draw (not finite, or grown past the largest double by the
// placement's size) is placed not at all, not with the items that could be drawn: nothing of it
// stays on the drawing, "创建符号失败" is told once, and the drawing saves and opens again.
TEST_F(Creaters, ASymbolTheHostCannotDrawIsNotPlacedAtAllAndSaysSo) {
  const double inf = HUGE_VAL, nan = std::nan("");
  auto line = [](double x1, double y1, double x2, double y2) {
    sym_draw_line l;
    l.x1 = x1;
    l.y1 = y1;
    l.x2 = x2;
    l.y2 = y2;
    return l;
  };
  auto text = [](double x, double height) {
    sym_draw_text t;
    t.x = x;
    t.height = height;
    std::snprintf(t.text, sizeof t.text, "%s", "T");
    return t;
  };
  struct Case {
    const char* label;
    std::vector<sym_draw_line> lines;
    double arc_radius;  // 0: no arc
    std::vector<sym_draw_text> texts;
    double factor;
  };
  const Case cases[] = {
      {"a line's end", {line(0, 0, 0, 10), line(1e308, 0, 1e308, -1e308 * 2)}, 0, {}, 1.0},
      {"a line's start", {line(nan, 0, 0, 10), line(0, 0, 5, 5)}, 0, {}, 1.0},
      {"an arc's radius", {line(0, 0, 0, 10)}, inf, {}, 1.0},
      {"a text's height", {line(0, 0, 0, 10)}, 0, {text(0, inf)}, 1.0},
      {"a text's place", {}, 0, {text(nan, 2.5), text(5, 2.5)}, 1.0},
      {"the symbol's size", {line(0, 0, 0, 10)}, 0, {text(0, 2.5)}, 1e308},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    sym_draw_data data;
    data.lines = c.lines;
    if (c.arc_radius != 0) {
      sym_draw_arc arc;
      arc.radius = c.arc_radius;
      arc.end = 180;
      data.arcs.push_back(arc);
    }
    data.texts = c.texts;
    const size_t entities = host::Entities(drawing_).size();
    win::test::User user;
    const size_t boxes = user.log("msgbox").size();
    user.msgbox(IDOK, "创建符号失败");
    ug_general_symbol::ug_sym_creater creater(&data);
    int id = -1;
    EXPECT_FALSE(creater.CreateUserSymbol(0.0, &id, 0, c.factor, false, false, 0));
    EXPECT_EQ(id, -1);
    EXPECT_TRUE(Instances().empty());
    EXPECT_TRUE(Definitions().empty());
    EXPECT_EQ(host::Entities(drawing_).size(), entities);
    EXPECT_TRUE(host::Notes(drawing_).empty());
    EXPECT_EQ(user.log("msgbox").size(), boxes + 1);
    EXPECT_TRUE(user.pending() == 0 && user.mismatches().empty());
  }
  // A weld symbol placed with a picked leader at a size past the largest double: the same.
  hf_record record = OneLayerWeld();
  host::QueueSelect({Entity(10, 150, 100)});
  host::QueueMouse(4, 200, 150);
  win::test::User user;
  const size_t boxes = user.log("msgbox").size();
  user.msgbox(IDOK, "创建符号失败");
  ug_sym::ug_sym_creater weld(&record);
  int id = -1;
  EXPECT_FALSE(weld.CreateUserSymbol(1e308, &id, 0, false));
  EXPECT_TRUE(Instances().empty());
  EXPECT_TRUE(Definitions().empty());
  EXPECT_EQ(user.log("msgbox").size(), boxes + 1);
  EXPECT_EQ(user.pending(), 0u);

  std::string error;
  ASSERT_TRUE(host::SaveModel(drawing_, (dir_ / "SAVED.drw").string(), &error)) << error;
  host::ResetSession();
  EXPECT_TRUE(host::OpenModel((dir_ / "SAVED.drw").string(), &error)) << error;
}

TEST_F(Creaters, SymbolFileIsRetrievedAndPlacedWithItsVariableText) {
  test_support::WriteFile(
      dir_ / "sym" / "datum.sym",
      R"({"height_type":0,"options":[{"type":1,"at":[0,0]}],)"
      R"("entities":[{"id":1,"curve":{"type":2,"end1":[0,0],"end2":[5,0]}}],)"
      R"("notes":[{"id":2,"attach":{"type":1,"at":[1,1]},"lines":[[{"text":"\\A\\","height":3.5}]]}]})");
  auto windows = [](const fs::path& p) {
    std::string s = p.string();
    for (char& c : s) c = c == '/' ? '\\' : c;
    return CString(s.c_str());
  };
  win::test::User user;
  ug_sym_insert::ug_sym_creater insert;
  insert.m_var_texts[CString("A")] = CString("B");
  insert.m_place_point[0] = 70;
  insert.m_place_point[1] = 80;
  int id = 0;
  ASSERT_TRUE(insert.CreateUserSymbol(windows(dir_ / "sym" / "datum.sym"), 0.0, &id, 1.0));
  const host::InstanceInfo inst = Instances().at(0);
  EXPECT_EQ(inst.id, id);
  EXPECT_EQ(inst.definition_name, "datum");
  EXPECT_EQ(inst.attach.at[0], 70.0);
  EXPECT_DOUBLE_EQ(inst.scaled_height, 3.256890618357241);
  EXPECT_EQ(inst.vartexts, (std::vector<std::pair<std::string, std::string>>{{"A", "B"}}));
  EXPECT_EQ(Definitions().at(0).height_type, 1);

  ug_sym_insert::ug_sym_creater missing;
  EXPECT_FALSE(missing.CreateUserSymbol(windows(dir_ / "sym" / "nothere.sym"), 0.0, &id, 1.0));
  EXPECT_EQ(Instances().size(), 1u);
  EXPECT_TRUE(user.log("msgbox").empty());
}

}  // namespace
}  // namespace symtest
