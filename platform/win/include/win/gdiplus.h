// GDI+ over cairo: the calls the dialogs make (start-up, graphics on a device context, pens with
// dashes and arrow caps, solid brushes, lines, ellipses, closed polygons, rectangles, images).
// Objects work only between GdiplusStartup and GdiplusShutdown; outside, they answer
// GdiplusNotInitialized and draw nothing. Integer coordinates are pixel centres.
#pragma once

#include <string>

#include "win/types.h"

// Declared here without cairo's header, so that Image::Surface can hand back the cairo surface
// while including this file pulls in no cairo code.
typedef struct _cairo_surface cairo_surface_t;  // NOLINT(bugprone-reserved-identifier): cairo's own struct name

namespace Gdiplus {

using REAL = float;
using ARGB = DWORD;

// Ok is 0, so a Status can be tested against zero for success. Every object's calls answer one of
// these values, and GetLastStatus keeps it for them.
enum Status {
  Ok = 0,
  GenericError = 1,
  InvalidParameter = 2,
  OutOfMemory = 3,
  ObjectBusy = 4,
  InsufficientBuffer = 5,
  NotImplemented = 6,
  Win32Error = 7,
  WrongState = 8,
  Aborted = 9,
  FileNotFound = 10,
  ValueOverflow = 11,
  AccessDenied = 12,
  UnknownImageFormat = 13,
  FontFamilyNotFound = 14,
  FontStyleNotFound = 15,
  NotTrueTypeFont = 16,
  UnsupportedGdiplusVersion = 17,
  GdiplusNotInitialized = 18
};
enum SmoothingMode {
  SmoothingModeDefault = 0,
  SmoothingModeHighSpeed = 1,
  SmoothingModeHighQuality = 2,
  SmoothingModeNone = 3,
  SmoothingModeAntiAlias = 4
};
enum DashStyle { DashStyleSolid = 0, DashStyleDash = 1, DashStyleDot = 2 };
// The values are not contiguous (the arrow cap is 0x14), so a LineCap must not be used as an array
// index.
enum LineCap { LineCapFlat = 0, LineCapSquare = 1, LineCapRound = 2, LineCapArrowAnchor = 0x14 };
enum FillMode { FillModeAlternate = 0, FillModeWinding = 1 };

// The defaults ask for version 1 with no debug callback, so a default-constructed input can be
// passed straight to GdiplusStartup.
struct GdiplusStartupInput {
  UINT32 GdiplusVersion = 1;
  void* DebugEventCallback = nullptr;
  BOOL SuppressBackgroundThread = FALSE;
  BOOL SuppressExternalCodecs = FALSE;
};
Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, void* output);
void GdiplusShutdown(ULONG_PTR token);
// (tests) Whether GDI+ is started.
bool GdiplusStarted();

// Packs the colour as 0xAARRGGBB, unlike GDI's COLORREF (0x00BBGGRR). The default is opaque black
// (0xFF000000), and the three-argument form is opaque: Color(255, 0, 0) gives 0xFFFF0000.
class Color {
 public:
  Color() : argb_(0xFF000000u) {}
  Color(BYTE r, BYTE g, BYTE b) : argb_(Make(255, r, g, b)) {}
  Color(BYTE a, BYTE r, BYTE g, BYTE b) : argb_(Make(a, r, g, b)) {}
  ARGB GetValue() const { return argb_; }
  // Each getter shifts its byte down to the low 8 bits, and the cast drops the bytes above it. For
  // 0x80FF2010, GetA gives 0x80 and GetG gives 0x20.
  BYTE GetA() const { return static_cast<BYTE>(argb_ >> 24); }
  BYTE GetR() const { return static_cast<BYTE>(argb_ >> 16); }
  BYTE GetG() const { return static_cast<BYTE>(argb_ >> 8); }
  BYTE GetB() const { return static_cast<BYTE>(argb_); }
  // Each channel is widened to ARGB before shifting, so the top byte is not lost. The last channel
  // needs no shift. Make(0x80, 1, 2, 3) is 0x80010203.
  static ARGB Make(BYTE a, BYTE r, BYTE g, BYTE b) {
    return (static_cast<ARGB>(a) << 24) | (static_cast<ARGB>(r) << 16) | (static_cast<ARGB>(g) << 8) | b;
  }

 private:
  ARGB argb_;
};

struct Point {
  INT X = 0, Y = 0;
  Point() = default;
  Point(INT x, INT y) : X(x), Y(y) {}
};
struct PointF {
  REAL X = 0, Y = 0;
  PointF() = default;
  PointF(REAL x, REAL y) : X(x), Y(y) {}
};
struct Rect {
  INT X = 0, Y = 0, Width = 0, Height = 0;
  Rect() = default;
  Rect(INT x, INT y, INT w, INT h) : X(x), Y(y), Width(w), Height(h) {}
};

// Every object remembers whether it was made while GDI+ was started.
class GdiplusBase {
 public:
  Status GetLastStatus() const { return status_; }

 protected:
  GdiplusBase();
  // Mutable, so that const calls such as SolidBrush::GetColor can still record their status.
  mutable Status status_;
};

class Brush : public GdiplusBase {
 public:
  virtual ~Brush() = default;
  Color color_;
};

class SolidBrush : public Brush {
 public:
  // The colour is assigned in the body because color_ belongs to Brush. It is first default-built
  // as opaque black and then overwritten.
  explicit SolidBrush(const Color& color) { color_ = color; }
  Status GetColor(Color* color) const;
  Status SetColor(const Color& color);
};

class Pen : public GdiplusBase {
 public:
  // A new pen has width 1, solid dashes and flat caps at both ends until the setters change them.
  explicit Pen(const Color& color, REAL width = 1.0f) : color_(color), width_(width) {}
  Status SetDashStyle(DashStyle style);
  Status SetStartCap(LineCap cap);
  Status SetEndCap(LineCap cap);
  Status SetWidth(REAL width);
  Color color_;
  REAL width_;
  DashStyle dash_ = DashStyleSolid;
  LineCap start_cap_ = LineCapFlat, end_cap_ = LineCapFlat;
};

// A PNG or TIFF file (told by content); anything else fails and draws nothing.
class Image : public GdiplusBase {
 public:
  explicit Image(const wchar_t* filename, BOOL useEmbeddedColorManagement = FALSE);
  ~Image();
  // Copying is deleted so that two Images never hold the same surface pointer.
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;
  static Image* FromFile(const wchar_t* filename, BOOL useEmbeddedColorManagement = FALSE);
  UINT GetWidth() const;
  UINT GetHeight() const;
  cairo_surface_t* Surface() const { return surface_; }

 private:
  // Null until a file is read into it. Surface() answers this pointer as it is.
  cairo_surface_t* surface_ = nullptr;
};

class Graphics : public GdiplusBase {
 public:
  explicit Graphics(HDC hdc);
  ~Graphics() = default;
  Graphics(const Graphics&) = delete;
  Graphics& operator=(const Graphics&) = delete;
  // Returns a heap object; the caller must delete it.
  static Graphics* FromHDC(HDC hdc) { return new Graphics(hdc); }

  Status SetSmoothingMode(SmoothingMode mode);
  SmoothingMode GetSmoothingMode() const { return smoothing_; }
  Status Clear(const Color& color);
  Status DrawLine(const Pen* pen, INT x1, INT y1, INT x2, INT y2);
  Status DrawLine(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2);
  // Forwards to the INT overload, so a Point line is drawn exactly as the same integer coordinates
  // would be.
  Status DrawLine(const Pen* pen, const Point& a, const Point& b) { return DrawLine(pen, a.X, a.Y, b.X, b.Y); }
  Status DrawEllipse(const Pen* pen, INT x, INT y, INT width, INT height);
  Status DrawRectangle(const Pen* pen, INT x, INT y, INT width, INT height);
  Status FillRectangle(const Brush* brush, INT x, INT y, INT width, INT height);
  Status FillRectangle(const Brush* brush, const Rect& r) { return FillRectangle(brush, r.X, r.Y, r.Width, r.Height); }
  Status FillEllipse(const Brush* brush, INT x, INT y, INT width, INT height);
  // Tension 0: the polygon of the points, filled even-odd (or winding).
  Status FillClosedCurve(const Brush* brush, const Point* points, INT count, FillMode mode = FillModeAlternate,
                         REAL tension = 0.5f);
  Status FillPolygon(const Brush* brush, const Point* points, INT count, FillMode mode = FillModeAlternate);
  // The whole image stretched (bilinear) to the rectangle.
  Status DrawImage(Image* image, INT x, INT y, INT width, INT height);
  Status DrawImage(Image* image, const Rect& r) { return DrawImage(image, r.X, r.Y, r.Width, r.Height); }

 private:
  bool Ready(Status* why) const;
  void Stroke(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2);
  HDC hdc_;
  // Starts as SmoothingModeDefault. GetSmoothingMode answers whatever SetSmoothingMode last
  // stored.
  SmoothingMode smoothing_ = SmoothingModeDefault;
};

}  // namespace Gdiplus
