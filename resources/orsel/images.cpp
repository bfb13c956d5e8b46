// Images of Orsel drawn by code: the pictures of the text editor's symbol buttons (bitmaps 1003
// to 1037), from the generated rows of symbol_bitmaps.cpp, and the same-hole dialog's picture of
// its four layouts (1049).
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "dialogs/names.h"
#include "resource.h"
#include "symbol_bitmaps.h"
#include "win/gdi.h"
#include "win/ui.h"

namespace {

// The button face, the symbol's ink and the raised edge of a push button.
template <int K>
void DrawSymbolPicture(HDC dc, int w, int h) {
  RECT all{0, 0, w, h};
  HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
  FillRect(dc, &all, face);
  DeleteObject(face);
  const orsel_res::SymbolPicture& picture = orsel_res::kSymbolPictures[K];
  for (int y = 0; y < orsel_res::kSymbolPictureHeight && y < h; ++y)
    for (int x = 0; x < orsel_res::kSymbolPictureWidth && x < w; ++x)
      if (picture.rows[y][x] == '#') SetPixel(dc, x, y, RGB(0, 0, 0));
  DrawEdge(dc, &all, EDGE_RAISED, BF_RECT);
}

template <std::size_t... K>
std::vector<win::ImageTemplate> MakeSymbolPictures(std::index_sequence<K...>) {
  return {win::ImageTemplate{{IDB_TEXT_EDIT_SYMBOL_1 + static_cast<int>(K),
                              orsel_res::KeepName("IDB_TEXT_EDIT_SYMBOL_" + std::to_string(K + 1))},
                             orsel_res::kSymbolPictureWidth,
                             orsel_res::kSymbolPictureHeight,
                             false,
                             DrawSymbolPicture<static_cast<int>(K)>}...};
}

// The note "3×⌀" with its left end at x and its baseline on the shoulder at y; answers its width.
int DrawHoleNote(HDC dc, int x, int y, HFONT font, bool draw) {
  HGDIOBJ old_font = SelectObject(dc, font);
  SIZE extent{};
  GetTextExtentPoint32A(dc, "3×", 3, &extent);
  if (draw) {
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    TextOutA(dc, x, y - extent.cy, "3×", 3);
    // The diameter sign: a circle crossed by a slash.
    const int cx = x + extent.cx + 5, cy = y - 6;
    Ellipse(dc, cx - 4, cy - 4, cx + 5, cy + 5);
    MoveToEx(dc, cx - 5, cy + 5, nullptr);
    LineTo(dc, cx + 6, cy - 6);
  }
  SelectObject(dc, old_font);
  return extent.cx + 11;
}

// One cell of the same-hole picture: a hole with its centre lines, and the note on a shoulder at
// the end of a leader that leaves the hole towards the layout's corner: 0 upper right, 1 upper
// left, 2 lower left, 3 lower right. The cell's radio stands under the drawing.
void DrawHoleLayout(HDC dc, int left, int layout, HFONT font) {
  const int w = kHoleSetCellWidth, r = 5;
  RECT cell{left + 2, 2, left + w - 2, kHoleSetPictureHeight - 2};
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  FillRect(dc, &cell, white);
  DeleteObject(white);
  HBRUSH grey = CreateSolidBrush(RGB(160, 160, 160));
  FrameRect(dc, &cell, grey);
  DeleteObject(grey);

  const bool right = layout == 0 || layout == 3, up = layout == 0 || layout == 1;
  const int sx = right ? 1 : -1, sy = up ? -1 : 1;
  const int cx = right ? left + 17 : left + w - 18, cy = up ? 40 : 14;
  HPEN centre = CreatePen(PS_SOLID, 1, RGB(0, 128, 0));
  HGDIOBJ old_pen = SelectObject(dc, centre);
  MoveToEx(dc, cx - r - 4, cy, nullptr);
  LineTo(dc, cx + r + 5, cy);
  MoveToEx(dc, cx, cy - r - 4, nullptr);
  LineTo(dc, cx, cy + r + 5);
  HPEN ink = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  SelectObject(dc, ink);
  HGDIOBJ old_brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  Ellipse(dc, cx - r, cy - r, cx + r + 1, cy + r + 1);

  // The leader from the hole's edge, its arrowhead there, and the shoulder under the note.
  const int note = DrawHoleNote(dc, 0, 0, font, false);
  const int knee_x = cx + sx * 10, knee_y = cy + sy * 18, shoulder_end = knee_x + sx * note;
  MoveToEx(dc, cx + sx * 4, cy + sy * 4, nullptr);
  LineTo(dc, knee_x, knee_y);
  LineTo(dc, shoulder_end + sx, knee_y);
  for (const POINT& barb :
       {POINT{cx + sx * 5, cy + sy * 8}, POINT{cx + sx * 7, cy + sy * 7}, POINT{cx + sx * 8, cy + sy * 5}}) {
    MoveToEx(dc, cx + sx * 4, cy + sy * 4, nullptr);
    LineTo(dc, barb.x, barb.y);
  }
  DrawHoleNote(dc, std::min(knee_x, shoulder_end) + 1, knee_y - 2, font, true);
  SelectObject(dc, old_pen);
  SelectObject(dc, old_brush);
  DeleteObject(ink);
  DeleteObject(centre);
}

void DrawHoleLayouts(HDC dc, int w, int h) {
  RECT all{0, 0, w, h};
  HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
  FillRect(dc, &all, face);
  DeleteObject(face);
  HFONT font = CreateFontA(-12, 0, 0, 0, 400, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
  for (int layout = 0; layout < 4; ++layout) DrawHoleLayout(dc, layout * kHoleSetCellWidth, layout, font);
  DeleteObject(font);
}

const win::ImageTemplate kHoleSetPicture = {CTL(IDB_HOLE_SET_LAYOUTS), 4 * kHoleSetCellWidth, kHoleSetPictureHeight,
                                            false, DrawHoleLayouts};

}  // namespace

std::vector<const win::ImageTemplate*> OrselImages() {
  // Made on first use: the resource set that asks for them is itself a static object.
  static const std::vector<win::ImageTemplate> symbols =
      MakeSymbolPictures(std::make_index_sequence<orsel_res::kSymbolButtons>());
  std::vector<const win::ImageTemplate*> all;
  all.reserve(symbols.size() + 1);
  for (const win::ImageTemplate& t : symbols) all.push_back(&t);
  all.push_back(&kHoleSetPicture);
  return all;
}
