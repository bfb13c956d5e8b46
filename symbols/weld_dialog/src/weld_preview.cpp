// The weld dialog's preview: a schematic weld symbol painted on the client area (reference line,
// tail, leader, dashed line, staggered mark, circle, flag, markers and the chosen symbols), its
// clicks, and the icon palettes the markers open. Every coordinate is scaled by the interface
// scale of the settings, the icons too, so each marker's click square stays on it.
#include <cmath>

#include "afx/dc.h"
#include "afx/menu.h"
#include "resources/dravik/resource.h"
#include "weld_icons.h"
#include "settings/global_configure.h"
#include "shell_ui/menu_ch.h"
#include "weld_dialog/ug_config_dlg.h"
#include "win/gdiplus.h"

namespace {

// Left end of the reference line, where the leader and circle meet, in unscaled client pixels;
// every shape, spot and icon of the preview is placed relative to it.
constexpr int kX0 = 90;
constexpr int kY0 = 115;
constexpr int kIconSize = 32;

// The icon of a chosen symbol; 0 for a value no icon shows.
int BaseIcon(int value, int none, int first) {
  if (value <= 0) return none;
  // Values 1..22 map onto the run starting at first, e.g. upper value 3 with first 137 gives 139;
  // above 22 gives 0, which HasIcon rejects, so nothing is drawn.
  return value <= 22 ? first - 1 + value : 0;
}
int AuxIcon(int value, int none) {
  if (value <= 0) return none;
  // The "无" icon sits just before the five symbols, so lower value 2 with none 195 gives 197.
  return value <= 5 ? none + value : 0;
}
// Value 0 gives the "无" icon 167 and 1 the bracket 168; any other value draws nothing.
int ThreeSidedIcon(int value) { return value == 0 || value == 1 ? 167 + value : 0; }

HICON Icon(int id) {
  // Numbers without an image give null instead of reaching LoadIconA, and DrawIconAt then skips
  // them.
  return weld_icons::HasIcon(id) ? LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCE(id)) : nullptr;
}

// The icon with its top-left corner at the unscaled point, stretched by the interface scale.
void DrawIconAt(HDC dc, int id, POINT at) {
  HICON icon = Icon(id);
  if (!icon) return;
  // Position and size are both scaled, so the icon stays over the hit square that OnLButtonDown
  // tests.
  const POINT p = Cug_configDlg::Scaled(at.x, at.y);
  const POINT size = Cug_configDlg::Scaled(kIconSize, kIconSize);
  DrawIconEx(dc, p.x, p.y, icon, size.x, size.y, 0, nullptr, DI_NORMAL);
}

POINT Offset(POINT p, int dx, int dy) { return {p.x + dx, p.y + dy}; }

// Tracks a palette of icon items in menu 138; the chosen id, 0 when dismissed.
int TrackPalette(CWnd* dialog, CPoint point, int first_icon, int count, bool three_columns) {
  dialog->ClientToScreen(&point);
  CMenuCH palette;
  palette.m_style = CMenuCH::kIcon;
  palette.m_item_width = 25;
  palette.m_item_height = 32;
  palette.CreatePopupMenu();
  for (int id = 1; id <= count; ++id) {
    // A break before items 5 and 10 splits ten items into columns of 4, 5 and 1.
    const UINT flags = three_columns && (id == 5 || id == 10) ? MF_MENUBREAK : 0;
    // Item ids start at 1, so the returned id is the 1-based position in the palette and 0 stays
    // free for dismissal.
    palette.AppendOwnerDrawItem(flags, static_cast<UINT_PTR>(id), "", Icon(first_icon + id - 1));
  }
  CMenu menu;
  // A failed load returns 0, like a dismissed palette, so the caller keeps its value.
  if (!menu.LoadMenu(IDR_PALETTE_MENU)) return 0;
  menu.InsertMenu(0, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(palette.m_hMenu), " ");
  const int chosen = menu.GetSubMenu(0)->TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD, point.x, point.y, dialog);
  menu.DestroyMenu();
  return chosen;
}

}  // namespace

void Cug_configDlg::Spots(POINT out[6]) {
  // Spot 0 is at (250, 72) and spot 3 at (250, 167); spots 1 and 2 follow as (250, 87) and (250,
  // 105), and spots 4 and 5 sit at x 140, in the order of the spots table in OnLButtonDown.
  const POINT s1{kX0 + 160, kY0 - 43};
  const POINT s4 = Offset(s1, 0, 95);
  out[0] = s1;
  out[1] = Offset(s1, 0, 15);
  out[2] = Offset(s4, 0, -62);
  out[3] = s4;
  out[4] = {kX0 + 50, kY0 - 30};
  out[5] = {kX0 + 50, kY0 + 10};
}

POINT Cug_configDlg::Scaled(int x, int y) {
  const double* s = g_global_configure.m_ui_scale;
  // Truncates toward zero, e.g. 250 at a scale of 1.25 gives 312.
  return {static_cast<LONG>(std::trunc(x * s[0])), static_cast<LONG>(std::trunc(y * s[1]))};
}

int Cug_configDlg::ShowBasePalette(CWnd* dialog, CPoint point, int icon_offset) {
  // Ten items from 137 + offset: offset 0 shows upper base 1..10, offset 35 lower base 1..10
  // (172..181); the returned 1..10 is the base value itself.
  return TrackPalette(dialog, point, 137 + icon_offset, 10, true);
}

int Cug_configDlg::ShowAuxPalette(CWnd* dialog, CPoint point, int icon_offset) {
  // The "无" icon then auxiliary 1..5 (161..166, or 195..200 with offset 34); the caller subtracts
  // 1 so "无" becomes 0.
  return TrackPalette(dialog, point, 161 + icon_offset, 6, false);
}

int Cug_configDlg::ShowThreeSidedPalette(CWnd* dialog, CPoint point) {
  return TrackPalette(dialog, point, 167, 2, false);
}

void Cug_configDlg::OnPaint() {
  CPaintDC dc(this);
  if (IsIconic()) {
    SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
    CRect rect;
    GetClientRect(&rect);
    // A 32-wide icon in a 100-pixel client area lands at x (100 - 32 + 1) / 2 = 34.
    dc.DrawIcon((rect.Width() - kIconSize + 1) / 2, (rect.Height() - kIconSize + 1) / 2, m_icon);
    return;
  }
  PaintPreview(&dc);
}

void Cug_configDlg::PaintPreview(CDC* dc) {
  using namespace Gdiplus;
  // The spots are stored on each paint; OnLButtonDown tests clicks against these stored points.
  Spots(m_hit_points);
  Graphics g(dc->GetSafeHdc());
  g.SetSmoothingMode(SmoothingModeAntiAlias);
  Pen pen(Color(0, 0, 0), 1.0f);
  SolidBrush fill(Color(0, 0, 0));
  auto line = [&](const Pen& p, int x1, int y1, int x2, int y2) {
    const POINT a = Scaled(x1, y1), b = Scaled(x2, y2);
    g.DrawLine(&p, static_cast<INT>(a.x), static_cast<INT>(a.y), static_cast<INT>(b.x), static_cast<INT>(b.y));
  };
  auto triangle = [&](POINT a, POINT b, POINT c) {
    Point corners[3];
    const POINT in[3] = {a, b, c};
    for (int i = 0; i < 3; ++i) {
      const POINT p = Scaled(in[i].x, in[i].y);
      corners[i] = Point(static_cast<INT>(p.x), static_cast<INT>(p.y));
    }
    // Tension 0 makes the closed curve straight-edged, so this fills a plain triangle.
    g.FillClosedCurve(&fill, corners, 3, FillModeAlternate, 0.0f);
  };
  const int x0 = kX0, y0 = kY0;
  line(pen, x0, y0, x0 + 400, y0);
  line(pen, x0 + 400, y0, x0 + 450, y0 - 50);
  line(pen, x0 + 400, y0, x0 + 450, y0 + 50);
  Pen arrow(Color(0, 0, 0), 1.0f);
  arrow.SetEndCap(LineCapArrowAnchor);
  line(arrow, x0, y0, x0 - 50, y0 + 50);
  const POINT e{x0 - 50, y0 + 50};
  triangle(e, Offset(e, 3, -11), Offset(e, 10, -5));
  // Tail kind 2 closes the tail's open ends with a box out to x 600.
  if (m_tail_kind == 2) {
    line(pen, x0 + 450, y0 + 50, x0 + 510, y0 + 50);
    line(pen, x0 + 450, y0 - 50, x0 + 510, y0 - 50);
    line(pen, x0 + 510, y0 + 50, x0 + 510, y0 - 50);
  }
  Pen dashed(Color(0, 0, 0), 1.0f);
  dashed.SetDashStyle(DashStyleDash);
  if (m_dash_pos == 0) line(dashed, x0, y0 - 3, x0 + 400, y0 - 3);
  if (m_dash_pos == 1) line(dashed, x0, y0 + 3, x0 + 400, y0 + 3);
  if (m_staggered) {
    line(pen, x0 + 300, y0 - 30, x0 + 330, y0 - 30);
    line(pen, x0 + 330, y0 - 30, x0 + 300, y0 + 30);
    line(pen, x0 + 300, y0 + 30, x0 + 330, y0 + 30);
  }
  if (m_all_around) {
    // Corner and size are scaled per axis, so unequal scales draw an ellipse around the joint.
    const POINT corner = Scaled(x0 - 10, y0 - 10), size = Scaled(20, 20);
    g.DrawEllipse(&pen, static_cast<INT>(corner.x), static_cast<INT>(corner.y), static_cast<INT>(size.x),
                  static_cast<INT>(size.y));
  }
  if (m_site_flag) {
    line(pen, x0, y0, x0, y0 - 20);
    triangle({x0, y0 - 20}, {x0 + 20, y0 - 20}, {x0, y0 - 40});
  }

  const HDC hdc = dc->GetSafeHdc();
  const POINT* s = m_hit_points;
  // Each marker's triangle lies inside rows and columns 10..20 of its icon, the square
  // OnLButtonDown tests for spots 0, 1, 4 and 5.
  DrawIconAt(hdc, IDI_WELD_MARK_AUX, s[0]);
  DrawIconAt(hdc, IDI_WELD_MARK_BASE, s[1]);
  // Shifted 35 down, the marker lands at rows 45..55 of spot 2; spot 3's is shifted 45 up to rows
  // -35..-25, matching their entries in OnLButtonDown.
  DrawIconAt(hdc, IDI_WELD_MARK_AUX, Offset(s[2], 0, 35));
  DrawIconAt(hdc, IDI_WELD_MARK_BASE, Offset(s[3], 0, -45));
  DrawIconAt(hdc, IDI_WELD_MARK_AUX, s[4]);
  DrawIconAt(hdc, IDI_WELD_MARK_AUX, s[5]);

  // Chosen symbols are drawn 25 pixels left of their spots, e.g. upper base 3 as icon 139 at (225,
  // 80).
  DrawIconAt(hdc, BaseIcon(m_up_base, 159, 137), Offset(s[0], -25, 8));
  DrawIconAt(hdc, AuxIcon(m_up_add, 161), Offset(s[0], -25, -16));
  DrawIconAt(hdc, BaseIcon(m_down_base, 194, 172), Offset(s[2], -25, 12));
  DrawIconAt(hdc, AuxIcon(m_down_add, 195), Offset(s[3], -25, -25));
  DrawIconAt(hdc, ThreeSidedIcon(m_sanmian_up), Offset(s[4], -25, -8));
  DrawIconAt(hdc, ThreeSidedIcon(m_sanmian_down), Offset(s[5], -25, -8));
}

void Cug_configDlg::OnLButtonDown(UINT nFlags, CPoint point) {
  // A rectangle in unscaled client pixels holds its left and top edges.
  auto in = [&](int left, int top, int right, int bottom) {
    const POINT a = Scaled(left, top), b = Scaled(right, bottom);
    // Half-open test: a click exactly on the right or bottom edge misses.
    return point.x >= a.x && point.x < b.x && point.y >= a.y && point.y < b.y;
  };
  // The 20-pixel box around the joint where the all-around circle is drawn.
  if (in(80, 105, 100, 125)) m_all_around = !m_all_around;
  if (in(68, 73, 112, 97)) m_site_flag = !m_site_flag;
  struct Spot {
    // Vertical range of the hit square relative to the spot; horizontally it spans 10..20.
    int c, d;
    int kind;  // 0 auxiliary, 1 base, 2 three-sided
    int offset;
    int* value;
    int shift;  // the value set is the choice minus this
  };
  // Offsets 34 and 35 move the lower palettes onto icons 195 and 172 onward; e.g. choosing the
  // third item at spot 2 sets m_down_add to 3 - 1 = 2.
  const Spot spots[6] = {{10, 20, 0, 0, &m_up_add, 1},     {10, 20, 1, 0, &m_up_base, 0},
                         {45, 55, 0, 34, &m_down_add, 1},  {-35, -25, 1, 35, &m_down_base, 0},
                         {10, 20, 2, 0, &m_sanmian_up, 1}, {10, 20, 2, 0, &m_sanmian_down, 1}};
  for (int i = 0; i < 6; ++i) {
    const POINT s = m_hit_points[i];
    const Spot& spot = spots[i];
    if (!in(s.x + 10, s.y + spot.c, s.x + 20, s.y + spot.d)) continue;
    const int k = spot.kind == 0   ? ShowAuxPalette(this, point, spot.offset)
                  : spot.kind == 1 ? ShowBasePalette(this, point, spot.offset)
                                   : ShowThreeSidedPalette(this, point);
    // Zero means dismissed or failed, so the value keeps its setting.
    if (k != 0) *spot.value = k - spot.shift;
  }
  UpdateData(TRUE);
  Invalidate();
  StoreLayerControls();
  CDialog::OnLButtonDown(nFlags, point);
}
