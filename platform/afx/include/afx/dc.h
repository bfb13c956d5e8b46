// Device contexts and GDI objects of the MFC layer over the window layer's GDI.
#pragma once

#include "afx/geometry.h"
#include "afx/wnd.h"
#include "win/gdi.h"

// A GDI object is a CObject, so an owner that keeps CObject pointers (a menu item's picture) can
// hold a bitmap.
class CGdiObject : public CObject {
 public:
  // Copying is deleted, so a handle set through Attach or a Create call is not duplicated into a
  // second object by a copy.
  CGdiObject() = default;
  ~CGdiObject() override;
  CGdiObject(const CGdiObject&) = delete;
  CGdiObject& operator=(const CGdiObject&) = delete;
  // Public, as in MFC; the conversion operator and GetSafeHandle both read it, and null means
  // nothing has been created or attached yet.
  HGDIOBJ m_hObject = nullptr;
  operator HGDIOBJ() const { return m_hObject; }
  HGDIOBJ GetSafeHandle() const { return m_hObject; }
  BOOL Attach(HGDIOBJ h);
  HGDIOBJ Detach();
  BOOL DeleteObject();
};

class CPen : public CGdiObject {
 public:
  CPen() = default;
  // The result of CreatePen is dropped here, so check GetSafeHandle for null to learn whether the
  // pen was made.
  CPen(int nPenStyle, int nWidth, COLORREF crColor) { CreatePen(nPenStyle, nWidth, crColor); }
  BOOL CreatePen(int nPenStyle, int nWidth, COLORREF crColor);
};

class CBrush : public CGdiObject {
 public:
  CBrush() = default;
  // The result of CreateSolidBrush is dropped here, so check GetSafeHandle for null to learn
  // whether the brush was made.
  explicit CBrush(COLORREF crColor) { CreateSolidBrush(crColor); }
  BOOL CreateSolidBrush(COLORREF crColor);
};

class CFont : public CGdiObject {
 public:
  BOOL CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                  BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                  BYTE nQuality, BYTE nPitchAndFamily, LPCTSTR lpszFacename);
  // As in MFC, nPointSize counts tenths of a point: 120 asks for a 12-point face.
  BOOL CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, CDC* pDC = nullptr);
};

class CBitmap : public CGdiObject {
 public:
  BOOL LoadBitmap(UINT nIDResource);
  BOOL CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits);
  BOOL CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight);
  // Lets a CBitmap go straight to calls taking an HBITMAP, such as CStatic::SetBitmap and
  // CButton::SetBitmap.
  operator HBITMAP() const { return m_hObject; }
};

class CDC {
 public:
  CDC() = default;
  // Virtual, so deleting through a CDC pointer also runs the CPaintDC and CClientDC destructors.
  virtual ~CDC();
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;

  HDC m_hDC = nullptr;
  operator HDC() const { return m_hDC; }
  HDC GetSafeHdc() const { return m_hDC; }
  // A temporary CDC over a handle (kept until the handle is deleted or the next reset).
  static CDC* FromHandle(HDC hdc);
  BOOL Attach(HDC hdc);
  HDC Detach();
  BOOL CreateCompatibleDC(CDC* pDC);
  BOOL DeleteDC();

  // Each typed overload answers the object of that kind selected before, so it can be selected
  // back before the DC goes; the HGDIOBJ form answers the previous handle.
  CPen* SelectObject(CPen* pPen);
  CBrush* SelectObject(CBrush* pBrush);
  CFont* SelectObject(CFont* pFont);
  CBitmap* SelectObject(CBitmap* pBitmap);
  HGDIOBJ SelectObject(HGDIOBJ h);
  HGDIOBJ SelectStockObject(int nIndex);
  COLORREF SetTextColor(COLORREF crColor);
  COLORREF SetBkColor(COLORREF crColor);
  int SetBkMode(int nBkMode);

  void FillRect(LPCRECT lpRect, CBrush* pBrush);
  void FrameRect(LPCRECT lpRect, CBrush* pBrush);
  void FillSolidRect(LPCRECT lpRect, COLORREF clr);
  // cx and cy are a width and height, not a second corner: FillSolidRect(10, 10, 5, 5) covers the
  // same pixels as the rectangle (10, 10, 15, 15).
  void FillSolidRect(int x, int y, int cx, int cy, COLORREF clr);
  BOOL DrawEdge(LPRECT lpRect, UINT nEdge, UINT nFlags);
  CPoint MoveTo(int x, int y);
  CPoint MoveTo(POINT point) { return MoveTo(point.x, point.y); }
  BOOL LineTo(int x, int y);
  BOOL LineTo(POINT point) { return LineTo(point.x, point.y); }
  BOOL Rectangle(int x1, int y1, int x2, int y2);
  BOOL Rectangle(LPCRECT lpRect);
  BOOL Ellipse(int x1, int y1, int x2, int y2);
  BOOL Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
  // nCount counts bytes, like CString lengths, so each two-byte GBK character needs 2 of it.
  BOOL TextOut(int x, int y, LPCTSTR lpszString, int nCount);
  BOOL TextOut(int x, int y, const CString& str);
  // As in Win32 DrawText, nCount -1 reads the text up to its terminating NUL.
  int DrawText(LPCTSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat);
  int DrawText(const CString& str, LPRECT lpRect, UINT nFormat);
  CSize GetTextExtent(LPCTSTR lpszString, int nCount) const;
  CSize GetTextExtent(const CString& str) const;
  COLORREF SetPixel(int x, int y, COLORREF crColor);
  COLORREF GetPixel(int x, int y) const;
  // Copies an nWidth by nHeight block from pSrcDC at (xSrc, ySrc); dwRop is the raster operation,
  // for example SRCCOPY.
  BOOL BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop);
  // Unlike BitBlt, scales the nSrcWidth by nSrcHeight source block to the nWidth by nHeight
  // destination.
  BOOL StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth, int nSrcHeight,
                  DWORD dwRop);
  BOOL PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop);
  BOOL DrawIcon(int x, int y, HICON hIcon);
  BOOL DrawIcon(POINT point, HICON hIcon) { return DrawIcon(point.x, point.y, hIcon); }
};

// The DC of one WM_PAINT: BeginPaint at construction, EndPaint at destruction.
class CPaintDC : public CDC {
 public:
  explicit CPaintDC(CWnd* pWnd);
  ~CPaintDC() override;
  // Filled by BeginPaint in the constructor; its rcPaint is the area that needs drawing.
  PAINTSTRUCT m_ps{};

 private:
  // Kept from construction for the EndPaint call in the destructor.
  HWND hwnd_;
};

class CClientDC : public CDC {
 public:
  explicit CClientDC(CWnd* pWnd);
  ~CClientDC() override;

 private:
  // The window the DC was taken for, kept from construction for use by the destructor.
  HWND hwnd_;
};
