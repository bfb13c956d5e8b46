// The contact sheet: every part type and whole weld symbols (leader left and right), drawn as
// entities and notes on a large sheet with the drawing values of the drawing parameters, rendered
// by the host to SVG and kept as a golden file. tests/symbols/golden/contact_sheet.svg was
// checked by eye against the symbol tables of ISO 2553 / GB/T 324 (weld symbols), ISO 1101
// (tolerance characteristics and modifiers) and ISO 1302 (surface texture).
#include <cmath>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "parts_fixture.h"
#include "symbols/sym_def_factory.h"
#include "symbols/sym_def_manager.h"
#include "symbols/sym_def_tolerance_parts.h"
#include "symbols/sym_def_weld_parts.h"
#include "test_support/files.h"

namespace symtest {
namespace {

using namespace sym_def;
using PartPtr = std::unique_ptr<sym_def_obj>;

constexpr double kPi = 3.14159265358979323846;

// Draws a collector's primitives through the builder, moved by (dx, dy): texts anchored on the
// right are drawn from their measured width to the left, as the weld creator does.
void Draw(ug_symdef_builder& builder, const sym_draw_data& data, double dx, double dy) {
  for (const sym_draw_line& l : data.lines) {
    const double a[3] = {l.x1 + dx, l.y1 + dy, 0}, b[3] = {l.x2 + dx, l.y2 + dy, 0};
    builder.CreateLineEntity(a, b);
  }
  for (const sym_draw_arc& a : data.arcs) {
    const double c[3] = {a.cx + dx, a.cy + dy, 0};
    builder.CreateArcEntity(c, a.radius, a.start * kPi / 180, a.end * kPi / 180);
  }
  for (const sym_draw_text& t : data.texts) {
    const bool right = t.align == 3 || t.align == 6 || t.align == 9;
    CStringArray lines;
    lines.Add(t.text);
    builder.CreateNote(t.x + dx - (right ? t.width : 0), t.y + dy, lines,
                       t.height < 0 ? sym_def_obj_text::g_string_size : t.height, 0.0);
  }
}

void Label(ug_symdef_builder& builder, double x, double y, const std::string& text) {
  CStringArray lines;
  lines.Add(text.c_str());
  builder.CreateNote(x, y, lines, 3.0, 0.0);
}

struct Cell {
  std::string label;
  std::vector<PartPtr> keep;  // the part last
  int span = 1;               // cells taken along the row
};

// Every part type with a short label, as the golden listing has them.
std::vector<Cell> AllParts() {
  std::vector<Cell> rows;
  const auto add = [&rows](std::string label, PartPtr p, PartPtr keep = nullptr) {
    Cell cell;
    cell.label = std::move(label);
    if (keep) cell.keep.push_back(std::move(keep));
    cell.keep.push_back(std::move(p));
    rows.push_back(std::move(cell));
  };
  for (int n = 1; n <= 22; ++n) add(std::to_string(n), CreatePart(1, n, "", nullptr, 1));
  for (int parent : {2, 8})
    for (int n = 1; n <= 5; ++n) {
      PartPtr base = CreateBasePart(parent);
      PartPtr aux = CreateAuxPart(n, base.get());
      add(std::to_string(150 + n) + (parent == 8 ? " /8" : ""), std::move(aux), std::move(base));
    }
  add("51", CreateDecorationPart(51, nullptr));
  auto circle = CreateDecorationPart(52, nullptr);
  static_cast<sym_def_obj_zhouwei*>(circle.get())->with_flag = true;
  add("52", std::move(circle));
  add("54", CreateDecorationPart(54, nullptr));
  for (int kind : {1, 2}) {
    auto texts = CreateDecorationPart(56, nullptr);
    static_cast<sym_def_layout*>(texts.get())->Append(CreateTextPart("111", -1));
    auto tail = CreateDecorationPart(55, texts.get());
    static_cast<sym_def_obj_weibu*>(tail.get())->tail_kind = kind;
    add("55/" + std::to_string(kind), std::move(tail), std::move(texts));
    rows.back().span = 2;
  }
  for (int t = 101; t <= 104; ++t) add(std::to_string(t), CreateDecorationPart(t, nullptr));
  for (int t = 300; t <= 325; ++t) add(std::to_string(t), CreateGeomTorPart(t));
  for (int t = 301; t <= 308; ++t) add("R" + std::to_string(t), CreateSrfPart(t));
  return rows;
}

using ContactSheet = PartsSession;

TEST_F(ContactSheet, EveryPartAndWholeWeldSymbolsRenderAsTheGoldenSheet) {
  ProMdl sheet = OpenCurrent("CONTACT.drw");
  ASSERT_NE(sheet, nullptr);
  ug_symdef_builder builder("template");
  ASSERT_TRUE(builder.SetTargetModel(sheet));
  g_current_builder = &builder;

  // Parts: a grid of cells 65 wide and 50 high from the top left, 20 to a row, each part at its
  // cell's lower left with its type below it.
  // A tail carries its text column beside it.
  int i = 0;
  for (Cell& cell : AllParts()) {
    if (i % 20 + cell.span > 20) i += 20 - i % 20;
    const double x = 40 + (i % 20) * 65, y = 1440 - (i / 20) * 50;
    sym_draw_data data;
    sym_def_obj& part = *cell.keep.back();
    part._emit(&data, 0, 0, 0, 0);
    if (auto* tail = dynamic_cast<sym_def_obj_weibu*>(&part))
      tail->tail_texts->_emit(&data, part._width(), (part._height() - tail->tail_texts->_height()) * 0.5, 0, 0);
    Draw(builder, data, x, y);
    Label(builder, x, y - 8, cell.label);
    i += cell.span;
  }

  // Whole weld symbols, a row each: the record with the leader on the left (junction at the row's
  // left end) and on the right (junction at its right end); a short leader with an arrowhead
  // runs down from each junction.
  double y = 1150;
  for (const WeldRecordCase& c : NamedWeldRecords()) {
    for (int leader : {0, 1}) {
      hf_record r = BlankWeldRecord();
      c.fill(r);
      r.leader_side = leader;
      sym_def_manager manager;
      manager._fill(r);
      manager._layout();
      manager._mirror();
      const double jx = leader ? 1340 : 60, jy = y;
      Draw(builder, manager.collector, jx, jy);
      const double sx = leader ? 1 : -1;
      const double a[3] = {jx, jy, 0}, b[3] = {jx + 20 * sx, jy - 20, 0};
      builder.CreateLineEntity(a, b);
      const double h1[3] = {b[0] + 3 * sx, b[1] + 1, 0}, h2[3] = {b[0] + 1 * sx, b[1] + 3, 0};
      builder.CreateLineEntity(b, h1);
      builder.CreateLineEntity(b, h2);
    }
    Label(builder, 560, y + 60, c.name);
    y -= 150;
  }
  builder.m_items.clear();  // the drawn items stay on the sheet

  std::string error;
  const fs::path svg = dir_ / "contact_sheet.svg";
  ASSERT_TRUE(host::RenderSheet(sheet, 1, svg.string(), &error)) << error;
  ASSERT_TRUE(host::RenderSheet(sheet, 1, (dir_ / "contact_sheet.png").string(), &error)) << error;
  // The page group is named after a count of the cairo surfaces made in the process so far:
  // it says nothing of the sheet.
  const std::regex page_group("<g id=\"surface[0-9]+\">");
  ExpectGolden("contact_sheet.svg", std::regex_replace(test_support::ReadFile(svg), page_group, "<g id=\"surface1\">"));
}

}  // namespace
}  // namespace symtest
