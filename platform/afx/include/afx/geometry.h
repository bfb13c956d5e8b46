// CPoint, CSize and CRect: the MFC value types over POINT, SIZE and RECT.
#pragma once

#include <utility>

#include "win/types.h"

class CPoint : public POINT {
 public:
  CPoint() : POINT{0, 0} {}
  CPoint(int x_, int y_) : POINT{x_, y_} {}
  CPoint(POINT p) : POINT(p) {}  // NOLINT: implicit, as in MFC
  // Splits a mouse message's lParam into signed 16-bit halves, low word x and high word y, so
  // 0xFFFF0005 gives (5, -1); explicit so no plain integer turns into a point by accident.
  explicit CPoint(LPARAM l) : POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)} {}
  bool operator==(const POINT& o) const { return x == o.x && y == o.y; }
  bool operator!=(const POINT& o) const { return !(*this == o); }
  CPoint operator+(const POINT& o) const { return CPoint(x + o.x, y + o.y); }
  CPoint operator-(const POINT& o) const { return CPoint(x - o.x, y - o.y); }
  void Offset(int dx, int dy) { x += dx, y += dy; }
};

class CSize : public SIZE {
 public:
  CSize() : SIZE{0, 0} {}
  CSize(int cx_, int cy_) : SIZE{cx_, cy_} {}
  CSize(SIZE s) : SIZE(s) {}  // NOLINT
};

class CRect : public RECT {
 public:
  CRect() : RECT{0, 0, 0, 0} {}
  CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
  CRect(const RECT& r) : RECT(r) {}  // NOLINT
  CRect(POINT tl, POINT br) : RECT{tl.x, tl.y, br.x, br.y} {}
  // Lets a CRect be passed where window and GDI calls take RECT pointers.
  operator LPRECT() { return this; }
  operator LPCRECT() const { return this; }
  // Negative when the rectangle is not normalized; NormalizeRect swaps edges so Width and Height
  // become non-negative.
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  CPoint TopLeft() const { return CPoint(left, top); }
  CPoint BottomRight() const { return CPoint(right, bottom); }
  // Integer division truncates toward zero: (0, 0, 5, 5) centres at (2, 2), and left -5 with right
  // 0 gives x -2.
  CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }
  // True for zero or negative width or height, so an unnormalized rectangle reads as empty.
  bool IsRectEmpty() const { return right <= left || bottom <= top; }
  // Half-open: left and top are inside, right and bottom are not, so (0, 0, 10, 10) holds (9, 9)
  // but not (10, 5).
  bool PtInRect(POINT p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  void SetRect(int l, int t, int r, int b) { left = l, top = t, right = r, bottom = b; }
  void OffsetRect(int dx, int dy) { left += dx, right += dx, top += dy, bottom += dy; }
  // Moves each edge inward: (0, 0, 10, 10) deflated by 2 becomes (2, 2, 8, 8), 4 narrower;
  // negative amounts grow it, which is how InflateRect works.
  void DeflateRect(int dx, int dy) { left += dx, right -= dx, top += dy, bottom -= dy; }
  void DeflateRect(int d) { DeflateRect(d, d); }
  void InflateRect(int dx, int dy) { DeflateRect(-dx, -dy); }
  void InflateRect(int d) { DeflateRect(-d, -d); }
  void NormalizeRect() {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
  }
  bool operator==(const RECT& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
  bool operator!=(const RECT& o) const { return !(*this == o); }
};
