// The ready-made buttons: colour swatches, colour captions and bitmaps drawn on WM_DRAWITEM.
#include "afx/kit/buttons.h"

#include <cstdlib>

#include "win/actions.h"

namespace {

// Draws the swatch shared by both colour buttons: the face colour, a sunken edge while pressed and
// a raised one otherwise, then the colour inset 4 pixels on each side, so a 40 by 20 button gets a
// 32 by 12 swatch at (4, 4).
void Swatch(LPDRAWITEMSTRUCT dis, COLORREF colour) {
  CDC* dc = CDC::FromHandle(dis->hDC);
  CRect r(dis->rcItem);
  dc->FillSolidRect(&r, GetSysColor(COLOR_BTNFACE));
  CRect edge = r;
  dc->DrawEdge(&edge, (dis->itemState & ODS_SELECTED) ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
  r.DeflateRect(4, 4);
  dc->FillSolidRect(&r, colour);
}

// The person's pick_color(ctrl, colour): the colour is set, then BN_CLICKED.
const bool kPickColorRegistered = [] {
  // Registers the action when this unit's statics are initialised, because the lambda is called to
  // set the constant.
  win::RegisterDialogAction("pick_color", [](HWND dialog, const win::user::Entry& e) {
    HWND h = e.args.empty() ? nullptr : win::FindControl(dialog, e.args[0]);
    auto* button = dynamic_cast<CMFCColorButton*>(CWnd::FromHandlePermanent(h));
    if (!button) return win::ActionMismatch(e, "no colour button " + (e.args.empty() ? std::string() : e.args[0]));
    if (!IsWindowVisible(h) || !IsWindowEnabled(h)) return win::ActionMismatch(e, "colour button out of reach");
    SetFocus(h);
    // strtoul with base 0 reads decimal, 0x hex or leading-0 octal, and a missing colour gives 0.
    // The colour is set before the notification, so the handler's GetColor already sees it.
    button->SetColor(static_cast<COLORREF>(std::strtoul(e.args.size() > 1 ? e.args[1].c_str() : "0", nullptr, 0)));
    // Sent rather than posted, so the dialog's handler has run by the time the action returns.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(h)), BN_CLICKED),
                 reinterpret_cast<LPARAM>(h));
    return true;
  });
  return true;
}();

}  // namespace

void COwnerDrawnButton::PreSubclassWindow() {
  // Clears the button-type bits before adding BS_OWNERDRAW so no push or check style is left
  // combined with it; Windows then sends WM_DRAWITEM and DrawItem paints the whole face.
  ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
  Invalidate();
}

void CColorButton::SetColor(COLORREF colour) {
  colour_ = colour;
  if (m_hWnd) Invalidate();
}

void CColorButton::DrawItem(LPDRAWITEMSTRUCT dis) { Swatch(dis, colour_); }

void CMFCColorButton::SetColor(COLORREF colour) {
  colour_ = colour;
  if (m_hWnd) Invalidate();
}

void CMFCColorButton::DrawItem(LPDRAWITEMSTRUCT dis) { Swatch(dis, colour_); }

CButtonST::CButtonST() {
  // Even indices (the backgrounds) start on the face colour; odd ones (the text colours) start on
  // black, 0.
  for (BYTE i = 0; i < BTNST_MAX_COLORS; ++i) colours_[i] = (i % 2 == 0) ? GetSysColor(COLOR_BTNFACE) : 0;
}

DWORD CButtonST::SetColor(BYTE index, COLORREF colour, BOOL repaint) {
  if (index >= BTNST_MAX_COLORS) return BTNST_INVALIDINDEX;
  colours_[index] = colour;
  if (repaint && m_hWnd) Invalidate();
  return BTNST_OK;
}

void CButtonST::DrawItem(LPDRAWITEMSTRUCT dis) {
  CDC* dc = CDC::FromHandle(dis->hDC);
  CRect r(dis->rcItem);
  dc->FillSolidRect(&r, colours_[BTNST_COLOR_BK_OUT]);
  CRect edge = r;
  dc->DrawEdge(&edge, (dis->itemState & ODS_SELECTED) ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
  CString caption;
  GetWindowText(caption);
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(colours_[BTNST_COLOR_FG_OUT]);
  dc->DrawText(caption, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

// All four bitmaps are freed first, so a failed load of the normal one leaves nothing drawn. The
// other three are optional, and a failure to load one of them is not reported.
BOOL CBitmapButton::LoadBitmaps(UINT normal, UINT selected, UINT focused, UINT disabled) {
  normal_.DeleteObject();
  selected_.DeleteObject();
  focused_.DeleteObject();
  disabled_.DeleteObject();
  if (!normal_.LoadBitmap(normal)) return FALSE;
  if (selected) selected_.LoadBitmap(selected);
  if (focused) focused_.LoadBitmap(focused);
  if (disabled) disabled_.LoadBitmap(disabled);
  return TRUE;
}

void CBitmapButton::DrawItem(LPDRAWITEMSTRUCT dis) {
  CBitmap* bitmap = &normal_;
  // Pressed wins over focus and focus over disabled; a state whose bitmap is not loaded falls back
  // to the normal one.
  if ((dis->itemState & ODS_SELECTED) && selected_.m_hObject)
    bitmap = &selected_;
  else if ((dis->itemState & ODS_FOCUS) && focused_.m_hObject)
    bitmap = &focused_;
  else if ((dis->itemState & ODS_DISABLED) && disabled_.m_hObject)
    bitmap = &disabled_;
  if (!bitmap->m_hObject) return;
  CDC* dc = CDC::FromHandle(dis->hDC);
  CDC memory;
  memory.CreateCompatibleDC(dc);
  CBitmap* old = memory.SelectObject(bitmap);
  BITMAP info{};
  GetObjectA(bitmap->m_hObject, sizeof info, &info);
  // Copied at the bitmap's own size from the item's top-left corner, without stretching it to the
  // button.
  dc->BitBlt(dis->rcItem.left, dis->rcItem.top, info.bmWidth, info.bmHeight, &memory, 0, 0, SRCCOPY);
  memory.SelectObject(old);
}
