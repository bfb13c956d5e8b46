/*
 * Writes bar-code bitmaps as raw PBM files and reads PNG pictures back as RGB rows. The PNG is
 * converted with pngtopnm into a .ppm beside it, and the PPM header is then parsed.
 */
#include "test_support/pbm.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "test_support/command.h"
#include "test_support/files.h"

namespace test_support {

bool WritePbm(const std::string& path, int width, int height, int scale,
              const std::function<bool(int x, int y)>& dark) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const int w = width * scale, h = height * scale;
  std::fprintf(f, "P4\n%d %d\n", w, h);
  // Each row is padded to whole bytes: a 10-pixel row takes 2 bytes, pixel 0 is bit 7 of the first
  // byte, and a 1 bit is dark.
  std::vector<unsigned char> row((w + 7) / 8);
  for (int py = 0; py < h; ++py) {
    std::fill(row.begin(), row.end(), 0);
    for (int px = 0; px < w; ++px)
      if (dark(px / scale, py / scale)) row[px / 8] |= 0x80 >> (px % 8);
    std::fwrite(row.data(), 1, row.size(), f);
  }
  return std::fclose(f) == 0;
}

Picture ReadPng(const std::string& png) {
  const std::string ppm = png + ".ppm";
  Picture p;
  if (RunCommand("pngtopnm " + ShellQuote(png) + " > " + ShellQuote(ppm)).exit_code != 0) return p;
  const std::string bytes = ReadFile(ppm);
  int maxval = 0, consumed = 0;
  if (std::sscanf(bytes.c_str(), "P6 %d %d %d%n", &p.w, &p.h, &maxval, &consumed) != 3 || maxval != 255) return {};
  // %n records where maxval ended, and the raster starts after the single whitespace byte that
  // follows it.
  p.rgb = bytes.substr(static_cast<size_t>(consumed) + 1);
  // A short or truncated raster, or any maxval other than 255, gives an empty picture rather than
  // a partial one.
  if (p.rgb.size() != static_cast<size_t>(p.w) * p.h * 3) return {};
  return p;
}

}  // namespace test_support
