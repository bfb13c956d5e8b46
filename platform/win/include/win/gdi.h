// GDI over cairo: device contexts on window surfaces and bitmaps, brushes, pens, fonts, lines,
// rectangles, arcs, text (pango, with a private font configuration), icons and bitmaps, DIB
// bits, and image files (BMP, PNG, TIFF). Integer coordinates are pixel centres and GDI draws
// aliased, as on Windows. COLORREF is 0x00BBGGRR.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "win/types.h"

typedef struct _cairo_surface cairo_surface_t;  // NOLINT(bugprone-reserved-identifier): cairo's own struct name
typedef struct _cairo cairo_t;                  // NOLINT(bugprone-reserved-identifier): cairo's own struct name

struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
};
using LPPAINTSTRUCT = PAINTSTRUCT*;

struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};
struct RGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
};
struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};
using LPBITMAPINFO = BITMAPINFO*;
struct BITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  LPVOID bmBits;
};

constexpr DWORD BI_RGB = 0;
constexpr UINT DIB_RGB_COLORS = 0;
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;
constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_NULL = 5;
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = 5;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int SYSTEM_FONT = 13;
constexpr int DEFAULT_GUI_FONT = 17;
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD SRCPAINT = 0x00EE0086;
constexpr DWORD SRCAND = 0x008800C6;
constexpr DWORD PATCOPY = 0x00F00021;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;
constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;
constexpr DWORD GB2312_CHARSET = 134;
constexpr DWORD DEFAULT_CHARSET = 1;
constexpr DWORD OUT_TT_PRECIS = 4;
constexpr DWORD CLIP_DEFAULT_PRECIS = 0;
constexpr DWORD ANTIALIASED_QUALITY = 4;

// DrawFrameControl
constexpr UINT DFC_BUTTON = 4;
constexpr UINT DFCS_BUTTONCHECK = 0x0000;
constexpr UINT DFCS_BUTTON3STATE = 0x0008;
constexpr UINT DFCS_CHECKED = 0x0400;

// DrawEdge
constexpr UINT BDR_RAISEDOUTER = 0x1;
constexpr UINT BDR_SUNKENOUTER = 0x2;
constexpr UINT BDR_RAISEDINNER = 0x4;
constexpr UINT BDR_SUNKENINNER = 0x8;
constexpr UINT EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
constexpr UINT EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
constexpr UINT EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER;
constexpr UINT EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER;
constexpr UINT BF_LEFT = 0x1;
constexpr UINT BF_TOP = 0x2;
constexpr UINT BF_RIGHT = 0x4;
constexpr UINT BF_BOTTOM = 0x8;
constexpr UINT BF_TOPLEFT = BF_TOP | BF_LEFT;
constexpr UINT BF_BOTTOMRIGHT = BF_BOTTOM | BF_RIGHT;
constexpr UINT BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM;
constexpr UINT BF_ADJUST = 0x2000;

// DrawText
constexpr UINT DT_TOP = 0x0;
constexpr UINT DT_LEFT = 0x0;
constexpr UINT DT_CENTER = 0x1;
constexpr UINT DT_RIGHT = 0x2;
constexpr UINT DT_VCENTER = 0x4;
constexpr UINT DT_BOTTOM = 0x8;
constexpr UINT DT_SINGLELINE = 0x20;
constexpr UINT DT_EXPANDTABS = 0x40;
constexpr UINT DT_NOCLIP = 0x100;
constexpr UINT DT_CALCRECT = 0x400;

HDC BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint);
BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint);
HDC GetDC(HWND hWnd);
int ReleaseDC(HWND hWnd, HDC hDC);
HDC CreateCompatibleDC(HDC hdc);
BOOL DeleteDC(HDC hdc);
HBITMAP CreateCompatibleBitmap(HDC hdc, int cx, int cy);
// Monochrome bitmaps (1 plane, 1 bit) take 1-bpp rows padded to 16 bits, top-down, 1 = white.
HBITMAP CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount, const void* lpBits);
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h);
BOOL DeleteObject(HGDIOBJ ho);
HGDIOBJ GetStockObject(int i);
int GetObjectA(HGDIOBJ h, int c, LPVOID pv);
HBRUSH CreateSolidBrush(COLORREF color);
HPEN CreatePen(int iStyle, int cWidth, COLORREF color);
HFONT CreateFontA(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight, DWORD bItalic,
                  DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet, DWORD iOutPrecision, DWORD iClipPrecision,
                  DWORD iQuality, DWORD iPitchAndFamily, LPCSTR pszFaceName);
COLORREF SetTextColor(HDC hdc, COLORREF color);
COLORREF SetBkColor(HDC hdc, COLORREF color);
int SetBkMode(HDC hdc, int mode);
int FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr);
int FrameRect(HDC hDC, const RECT* lprc, HBRUSH hbr);
BOOL DrawEdge(HDC hdc, LPRECT qrc, UINT edge, UINT grfFlags);
// DFC_BUTTON with DFCS_BUTTONCHECK (a sunken white box, a tick with DFCS_CHECKED) or
// DFCS_BUTTON3STATE (with DFCS_CHECKED a grey square: indeterminate); FALSE for any other part.
BOOL DrawFrameControl(HDC hdc, LPRECT lprc, UINT uType, UINT uState);
BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT lppt);
BOOL LineTo(HDC hdc, int x, int y);
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom);
// Counter-clockwise from the start radial to the end radial, as GDI's default arc direction.
BOOL Arc(HDC hdc, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
BOOL TextOutA(HDC hdc, int x, int y, LPCSTR lpString, int c);
int DrawTextA(HDC hdc, LPCSTR lpchText, int cchText, LPRECT lprc, UINT format);
BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR lpString, int c, LPSIZE psizl);
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color);
COLORREF GetPixel(HDC hdc, int x, int y);
BOOL BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop);
// Nearest-neighbour scaling.
BOOL StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc, int ySrc, int wSrc,
                int hSrc, DWORD rop);
BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop);
// 1 bpp: palette 0 black, 1 white; bottom-up rows (positive height) padded to 4 bytes; the
// leftmost pixel in the top bit. 24 and 32 bpp: BGR(A). Answers the lines copied.
int GetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, LPVOID lpvBits, LPBITMAPINFO lpbmi, UINT usage);

#define MAKEINTRESOURCEA(i) (reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))
#define MAKEINTRESOURCE(i) MAKEINTRESOURCEA(i)
// The module's icon (hInstance: its load base), 32 x 32 with alpha; null when missing.
HICON LoadIconA(HINSTANCE hInstance, LPCSTR lpIconName);
HBITMAP LoadBitmapA(HINSTANCE hInstance, LPCSTR lpBitmapName);
BOOL DrawIcon(HDC hDC, int X, int Y, HICON hIcon);
// The icon stretched (bilinear) to cxWidth x cyWidth; 0 keeps the icon's own size on that axis.
constexpr UINT DI_NORMAL = 0x0003;
BOOL DrawIconEx(HDC hdc, int xLeft, int yTop, HICON hIcon, int cxWidth, int cyWidth, UINT istepIfAniCur,
                HBRUSH hbrFlickerFreeDraw, UINT diFlags);
BOOL DestroyIcon(HICON hIcon);

namespace win {

// The surface a DC draws on (a window's client surface or the selected bitmap's).
cairo_surface_t* DcSurface(HDC hdc);
cairo_surface_t* BitmapSurface(HBITMAP bitmap);
cairo_surface_t* IconSurface(HICON icon);
// A bitmap of the module's image resource (null when missing); the caller owns it.
HBITMAP LoadBitmapFromModule(const void* module_base, int id);
// A new DC drawing on a surface the caller keeps (menus, snapshots); DeleteDC frees the DC.
HDC CreateSurfaceDC(cairo_surface_t* surface);
// A bitmap holding a copy of an ARGB surface.
HBITMAP BitmapFromSurface(cairo_surface_t* surface);

// Image files by extension when writing (.bmp 24-bit or 1-bit for monochrome bitmaps, .png,
// .tif/.tiff) and by content when reading (PNG, TIFF, BMP). Paths are Linux paths (UTF-8).
bool WriteImage(cairo_surface_t* surface, const std::string& path_utf8, bool monochrome = false);
bool WriteBitmap(HBITMAP bitmap, const std::string& path_utf8);

// What reading a picture may take. A picture with more pixels or a longer side is refused before
// any of its pixels is read, as is one whose pixels cannot be in its file; libtiff gets no block
// larger than library_block. The pixel limit is the host's for sheet pictures, so that every
// sheet it exports can be shown.
struct ImageLimits {
  long long pixels = 100'000'000;
  long long side = 32767;  // cairo's largest surface
  long long library_block = 64LL << 20;
};
// A picture file read whole into an opaque ARGB32 surface (the caller destroys it), or null with
// the reason in *why. Nothing outside the file's bytes is read. ReadImage traces a failure
// ("ReadImage: <path>: <reason>").
cairo_surface_t* ReadImage(const std::string& path_utf8, const ImageLimits& limits = ImageLimits(),
                           std::string* why = nullptr);
// The same from the bytes of a file held in memory.
cairo_surface_t* ReadImageBytes(const void* data, std::size_t size, const ImageLimits& limits = ImageLimits(),
                                std::string* why = nullptr);

// The GDI call log: each call with its arguments, when on.
void SetGdiCallLog(bool on);
const std::vector<std::string>& GdiCallLog();
void GdiLog(const std::string& line);

// Text as drawn here: the family a GDI face maps to.
std::string FontFamilyFor(const std::string& face_gbk);
// Draws GBK text with a GDI font (null: the default) on a cairo context with its top-left cell
// corner at (x, y); answers the advance width and cell height.
SIZE DrawGbkText(cairo_t* cr, HFONT font, double x, double y, const std::string& text_gbk, bool draw);

// A snapshot of a window as a person would see it: the paint surfaces with a plain drawing of
// the standard controls; written as PNG.
bool SnapshotWindow(HWND hwnd, const std::string& png_utf8);

}  // namespace win
