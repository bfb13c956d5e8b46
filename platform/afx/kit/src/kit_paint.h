// Painting of the kit's controls: a paint DC with the parent dialog's font, the client on white
// and text in the window colour, and the fills and single-line texts the controls draw with.
#pragma once

#include "afx/dc.h"
#include "win/gdi.h"

namespace afx_kit {

class KitPaint {
 public:
  explicit KitPaint(CWnd* wnd) : paint_(wnd), dc_(paint_.GetSafeHdc()) {
    wnd->GetClientRect(&client_);
    CWnd* parent = wnd->GetParent();
    old_font_ = SelectObject(dc_, reinterpret_cast<HGDIOBJ>(parent ? parent->SendMessage(WM_GETFONT) : 0));
    Fill(RECT{0, 0, client_.right, client_.bottom}, RGB(255, 255, 255));
    SetBkMode(dc_, TRANSPARENT);
    SetTextColor(dc_, GetSysColor(COLOR_WINDOWTEXT));
  }
  ~KitPaint() { SelectObject(dc_, old_font_); }
  KitPaint(const KitPaint&) = delete;
  KitPaint& operator=(const KitPaint&) = delete;

  HDC dc() const { return dc_; }
  const CRect& client() const { return client_; }
  void Fill(RECT r, COLORREF c) const {
    HBRUSH b = CreateSolidBrush(c);
    FillRect(dc_, &r, b);
    DeleteObject(b);
  }
  // One line, centred on the rectangle's height.
  void Text(const CString& t, RECT r, UINT format = DT_LEFT) const {
    DrawTextA(dc_, t, -1, &r, format | DT_SINGLELINE | DT_VCENTER);
  }

 private:
  CPaintDC paint_;
  HDC dc_;
  CRect client_{0, 0, 0, 0};
  HGDIOBJ old_font_ = nullptr;
};

}  // namespace afx_kit
