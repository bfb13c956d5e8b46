// Images of Tessin, drawn by code: the about box's picture (bitmap 5005), the three finder
// squares of a QR Code.
#include "resource.h"
#include "win/gdi.h"

namespace {

void Finder(HDC dc, int x, int y, int m, HBRUSH dark, HBRUSH light) {
  RECT outer{x, y, x + 7 * m, y + 7 * m};
  RECT ring{x + m, y + m, x + 6 * m, y + 6 * m};
  RECT centre{x + 2 * m, y + 2 * m, x + 5 * m, y + 5 * m};
  FillRect(dc, &outer, dark);
  FillRect(dc, &ring, light);
  FillRect(dc, &centre, dark);
}

void DrawAboutPicture(HDC dc, int w, int h) {
  HBRUSH light = CreateSolidBrush(RGB(255, 255, 255));
  HBRUSH dark = CreateSolidBrush(RGB(0, 0, 0));
  RECT all{0, 0, w, h};
  FillRect(dc, &all, light);
  const int m = w / 25;
  const int q = 2 * m;
  Finder(dc, q, q, m, dark, light);
  Finder(dc, w - q - 7 * m, q, m, dark, light);
  Finder(dc, q, h - q - 7 * m, m, dark, light);
  // A few data modules.
  for (int i = 0; i < 9; ++i) {
    const int x = q + (9 + (i * 5) % 11) * m, y = q + (9 + (i * 7) % 11) * m;
    RECT module{x, y, x + m, y + m};
    FillRect(dc, &module, dark);
  }
  DeleteObject(light);
  DeleteObject(dark);
}

}  // namespace

extern const win::ImageTemplate kQrAboutPicture = {CTL(IDB_QR_ABOUT_PICTURE), 60, 60, false, DrawAboutPicture};
