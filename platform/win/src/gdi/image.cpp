// Image files: BMP (24-bit, or 1-bit for monochrome bitmaps), PNG through cairo, TIFF through
// libtiff's RGBA interface. Reading tells the format by content.
#include <tiffio.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

#include "gdi_internal.h"
#include "win/file.h"

namespace win {
namespace {

bool EndsWith(const std::string& s, const char* suffix) {
  size_t n = std::strlen(suffix);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != suffix[i]) return false;
  return true;
}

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
  int stride = ((w * bpp + 31) / 32) * 4;
  unsigned palette = mono ? 8 : 0;
  std::vector<unsigned char> b;
  b.push_back('B'), b.push_back('M');
  Put32(b, 14 + 40 + palette + static_cast<unsigned>(stride * h));
  Put32(b, 0);
  Put32(b, 14 + 40 + palette);
  Put32(b, 40), Put32(b, static_cast<unsigned>(w)), Put32(b, static_cast<unsigned>(h));
  Put16(b, 1), Put16(b, static_cast<unsigned>(bpp));
  Put32(b, 0), Put32(b, static_cast<unsigned>(stride * h)), Put32(b, 0), Put32(b, 0);
  Put32(b, mono ? 2 : 0), Put32(b, 0);
  if (mono) Put32(b, 0), Put32(b, 0x00FFFFFF);
  for (int y = h - 1; y >= 0; --y) {
    std::vector<unsigned char> row(static_cast<size_t>(stride), 0);
    for (int x = 0; x < w; ++x) {
      COLORREF c = gdi::PixelAt(s, x, y);
      if (mono) {
        if (GetRValue(c) * 30 + GetGValue(c) * 59 + GetBValue(c) * 11 >= 12800)
          row[x / 8] |= static_cast<unsigned char>(0x80 >> (x % 8));
      } else {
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
    ok = TIFFWriteScanline(t, row.data(), static_cast<uint32_t>(y), 0) >= 0;
  }
  ok = ok && TIFFFlush(t) == 1;
  TIFFClose(t);
  return ok;
}

cairo_surface_t* ReadTiff(const std::string& path) {
  TIFFSetWarningHandler(nullptr);
  TIFF* t = TIFFOpen(path.c_str(), "r");
  if (!t) return nullptr;
  uint32_t w = 0, h = 0;
  TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &w);
  TIFFGetField(t, TIFFTAG_IMAGELENGTH, &h);
  std::vector<uint32_t> px(static_cast<size_t>(w) * h);
  cairo_surface_t* s = nullptr;
  if (w && h && TIFFReadRGBAImageOriented(t, w, h, px.data(), ORIENTATION_TOPLEFT, 0)) {
    s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(w), static_cast<int>(h));
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(s);
      s = nullptr;
    }
    for (uint32_t y = 0; s && y < h; ++y)
      for (uint32_t x = 0; x < w; ++x) {
        uint32_t p = px[y * w + x];
        gdi::PutPixel(s, static_cast<int>(x), static_cast<int>(y), RGB(TIFFGetR(p), TIFFGetG(p), TIFFGetB(p)));
      }
  }
  TIFFClose(t);
  return s;
}

unsigned Get32(const std::vector<unsigned char>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<unsigned>(b[at + 3]) << 24);
}

cairo_surface_t* ReadBmp(const std::vector<unsigned char>& b) {
  if (b.size() < 54) return nullptr;
  unsigned offset = Get32(b, 10);
  int w = static_cast<int>(Get32(b, 18)), h = static_cast<int>(Get32(b, 22));
  int bpp = b[28] | (b[29] << 8);
  bool bottom_up = h > 0;
  if (h < 0) h = -h;
  if (w <= 0 || h <= 0 || (bpp != 1 && bpp != 24 && bpp != 32)) return nullptr;
  size_t stride = ((static_cast<size_t>(w) * bpp + 31) / 32) * 4;
  if (offset + stride * h > b.size()) return nullptr;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  for (int r = 0; r < h; ++r) {
    const unsigned char* row = &b[offset + stride * r];
    int y = bottom_up ? h - 1 - r : r;
    for (int x = 0; x < w; ++x) {
      COLORREF c;
      if (bpp == 1) {
        size_t pal = 14 + Get32(b, 14) + ((row[x / 8] & (0x80 >> (x % 8))) ? 4 : 0);
        c = RGB(b[pal + 2], b[pal + 1], b[pal]);
      } else {
        const unsigned char* p = row + static_cast<ptrdiff_t>(x) * (bpp / 8);
        c = RGB(p[2], p[1], p[0]);
      }
      gdi::PutPixel(s, x, y, c);
    }
  }
  return s;
}

}  // namespace

bool WriteImage(cairo_surface_t* surface, const std::string& path, bool monochrome) {
  if (!surface) return false;
  cairo_surface_flush(surface);
  return ReplaceFileWith(path, [&](const std::string& temporary) {
    if (EndsWith(path, ".bmp")) return WriteBmp(surface, temporary, monochrome);
    if (EndsWith(path, ".tif") || EndsWith(path, ".tiff")) return WriteTiff(surface, temporary);
    return cairo_surface_write_to_png(surface, temporary.c_str()) == CAIRO_STATUS_SUCCESS;
  });
}

bool WriteBitmap(HBITMAP bitmap, const std::string& path) {
  gdi::Object* o = gdi::FindObject(bitmap);
  if (!o || o->type != gdi::ObjType::Bitmap) return false;
  return WriteImage(o->surface, path, o->mono);
}

cairo_surface_t* ReadImage(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (b.size() >= 8 && std::memcmp(b.data(), "\x89PNG\r\n\x1a\n", 8) == 0) {
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) return s;
    cairo_surface_destroy(s);
    return nullptr;
  }
  if (b.size() >= 4 && (std::memcmp(b.data(), "II*\0", 4) == 0 || std::memcmp(b.data(), "MM\0*", 4) == 0))
    return ReadTiff(path);
  if (b.size() >= 2 && b[0] == 'B' && b[1] == 'M') return ReadBmp(b);
  return nullptr;
}

}  // namespace win
