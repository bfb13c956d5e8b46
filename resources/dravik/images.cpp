// Images of Dravik, drawn by code: the about box's picture (bitmap 9139), a quill over a
// drawing sheet; the balloon sorting dialog's pictures of the five balloon styles (9113) and of
// the rectangular (9147) and circular (9146) distributions.
#include <algorithm>
#include <cmath>

#include "resource.h"
#include "win/gdi.h"

namespace {

void DrawAboutPicture(HDC dc, int w, int h) {
  RECT all{0, 0, w, h};
  HBRUSH face = CreateSolidBrush(RGB(240, 240, 240));
  FillRect(dc, &all, face);
  DeleteObject(face);
  // The sheet with its title block.
  HBRUSH paper = CreateSolidBrush(RGB(255, 255, 255));
  HPEN frame = CreatePen(PS_SOLID, 1, RGB(64, 64, 128));
  HGDIOBJ old_pen = SelectObject(dc, frame);
  HGDIOBJ old_brush = SelectObject(dc, paper);
  Rectangle(dc, 6, 10, w - 6, h - 6);
  Rectangle(dc, w / 2, h - 18, w - 6, h - 6);
  // The quill.
  HPEN quill = CreatePen(PS_SOLID, 3, RGB(0, 0, 204));
  SelectObject(dc, quill);
  MoveToEx(dc, w - 10, 4, nullptr);
  LineTo(dc, 16, h - 16);
  HPEN vane = CreatePen(PS_SOLID, 1, RGB(0, 0, 204));
  SelectObject(dc, vane);
  for (int i = 0; i < 6; ++i) {
    MoveToEx(dc, w - 12 - 4 * i, 6 + 4 * i, nullptr);
    LineTo(dc, w - 22 - 4 * i, 6 + 4 * i);
  }
  SelectObject(dc, old_pen);
  SelectObject(dc, old_brush);
  DeleteObject(frame);
  DeleteObject(paper);
  DeleteObject(quill);
  DeleteObject(vane);
}

void Fill(HDC dc, int w, int h) {
  RECT all{0, 0, w, h};
  HBRUSH face = CreateSolidBrush(RGB(240, 240, 240));
  FillRect(dc, &all, face);
  DeleteObject(face);
}

// A balloon of radius r centred at (x, y).
void Balloon(HDC dc, int x, int y, int r) { Ellipse(dc, x - r, y - r, x + r, y + r); }

// Five cells: a horizontal stack of three, then vertical stacks down-left, up-left, down-right and
// up-right, each with its leader leaving the stack on its side.
void DrawBomStyles(HDC dc, int w, int h) {
  Fill(dc, w, h);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  HGDIOBJ old_pen = SelectObject(dc, pen);
  HGDIOBJ old_brush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
  const int cell = w / 5, r = std::max(3, std::min(cell / 8, h / 8));
  for (int s = 0; s < 5; ++s) {
    const int left = s * cell;
    if (s == 0) {
      for (int k = 0; k < 3; ++k) Balloon(dc, left + cell / 4 + 2 * r * k, h / 2, r);
      MoveToEx(dc, left + cell / 4 - r, h / 2, nullptr);
      LineTo(dc, left + 2, h - 3);
      continue;
    }
    const bool down = s == 1 || s == 3, right = s >= 3;
    const int x = left + cell / 2, y0 = down ? r + 2 : h - r - 2;
    for (int k = 0; k < 3; ++k) Balloon(dc, x, down ? y0 + 2 * r * k : y0 - 2 * r * k, r);
    const int side = right ? x + r : x - r;
    MoveToEx(dc, side, y0, nullptr);
    LineTo(dc, right ? left + cell - 3 : left + 3, h / 2);
  }
  SelectObject(dc, old_pen);
  SelectObject(dc, old_brush);
  DeleteObject(pen);
}

// Balloons spread over a rectangle or a circle around a view.
void DrawDistribution(HDC dc, int w, int h, bool circular) {
  Fill(dc, w, h);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 128));
  HGDIOBJ old_pen = SelectObject(dc, pen);
  HGDIOBJ old_brush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
  const int cx = w / 2, cy = h / 2, r = 4;
  Rectangle(dc, cx - w / 6, cy - h / 6, cx + w / 6, cy + h / 6);
  if (circular) {
    const int rx = w / 2 - r - 2, ry = h / 2 - r - 2;
    for (int k = 0; k < 8; ++k) {
      const double a = k * 3.14159265358979 / 4;
      Balloon(dc, cx + static_cast<int>(rx * std::cos(a)), cy + static_cast<int>(ry * std::sin(a)), r);
    }
  } else {
    for (int k = 0; k < 4; ++k) {
      const int x = r + 2 + k * (w - 2 * r - 4) / 3;
      Balloon(dc, x, r + 2, r);
      Balloon(dc, x, h - r - 2, r);
    }
  }
  SelectObject(dc, old_pen);
  SelectObject(dc, old_brush);
  DeleteObject(pen);
}

void DrawBomCircular(HDC dc, int w, int h) { DrawDistribution(dc, w, h, true); }
void DrawBomRectangular(HDC dc, int w, int h) { DrawDistribution(dc, w, h, false); }

}  // namespace

extern const win::ImageTemplate kBomStylesPicture = {CTL(IDB_BOM_STYLES), 300, 48, false, DrawBomStyles};
extern const win::ImageTemplate kBomCircularPicture = {CTL(IDB_BOM_CIRCULAR), 90, 72, false, DrawBomCircular};
extern const win::ImageTemplate kBomRectangularPicture = {CTL(IDB_BOM_RECTANGULAR), 90, 72, false, DrawBomRectangular};
extern const win::ImageTemplate kAboutPicture = {CTL(IDB_ABOUT_PICTURE), 60, 60, false, DrawAboutPicture};
