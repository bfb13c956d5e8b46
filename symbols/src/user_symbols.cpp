// The bar-code symbol and the library symbol: primitives for the general creator, placed and
// sized on the current drawing.
#include "symbols/user_symbols.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "helpers/param_component.h"
#include "host/solids.h"
#include "symbols/gbk_text.h"
#include "symbols/sym_creaters.h"
#include "symbols/symdef_builder.h"
#include "usersym/user_symbol.h"
#include "win/debug.h"

namespace {

constexpr std::int32_t kLineColour = 65280;
constexpr std::int32_t kTextColour = 25600;
constexpr int kLeftButton = 1;
constexpr int kAnyButton = 8191;

sym_draw_line VerticalLine(double x, double height) {
  sym_draw_line line;
  line.x1 = x;
  line.x2 = x;
  line.y1 = 0.0;
  line.y2 = height;
  line.follow_offset = 1;
  line.colour = kLineColour;
  return line;
}

// The instance of a placed symbol sized to a height in millimetres, and the drawing
// regenerated. A height in millimetres is that many millimetres / the sheet unit in sheet units.
void SizeAndRegenerate(ProMdl drawing, int id, double height_mm) {
  BollenXYposSet(id, height_mm / ug_symdef_builder::GetSheetUnitScale(drawing));
  ProDwgDraftRegenerate(drawing);
}

}  // namespace

namespace sym_def {

user_center_line::~user_center_line() = default;

user_center_line_barcode::user_center_line_barcode() = default;

void user_center_line_barcode::_fill_bar(double left, double width, double factor) {
  // Lines a pen (one step x factor) wide and a step x factor apart, the outer ones half a pen
  // inside the bar's edges: the bar is solid and exactly width x factor wide.
  const double pen = m_pen_step * factor;
  const double right = left + width * factor;
  const int lines = std::max(1, static_cast<int>(std::ceil(width / m_pen_step - 1e-9)));
  for (int k = 0; k + 1 < lines; ++k) m_collector.lines.push_back(VerticalLine(left + (k + 0.5) * pen, 10.0));
  m_collector.lines.push_back(VerticalLine(std::max(left + pen / 2, right - pen / 2), 10.0));
}

bool user_center_line_barcode::_create(ProMdl drawing) {
  double x = 0.0;
  for (std::size_t i = 0; i < m_colours.size() && i < m_widths.size(); ++i) {
    const double modules = m_widths[i];
    if (m_colours[i] == 1) _fill_bar(x, modules / 5.0, m_width_factor);
    x += modules * m_width_factor / 5.0;
  }
  ug_general_symbol::ug_sym_creater creater(&m_collector);
  creater.m_line_width = m_pen_step * m_width_factor;
  for (int k = 0; k < 3; ++k) creater.m_place_point[k] = m_pick_point[k];
  int id = 0;
  if (!creater.CreateUserSymbol(0.0, &id, 0, 1.0, false, false, 0)) return false;
  SizeAndRegenerate(drawing, id, m_height);
  return true;
}

}  // namespace sym_def

namespace {

// The text a library row shows: its own, or the value of the model parameter it names (the name
// itself when the model has no such text parameter); at most 499 bytes.
void LibraryText(ProModelitem* model_item, const UserSymbolText& row, sym_draw_text* out) {
  CString text(row.text);
  if (row.use_param) {
    CString value;
    if (GetParamString(model_item, text, &value)) text = value;
  }
  sym_text::CopyToField(out->text, text);
}

}  // namespace

bool PlaceUserSymbol(const UserSymbolResult& result) {
  ProMdl model = nullptr;
  ProMdlCurrentGet(&model);
  sym_creater::CurrentBuilder builder;
  if (!sym_creater::SetUpTarget(builder.get())) return false;
  ProModelitem model_item{};
  ProMdlToModelitem(model, &model_item);

  sym_draw_data collector;
  char trace[1100];
  for (const UserSymbolLine& l : result.m_lines) {
    std::snprintf(trace, sizeof trace, "%f %f %f %f", l.x1, l.y1, l.x2, l.y2);
    OutputDebugStringA(trace);
    sym_draw_line line;
    line.x1 = l.x1;
    line.y1 = l.y1;
    line.x2 = l.x2;
    line.y2 = l.y2;
    line.follow_offset = 1;
    line.colour = kLineColour;
    collector.lines.push_back(line);
  }
  for (const UserSymbolArc& a : result.m_arcs) {
    sym_draw_arc arc;
    arc.cx = a.cx;
    arc.cy = a.cy;
    arc.radius = a.radius;
    arc.start = a.start_angle;
    arc.end = a.end_angle;
    arc.follow_offset = 1;
    arc.colour = kLineColour;
    collector.arcs.push_back(arc);
  }
  for (const UserSymbolText& row : result.m_texts) {
    sym_draw_text text;
    text.x = row.x;
    text.y = row.y;
    text.height = row.height;
    text.align = 7;
    text.follow_offset = 1;
    text.colour = kTextColour;
    LibraryText(&model_item, row, &text);
    std::snprintf(trace, sizeof trace, "add string %f %s", text.height, text.text);
    OutputDebugStringA(trace);
    collector.texts.push_back(text);
  }

  ug_general_symbol::ug_sym_creater creater(&collector);
  const std::int32_t placement = result.m_placement;
  if (placement == 0) {
    int button = 0;
    if (ProMousePickGet(kAnyButton, &button, creater.m_place_point) != PRO_TK_NO_ERROR || button != kLeftButton)
      return false;
  }
  int id = 0;
  if (!creater.CreateUserSymbol(0.0, &id, 0, result.m_scale, placement != 0, placement == 2, 0)) return false;
  SizeAndRegenerate(model, id, result.m_scale);
  return true;
}
