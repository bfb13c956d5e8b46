// Writing image files: BMP (24-bit, or 1-bit for monochrome bitmaps), PNG through cairo, TIFF
// through libtiff (LZW RGB). Reading is image_read.cpp.
#include <tiffio.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

#include "gdi_internal.h"
#include "win/file.h"

namespace win {
namespace {

// Only the string's characters are lowered before comparing, so every suffix passed in must be
// lowercase; then "A.TIF" matches ".tif".
bool EndsWith(const std::string& s, const char* suffix) {
  size_t n = std::strlen(suffix);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != suffix[i]) return false;
  return true;
}

// Little-endian, as BMP headers require: 0x1234 pushes 0x34 and then 0x12.
void Put16(std::vector<unsigned char>& b, unsigned v) {
  b.push_back(static_cast<unsigned char>(v & 0xFF));
  b.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
}
void Put32(std::vector<unsigned char>& b, unsigned v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

bool WriteBmp(cairo_surface_t* s, const std::string& path, bool mono) {
  int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  int bpp = mono ? 1 : 24;
  // Rows are padded to a multiple of 4 bytes. For example, w = 10 gives 32 bytes at 24 bits (30
  // rounded up) and 4 bytes at 1 bit.
  int stride = ((w * bpp + 31) / 32) * 4;
  // A mono file carries a two-entry colour table of 4 bytes each, which sits between the 40-byte
  // info header and the pixels.
  unsigned palette = mono ? 8 : 0;
  std::vector<unsigned char> b;
  b.push_back('B'), b.push_back('M');
  // The file size is the 14-byte file header, plus the 40-byte info header, plus the palette, plus
  // the pixel bytes.
  Put32(b, 14 + 40 + palette + static_cast<unsigned>(stride * h));
  Put32(b, 0);
  Put32(b, 14 + 40 + palette);
  // A positive height makes the file bottom-up, which is why the loop below writes the last
  // surface row first.
  Put32(b, 40), Put32(b, static_cast<unsigned>(w)), Put32(b, static_cast<unsigned>(h));
  Put16(b, 1), Put16(b, static_cast<unsigned>(bpp));
  Put32(b, 0), Put32(b, static_cast<unsigned>(stride * h)), Put32(b, 0), Put32(b, 0);
  // Colours used: 2 for the mono palette, and 0 for 24-bit, which has no palette.
  Put32(b, mono ? 2 : 0), Put32(b, 0);
  // Entry 0 is black and entry 1 is white, so a set bit below means a light pixel.
  if (mono) Put32(b, 0), Put32(b, 0x00FFFFFF);
  for (int y = h - 1; y >= 0; --y) {
    std::vector<unsigned char> row(static_cast<size_t>(stride), 0);
    for (int x = 0; x < w; ++x) {
      COLORREF c = gdi::PixelAt(s, x, y);
      if (mono) {
        // The weights sum to 100, so 12800 means a weighted brightness of at least 128 out of 255.
        if (GetRValue(c) * 30 + GetGValue(c) * 59 + GetBValue(c) * 11 >= 12800)
          row[x / 8] |= static_cast<unsigned char>(0x80 >> (x % 8));
      } else {
        // BMP stores each pixel as blue, green, red.
        row[static_cast<size_t>(x) * 3] = static_cast<unsigned char>(GetBValue(c));
        row[x * 3 + 1] = static_cast<unsigned char>(GetGValue(c));
        row[x * 3 + 2] = static_cast<unsigned char>(GetRValue(c));
      }
    }
    b.insert(b.end(), row.begin(), row.end());
  }
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  out.close();
  // Any failure to open, write or close leaves the stream failed, so this returns false.
  return static_cast<bool>(out);
}

bool WriteTiff(cairo_surface_t* s, const std::string& path) {
  TIFF* t = TIFFOpen(path.c_str(), "w");
  if (!t) return false;
  int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, w);
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, h);
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
  TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 16);
  std::vector<unsigned char> row(static_cast<size_t>(w) * 3);
  bool ok = true;
  for (int y = 0; y < h && ok; ++y) {
    for (int x = 0; x < w; ++x) {
      COLORREF c = gdi::PixelAt(s, x, y);
      row[static_cast<size_t>(x) * 3] = static_cast<unsigned char>(GetRValue(c));
      row[x * 3 + 1] = static_cast<unsigned char>(GetGValue(c));
      row[x * 3 + 2] = static_cast<unsigned char>(GetBValue(c));
    }
    // Scanlines go out top to bottom in order, and the loop stops at the first one that fails.
    ok = TIFFWriteScanline(t, row.data(), static_cast<uint32_t>(y), 0) >= 0;
  }
  // The flush result is checked because TIFFClose reports nothing.
  ok = ok && TIFFFlush(t) == 1;
  TIFFClose(t);
  return ok;
}

}  // namespace

bool WriteImage(cairo_surface_t* surface, const std::string& path, bool monochrome) {
  if (!surface) return false;
  // Drawing still pending on the surface is completed before its pixels are read.
  cairo_surface_flush(surface);
  return ReplaceFileWith(path, [&](const std::string& temporary) {
    // The format follows the suffix of the final path, not of the temporary one the writer
    // receives. The mono flag affects BMP only.
    if (EndsWith(path, ".bmp")) return WriteBmp(surface, temporary, monochrome);
    if (EndsWith(path, ".tif") || EndsWith(path, ".tiff")) return WriteTiff(surface, temporary);
    // Any other suffix, or none, is written as PNG.
    return cairo_surface_write_to_png(surface, temporary.c_str()) == CAIRO_STATUS_SUCCESS;
  });
}

bool WriteBitmap(HBITMAP bitmap, const std::string& path) {
  gdi::Object* o = gdi::FindObject(bitmap);
  // Only handles found as bitmaps are written, and their mono flag selects the 1-bit BMP.
  if (!o || o->type != gdi::ObjType::Bitmap) return false;
  return WriteImage(o->surface, path, o->mono);
}

}  // namespace win
