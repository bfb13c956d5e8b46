// GDI objects and device contexts of the layer (not installed).
#pragma once

#include <cairo.h>

#include <string>

#include "win/gdi.h"

namespace win::gdi {

enum class ObjType { Brush, Pen, Font, Bitmap };

struct Object {
  ObjType type = ObjType::Brush;
  bool stock = false;
  COLORREF color = 0;       // brush, pen
  bool null_brush = false;  // hollow brush, null pen
  int pen_style = PS_SOLID;
  int pen_width = 1;
  std::string face;  // font (GBK)
  int height = 0, weight = FW_NORMAL;
  bool italic = false;
  cairo_surface_t* surface = nullptr;  // bitmap: ARGB32
  bool mono = false;                   // bitmap: 1 bit per pixel
};

struct Dc {
  cairo_surface_t* target = nullptr;  // what drawing goes to
  HWND window = nullptr;
  bool memory = false;
  bool owns_surface = false;
  Object* bitmap = nullptr;      // selected into a memory DC
  Object* own_bitmap = nullptr;  // a memory DC's first 1 x 1 bitmap, deleted with it
  Object* pen = nullptr;
  Object* brush = nullptr;
  Object* font = nullptr;
  COLORREF text_color = 0;
  COLORREF bk_color = 0xFFFFFF;
  int bk_mode = OPAQUE;
  POINT pos{0, 0};
};

Object* FindObject(HGDIOBJ h);
Dc* FindDc(HDC h);
bool IsMonochrome(const Dc* dc);
// The colour a DC draws: on monochrome targets the nearer of black and white.
COLORREF Effective(const Dc* dc, COLORREF c);
void PutPixel(cairo_surface_t* s, int x, int y, COLORREF c);
COLORREF PixelAt(cairo_surface_t* s, int x, int y);
void FillPixels(cairo_surface_t* s, int l, int t, int r, int b, COLORREF c);
std::string Rect(const RECT* r);
std::string Hex(COLORREF c);

}  // namespace win::gdi
