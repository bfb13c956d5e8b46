// GDI objects, device contexts and drawing over cairo image surfaces. Drawing is aliased:
// lines are set pixel by pixel (a 1-pixel pen) or stroked without anti-aliasing.
#include "win/gdi.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>

#include "../state.h"
#include "gdi_internal.h"
#include "win/resources.h"
#include "win/ui.h"
#include "win/window_state.h"

namespace win::gdi {
namespace {

// Emulates a subset of Win32 GDI on cairo ARGB32 image surfaces, where each HGDIOBJ or HDC is the
// raw pointer to an Object or Dc and is accepted only while that pointer is in the registry. Each
// Dc draws onto a target surface, which is one of three things: a window's cached surface, the
// bitmap selected into a memory DC, or a surface the caller passes in. Drawing calls resolve the
// handle, log when logging is on, and map colours through Effective so a monochrome memory DC gets
// only black or white. They then write raw pixels or stroke through an aliased cairo context. Raw
// pixel access flushes the surface before and marks it dirty after, so it interleaves with cairo
// drawing. Stock objects and LoadIcon icons are built on first use and freed only at process exit.
// BeginPaint/EndPaint and GetDC/ReleaseDC each create and delete a fresh Dc.
struct Registry {
  // Every live pen, brush, font and bitmap; FindObject accepts a handle only if its pointer is
  // here, so deleted objects stop resolving.
  std::set<Object*> objects;
  // Every live DC; DeleteObject and DeleteDC scan it to see whether an object is still selected
  // somewhere.
  std::set<Dc*> dcs;
  // Stock objects keyed by their GetStockObject index, created lazily by Stock.
  std::map<int, Object*> stock;
  // GdiLog appends to log only while this is set; ResetGdi clears both.
  bool log_on = false;
  std::vector<std::string> log;
  // Stock objects live as long as the process; the objects and DCs left are the program's.
  ~Registry() {
    // Each stock object is taken out of the objects set before deletion so the set holds no
    // dangling pointer.
    for (auto& s : stock) {
      if (s.second->surface) cairo_surface_destroy(s.second->surface);
      objects.erase(s.second);
      delete s.second;
    }
  }
};

// Function-local static, so the registry is built on first use whatever the order of static
// initialisation.
Registry& R() {
  static Registry r;
  return r;
}

// Registering the object is what makes its handle valid for FindObject.
Object* NewObject(ObjType t) {
  Object* o = new Object;
  o->type = t;
  R().objects.insert(o);
  return o;
}

HGDIOBJ Handle(Object* o) { return reinterpret_cast<HGDIOBJ>(o); }

// Returns the cached object for index i or builds it once; an unknown index gives nullptr, so
// GetStockObject then returns a null handle.
Object* Stock(int i) {
  auto& stock = R().stock;
  auto it = stock.find(i);
  if (it != stock.end()) return it->second;
  Object* o = nullptr;
  switch (i) {
    case WHITE_BRUSH: o = NewObject(ObjType::Brush), o->color = RGB(255, 255, 255); break;
    case LTGRAY_BRUSH: o = NewObject(ObjType::Brush), o->color = RGB(192, 192, 192); break;
    case GRAY_BRUSH: o = NewObject(ObjType::Brush), o->color = RGB(128, 128, 128); break;
    case BLACK_BRUSH: o = NewObject(ObjType::Brush), o->color = 0; break;
    case NULL_BRUSH: o = NewObject(ObjType::Brush), o->null_brush = true; break;
    case WHITE_PEN: o = NewObject(ObjType::Pen), o->color = RGB(255, 255, 255); break;
    case BLACK_PEN: o = NewObject(ObjType::Pen), o->color = 0; break;
    // The null pen is recognised by PS_NULL in StrokePen, LineTo and Rectangle.
    case NULL_PEN: o = NewObject(ObjType::Pen), o->null_brush = true, o->pen_style = PS_NULL; break;
    case SYSTEM_FONT:
    // Both indices share this code but each is cached under its own index, so they are two
    // distinct objects.
    case DEFAULT_GUI_FONT: o = NewObject(ObjType::Font), o->face = "MS Shell Dlg", o->height = -11; break;
    default: return nullptr;
  }
  o->stock = true;
  stock[i] = o;
  return o;
}

// Every DC starts with the black pen, white brush and system font; the caller must set target,
// which stays unset here.
Dc* NewDc() {
  Dc* dc = new Dc;
  dc->pen = Stock(BLACK_PEN);
  dc->brush = Stock(WHITE_BRUSH);
  dc->font = Stock(SYSTEM_FONT);
  R().dcs.insert(dc);
  return dc;
}

// Sizes below 1 are raised to 1, so CreateCompatibleBitmap(dc, 0, 0) still gets a 1 x 1 surface.
cairo_surface_t* NewSurface(int w, int h, COLORREF fill) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(w, 1), std::max(h, 1));
  FillPixels(s, 0, 0, std::max(w, 1), std::max(h, 1), fill);
  return s;
}

// COLORREF keeps red in its low byte, cairo's pixel keeps it in bits 16 to 23 with alpha on top:
// RGB(255, 0, 0) is 0x0000FF and becomes 0xFFFF0000.
uint32_t Argb(COLORREF c) {
  return 0xFF000000u | (static_cast<uint32_t>(GetRValue(c)) << 16) | (static_cast<uint32_t>(GetGValue(c)) << 8) |
         static_cast<uint32_t>(GetBValue(c));
}

// Integer line stepping with err tracking dx + dy. From (0,0) to (3,1): err starts at 2 and the
// pixels set are (0,0), (1,0) and (2,1); the loop then stops on (3,1) without drawing it.
void Bresenham(Dc* dc, int x0, int y0, int x1, int y1, COLORREF c) {
  int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
  int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  while (!(x0 == x1 && y0 == y1)) {  // the end pixel is left out
    PutPixel(dc->target, x0, y0, c);
    int e2 = 2 * err;
    if (e2 >= dy) err += dy, x0 += sx;
    if (e2 <= dx) err += dx, y0 += sy;
  }
}

// A cairo context on the DC's target with aliased drawing and the pen set.
cairo_t* Context(Dc* dc) {
  // The caller owns the returned context and must cairo_destroy it.
  cairo_t* cr = cairo_create(dc->target);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  return cr;
}

// cairo takes channels as 0 to 1, so 128 becomes about 0.502.
void SetColor(cairo_t* cr, COLORREF c) {
  cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

// cairo_stroke consumes the path, so a fill must come first and use the preserving variant. Width
// 0 is drawn as 1. Dash lengths are in pixels because callers restore the transform before
// stroking. Styles other than dash and dot draw solid.
void StrokePen(Dc* dc, cairo_t* cr) {
  Object* pen = dc->pen;
  if (!pen || pen->pen_style == PS_NULL) return;
  SetColor(cr, Effective(dc, pen->color));
  cairo_set_line_width(cr, std::max(pen->pen_width, 1));
  if (pen->pen_style == PS_DASH) {
    double d[] = {18, 6};
    cairo_set_dash(cr, d, 2, 0);
  } else if (pen->pen_style == PS_DOT) {
    double d[] = {3, 3};
    cairo_set_dash(cr, d, 2, 0);
  }
  cairo_stroke(cr);
}

// The fill keeps the path so StrokePen can outline the same shape afterwards.
void FillBrush(Dc* dc, cairo_t* cr) {
  if (!dc->brush || dc->brush->null_brush) return;
  SetColor(cr, Effective(dc, dc->brush->color));
  cairo_fill_preserve(cr);
}

void Flush(cairo_surface_t* s) { cairo_surface_mark_dirty(s); }

}  // namespace

// The membership test rejects null, foreign and deleted handles before the pointer is used.
Object* FindObject(HGDIOBJ h) {
  Object* o = reinterpret_cast<Object*>(h);
  return R().objects.count(o) ? o : nullptr;
}

Dc* FindDc(HDC h) {
  Dc* d = reinterpret_cast<Dc*>(h);
  return R().dcs.count(d) ? d : nullptr;
}

// A fresh CreateCompatibleDC is monochrome until a colour bitmap is selected into it.
bool IsMonochrome(const Dc* dc) { return dc->memory && dc->bitmap && dc->bitmap->mono; }

// Luminance in hundredths, weighted 30/59/11, against a threshold of 12800. RGB(128, 128, 128)
// gives 12800 and maps to white, while RGB(127, 127, 127) gives 12700 and maps to black.
COLORREF Effective(const Dc* dc, COLORREF c) {
  if (!IsMonochrome(dc)) return c;
  int lum = GetRValue(c) * 30 + GetGValue(c) * 59 + GetBValue(c) * 11;
  return lum >= 128 * 100 ? RGB(255, 255, 255) : 0;
}

// Flushing first lands any pending cairo drawing before the raw write; coordinates outside the
// surface are dropped.
void PutPixel(cairo_surface_t* s, int x, int y, COLORREF c) {
  if (!s) return;
  cairo_surface_flush(s);
  int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  if (x < 0 || y < 0 || x >= w || y >= h) return;
  // Rows are addressed by cairo's stride, which may be wider than width * 4.
  auto* row = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s) +
                                          static_cast<ptrdiff_t>(y) * cairo_image_surface_get_stride(s));
  row[x] = Argb(c);
  cairo_surface_mark_dirty(s);
}

// 0xFFFFFFFF cannot be a real result, because the returned colour never sets the top byte;
// StretchBlt relies on that to skip pixels.
COLORREF PixelAt(cairo_surface_t* s, int x, int y) {
  if (!s) return 0xFFFFFFFF;
  cairo_surface_flush(s);
  int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  if (x < 0 || y < 0 || x >= w || y >= h) return 0xFFFFFFFF;  // CLR_INVALID
  auto* row = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s) +
                                          static_cast<ptrdiff_t>(y) * cairo_image_surface_get_stride(s));
  uint32_t p = row[x];
  // Alpha is dropped; since ARGB32 is premultiplied, a fully transparent pixel reads as black.
  return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

// Fills the half-open box [l, r) x [t, b) clipped to the surface. An inverted or empty box writes
// nothing; r = 5 on a 4-wide surface stops at 4.
void FillPixels(cairo_surface_t* s, int l, int t, int r, int b, COLORREF c) {
  if (!s) return;
  cairo_surface_flush(s);
  int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  l = std::max(l, 0), t = std::max(t, 0), r = std::min(r, w), b = std::min(b, h);
  uint32_t v = Argb(c);
  for (int y = t; y < b; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s) +
                                            static_cast<ptrdiff_t>(y) * cairo_image_surface_get_stride(s));
    for (int x = l; x < r; ++x) row[x] = v;
  }
  cairo_surface_mark_dirty(s);
}

// Formats a rectangle for the call log, or "null".
std::string Rect(const RECT* r) {
  if (!r) return "null";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%d,%d,%d,%d", r->left, r->top, r->right, r->bottom);
  return buf;
}

// The top byte is masked off, so RGB(255, 0, 0) logs as 0x0000FF.
std::string Hex(COLORREF c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%06X", c & 0xFFFFFF);
  return buf;
}

}  // namespace win::gdi

namespace win {

using gdi::Dc;
using gdi::Object;

// Only logging is reset; objects, DCs and stock objects remain.
void ResetGdi() {
  auto& r = gdi::R();
  r.log.clear();
  r.log_on = false;
}

void ReleaseSurface(cairo_surface_t* surface) {
  if (surface) cairo_surface_destroy(surface);
}

// The surface is sized from the window's rect, at least 1 x 1. It is rebuilt, and its old contents
// lost, whenever that size changes, and each new surface is filled with the button-face colour.
cairo_surface_t* WindowSurface(HWND hwnd) {
  WindowState* w = FindWindowState(hwnd);
  if (!w) return nullptr;
  int cw = std::max<int>(w->rect.right - w->rect.left, 1), ch = std::max<int>(w->rect.bottom - w->rect.top, 1);
  if (w->surface &&
      (cairo_image_surface_get_width(w->surface) != cw || cairo_image_surface_get_height(w->surface) != ch)) {
    cairo_surface_destroy(w->surface);
    w->surface = nullptr;
  }
  if (!w->surface) w->surface = gdi::NewSurface(cw, ch, GetSysColor(COLOR_BTNFACE));
  return w->surface;
}

// Null for an unknown DC handle.
cairo_surface_t* DcSurface(HDC hdc) {
  Dc* dc = gdi::FindDc(hdc);
  return dc ? dc->target : nullptr;
}

cairo_surface_t* BitmapSurface(HBITMAP bitmap) {
  Object* o = gdi::FindObject(bitmap);
  return o && o->type == gdi::ObjType::Bitmap ? o->surface : nullptr;
}

// The DC is not a memory DC, so SelectObject refuses bitmaps on it, and DeleteDC leaves the
// surface to the caller because it has no own bitmap.
HDC CreateSurfaceDC(cairo_surface_t* surface) {
  Dc* dc = gdi::NewDc();
  dc->target = surface;
  return reinterpret_cast<HDC>(dc);
}

// Copies the pixels into a new surface the bitmap owns, and the caller keeps the source.
// OPERATOR_SOURCE replaces the black fill, alpha included, instead of blending over it.
HBITMAP BitmapFromSurface(cairo_surface_t* surface) {
  int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  Object* o = gdi::NewObject(gdi::ObjType::Bitmap);
  o->surface = gdi::NewSurface(w, h, 0);
  cairo_t* cr = cairo_create(o->surface);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, surface, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  return gdi::Handle(o);
}

// Returns null when the module has no template for id. Otherwise the template draws into a new
// transparent surface through a temporary DC, and deleting that DC leaves the surface with the
// bitmap.
HBITMAP LoadBitmapFromModule(const void* module_base, int id) {
  const ImageTemplate* t = FindImageTemplate(module_base, id);
  if (!t) return nullptr;
  Object* o = gdi::NewObject(gdi::ObjType::Bitmap);
  o->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, t->w, t->h);  // transparent
  HDC dc = CreateSurfaceDC(o->surface);
  t->draw(dc, t->w, t->h);
  DeleteDC(dc);
  return gdi::Handle(o);
}

void SetGdiCallLog(bool on) { gdi::R().log_on = on; }
const std::vector<std::string>& GdiCallLog() { return gdi::R().log; }
void GdiLog(const std::string& line) {
  if (gdi::R().log_on) gdi::R().log.push_back(line);
}

}  // namespace win

using win::gdi::Dc;
using win::gdi::FindDc;
using win::gdi::FindObject;
using win::gdi::Object;
using win::gdi::ObjType;

// Each call makes a new Dc that EndPaint must delete. A pending erase is cleared and WM_ERASEBKGND
// is sent with the DC as wParam before this returns. rcPaint is always the whole client rect.
HDC BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint) {
  cairo_surface_t* s = win::WindowSurface(hWnd);
  if (!s) return nullptr;
  Dc* dc = win::gdi::NewDc();
  dc->target = s;
  dc->window = hWnd;
  if (win::WindowState* w = win::FindWindowState(hWnd)) {
    if (lpPaint) {
      // Fields not set below read as zero.
      std::memset(lpPaint, 0, sizeof *lpPaint);
      lpPaint->hdc = reinterpret_cast<HDC>(dc);
      lpPaint->fErase = w->erase ? TRUE : FALSE;
      GetClientRect(hWnd, &lpPaint->rcPaint);
    }
    if (w->erase) {
      // The flag is cleared before sending, so a BeginPaint reached from the erase handler does
      // not erase again.
      w->erase = false;
      SendMessageA(hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    }
    // The window counts as valid once painting starts, even if the caller never draws.
    w->invalid = false;
  }
  win::GdiLog("BeginPaint " + win::WindowName(hWnd));
  return reinterpret_cast<HDC>(dc);
}

// Deletes the DC stored in the paint structure; the window argument is not used.
BOOL EndPaint(HWND, const PAINTSTRUCT* lpPaint) {
  if (lpPaint) DeleteDC(lpPaint->hdc);
  return TRUE;
}

// A new Dc on the window's surface each call, to be deleted by ReleaseDC.
HDC GetDC(HWND hWnd) {
  cairo_surface_t* s = win::WindowSurface(hWnd);
  if (!s) return nullptr;
  Dc* dc = win::gdi::NewDc();
  dc->target = s;
  dc->window = hWnd;
  return reinterpret_cast<HDC>(dc);
}

int ReleaseDC(HWND, HDC hDC) { return DeleteDC(hDC); }

HDC CreateCompatibleDC(HDC) {
  Dc* dc = win::gdi::NewDc();
  dc->memory = true;
  // A memory DC starts with a 1 x 1 monochrome bitmap, as in GDI.
  Object* b = win::gdi::NewObject(ObjType::Bitmap);
  // Marked stock so DeleteObject refuses it; only DeleteDC frees it, through own_bitmap.
  b->stock = true;
  b->mono = true;
  b->surface = win::gdi::NewSurface(1, 1, 0);
  dc->bitmap = dc->own_bitmap = b;
  dc->target = b->surface;
  win::GdiLog("CreateCompatibleDC");
  return reinterpret_cast<HDC>(dc);
}

// The DC is removed from the set first so the scan below sees only other DCs. Its default bitmap
// is freed unless another DC has it selected, which is possible after SelectObject returned its
// handle.
BOOL DeleteDC(HDC hdc) {
  Dc* dc = FindDc(hdc);
  if (!dc) return FALSE;
  auto& r = win::gdi::R();
  r.dcs.erase(dc);
  if (Object* b = dc->own_bitmap) {
    bool selected = false;
    for (Dc* other : r.dcs) selected = selected || other->bitmap == b;
    if (!selected) {
      cairo_surface_destroy(b->surface);
      r.objects.erase(b);
      delete b;
    }
  }
  delete dc;
  return TRUE;
}

// The bitmap is monochrome only when the DC is a monochrome memory DC, so one made from a fresh
// CreateCompatibleDC is 1 bpp. An unknown DC gives colour. Contents start black.
HBITMAP CreateCompatibleBitmap(HDC hdc, int cx, int cy) {
  Dc* dc = FindDc(hdc);
  Object* o = win::gdi::NewObject(ObjType::Bitmap);
  o->mono = dc && win::gdi::IsMonochrome(dc);
  o->surface = win::gdi::NewSurface(cx, cy, 0);
  return win::gdi::Handle(o);
}

// Only 1-plane 1-bpp data is read, with rows padded to 16 bits: width 10 gives 2 bytes and width
// 17 gives 4. The most significant bit is the leftmost pixel, a set bit is white and a clear bit
// stays black. Other formats ignore lpBits and stay black.
HBITMAP CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount, const void* lpBits) {
  if (nWidth <= 0 || nHeight <= 0) return nullptr;
  Object* o = win::gdi::NewObject(ObjType::Bitmap);
  o->mono = nPlanes == 1 && nBitCount == 1;
  o->surface = win::gdi::NewSurface(nWidth, nHeight, 0);
  if (lpBits && o->mono) {
    const auto* bits = static_cast<const BYTE*>(lpBits);
    int stride = ((nWidth + 15) / 16) * 2;
    for (int y = 0; y < nHeight; ++y)
      for (int x = 0; x < nWidth; ++x)
        if (bits[y * stride + x / 8] & (0x80 >> (x % 8))) win::gdi::PutPixel(o->surface, x, y, RGB(255, 255, 255));
  }
  win::GdiLog("CreateBitmap " + std::to_string(nWidth) + "," + std::to_string(nHeight) + "," + std::to_string(nPlanes) +
              "," + std::to_string(nBitCount));
  return win::gdi::Handle(o);
}

// Returns the previously selected object of the same kind, or null for unknown handles. A bitmap
// can go only into a memory DC, and selecting one also retargets drawing to its surface.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h) {
  Dc* dc = FindDc(hdc);
  Object* o = FindObject(h);
  if (!dc || !o) return nullptr;
  Object** slot = nullptr;
  switch (o->type) {
    case ObjType::Pen: slot = &dc->pen; break;
    case ObjType::Brush: slot = &dc->brush; break;
    case ObjType::Font: slot = &dc->font; break;
    case ObjType::Bitmap:
      if (!dc->memory) return nullptr;
      slot = &dc->bitmap;
      dc->target = o->surface;
      break;
  }
  Object* old = *slot;
  *slot = o;
  return win::gdi::Handle(old);
}

// Fails for unknown and stock objects and for any object still selected in some DC; on success its
// surface is destroyed and the handle stops resolving.
BOOL DeleteObject(HGDIOBJ ho) {
  Object* o = FindObject(ho);
  if (!o || o->stock) return FALSE;
  for (Dc* dc : win::gdi::R().dcs)
    if (dc->pen == o || dc->brush == o || dc->font == o || dc->bitmap == o) return FALSE;  // still selected
  if (o->surface) cairo_surface_destroy(o->surface);
  win::gdi::R().objects.erase(o);
  delete o;
  return TRUE;
}

HGDIOBJ GetStockObject(int i) { return win::gdi::Handle(win::gdi::Stock(i)); }

// Describes bitmaps only, and needs a buffer of at least sizeof(BITMAP). Monochrome rows report
// 16-bit padding (width 10 gives 2 bytes); colour rows report 4 bytes per pixel.
int GetObjectA(HGDIOBJ h, int c, LPVOID pv) {
  Object* o = FindObject(h);
  if (!o || o->type != ObjType::Bitmap || !pv || c < static_cast<int>(sizeof(BITMAP))) return 0;
  auto* bm = static_cast<BITMAP*>(pv);
  std::memset(bm, 0, sizeof *bm);
  bm->bmWidth = cairo_image_surface_get_width(o->surface);
  bm->bmHeight = cairo_image_surface_get_height(o->surface);
  bm->bmPlanes = 1;
  bm->bmBitsPixel = o->mono ? 1 : 32;
  bm->bmWidthBytes = o->mono ? ((bm->bmWidth + 15) / 16) * 2 : bm->bmWidth * 4;
  return sizeof(BITMAP);
}

// The top byte is masked off so it never reaches colour comparisons such as the white test in
// StretchBlt.
HBRUSH CreateSolidBrush(COLORREF color) {
  Object* o = win::gdi::NewObject(ObjType::Brush);
  o->color = color & 0xFFFFFF;
  win::GdiLog("CreateSolidBrush " + win::gdi::Hex(color));
  return win::gdi::Handle(o);
}

// LineTo uses single-pixel stepping only for solid pens of width 1 or less; other pens go through
// cairo.
HPEN CreatePen(int iStyle, int cWidth, COLORREF color) {
  Object* o = win::gdi::NewObject(ObjType::Pen);
  o->pen_style = iStyle;
  o->pen_width = cWidth;
  o->color = color & 0xFFFFFF;
  win::GdiLog("CreatePen " + std::to_string(iStyle) + " " + std::to_string(cWidth) + " " + win::gdi::Hex(color));
  return win::gdi::Handle(o);
}

// Only height, weight, italic and face are stored; the character set is just logged, and a null
// face becomes empty.
HFONT CreateFontA(int cHeight, int, int, int, int cWeight, DWORD bItalic, DWORD, DWORD, DWORD iCharSet, DWORD, DWORD,
                  DWORD, DWORD, LPCSTR pszFaceName) {
  Object* o = win::gdi::NewObject(ObjType::Font);
  o->height = cHeight;
  o->weight = cWeight;
  o->italic = bItalic != 0;
  o->face = pszFaceName ? pszFaceName : "";
  win::GdiLog("CreateFont " + std::to_string(cHeight) + " " + std::to_string(cWeight) + " " + std::to_string(iCharSet) +
              " " + o->face);
  return win::gdi::Handle(o);
}

// Returns the previous colour, or 0xFFFFFFFF for an unknown DC; StretchBlt uses it for black
// pixels of a monochrome source.
COLORREF SetTextColor(HDC hdc, COLORREF color) {
  Dc* dc = FindDc(hdc);
  if (!dc) return 0xFFFFFFFF;
  COLORREF old = dc->text_color;
  dc->text_color = color & 0xFFFFFF;
  return old;
}

// StretchBlt maps white pixels of a monochrome source to this colour.
COLORREF SetBkColor(HDC hdc, COLORREF color) {
  Dc* dc = FindDc(hdc);
  if (!dc) return 0xFFFFFFFF;
  COLORREF old = dc->bk_color;
  dc->bk_color = color & 0xFFFFFF;
  return old;
}

int SetBkMode(HDC hdc, int mode) {
  Dc* dc = FindDc(hdc);
  if (!dc) return 0;
  int old = dc->bk_mode;
  dc->bk_mode = mode;
  win::GdiLog("SetBkMode " + std::to_string(mode));
  return old;
}

// Fills with the given brush, not the selected one; a null brush draws nothing and returns 0.
int FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr) {
  Dc* dc = FindDc(hDC);
  Object* b = FindObject(hbr);
  if (!dc || !lprc || !b || b->null_brush) return 0;
  win::GdiLog("FillRect " + win::gdi::Rect(lprc) + " " + win::gdi::Hex(b->color));
  win::gdi::FillPixels(dc->target, lprc->left, lprc->top, lprc->right, lprc->bottom, win::gdi::Effective(dc, b->color));
  return 1;
}

// Draws a one-pixel border inside the rect as four strips: {0,0,4,3} sets row 0, row 2, column 0
// and column 3. An empty rect is logged and returns 1 with nothing drawn.
int FrameRect(HDC hDC, const RECT* lprc, HBRUSH hbr) {
  Dc* dc = FindDc(hDC);
  Object* b = FindObject(hbr);
  if (!dc || !lprc || !b) return 0;
  win::GdiLog("FrameRect " + win::gdi::Rect(lprc) + " " + win::gdi::Hex(b->color));
  if (lprc->right <= lprc->left || lprc->bottom <= lprc->top) return 1;
  COLORREF c = win::gdi::Effective(dc, b->color);
  const RECT& r = *lprc;
  win::gdi::FillPixels(dc->target, r.left, r.top, r.right, r.top + 1, c);
  win::gdi::FillPixels(dc->target, r.left, r.bottom - 1, r.right, r.bottom, c);
  win::gdi::FillPixels(dc->target, r.left, r.top, r.left + 1, r.bottom, c);
  win::gdi::FillPixels(dc->target, r.right - 1, r.top, r.right, r.bottom, c);
  return 1;
}

BOOL DrawEdge(HDC hdc, LPRECT qrc, UINT edge, UINT grfFlags) {
  Dc* dc = FindDc(hdc);
  if (!dc || !qrc) return FALSE;
  win::GdiLog("DrawEdge " + win::gdi::Rect(qrc) + " " + std::to_string(edge) + " " + std::to_string(grfFlags));
  // Outer then inner ring; each ring's top-left and bottom-right colours, as Windows draws them.
  struct Ring {
    UINT raised, sunken;
    COLORREF raised_tl, raised_br, sunken_tl, sunken_br;
  };
  const Ring rings[] = {
      {BDR_RAISEDOUTER, BDR_SUNKENOUTER, GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_3DDKSHADOW),
       GetSysColor(COLOR_3DSHADOW), GetSysColor(COLOR_3DHILIGHT)},
      {BDR_RAISEDINNER, BDR_SUNKENINNER, GetSysColor(COLOR_3DHILIGHT), GetSysColor(COLOR_3DSHADOW),
       GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT)},
  };
  // After each ring the box shrinks on every side drawn, so the inner ring sits one pixel in;
  // EDGE_SUNKEN with BF_RECT on {0,0,10,10} leaves {2,2,8,8}.
  RECT r = *qrc;
  for (const Ring& ring : rings) {
    // If both the raised and the sunken bit of a ring are set, raised wins.
    bool raised = edge & ring.raised, sunken = edge & ring.sunken;
    if (!raised && !sunken) continue;
    COLORREF tl = raised ? ring.raised_tl : ring.sunken_tl, br = raised ? ring.raised_br : ring.sunken_br;
    tl = win::gdi::Effective(dc, tl), br = win::gdi::Effective(dc, br);
    // Top and left go first, so the bottom-right colour takes the top-right and bottom-left corner
    // pixels.
    if (grfFlags & BF_TOP) win::gdi::FillPixels(dc->target, r.left, r.top, r.right, r.top + 1, tl);
    if (grfFlags & BF_LEFT) win::gdi::FillPixels(dc->target, r.left, r.top, r.left + 1, r.bottom, tl);
    if (grfFlags & BF_BOTTOM) win::gdi::FillPixels(dc->target, r.left, r.bottom - 1, r.right, r.bottom, br);
    if (grfFlags & BF_RIGHT) win::gdi::FillPixels(dc->target, r.right - 1, r.top, r.right, r.bottom, br);
    if (grfFlags & BF_LEFT) ++r.left;
    if (grfFlags & BF_TOP) ++r.top;
    if (grfFlags & BF_RIGHT) --r.right;
    if (grfFlags & BF_BOTTOM) --r.bottom;
  }
  if (grfFlags & BF_ADJUST) *qrc = r;
  return TRUE;
}

// Only check boxes and three-state boxes are drawn; any other type or part returns FALSE. The low
// byte of uState selects the part.
BOOL DrawFrameControl(HDC hdc, LPRECT lprc, UINT uType, UINT uState) {
  Dc* dc = FindDc(hdc);
  const UINT part = uState & 0xFF;
  if (!dc || !lprc || uType != DFC_BUTTON || (part != DFCS_BUTTONCHECK && part != DFCS_BUTTON3STATE)) return FALSE;
  RECT box = *lprc;
  win::gdi::FillPixels(dc->target, box.left, box.top, box.right, box.bottom,
                       win::gdi::Effective(dc, RGB(255, 255, 255)));
  // Without BF_ADJUST the box keeps its size, so the mark is centred in the full rect: a 13-wide
  // box at 0 puts it at x = 3.
  DrawEdge(hdc, &box, EDGE_SUNKEN, BF_RECT);
  if (!(uState & DFCS_CHECKED)) return TRUE;
  const int x = box.left + (box.right - box.left - 7) / 2, y = box.top + (box.bottom - box.top - 7) / 2;
  if (part == DFCS_BUTTON3STATE) {  // indeterminate
    win::gdi::FillPixels(dc->target, x, y, x + 7, y + 7, win::gdi::Effective(dc, GetSysColor(COLOR_3DSHADOW)));
    return TRUE;
  }
  // The tick: seven pixels across, three thick, down two pixels and then up four.
  for (int i = 0; i < 7; ++i) {
    // The rise for columns 0 to 6 is 0, 1, 2, 1, 0, -1, -2. Each column spans y+2+rise to
    // y+5+rise, so the mark stays inside the 7 x 7 square.
    const int rise = i < 2 ? i : 4 - i;
    win::gdi::FillPixels(dc->target, x + i, y + 2 + rise, x + i + 1, y + 5 + rise, win::gdi::Effective(dc, 0));
  }
  return TRUE;
}

// Stores the previous position in lppt before moving; nothing is drawn.
BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT lppt) {
  Dc* dc = FindDc(hdc);
  if (!dc) return FALSE;
  if (lppt) *lppt = dc->pos;
  dc->pos = POINT{x, y};
  win::GdiLog("MoveTo " + std::to_string(x) + "," + std::to_string(y));
  return TRUE;
}

// Draws from the current position, leaving out the end pixel on the stepped path, then moves to
// (x, y) even when the pen is null.
BOOL LineTo(HDC hdc, int x, int y) {
  Dc* dc = FindDc(hdc);
  if (!dc) return FALSE;
  win::GdiLog("LineTo " + std::to_string(x) + "," + std::to_string(y));
  Object* pen = dc->pen;
  if (pen && pen->pen_style != PS_NULL) {
    if (pen->pen_width <= 1 && pen->pen_style == PS_SOLID) {
      win::gdi::Bresenham(dc, dc->pos.x, dc->pos.y, x, y, win::gdi::Effective(dc, pen->color));
    } else {
      cairo_t* cr = win::gdi::Context(dc);
      // The half-pixel offset puts a one-pixel aliased stroke on the pixel row instead of
      // straddling two.
      cairo_move_to(cr, dc->pos.x + 0.5, dc->pos.y + 0.5);
      cairo_line_to(cr, x + 0.5, y + 0.5);
      win::gdi::StrokePen(dc, cr);
      cairo_destroy(cr);
      win::gdi::Flush(dc->target);
    }
  }
  dc->pos = POINT{x, y};
  return TRUE;
}

// The brush fills the whole box, then the pen outlines it with a one-pixel frame; pen width and
// dash are not used. The temporary brush also adds a CreateSolidBrush line to the log.
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  Dc* dc = FindDc(hdc);
  if (!dc) return FALSE;
  win::GdiLog("Rectangle " + std::to_string(left) + "," + std::to_string(top) + "," + std::to_string(right) + "," +
              std::to_string(bottom));
  if (dc->brush && !dc->brush->null_brush)
    win::gdi::FillPixels(dc->target, left, top, right, bottom, win::gdi::Effective(dc, dc->brush->color));
  if (dc->pen && dc->pen->pen_style != PS_NULL) {
    HBRUSH b = CreateSolidBrush(dc->pen->color);
    RECT r{left, top, right, bottom};
    FrameRect(hdc, &r, b);
    DeleteObject(b);
  }
  return TRUE;
}

// The ellipse fills its box: {0,0,10,10} gives centre (5,5) and radii 4.5. Restoring the transform
// keeps the path but lets the stroke be measured in pixels.
BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
  Dc* dc = FindDc(hdc);
  if (!dc || right <= left || bottom <= top) return FALSE;
  win::GdiLog("Ellipse " + std::to_string(left) + "," + std::to_string(top) + "," + std::to_string(right) + "," +
              std::to_string(bottom));
  cairo_t* cr = win::gdi::Context(dc);
  cairo_save(cr);
  cairo_translate(cr, (left + right) / 2.0, (top + bottom) / 2.0);
  cairo_scale(cr, (right - left - 1) / 2.0, (bottom - top - 1) / 2.0);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
  win::gdi::FillBrush(dc, cr);
  win::gdi::StrokePen(dc, cr);
  cairo_destroy(cr);
  win::gdi::Flush(dc->target);
  return TRUE;
}

BOOL Arc(HDC hdc, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  Dc* dc = FindDc(hdc);
  if (!dc || x2 == x1 || y2 == y1) return FALSE;
  char buf[160];
  std::snprintf(buf, sizeof buf, "Arc %d,%d,%d,%d %d,%d %d,%d", x1, y1, x2, y2, x3, y3, x4, y4);
  win::GdiLog(buf);
  // Start and end angles come from the radial points scaled by the radii, so points off the
  // ellipse only give a direction. With a1 = 0 and a2 = pi/2 (below the centre), the end becomes
  // -3pi/2 and the arc sweeps up and round three quarters; equal angles draw a full turn.
  double cx = (x1 + x2) / 2.0, cy = (y1 + y2) / 2.0, rx = (x2 - x1 - 1) / 2.0, ry = (y2 - y1 - 1) / 2.0;
  double a1 = std::atan2((y3 - cy) / ry, (x3 - cx) / rx), a2 = std::atan2((y4 - cy) / ry, (x4 - cx) / rx);
  cairo_t* cr = win::gdi::Context(dc);
  cairo_save(cr);
  cairo_translate(cr, cx + 0.5, cy + 0.5);
  cairo_scale(cr, rx, ry);
  // Counter-clockwise on the screen (y down) is the decreasing angle.
  cairo_arc_negative(cr, 0, 0, 1, a1, a2 >= a1 ? a2 - 2 * M_PI : a2);
  cairo_restore(cr);
  win::gdi::StrokePen(dc, cr);
  cairo_destroy(cr);
  win::gdi::Flush(dc->target);
  return TRUE;
}

// Returns the colour actually written, which is black or white on a monochrome memory DC.
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
  Dc* dc = FindDc(hdc);
  if (!dc) return 0xFFFFFFFF;
  COLORREF c = win::gdi::Effective(dc, color);
  win::gdi::PutPixel(dc->target, x, y, c);
  return c;
}

COLORREF GetPixel(HDC hdc, int x, int y) {
  Dc* dc = FindDc(hdc);
  return dc ? win::gdi::PixelAt(dc->target, x, y) : 0xFFFFFFFF;
}

// Nearest-neighbour copy with source x = xSrc + x * wSrc / wDest: wSrc 2 into wDest 4 reads
// columns 0, 0, 1, 1. Source pixels outside the surface leave the destination as it was. SRCAND
// and SRCPAINT combine with the destination, and any other rop copies.
BOOL StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc, int ySrc, int wSrc,
                int hSrc, DWORD rop) {
  Dc* d = FindDc(hdcDest);
  Dc* s = FindDc(hdcSrc);
  if (!d || !s || wDest <= 0 || hDest <= 0 || wSrc <= 0 || hSrc <= 0) return FALSE;
  char buf[160];
  std::snprintf(buf, sizeof buf, "StretchBlt %d,%d %dx%d <- %d,%d %dx%d", xDest, yDest, wDest, hDest, xSrc, ySrc, wSrc,
                hSrc);
  win::GdiLog(buf);
  bool mono_src = win::gdi::IsMonochrome(s) && !win::gdi::IsMonochrome(d);
  for (int y = 0; y < hDest; ++y)
    for (int x = 0; x < wDest; ++x) {
      COLORREF c = win::gdi::PixelAt(s->target, xSrc + x * wSrc / wDest, ySrc + y * hSrc / hDest);
      if (c == 0xFFFFFFFF) continue;
      // Only for a monochrome source drawn onto a non-monochrome destination.
      if (mono_src) c = c == RGB(255, 255, 255) ? d->bk_color : d->text_color;  // as GDI maps 1-bpp sources
      if (rop == SRCAND) c &= win::gdi::PixelAt(d->target, xDest + x, yDest + y);
      if (rop == SRCPAINT) c |= win::gdi::PixelAt(d->target, xDest + x, yDest + y);
      win::gdi::PutPixel(d->target, xDest + x, yDest + y, win::gdi::Effective(d, c));
    }
  return TRUE;
}

// BLACKNESS, WHITENESS and PATCOPY ignore the source and go to PatBlt; all other rops are an
// unscaled StretchBlt.
BOOL BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop) {
  if (rop == BLACKNESS || rop == WHITENESS || rop == PATCOPY) return PatBlt(hdc, x, y, cx, cy, rop);
  return StretchBlt(hdc, x, y, cx, cy, hdcSrc, x1, y1, cx, cy, rop);
}

// Negative sizes are flipped, so x = 10 with w = -4 fills 6 to 10. Any rop other than BLACKNESS or
// WHITENESS fills with the selected brush colour.
BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop) {
  Dc* dc = FindDc(hdc);
  if (!dc) return FALSE;
  char buf[96];
  std::snprintf(buf, sizeof buf, "PatBlt %d,%d %dx%d 0x%X", x, y, w, h, rop);
  win::GdiLog(buf);
  COLORREF c = rop == BLACKNESS ? 0 : rop == WHITENESS ? RGB(255, 255, 255) : (dc->brush ? dc->brush->color : 0);
  if (rop == PATCOPY && dc->brush && dc->brush->null_brush) return TRUE;
  win::gdi::FillPixels(dc->target, std::min(x, x + w), std::min(y, y + h), std::max(x, x + w), std::max(y, y + h),
                       win::gdi::Effective(dc, c));
  return TRUE;
}

// With no buffer, only the header is filled, with rows padded to 32 bits (mono width 10 gives 4
// bytes, not GetObjectA's 2). With a buffer, the caller's biBitCount and biHeight sign decide the
// layout; a positive height makes DIB row 0 the bottom line. Only 1, 24 and 32 bpp get pixels,
// other depths get zeroed rows. Returns the number of lines written.
int GetDIBits(HDC, HBITMAP hbm, UINT start, UINT cLines, LPVOID lpvBits, LPBITMAPINFO lpbmi, UINT) {
  Object* o = FindObject(hbm);
  if (!o || o->type != ObjType::Bitmap || !lpbmi) return 0;
  BITMAPINFOHEADER& h = lpbmi->bmiHeader;
  int w = cairo_image_surface_get_width(o->surface), ht = cairo_image_surface_get_height(o->surface);
  if (!lpvBits) {  // fill in the header only
    h.biWidth = w;
    h.biHeight = ht;
    h.biPlanes = 1;
    h.biBitCount = o->mono ? 1 : 32;
    h.biCompression = BI_RGB;
    h.biSizeImage = static_cast<DWORD>(((w * h.biBitCount + 31) / 32) * 4 * ht);
    return ht;
  }
  int bpp = h.biBitCount;
  bool bottom_up = h.biHeight > 0;
  int stride = ((w * bpp + 31) / 32) * 4;
  auto* out = static_cast<BYTE*>(lpvBits);
  int lines = 0;
  for (UINT i = 0; i < cLines && static_cast<int>(start + i) < ht; ++i, ++lines) {
    int dib_row = static_cast<int>(start + i);
    int y = bottom_up ? ht - 1 - dib_row : dib_row;
    BYTE* row = out + static_cast<size_t>(i) * stride;
    std::memset(row, 0, static_cast<size_t>(stride));
    for (int x = 0; x < w; ++x) {
      COLORREF c = win::gdi::PixelAt(o->surface, x, y);
      if (bpp == 1) {
        int lum = GetRValue(c) * 30 + GetGValue(c) * 59 + GetBValue(c) * 11;
        if (lum >= 128 * 100) row[x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
      } else if (bpp == 24 || bpp == 32) {
        // Bytes go out blue, green, red; at 32 bpp the fourth byte stays 0 from the memset.
        BYTE* p = row + static_cast<ptrdiff_t>(x) * (bpp / 8);
        p[0] = static_cast<BYTE>(GetBValue(c)), p[1] = static_cast<BYTE>(GetGValue(c)),
        p[2] = static_cast<BYTE>(GetRValue(c));
      }
    }
  }
  // For 1 bpp the palette says index 0 is black and index 1 is white, matching the threshold
  // above.
  if (bpp == 1) {
    lpbmi->bmiColors[0] = RGBQUAD{0, 0, 0, 0};
    (&lpbmi->bmiColors[0])[1] = RGBQUAD{255, 255, 255, 0};
  }
  return lines;
}

namespace {

// An icon handle is the pointer to one of these.
struct Icon {
  cairo_surface_t* surface;
};

// The shared icons of LoadIcon, by module and id: they live as long as the process.
std::map<std::pair<const void*, int>, Icon*>& Icons() {
  // Runs at process exit and frees every cached icon's surface.
  static struct Shared {
    std::map<std::pair<const void*, int>, Icon*> icons;
    ~Shared() {
      for (auto& i : icons) {
        cairo_surface_destroy(i.second->surface);
        delete i.second;
      }
    }
  } shared;
  return shared.icons;
}

// Valid icon pointers for IconSurface; nothing here removes entries, since icons stay until exit.
std::set<Icon*>& LiveIcons() {
  static std::set<Icon*> live;
  return live;
}

}  // namespace

// Accepts only ids from 1 to 0xFFFF. Repeated calls with the same module and id return the same
// handle from the cache.
HICON LoadIconA(HINSTANCE hInstance, LPCSTR lpIconName) {
  int id = static_cast<int>(reinterpret_cast<ULONG_PTR>(lpIconName));
  if (id <= 0 || id > 0xFFFF) return nullptr;
  const void* module = reinterpret_cast<const void*>(hInstance);
  auto key = std::make_pair(module, id);
  auto it = Icons().find(key);
  if (it != Icons().end()) return reinterpret_cast<HICON>(it->second);
  const win::ImageTemplate* t = win::FindImageTemplate(module, id);
  if (!t) return nullptr;
  auto* icon = new Icon{cairo_image_surface_create(CAIRO_FORMAT_ARGB32, t->w, t->h)};
  HDC dc = win::CreateSurfaceDC(icon->surface);
  t->draw(dc, t->w, t->h);
  DeleteDC(dc);
  Icons()[key] = icon;  // shared, as LoadIcon's icons are
  LiveIcons().insert(icon);
  return reinterpret_cast<HICON>(icon);
}

// Each call builds a new bitmap through LoadBitmapFromModule, not shared, which the caller frees
// with DeleteObject.
HBITMAP LoadBitmapA(HINSTANCE hInstance, LPCSTR lpBitmapName) {
  int id = static_cast<int>(reinterpret_cast<ULONG_PTR>(lpBitmapName));
  return win::LoadBitmapFromModule(reinterpret_cast<const void*>(hInstance), id);
}

// Null for any handle that LoadIconA did not return.
cairo_surface_t* win::IconSurface(HICON icon) {
  auto* i = reinterpret_cast<Icon*>(icon);
  return LiveIcons().count(i) ? i->surface : nullptr;
}

// Logs before checking the handles, so failed calls appear too. The icon is drawn at natural size
// and blended over the target by its alpha.
BOOL DrawIcon(HDC hDC, int X, int Y, HICON hIcon) {
  Dc* dc = FindDc(hDC);
  cairo_surface_t* s = win::IconSurface(hIcon);
  win::GdiLog("DrawIcon " + std::to_string(X) + "," + std::to_string(Y));
  if (!dc || !s) return FALSE;
  cairo_t* cr = cairo_create(dc->target);
  cairo_set_source_surface(cr, s, X, Y);
  cairo_paint(cr);
  cairo_destroy(cr);
  return TRUE;
}

// A width or height of 0 or less keeps the icon's own size on that axis; a 16-pixel icon drawn at
// 32 has scale 2 and is filtered bilinearly. The step, brush and flags are not used.
BOOL DrawIconEx(HDC hdc, int xLeft, int yTop, HICON hIcon, int cxWidth, int cyWidth, UINT, HBRUSH, UINT) {
  Dc* dc = FindDc(hdc);
  cairo_surface_t* s = win::IconSurface(hIcon);
  win::GdiLog("DrawIconEx " + std::to_string(xLeft) + "," + std::to_string(yTop) + " " + std::to_string(cxWidth) + "x" +
              std::to_string(cyWidth));
  if (!dc || !s) return FALSE;
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  const double sx = cxWidth > 0 ? static_cast<double>(cxWidth) / w : 1.0;
  const double sy = cyWidth > 0 ? static_cast<double>(cyWidth) / h : 1.0;
  cairo_t* cr = cairo_create(dc->target);
  cairo_translate(cr, xLeft, yTop);
  cairo_scale(cr, sx, sy);
  cairo_set_source_surface(cr, s, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
  cairo_paint(cr);
  cairo_destroy(cr);
  return TRUE;
}

BOOL DestroyIcon(HICON) { return TRUE; }  // icons from LoadIcon are shared and stay
