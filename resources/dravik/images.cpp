// Images of Dravik, drawn by code: the about box's picture (bitmap 9139), a quill over a
// drawing sheet.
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

}  // namespace

extern const win::ImageTemplate kAboutPicture = {CTL(IDB_ABOUT_PICTURE), 60, 60, false, DrawAboutPicture};
