// Bitmaps written as PBM images, for the bar-code decoders; PNG pictures read back through netpbm.
#pragma once

#include <functional>
#include <string>

namespace test_support {

// Writes a binary PBM (P4) of width x height cells, each cell a square of scale pixels, dark
// where dark(x, y) says so. False when the file cannot be written.
bool WritePbm(const std::string& path, int width, int height, int scale, const std::function<bool(int x, int y)>& dark);

// A picture as RGB rows.
struct Picture {
  int w = 0, h = 0;
  std::string rgb;
  std::string Pixel(int x, int y) const { return rgb.substr((static_cast<size_t>(y) * w + x) * 3, 3); }
};

// The PNG file decoded by pngtopnm; an empty picture when it cannot be.
Picture ReadPng(const std::string& png);

}  // namespace test_support
