// Painting a drawing through the view into a GDI device context. Mapping y downwards keeps the
// turning sense as seen, so DXF's counter-clockwise arcs are GDI's counter-clockwise arcs.
#include "paint.h"

#include <algorithm>
#include <cmath>

#include "win/gdi.h"

namespace curvon {

namespace {

// Rounds to the nearest pixel, with halves rounded away from zero.
int Px(double v) { return static_cast<int>(std::lround(v)); }

}  // namespace

void Paint(Drawing& drawing, HDC dc) {
  const DrwViewRecord& view = drawing.view();
  RECT window{view.WindowLeft, view.WindowTop, view.WindowRight, view.WindowBottom};
  HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
  FillRect(dc, &window, black);
  DeleteObject(black);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
  HGDIOBJ old_pen = SelectObject(dc, pen);
  // Drawing units to pixels: 2 pixels per unit at zoom 1.5 give 3.
  const double s = view.PixelsPerUnit * view.ZoomLevel;
  SetTextColor(dc, RGB(255, 255, 255));
  SetBkMode(dc, TRANSPARENT);
  for (const Entity& e : drawing.entities()) {
    double x0, y0;
    drawing.ToWindow(e.p0.x, e.p0.y, x0, y0);
    if (e.type == DRW_ENT_LINE) {
      double x1, y1;
      drawing.ToWindow(e.p1.x, e.p1.y, x1, y1);
      MoveToEx(dc, Px(x0), Px(y0), nullptr);
      LineTo(dc, Px(x1), Px(y1));
    } else if (e.type == DRW_ENT_CIRCLE || e.type == DRW_ENT_ARC) {
      const double r = e.radius * s;
      // An arc sweeping 360 degrees or more is drawn as a full circle, by passing GDI's Arc equal
      // start and end points.
      const bool full = e.type == DRW_ENT_CIRCLE || std::fabs(e.end_angle - e.start_angle) >= 360.0;
      const double a0 = e.start_angle * M_PI / 180.0, a1 = e.end_angle * M_PI / 180.0;
      // The sine is subtracted because window y grows downwards.
      const int xs = Px(x0 + r * std::cos(a0)), ys = Px(y0 - r * std::sin(a0));
      const int xe = full ? xs : Px(x0 + r * std::cos(a1)), ye = full ? ys : Px(y0 - r * std::sin(a1));
      Arc(dc, Px(x0 - r), Px(y0 - r), Px(x0 + r), Px(y0 + r), xs, ys, xe, ye);
    } else if (e.type == DRW_ENT_TEXT) {
      // The height is at least 1 pixel. A negative height asks CreateFontA for the character
      // height rather than the cell height.
      const int height = std::max(1, Px(e.radius * s));
      HFONT font = CreateFontA(-height, 0, 0, 0, 400, 0, 0, 0, 134, 0, 0, 0, 0, "TIMES.TTF");
      HGDIOBJ old_font = SelectObject(dc, font);
      // TextOutA places the top-left corner, so lifting the text by its height puts its bottom at
      // the insertion point.
      TextOutA(dc, Px(x0), Px(y0) - height, e.text.c_str(), static_cast<int>(e.text.size()));
      SelectObject(dc, old_font);
      DeleteObject(font);
    }
  }
  // The old pen is selected back before ours is deleted, so the pen is no longer selected into the
  // context when it is destroyed.
  SelectObject(dc, old_pen);
  DeleteObject(pen);
}

}  // namespace curvon
