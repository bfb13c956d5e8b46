// Images of Tessin, drawn by code: the about box's picture (bitmap 5005), a QR Code that reads
// "Tessin".
#include <algorithm>
#include <cstring>

#include "resource.h"
#include "win/gdi.h"

namespace {

// The modules of "Tessin" as Tessin's encoder makes them (version 1, level L), row by row, "#"
// dark; QrCommand.AboutBoxShowsACodeThatReadsTessin reads the picture back.
// clang-format off
const char* const kTessinCode[] = {
    "#######..#..#.#######",
    "#.....#.#..#..#.....#",
    "#.###.#..#....#.###.#",
    "#.###.#.#..#..#.###.#",
    "#.###.#...###.#.###.#",
    "#.....#.###.#.#.....#",
    "#######.#.#.#.#######",
    "..........###........",
    "#####.####..##.#.#.#.",
    "#....#.####.#..#.##.#",
    "##...###...#.#..####.",
    "..####.##.#....####..",
    ".##...###.##.#..##.#.",
    "........##.#####..##.",
    "#######.#...#.##.#.#.",
    "#.....#..##########.#",
    "#.###.#.##..#...##.#.",
    "#.###.#.#...#..##.#..",
    "#.###.#.#.##.#...#...",
    "#.....#.##.......##..",
    "#######.#.##.#.##..#.",
};
// clang-format on

// The modules two pixels square, centred on white: the 60-pixel picture leaves a quiet zone of
// four modules and more.
void DrawAboutPicture(HDC dc, int w, int h) {
  HBRUSH light = CreateSolidBrush(RGB(255, 255, 255));
  HBRUSH dark = CreateSolidBrush(RGB(0, 0, 0));
  RECT all{0, 0, w, h};
  FillRect(dc, &all, light);
  const int size = static_cast<int>(std::strlen(kTessinCode[0]));
  const int m = std::max(1, std::min(w, h) / (size + 8));
  const int x0 = (w - size * m) / 2, y0 = (h - size * m) / 2;
  for (int row = 0; row < size; ++row)
    for (int column = 0; column < size; ++column) {
      if (kTessinCode[row][column] != '#') continue;
      RECT module{x0 + column * m, y0 + row * m, x0 + (column + 1) * m, y0 + (row + 1) * m};
      FillRect(dc, &module, dark);
    }
  DeleteObject(light);
  DeleteObject(dark);
}

}  // namespace

extern const win::ImageTemplate kQrAboutPicture = {CTL(IDB_QR_ABOUT_PICTURE), 60, 60, false, DrawAboutPicture};
