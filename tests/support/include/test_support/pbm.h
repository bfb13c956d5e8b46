// Bitmaps written as PBM images, for the bar-code decoders.
#pragma once

#include <functional>
#include <string>

namespace test_support {

// Writes a binary PBM (P4) of width x height cells, each cell a square of scale pixels, dark
// where dark(x, y) says so. False when the file cannot be written.
bool WritePbm(const std::string& path, int width, int height, int scale,
              const std::function<bool(int x, int y)>& dark);

}  // namespace test_support
