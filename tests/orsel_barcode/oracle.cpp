/*
 * Gives the barcode tests a common view of an encoded run buffer. Each run byte carries a dark
 * flag and a wide flag, and ModuleString expands a wide run to wide_width modules. WritePbm turns
 * the runs into a PBM image by drawing them through DrawBarRuns onto an in-memory canvas, so the
 * image is exactly what the preview draws. Printable and TempPath build readable test messages and
 * per-process file names.
 */
#include "oracle.h"

#include <unistd.h>

#include <cstdio>
#include <vector>

#include "test_support/pbm.h"

std::string ModuleString(const BarRunBuffer& buffer) {
  std::string modules;
  for (int32_t i = 0; i < buffer.length; ++i) {
    unsigned char run = buffer.runs[i];
    // A narrow run is one module. With the default wide_width of 3, runs {DARK|WIDE, 0} expand to
    // "1110".
    int width = (run & BAR_RUN_WIDE) ? buffer.wide_width : 1;
    modules.append(static_cast<size_t>(width), (run & BAR_RUN_DARK) ? '1' : '0');
  }
  return modules;
}

namespace {

class PixelCanvas : public BarRunCanvas {
 public:
  // One char per pixel, 0 for light, so anything the drawing never touches stays white.
  PixelCanvas(int width, int height) : width_(width), pixels_(static_cast<size_t>(width * height), 0) {}

  void VerticalLine(int x, int top, int bottom, bool dark) override {
    // Fills y from top up to, but not including, bottom in column x.
    for (int y = top; y < bottom; ++y) pixels_[static_cast<size_t>(y * width_ + x)] = dark ? 1 : 0;
  }

  const std::vector<char>& pixels() const { return pixels_; }

 private:
  int width_;
  std::vector<char> pixels_;
};

}  // namespace

void WritePbm(const BarRunBuffer& buffer, const std::string& path, int quiet, int scale) {
  const int bar_height = 60;
  const int modules = static_cast<int>(ModuleString(buffer).size());
  // Quiet modules are added on both sides. Below the bars there are 10 extra rows, which is room
  // for the longer guard bars that end at bar_height + 10.
  const int width = modules + 2 * quiet;
  const int height = bar_height + 10 + 2 * quiet;
  PixelCanvas canvas(width, height);
  // Bars start at x = quiet and y = quiet. Plain bars end at quiet + 60 and guard bars end at
  // quiet + 70.
  DrawBarRuns(buffer, canvas, quiet, quiet, quiet + bar_height, quiet + bar_height + 10);
  test_support::WritePbm(path, width, height, scale,
                         [&](int x, int y) { return canvas.pixels()[static_cast<size_t>(y * width + x)] != 0; });
}

std::string TempPath(const std::string& stem, const std::string& extension) {
  // The process id keeps test processes that run at the same time from overwriting each other's
  // images.
  return stem + "_" + std::to_string(getpid()) + extension;
}

std::string Printable(const std::string& text) {
  std::string printable;
  for (unsigned char c : text) {
    if (c < 32 || c > 126) {
      char hex[8];
      // The hex form is always four characters plus the terminator, so an 8-byte buffer is enough.
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      printable += hex;
    } else {
      printable += static_cast<char>(c);
    }
  }
  return printable;
}
