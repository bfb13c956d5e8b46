// CDC and the GDI objects over the window layer's GDI.
#include "afx/dc.h"

#include <cmath>
#include <map>
#include <memory>

// Deletes any handle the object still owns; call Detach first to keep a handle alive past the
// wrapper.
CGdiObject::~CGdiObject() { DeleteObject(); }

// Refuses a null handle and an object that already holds one, so each Create call below returns
// FALSE in both cases.
BOOL CGdiObject::Attach(HGDIOBJ h) {
  if (m_hObject || !h) return FALSE;
  m_hObject = h;
  return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ h = m_hObject;
  m_hObject = nullptr;
  return h;
}

// The handle is dropped even when ::DeleteObject fails; an empty object returns FALSE.
BOOL CGdiObject::DeleteObject() {
  if (!m_hObject) return FALSE;
  BOOL ok = ::DeleteObject(m_hObject);
  m_hObject = nullptr;
  return ok;
}

BOOL CPen::CreatePen(int nPenStyle, int nWidth, COLORREF crColor) {
  return Attach(::CreatePen(nPenStyle, nWidth, crColor));
}
BOOL CBrush::CreateSolidBrush(COLORREF crColor) { return Attach(::CreateSolidBrush(crColor)); }

BOOL CFont::CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                       BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                       BYTE nQuality, BYTE nPitchAndFamily, LPCTSTR lpszFacename) {
  return Attach(::CreateFontA(nHeight, nWidth, nEscapement, nOrientation, nWeight, bItalic, bUnderline, cStrikeOut,
                              nCharSet, nOutPrecision, nClipPrecision, nQuality, nPitchAndFamily, lpszFacename));
}

// nPointSize is in tenths of a point, and the height assumes 96 pixels per inch: 120 gives 12
// points, 12 * 96 / 72 = 16 pixels, height -16. A negative height asks GDI for the character
// height rather than the cell height.
BOOL CFont::CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, CDC*) {
  int height = -static_cast<int>(std::lround(nPointSize / 10.0 * 96 / 72));
  return CreateFont(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, lpszFaceName);
}

BOOL CBitmap::LoadBitmap(UINT nIDResource) {
  return Attach(::LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCE(nIDResource)));
}
BOOL CBitmap::CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits) {
  return Attach(::CreateBitmap(nWidth, nHeight, nPlanes, nBitcount, lpBits));
}
BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight) {
  return Attach(::CreateCompatibleBitmap(pDC ? pDC->m_hDC : nullptr, nWidth, nHeight));
}

namespace {

// Holds the wrappers handed out by FromHandle, one per HDC; the map is allocated once and never
// deleted, so it stays usable during static destruction.
std::map<HDC, std::unique_ptr<CDC>>& Temporary() {
  static auto* t = new std::map<HDC, std::unique_ptr<CDC>>;
  return *t;
}

}  // namespace

// Deletes only a DC that is still attached; wrappers that do not own their DC must be detached
// first.
CDC::~CDC() {
  if (m_hDC) ::DeleteDC(m_hDC);
}

CDC* CDC::FromHandle(HDC hdc) {
  if (!hdc) return nullptr;
  auto& t = Temporary();
  // Drops wrappers for other handles for which win::DcSurface no longer reports a surface. m_hDC
  // is cleared before erasing so that ~CDC does not call DeleteDC on a DC it never created.
  for (auto it = t.begin(); it != t.end();) {
    if (it->first != hdc && !win::DcSurface(it->first)) {
      it->second->m_hDC = nullptr;
      it = t.erase(it);
    } else {
      ++it;
    }
  }
  // The same handle yields the same wrapper, and the returned pointer stays valid until a later
  // FromHandle call prunes its entry.
  auto& slot = t[hdc];
  if (!slot) {
    slot.reset(new CDC);
    slot->m_hDC = hdc;
  }
  if (slot->m_hDC != hdc) slot->m_hDC = hdc;
  return slot.get();
}

BOOL CDC::Attach(HDC hdc) {
  if (m_hDC || !hdc) return FALSE;
  m_hDC = hdc;
  return TRUE;
}

HDC CDC::Detach() {
  HDC h = m_hDC;
  m_hDC = nullptr;
  return h;
}

BOOL CDC::CreateCompatibleDC(CDC* pDC) { return Attach(::CreateCompatibleDC(pDC ? pDC->m_hDC : nullptr)); }

BOOL CDC::DeleteDC() {
  if (!m_hDC) return FALSE;
  BOOL ok = ::DeleteDC(m_hDC);
  m_hDC = nullptr;
  return ok;
}

namespace {

// The CGdiObject a handle was selected from is not tracked; MFC answers a temporary object. The
// callers here only put the old object back, so a holder of the handle is enough.
template <class T>
T* Holder(HGDIOBJ h) {
  // Returns one holder per previously selected handle, reused whenever that handle comes back; a
  // null old handle gives null. The map is never deleted, so the holders' destructors never run
  // and never delete the handles they describe.
  if (!h) return nullptr;
  static std::map<HGDIOBJ, std::unique_ptr<T>>* holders = new std::map<HGDIOBJ, std::unique_ptr<T>>;
  auto& slot = (*holders)[h];
  if (!slot) slot.reset(new T);
  slot->m_hObject = h;
  return slot.get();
}

}  // namespace

// A null object selects a null handle; the result wraps the handle that was selected before, so it
// can be put back.
CPen* CDC::SelectObject(CPen* pPen) { return Holder<CPen>(::SelectObject(m_hDC, pPen ? pPen->m_hObject : nullptr)); }
CBrush* CDC::SelectObject(CBrush* pBrush) {
  return Holder<CBrush>(::SelectObject(m_hDC, pBrush ? pBrush->m_hObject : nullptr));
}
CFont* CDC::SelectObject(CFont* pFont) {
  return Holder<CFont>(::SelectObject(m_hDC, pFont ? pFont->m_hObject : nullptr));
}
CBitmap* CDC::SelectObject(CBitmap* pBitmap) {
  return Holder<CBitmap>(::SelectObject(m_hDC, pBitmap ? pBitmap->m_hObject : nullptr));
}
HGDIOBJ CDC::SelectObject(HGDIOBJ h) { return ::SelectObject(m_hDC, h); }
HGDIOBJ CDC::SelectStockObject(int nIndex) { return ::SelectObject(m_hDC, ::GetStockObject(nIndex)); }
COLORREF CDC::SetTextColor(COLORREF crColor) { return ::SetTextColor(m_hDC, crColor); }
COLORREF CDC::SetBkColor(COLORREF crColor) { return ::SetBkColor(m_hDC, crColor); }
int CDC::SetBkMode(int nBkMode) { return ::SetBkMode(m_hDC, nBkMode); }

void CDC::FillRect(LPCRECT lpRect, CBrush* pBrush) { ::FillRect(m_hDC, lpRect, pBrush ? pBrush->m_hObject : nullptr); }
void CDC::FrameRect(LPCRECT lpRect, CBrush* pBrush) {
  ::FrameRect(m_hDC, lpRect, pBrush ? pBrush->m_hObject : nullptr);
}

void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr) {
  // As MFC: the background colour fills the rectangle (ExtTextOut with ETO_OPAQUE).
  ::SetBkColor(m_hDC, clr);
  // Leaves the new background colour set on the DC; the brush is created for each call and deleted
  // after the fill.
  HBRUSH b = ::CreateSolidBrush(clr);
  win::GdiLog("FillSolidRect");
  ::FillRect(m_hDC, lpRect, b);
  ::DeleteObject(b);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr) {
  // Width and height become right and bottom: (10, 20, 30, 40) fills {10, 20, 40, 60}.
  RECT r{x, y, x + cx, y + cy};
  FillSolidRect(&r, clr);
}

BOOL CDC::DrawEdge(LPRECT lpRect, UINT nEdge, UINT nFlags) { return ::DrawEdge(m_hDC, lpRect, nEdge, nFlags); }

// Returns the previous current position, or (0, 0) if MoveToEx does not fill it.
CPoint CDC::MoveTo(int x, int y) {
  POINT old{0, 0};
  ::MoveToEx(m_hDC, x, y, &old);
  return CPoint(old);
}

BOOL CDC::LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
BOOL CDC::Rectangle(int x1, int y1, int x2, int y2) { return ::Rectangle(m_hDC, x1, y1, x2, y2); }
// A null rectangle draws nothing and returns FALSE.
BOOL CDC::Rectangle(LPCRECT r) { return r ? Rectangle(r->left, r->top, r->right, r->bottom) : FALSE; }
BOOL CDC::Ellipse(int x1, int y1, int x2, int y2) { return ::Ellipse(m_hDC, x1, y1, x2, y2); }
BOOL CDC::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  return ::Arc(m_hDC, x1, y1, x2, y2, x3, y3, x4, y4);
}
BOOL CDC::TextOut(int x, int y, LPCTSTR s, int n) { return ::TextOutA(m_hDC, x, y, s, n); }
// Passes the stored length as the count, so output does not stop at a zero byte.
BOOL CDC::TextOut(int x, int y, const CString& s) { return ::TextOutA(m_hDC, x, y, s, s.GetLength()); }
int CDC::DrawText(LPCTSTR s, int n, LPRECT r, UINT f) { return ::DrawTextA(m_hDC, s, n, r, f); }
int CDC::DrawText(const CString& s, LPRECT r, UINT f) { return ::DrawTextA(m_hDC, s, s.GetLength(), r, f); }

// Gives a zero size when the call leaves the structure unfilled.
CSize CDC::GetTextExtent(LPCTSTR s, int n) const {
  SIZE size{0, 0};
  ::GetTextExtentPoint32A(m_hDC, s, n, &size);
  return CSize(size);
}

CSize CDC::GetTextExtent(const CString& s) const { return GetTextExtent(s, s.GetLength()); }
COLORREF CDC::SetPixel(int x, int y, COLORREF c) { return ::SetPixel(m_hDC, x, y, c); }
COLORREF CDC::GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
BOOL CDC::BitBlt(int x, int y, int w, int h, CDC* src, int xs, int ys, DWORD rop) {
  return ::BitBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, xs, ys, rop);
}
BOOL CDC::StretchBlt(int x, int y, int w, int h, CDC* src, int xs, int ys, int ws, int hs, DWORD rop) {
  return ::StretchBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, xs, ys, ws, hs, rop);
}
BOOL CDC::PatBlt(int x, int y, int w, int h, DWORD rop) { return ::PatBlt(m_hDC, x, y, w, h, rop); }
BOOL CDC::DrawIcon(int x, int y, HICON hIcon) { return ::DrawIcon(m_hDC, x, y, hIcon); }

// Begins painting at construction and attaches the paint DC; m_ps is kept for EndPaint.
CPaintDC::CPaintDC(CWnd* pWnd) : hwnd_(pWnd ? pWnd->m_hWnd : nullptr) { Attach(::BeginPaint(hwnd_, &m_ps)); }

// Ends painting with the saved structure, then detaches so that ~CDC does not also call DeleteDC
// on the paint DC.
CPaintDC::~CPaintDC() {
  ::EndPaint(hwnd_, &m_ps);
  Detach();
}

// Gets the window's DC at construction; a null window passes a null HWND to GetDC.
CClientDC::CClientDC(CWnd* pWnd) : hwnd_(pWnd ? pWnd->m_hWnd : nullptr) { Attach(::GetDC(hwnd_)); }

// Detach hands the handle to ReleaseDC and leaves m_hDC null, so ~CDC does not also delete it.
CClientDC::~CClientDC() { ::ReleaseDC(hwnd_, Detach()); }
