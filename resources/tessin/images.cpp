// Images of Tessin, drawn by code: the about box's picture (bitmap 5005), a QR Code that reads
// "Tessin".
#include <algorithm>
#include <memory>

#include "QrEncoder.h"
#include "resource.h"
#include "win/gdi.h"

namespace {

// The code's modules two pixels square, centred, on white: version 1 (21 modules) leaves a quiet
// zone of four modules and more in the 60-pixel picture.
void DrawAboutPicture(HDC dc, int w, int h) {
  HBRUSH light = CreateSolidBrush(RGB(255, 255, 255));
  HBRUSH dark = CreateSolidBrush(RGB(0, 0, 0));
  RECT all{0, 0, w, h};
  FillRect(dc, &all, light);
  auto qr = std::make_unique<QrEncoder>();  // some 70 KB of fixed buffers
  if (qr->Encode("Tessin")) {
    const int m = std::max(1, std::min(w, h) / (qr->m_size + 8));
    const int x0 = (w - qr->m_size * m) / 2, y0 = (h - qr->m_size * m) / 2;
    for (int column = 0; column < qr->m_size; ++column)
      for (int row = 0; row < qr->m_size; ++row) {
        if (!qr->m_modules[column][row]) continue;
        RECT module{x0 + column * m, y0 + row * m, x0 + (column + 1) * m, y0 + (row + 1) * m};
        FillRect(dc, &module, dark);
      }
  }
  DeleteObject(light);
  DeleteObject(dark);
}

}  // namespace

extern const win::ImageTemplate kQrAboutPicture = {CTL(IDB_QR_ABOUT_PICTURE), 60, 60, false, DrawAboutPicture};
