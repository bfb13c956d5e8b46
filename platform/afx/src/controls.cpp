// The standard controls: each call is the control message of the window layer.
#include "afx/controls.h"

#include <string>

#include "afx_internal.h"

namespace {

// Every wrapper sends through here. With no handle or a destroyed window it logs the call name and
// returns 0 without sending, so getters then read 0. The template lets callers pass pointers and
// integers alike as the lParam.
template <class T>
LRESULT Send(const CWnd* w, const char* call, UINT msg, WPARAM wp, T lp) {
  HWND h = w->m_hWnd;
  if (!h || !IsWindow(h)) {
    afx::LogNoWindow(call, w);
    return 0;
  }
  return ::SendMessageA(h, msg, wp, (LPARAM)(lp));  // NOLINT: pointers and integers alike
}

// Null text is sent as an empty string, so the control never gets a null pointer.
LPARAM Text(LPCTSTR s) { return reinterpret_cast<LPARAM>(s ? s : ""); }

// Reads an item in two messages: first its length, then the text into a buffer of that length. A
// length of 0 or below, as for an empty item or an error, leaves the text empty. For "abc", n is
// 3.
void ItemText(const CWnd* w, const char* call, UINT len_msg, UINT text_msg, int index, CString& text) {
  text.Empty();
  int n = static_cast<int>(Send(w, call, len_msg, static_cast<WPARAM>(index), 0));
  if (n <= 0) return;
  Send(w, call, text_msg, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.GetBuffer(n)));
  text.ReleaseBuffer();
}

}  // namespace

// ---- CButton -----------------------------------------------------------------------------------------
int CButton::GetCheck() const { return static_cast<int>(Send(this, "GetCheck", BM_GETCHECK, 0, 0)); }
void CButton::SetCheck(int nCheck) { Send(this, "SetCheck", BM_SETCHECK, static_cast<WPARAM>(nCheck), 0); }
// Keeps the low word of the window style, where the button type and BS_ flags sit.
UINT CButton::GetButtonStyle() const { return GetStyle() & 0xFFFF; }
// bRedraw travels as the lParam.
void CButton::SetButtonStyle(UINT nStyle, BOOL bRedraw) { Send(this, "SetButtonStyle", BM_SETSTYLE, nStyle, bRedraw); }
HBITMAP CButton::SetBitmap(HBITMAP hBitmap) {
  return reinterpret_cast<HBITMAP>(Send(this, "SetBitmap", BM_SETIMAGE, IMAGE_BITMAP, hBitmap));
}

// ---- CEdit ---------------------------------------------------------------------------------------------
void CEdit::SetSel(int nStartChar, int nEndChar, BOOL) {
  // The third argument is ignored; start goes in wParam and end in lParam.
  Send(this, "SetSel", EM_SETSEL, static_cast<WPARAM>(nStartChar), nEndChar);
}
void CEdit::GetSel(int& nStartChar, int& nEndChar) const {
  DWORD a = 0, b = 0;
  // EM_GETSEL writes start and end through the two pointers; with no window both stay 0.
  Send(this, "GetSel", EM_GETSEL, reinterpret_cast<WPARAM>(&a), &b);
  nStartChar = static_cast<int>(a), nEndChar = static_cast<int>(b);
}
void CEdit::ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo) {
  // bCanUndo goes in wParam and the text in lParam.
  Send(this, "ReplaceSel", EM_REPLACESEL, bCanUndo, Text(lpszNewText));
}
void CEdit::LimitText(int nChars) { Send(this, "LimitText", EM_LIMITTEXT, static_cast<WPARAM>(nChars), 0); }
BOOL CEdit::SetReadOnly(BOOL bReadOnly) {
  return static_cast<BOOL>(Send(this, "SetReadOnly", EM_SETREADONLY, bReadOnly, 0));
}

// ---- CComboBox -------------------------------------------------------------------------------------------
int CComboBox::AddString(LPCTSTR text) {
  // Returns the new item's index, or a negative error code from the control.
  return static_cast<int>(Send(this, "AddString", CB_ADDSTRING, 0, Text(text)));
}
int CComboBox::InsertString(int index, LPCTSTR text) {
  return static_cast<int>(Send(this, "InsertString", CB_INSERTSTRING, static_cast<WPARAM>(index), Text(text)));
}
int CComboBox::DeleteString(UINT index) {
  return static_cast<int>(Send(this, "DeleteString", CB_DELETESTRING, index, 0));
}
void CComboBox::ResetContent() { Send(this, "ResetContent", CB_RESETCONTENT, 0, 0); }
int CComboBox::GetCount() const { return static_cast<int>(Send(this, "GetCount", CB_GETCOUNT, 0, 0)); }
int CComboBox::GetCurSel() const { return static_cast<int>(Send(this, "GetCurSel", CB_GETCURSEL, 0, 0)); }
// Returns the chosen index; -1 clears the selection.
int CComboBox::SetCurSel(int index) {
  return static_cast<int>(Send(this, "SetCurSel", CB_SETCURSEL, static_cast<WPARAM>(index), 0));
}
void CComboBox::GetLBText(int index, CString& text) const {
  // Empties the text first, so a missing window or a bad index gives an empty string.
  ItemText(this, "GetLBText", CB_GETLBTEXTLEN, CB_GETLBTEXT, index, text);
}
int CComboBox::GetLBTextLen(int index) const {
  return static_cast<int>(Send(this, "GetLBTextLen", CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0));
}
int CComboBox::FindString(int startAfter, LPCTSTR text) const {
  // startAfter -1 searches the whole list from the start; the match is by prefix and ignores case.
  return static_cast<int>(Send(this, "FindString", CB_FINDSTRING, static_cast<WPARAM>(startAfter), Text(text)));
}
int CComboBox::FindStringExact(int startAfter, LPCTSTR text) const {
  // Unlike FindString, the whole item text must match.
  return static_cast<int>(
      Send(this, "FindStringExact", CB_FINDSTRINGEXACT, static_cast<WPARAM>(startAfter), Text(text)));
}
int CComboBox::SelectString(int startAfter, LPCTSTR text) {
  // Selects the first item found the FindString way and returns its index.
  return static_cast<int>(Send(this, "SelectString", CB_SELECTSTRING, static_cast<WPARAM>(startAfter), Text(text)));
}
DWORD_PTR CComboBox::GetItemData(int index) const {
  return static_cast<DWORD_PTR>(Send(this, "GetItemData", CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
}
int CComboBox::SetItemData(int index, DWORD_PTR data) {
  return static_cast<int>(
      Send(this, "SetItemData", CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
}
BOOL CComboBox::LimitText(int nMaxChars) {
  return static_cast<BOOL>(Send(this, "LimitText", CB_LIMITTEXT, static_cast<WPARAM>(nMaxChars), 0));
}

// ---- CTabCtrl -------------------------------------------------------------------------------------------
LONG CTabCtrl::InsertItem(int nItem, LPCTSTR lpszItem) {
  // Only the text is set (TCIF_TEXT); nItem goes in wParam and the item struct by address in
  // lParam.
  TCITEMA item{};
  item.mask = TCIF_TEXT;
  item.pszText = const_cast<LPSTR>(lpszItem ? lpszItem : "");
  // Returns the new tab's index, or -1.
  return static_cast<LONG>(Send(this, "InsertItem", TCM_INSERTITEMA, static_cast<WPARAM>(nItem), &item));
}
int CTabCtrl::GetItemCount() const { return static_cast<int>(Send(this, "GetItemCount", TCM_GETITEMCOUNT, 0, 0)); }
int CTabCtrl::GetCurSel() const { return static_cast<int>(Send(this, "GetCurSel", TCM_GETCURSEL, 0, 0)); }
int CTabCtrl::SetCurSel(int nItem) {
  return static_cast<int>(Send(this, "SetCurSel", TCM_SETCURSEL, static_cast<WPARAM>(nItem), 0));
}

// ---- CListCtrl -------------------------------------------------------------------------------------------
DWORD CListCtrl::SetExtendedStyle(DWORD dwNewStyle) {
  // wParam 0 is the mask, which lets the new styles replace all extended styles; the previous
  // styles come back.
  return static_cast<DWORD>(
      Send(this, "SetExtendedStyle", LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(dwNewStyle)));
}
DWORD CListCtrl::GetExtendedStyle() const {
  return static_cast<DWORD>(Send(this, "GetExtendedStyle", LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
}
// Width and sub-item join the mask only when not -1: width 80 with sub-item -1 gives TEXT, FMT and
// WIDTH.
int CListCtrl::InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat, int nWidth, int nSubItem) {
  LVCOLUMNA column{};
  column.mask = LVCF_TEXT | LVCF_FMT;
  column.fmt = nFormat;
  column.pszText = const_cast<LPSTR>(lpszColumnHeading ? lpszColumnHeading : "");
  if (nWidth != -1) {
    column.mask |= LVCF_WIDTH;
    column.cx = nWidth;
  }
  if (nSubItem != -1) {
    column.mask |= LVCF_SUBITEM;
    column.iSubItem = nSubItem;
  }
  return static_cast<int>(Send(this, "InsertColumn", LVM_INSERTCOLUMNA, static_cast<WPARAM>(nCol), &column));
}
// Inserts at row nItem with text only; iSubItem stays 0, the first column.
int CListCtrl::InsertItem(int nItem, LPCTSTR lpszItem) {
  LVITEMA item{};
  item.mask = LVIF_TEXT;
  item.iItem = nItem;
  item.pszText = const_cast<LPSTR>(lpszItem ? lpszItem : "");
  return static_cast<int>(Send(this, "InsertItem", LVM_INSERTITEMA, 0, &item));
}
BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCTSTR lpszText) {
  // LVM_SETITEMTEXT reads only iSubItem and pszText, so no mask is set; the row goes in wParam.
  LVITEMA item{};
  item.iSubItem = nSubItem;
  item.pszText = const_cast<LPSTR>(lpszText ? lpszText : "");
  return static_cast<BOOL>(Send(this, "SetItemText", LVM_SETITEMTEXTA, static_cast<WPARAM>(nItem), &item));
}
CString CListCtrl::GetItemText(int nItem, int nSubItem) const {
  // Zero-filled, so with no window or a failed send the result is empty. The control copies at
  // most 1023 characters and a terminator.
  char buffer[1024] = {};
  LVITEMA item{};
  item.iSubItem = nSubItem;
  item.pszText = buffer;
  item.cchTextMax = sizeof buffer;
  Send(this, "GetItemText", LVM_GETITEMTEXTA, static_cast<WPARAM>(nItem), &item);
  return CString(buffer);
}
int CListCtrl::GetItemCount() const { return static_cast<int>(Send(this, "GetItemCount", LVM_GETITEMCOUNT, 0, 0)); }
BOOL CListCtrl::DeleteAllItems() { return static_cast<BOOL>(Send(this, "DeleteAllItems", LVM_DELETEALLITEMS, 0, 0)); }
BOOL CListCtrl::SetBkColor(COLORREF cr) {
  return static_cast<BOOL>(Send(this, "SetBkColor", LVM_SETBKCOLOR, 0, static_cast<LPARAM>(cr)));
}

// ---- CListBox -------------------------------------------------------------------------------------------
int CListBox::AddString(LPCTSTR text) { return static_cast<int>(Send(this, "AddString", LB_ADDSTRING, 0, Text(text))); }
// Returns the index the text landed at; an index of -1 appends at the end.
int CListBox::InsertString(int index, LPCTSTR text) {
  return static_cast<int>(Send(this, "InsertString", LB_INSERTSTRING, static_cast<WPARAM>(index), Text(text)));
}
int CListBox::DeleteString(UINT index) {
  return static_cast<int>(Send(this, "DeleteString", LB_DELETESTRING, index, 0));
}
void CListBox::ResetContent() { Send(this, "ResetContent", LB_RESETCONTENT, 0, 0); }
int CListBox::GetCount() const { return static_cast<int>(Send(this, "GetCount", LB_GETCOUNT, 0, 0)); }
int CListBox::GetCurSel() const { return static_cast<int>(Send(this, "GetCurSel", LB_GETCURSEL, 0, 0)); }
int CListBox::SetCurSel(int index) {
  return static_cast<int>(Send(this, "SetCurSel", LB_SETCURSEL, static_cast<WPARAM>(index), 0));
}
// Same two-step read as the combo box, using LB_GETTEXTLEN and LB_GETTEXT.
void CListBox::GetText(int index, CString& text) const {
  ItemText(this, "GetText", LB_GETTEXTLEN, LB_GETTEXT, index, text);
}
int CListBox::GetTextLen(int index) const {
  return static_cast<int>(Send(this, "GetTextLen", LB_GETTEXTLEN, static_cast<WPARAM>(index), 0));
}
int CListBox::FindString(int startAfter, LPCTSTR text) const {
  return static_cast<int>(Send(this, "FindString", LB_FINDSTRING, static_cast<WPARAM>(startAfter), Text(text)));
}
int CListBox::FindStringExact(int startAfter, LPCTSTR text) const {
  return static_cast<int>(
      Send(this, "FindStringExact", LB_FINDSTRINGEXACT, static_cast<WPARAM>(startAfter), Text(text)));
}
int CListBox::SelectString(int startAfter, LPCTSTR text) {
  return static_cast<int>(Send(this, "SelectString", LB_SELECTSTRING, static_cast<WPARAM>(startAfter), Text(text)));
}
DWORD_PTR CListBox::GetItemData(int index) const {
  return static_cast<DWORD_PTR>(Send(this, "GetItemData", LB_GETITEMDATA, static_cast<WPARAM>(index), 0));
}
int CListBox::SetItemData(int index, DWORD_PTR data) {
  return static_cast<int>(
      Send(this, "SetItemData", LB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
}

// ---- CProgressCtrl -------------------------------------------------------------------------------------
void CProgressCtrl::SetRange(short nLower, short nUpper) {
  // Each bound is cast to WORD, so a negative one keeps its 16-bit pattern in its half: -1 becomes
  // 0xFFFF.
  Send(this, "SetRange", PBM_SETRANGE, 0, MAKELPARAM(static_cast<WORD>(nLower), static_cast<WORD>(nUpper)));
}
void CProgressCtrl::SetRange32(int nLower, int nUpper) {
  // Full 32-bit bounds, lower in wParam and upper in lParam.
  Send(this, "SetRange32", PBM_SETRANGE32, static_cast<WPARAM>(nLower), nUpper);
}
int CProgressCtrl::SetPos(int nPos) {
  // Returns the previous position.
  return static_cast<int>(Send(this, "SetPos", PBM_SETPOS, static_cast<WPARAM>(nPos), 0));
}
int CProgressCtrl::GetPos() const { return static_cast<int>(Send(this, "GetPos", PBM_GETPOS, 0, 0)); }
int CProgressCtrl::OffsetPos(int nPos) {
  // Adds nPos to the current position and returns the one before.
  return static_cast<int>(Send(this, "OffsetPos", PBM_DELTAPOS, static_cast<WPARAM>(nPos), 0));
}

// ---- CStatic ---------------------------------------------------------------------------------------------
HBITMAP CStatic::SetBitmap(HBITMAP hBitmap) {
  // Returns the image handle previously set, or null if none was.
  return reinterpret_cast<HBITMAP>(Send(this, "SetBitmap", STM_SETIMAGE, IMAGE_BITMAP, hBitmap));
}
HBITMAP CStatic::GetBitmap() const {
  // Asks for the current bitmap; this call sets no image.
  return reinterpret_cast<HBITMAP>(Send(this, "GetBitmap", STM_GETIMAGE, IMAGE_BITMAP, 0));
}
HICON CStatic::SetIcon(HICON hIcon) {
  // Same message as SetBitmap, with IMAGE_ICON in wParam.
  return reinterpret_cast<HICON>(Send(this, "SetIcon", STM_SETIMAGE, IMAGE_ICON, hIcon));
}
