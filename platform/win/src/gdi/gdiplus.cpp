// GDI+ over cairo. Anti-aliased only under SmoothingModeAntiAlias; DashStyleDash is 3 widths on
// and 1 off; LineCapArrowAnchor a filled triangle two widths long and wide at the line's end.
#include "win/gdiplus.h"

#include <cairo.h>

#include <cmath>
#include <string>

#include "win/codepage.h"
#include "win/gdi.h"
#include "win/path.h"

namespace Gdiplus {
namespace {

// Net count of startups minus shutdowns. Each startup returns the new count as its token, so the
// first token is 1 and none is 0. Any object built while the count is zero carries
// GdiplusNotInitialized.
int g_started = 0;

// Each 0 to 255 channel, alpha included, is scaled to cairo's 0 to 1 range; red 128 becomes about
// 0.502.
void Source(cairo_t* cr, const Color& c) {
  cairo_set_source_rgba(cr, c.GetR() / 255.0, c.GetG() / 255.0, c.GetB() / 255.0, c.GetA() / 255.0);
}

std::string Line(const char* call, const std::string& args) { return std::string("Gdiplus ") + call + " " + args; }

}  // namespace

// Null pointers are rejected before the version check. Issued tokens are not recorded anywhere.
Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, void*) {
  if (!token || !input) return InvalidParameter;
  if (input->GdiplusVersion != 1) return UnsupportedGdiplusVersion;
  *token = static_cast<ULONG_PTR>(++g_started);
  return Ok;
}

// Any nonzero token lowers the count, and the count never drops below zero. The token is not
// matched against the ones that were issued.
void GdiplusShutdown(ULONG_PTR token) {
  if (token && g_started > 0) --g_started;
}

bool GdiplusStarted() { return g_started > 0; }

// The status is fixed at construction, so an object made before startup keeps
// GdiplusNotInitialized even after a later startup.
GdiplusBase::GdiplusBase() : status_(g_started > 0 ? Ok : GdiplusNotInitialized) {}

// A null out-pointer is skipped, but the object's status is still returned.
Status SolidBrush::GetColor(Color* color) const {
  if (color) *color = color_;
  return status_;
}

Status SolidBrush::SetColor(const Color& color) {
  color_ = color;
  return status_;
}

// The setters store their value even when the status is not Ok, and they return that status
// unchanged.
Status Pen::SetDashStyle(DashStyle style) {
  dash_ = style;
  return status_;
}
Status Pen::SetStartCap(LineCap cap) {
  start_cap_ = cap;
  return status_;
}
Status Pen::SetEndCap(LineCap cap) {
  end_cap_ = cap;
  return status_;
}
Status Pen::SetWidth(REAL width) {
  width_ = width;
  return status_;
}

// When the library is not started, no file is read and the surface stays null. The name goes from
// wide to GBK to a Linux path, and a null name becomes empty.
Image::Image(const wchar_t* filename, BOOL) {
  if (status_ != Ok) return;
  std::string path = win::ToLinuxPath(win::WideToGbk(filename ? filename : L""));
  surface_ = win::ReadImage(path);
  if (!surface_) status_ = FileNotFound;
  win::GdiLog(Line("Image", path + (surface_ ? "" : " failed")));
}

Image::~Image() {
  if (surface_) cairo_surface_destroy(surface_);
}

// A heap Image comes back even when loading fails, so the caller checks GetLastStatus and deletes
// it.
Image* Image::FromFile(const wchar_t* filename, BOOL embedded) { return new Image(filename, embedded); }
// Both sizes are 0 when no surface was loaded.
UINT Image::GetWidth() const { return surface_ ? static_cast<UINT>(cairo_image_surface_get_width(surface_)) : 0; }
UINT Image::GetHeight() const { return surface_ ? static_cast<UINT>(cairo_image_surface_get_height(surface_)) : 0; }

// An HDC for which DcSurface yields nothing gets InvalidParameter. A not-started status from the
// base is kept.
Graphics::Graphics(HDC hdc) : hdc_(hdc) {
  if (status_ == Ok && !win::DcSurface(hdc)) status_ = InvalidParameter;
}

// The status is copied into why, which must not be null.
bool Graphics::Ready(Status* why) const {
  *why = status_;
  return status_ == Ok;
}

Status Graphics::SetSmoothingMode(SmoothingMode mode) {
  smoothing_ = mode;
  return status_;
}

namespace {

// Each draw call makes a fresh context on the DC's surface. Only AntiAlias and HighQuality turn on
// gray anti-aliasing; every other mode draws hard edges.
cairo_t* Context(HDC hdc, SmoothingMode mode) {
  cairo_t* cr = cairo_create(win::DcSurface(hdc));
  cairo_set_antialias(cr, mode == SmoothingModeAntiAlias || mode == SmoothingModeHighQuality ? CAIRO_ANTIALIAS_GRAY
                                                                                             : CAIRO_ANTIALIAS_NONE);
  return cr;
}

// Every Context call is paired with this call, which destroys the context and then marks the DC's
// surface dirty.
void Done(HDC hdc, cairo_t* cr) {
  cairo_destroy(cr);
  cairo_surface_mark_dirty(win::DcSurface(hdc));
}

// The values are joined with commas in %g form, so {1.5, 2, 3} gives "1.5,2,3".
std::string Args(std::initializer_list<double> v) {
  std::string s;
  for (double d : v) {
    if (!s.empty()) s += ",";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", d);
    s += buf;
  }
  return s;
}

}  // namespace

// The SOURCE operator replaces each pixel, alpha included, instead of blending. A half-transparent
// colour therefore leaves the surface half-transparent.
Status Graphics::Clear(const Color& color) {
  Status s;
  if (!Ready(&s)) return s;
  cairo_t* cr = Context(hdc_, smoothing_);
  Source(cr, color);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  Done(hdc_, cr);
  return Ok;
}

// Stroke does no Ready or pen checks, so callers must do them first. A width of zero or less
// becomes 1. With width 2, a dash is 6 on and 2 off, and a dot is 2 on and 2 off. Other styles
// stay solid.
void Graphics::Stroke(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2) {
  cairo_t* cr = Context(hdc_, smoothing_);
  Source(cr, pen->color_);
  double w = pen->width_ > 0 ? pen->width_ : 1.0;
  cairo_set_line_width(cr, w);
  if (pen->dash_ == DashStyleDash) {
    double d[] = {3 * w, 1 * w};
    cairo_set_dash(cr, d, 2, 0);
  } else if (pen->dash_ == DashStyleDot) {
    double d[] = {w, w};
    cairo_set_dash(cr, d, 2, 0);
  }
  // The half-pixel offset puts a 1-wide line on pixel centres, so an integer coordinate lights
  // exactly one pixel row or column.
  cairo_move_to(cr, x1 + 0.5, y1 + 0.5);
  cairo_line_to(cr, x2 + 0.5, y2 + 0.5);
  cairo_stroke(cr);
  // Arrow anchors: a filled triangle two widths long and two wide, its tip at the line's end.
  auto arrow = [&](double fx, double fy, double tx, double ty) {
    // A zero-length line gets no arrow.
    double len = std::hypot(tx - fx, ty - fy);
    if (len <= 0) return;
    double ux = (tx - fx) / len, uy = (ty - fy) / len, size = 2 * w;
    cairo_set_dash(cr, nullptr, 0, 0);
    cairo_move_to(cr, tx + 0.5, ty + 0.5);
    // From (0,0) to (10,0) with w 1, size is 2, ux is 1 and uy is 0. The corners are (10.5,0.5),
    // (8.5,1.5) and (8.5,-0.5): a triangle 2 long and 2 wide.
    cairo_line_to(cr, tx + 0.5 - ux * size - uy * size / 2, ty + 0.5 - uy * size + ux * size / 2);
    cairo_line_to(cr, tx + 0.5 - ux * size + uy * size / 2, ty + 0.5 - uy * size - ux * size / 2);
    cairo_close_path(cr);
    cairo_fill(cr);
  };
  if (pen->end_cap_ == LineCapArrowAnchor) arrow(x1, y1, x2, y2);
  // The start cap reuses the same drawing with the ends swapped, so its tip lies at (x1,y1).
  if (pen->start_cap_ == LineCapArrowAnchor) arrow(x2, y2, x1, y1);
  Done(hdc_, cr);
}

Status Graphics::DrawLine(const Pen* pen, INT x1, INT y1, INT x2, INT y2) {
  return DrawLine(pen, static_cast<REAL>(x1), static_cast<REAL>(y1), static_cast<REAL>(x2), static_cast<REAL>(y2));
}

Status Graphics::DrawLine(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2) {
  Status s;
  if (!Ready(&s)) return s;
  // A null pen gives InvalidParameter, while a pen with a bad status returns that status.
  if (!pen || pen->GetLastStatus() != Ok) return pen ? pen->GetLastStatus() : InvalidParameter;
  win::GdiLog(Line("DrawLine", Args({x1, y1, x2, y2})));
  Stroke(pen, x1, y1, x2, y2);
  return Ok;
}

Status Graphics::DrawEllipse(const Pen* pen, INT x, INT y, INT width, INT height) {
  Status s;
  if (!Ready(&s)) return s;
  if (!pen || pen->GetLastStatus() != Ok || width <= 0 || height <= 0) return InvalidParameter;
  win::GdiLog(Line("DrawEllipse", Args({double(x), double(y), double(width), double(height)})));
  cairo_t* cr = Context(hdc_, smoothing_);
  Source(cr, pen->color_);
  cairo_save(cr);
  // With x 0 and width 10, the centre is 5.5 and the radius is 5. The unit circle is scaled into
  // the ellipse, and the state is restored before stroking so the line width is not scaled with
  // it.
  cairo_translate(cr, x + width / 2.0 + 0.5, y + height / 2.0 + 0.5);
  cairo_scale(cr, width / 2.0, height / 2.0);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
  cairo_set_line_width(cr, pen->width_ > 0 ? pen->width_ : 1.0);
  cairo_stroke(cr);
  Done(hdc_, cr);
  return Ok;
}

// No size check or log here. A pen with a bad status gives InvalidParameter rather than the pen's
// own status.
Status Graphics::DrawRectangle(const Pen* pen, INT x, INT y, INT width, INT height) {
  Status s;
  if (!Ready(&s)) return s;
  if (!pen || pen->GetLastStatus() != Ok) return InvalidParameter;
  cairo_t* cr = Context(hdc_, smoothing_);
  Source(cr, pen->color_);
  cairo_rectangle(cr, x + 0.5, y + 0.5, width, height);
  cairo_set_line_width(cr, pen->width_ > 0 ? pen->width_ : 1.0);
  cairo_stroke(cr);
  Done(hdc_, cr);
  return Ok;
}

Status Graphics::FillRectangle(const Brush* brush, INT x, INT y, INT width, INT height) {
  Status s;
  if (!Ready(&s)) return s;
  if (!brush || brush->GetLastStatus() != Ok) return brush ? brush->GetLastStatus() : InvalidParameter;
  win::GdiLog(Line("FillRectangle", Args({double(x), double(y), double(width), double(height)})));
  cairo_t* cr = Context(hdc_, smoothing_);
  Source(cr, brush->color_);
  // No half-pixel offset: a fill covers whole pixels, so x 2 with width 3 fills pixels 2 to 4.
  cairo_rectangle(cr, x, y, width, height);
  cairo_fill(cr);
  Done(hdc_, cr);
  return Ok;
}

Status Graphics::FillEllipse(const Brush* brush, INT x, INT y, INT width, INT height) {
  Status s;
  if (!Ready(&s)) return s;
  if (!brush || brush->GetLastStatus() != Ok || width <= 0 || height <= 0) return InvalidParameter;
  cairo_t* cr = Context(hdc_, smoothing_);
  Source(cr, brush->color_);
  cairo_save(cr);
  // Unlike DrawEllipse, the centre is not offset by half a pixel.
  cairo_translate(cr, x + width / 2.0, y + height / 2.0);
  cairo_scale(cr, width / 2.0, height / 2.0);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
  cairo_fill(cr);
  Done(hdc_, cr);
  return Ok;
}

Status Graphics::FillPolygon(const Brush* brush, const Point* points, INT count, FillMode mode) {
  Status s;
  if (!Ready(&s)) return s;
  // Fewer than 3 points is rejected. The log lists the points as "x,y x,y".
  if (!brush || brush->GetLastStatus() != Ok || !points || count < 3) return InvalidParameter;
  std::string args;
  for (INT i = 0; i < count; ++i) args += (i ? " " : "") + Args({double(points[i].X), double(points[i].Y)});
  win::GdiLog(Line("FillPolygon", args));
  cairo_t* cr = Context(hdc_, smoothing_);
  Source(cr, brush->color_);
  // Winding mode maps to cairo's winding rule, and any other mode falls back to even-odd.
  cairo_set_fill_rule(cr, mode == FillModeWinding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
  cairo_move_to(cr, points[0].X + 0.5, points[0].Y + 0.5);
  for (INT i = 1; i < count; ++i) cairo_line_to(cr, points[i].X + 0.5, points[i].Y + 0.5);
  cairo_close_path(cr);
  cairo_fill(cr);
  Done(hdc_, cr);
  return Ok;
}

Status Graphics::FillClosedCurve(const Brush* brush, const Point* points, INT count, FillMode mode, REAL tension) {
  // A nonzero tension gives NotImplemented. Zero tension is filled as a polygon with straight
  // edges.
  if (tension != 0.0f) return NotImplemented;  // only the polygon form is called
  return FillPolygon(brush, points, count, mode);
}

Status Graphics::DrawImage(Image* image, INT x, INT y, INT width, INT height) {
  Status s;
  if (!Ready(&s)) return s;
  if (!image || !image->Surface()) return InvalidParameter;
  win::GdiLog(Line("DrawImage", Args({double(x), double(y), double(width), double(height)})));
  cairo_t* cr = Context(hdc_, smoothing_);
  cairo_translate(cr, x, y);
  // The whole image is mapped onto width by height; a 100 by 50 image drawn at 200 by 100 scales
  // by 2.
  cairo_scale(cr, width / static_cast<double>(image->GetWidth()), height / static_cast<double>(image->GetHeight()));
  cairo_set_source_surface(cr, image->Surface(), 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
  // PAD repeats the edge pixels, so bilinear sampling at the border does not blend in transparency
  // from outside the image.
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_rectangle(cr, 0, 0, image->GetWidth(), image->GetHeight());
  cairo_fill(cr);
  Done(hdc_, cr);
  return Ok;
}

}  // namespace Gdiplus
