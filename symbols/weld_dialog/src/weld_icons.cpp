// Icons of the weld dialog, 32 x 32, drawn by code when first loaded: the dialog's icon, the two
// markers of the preview's clickable spots, and the palette symbols. The weld base and auxiliary
// symbols are drawn from the strokes of the symbol parts themselves (the same geometry the placed
// symbol has), fitted to the icon over a short reference line; the lower side's are mirrored.
//
//   128        the dialog: a fillet weld on its reference line, with the arrow
//   135, 136   markers: a small filled triangle pointing right (base spots) or up (the others),
//              inside the click square (10, 10)-(20, 20)
//   137..158   upper base symbol 1..22      172..193  lower base symbol 1..22
//   162..166   upper auxiliary symbol 1..5  196..200  lower auxiliary symbol 1..5
//   159, 194   "无": no base symbol         161, 195  "无": no auxiliary symbol
//   167        "无": no three-sided mark    168       three-sided mark: a bracket open to the right
// Other numbers have no icon.
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "resources/dravik/resource.h"
#include "symbols/sym_def_factory.h"
#include "weld_icons.h"
#include "win/gdi.h"
#include "win/gdiplus.h"

namespace {

constexpr int kSize = 32;
constexpr double kPi = 3.14159265358979323846;

using Gdiplus::Graphics;
using Gdiplus::Pen;
using Gdiplus::REAL;

struct Segment {
  double x1, y1, x2, y2;
};

// A part's strokes in symbol units, arcs as short segments.
std::vector<Segment> Strokes(sym_def::sym_def_obj& part) {
  sym_draw_data collector;
  part._emit(&collector, 0.0, 0.0, 0, 0);
  std::vector<Segment> out;
  for (const sym_draw_line& l : collector.lines) out.push_back({l.x1, l.y1, l.x2, l.y2});
  for (const sym_draw_arc& a : collector.arcs) {
    double sweep = a.end - a.start;
    while (sweep <= 0) sweep += 360.0;
    const int n = std::max(4, static_cast<int>(sweep / 10.0));
    for (int i = 0; i < n; ++i) {
      const double t0 = (a.start + sweep * i / n) * kPi / 180.0, t1 = (a.start + sweep * (i + 1) / n) * kPi / 180.0;
      out.push_back({a.cx + a.radius * std::cos(t0), a.cy + a.radius * std::sin(t0), a.cx + a.radius * std::cos(t1),
                     a.cy + a.radius * std::sin(t1)});
    }
  }
  return out;
}

// Draws the strokes over a reference line: the line's level (symbol y = the margin) at icon row
// 24 for the upper side; the lower side mirrored, the line at row 8.
void DrawOnLine(HDC dc, const std::vector<Segment>& strokes, bool lower) {
  const double line_y = sym_def::g_draw_params.margin;
  double x0 = std::numeric_limits<double>::max(), x1 = -x0, y0 = line_y, y1 = line_y;
  for (const Segment& s : strokes) {
    x0 = std::min({x0, s.x1, s.x2});
    x1 = std::max({x1, s.x1, s.x2});
    y0 = std::min({y0, s.y1, s.y2});
    y1 = std::max({y1, s.y1, s.y2});
  }
  Graphics g(dc);
  g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  Pen pen(Gdiplus::Color(0, 0, 0), 1.5f);
  const double line_row = lower ? 8.0 : 24.0;
  g.DrawLine(&pen, REAL(2), REAL(line_row), REAL(kSize - 2), REAL(line_row));
  if (strokes.empty()) return;
  // Above (or below) the line there are 20 rows, and some of the symbol may reach past the line.
  const double w = std::max(x1 - x0, 1e-9), h = std::max(y1 - y0, 1e-9);
  const double scale = std::min(24.0 / w, 20.0 / h);
  const double left = (kSize - w * scale) / 2.0;
  auto px = [&](double x) { return REAL(left + (x - x0) * scale); };
  auto py = [&](double y) { return REAL(lower ? line_row + (y - line_y) * scale : line_row - (y - line_y) * scale); };
  for (const Segment& s : strokes) g.DrawLine(&pen, px(s.x1), py(s.y1), px(s.x2), py(s.y2));
}

void DrawBase(HDC dc, int type, bool lower) {
  std::unique_ptr<sym_def::sym_def_obj> part = sym_def::CreateBasePart(type);
  if (part) DrawOnLine(dc, Strokes(*part), lower);
}

void DrawAux(HDC dc, int number, bool lower) {
  std::unique_ptr<sym_def::sym_def_obj> part = sym_def::CreateAuxPart(number, nullptr);
  if (part) DrawOnLine(dc, Strokes(*part), lower);
}

void DrawNone(HDC dc) {
  HFONT font = CreateFontA(-20, 0, 0, 0, 400, 0, 0, 0, 134, 0, 0, 0, 0, "宋体");
  HGDIOBJ old = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));
  SIZE extent{};
  GetTextExtentPoint32A(dc, "无", 2, &extent);
  TextOutA(dc, (kSize - extent.cx) / 2, (kSize - extent.cy) / 2, "无", 2);
  SelectObject(dc, old);
  DeleteObject(font);
}

void DrawMarker(HDC dc, bool up) {
  Graphics g(dc);
  Gdiplus::SolidBrush fill(Gdiplus::Color(0, 0, 160));
  const Gdiplus::Point right[3] = {{11, 11}, {19, 15}, {11, 19}};
  const Gdiplus::Point upward[3] = {{11, 19}, {19, 19}, {15, 11}};
  g.FillPolygon(&fill, up ? upward : right, 3);
}

void DrawBracket(HDC dc) {
  Graphics g(dc);
  g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  Pen pen(Gdiplus::Color(0, 0, 0), 2.0f);
  g.DrawLine(&pen, 20, 7, 11, 7);
  g.DrawLine(&pen, 11, 7, 11, 25);
  g.DrawLine(&pen, 11, 25, 20, 25);
}

void DrawDialogIcon(HDC dc) {
  DrawBase(dc, 2, false);
  Graphics g(dc);
  g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  Pen pen(Gdiplus::Color(0, 0, 0), 1.5f);
  pen.SetEndCap(Gdiplus::LineCapArrowAnchor);
  g.DrawLine(&pen, REAL(4), REAL(24), REAL(0), REAL(30));
}

// One draw function per icon number, chosen through a table of ranges.
template <int kId>
void Draw(HDC dc, int, int) {
  if constexpr (kId == IDI_WELD)
    DrawDialogIcon(dc);
  else if constexpr (kId == IDI_WELD_MARK_BASE)
    DrawMarker(dc, false);
  else if constexpr (kId == IDI_WELD_MARK_AUX)
    DrawMarker(dc, true);
  else if constexpr (kId >= 137 && kId <= 158)
    DrawBase(dc, kId - 136, false);
  else if constexpr (kId >= 172 && kId <= 193)
    DrawBase(dc, kId - 171, true);
  else if constexpr (kId >= 162 && kId <= 166)
    DrawAux(dc, kId - 161, false);
  else if constexpr (kId >= 196 && kId <= 200)
    DrawAux(dc, kId - 195, true);
  else if constexpr (kId == 168)
    DrawBracket(dc);
  else
    DrawNone(dc);  // 159, 161, 167, 194, 195
}

template <int kId>
const win::ImageTemplate kIcon = {{kId, "IDI_WELD_SYMBOL"}, kSize, kSize, true, Draw<kId>};

template <int... kIds>
std::vector<const win::ImageTemplate*> Icons(std::integer_sequence<int, kIds...>) {
  std::vector<const win::ImageTemplate*> out;
  (..., (weld_icons::HasIcon(128 + kIds) ? out.push_back(&kIcon<128 + kIds>) : void()));
  return out;
}

const win::ResourceSet kWeldIcons = {{}, {}, Icons(std::make_integer_sequence<int, 73>())};
const win::ResourceRegistration kRegistration(kWeldIcons);

}  // namespace

namespace weld_icons {

bool HasIcon(int id) {
  return id == 128 || id == 135 || id == 136 || (id >= 137 && id <= 159) || (id >= 161 && id <= 168) ||
         (id >= 172 && id <= 200);
}

bool Registered() { return !kWeldIcons.images.empty(); }

}  // namespace weld_icons
