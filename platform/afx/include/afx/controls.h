// The standard controls of the MFC layer: thin views sending the control messages of the
// window layer. Before their window exists (or after it is gone) every call answers 0.
#pragma once

#include "afx/wnd.h"

// SetBitmap answers the bitmap the button showed before, as the BM_SETIMAGE message does.
class CButton : public CWnd {
 public:
  int GetCheck() const;
  void SetCheck(int nCheck);
  UINT GetButtonStyle() const;
  void SetButtonStyle(UINT nStyle, BOOL bRedraw = TRUE);
  HBITMAP SetBitmap(HBITMAP hBitmap);
};

class CEdit : public CWnd {
 public:
  void SetSel(int nStartChar, int nEndChar, BOOL bNoScroll = FALSE);
  void GetSel(int& nStartChar, int& nEndChar) const;
  void ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo = FALSE);
  // As with EM_LIMITTEXT, nChars 0 does not forbid all text; it lifts the limit to the control's
  // maximum.
  void LimitText(int nChars = 0);
  BOOL SetReadOnly(BOOL bReadOnly = TRUE);
};

class CComboBox : public CWnd {
 public:
  int AddString(LPCTSTR text);
  int InsertString(int index, LPCTSTR text);
  // Answers the number of items left after the removal, as CB_DELETESTRING does.
  int DeleteString(UINT index);
  void ResetContent();
  int GetCount() const;
  int GetCurSel() const;
  int SetCurSel(int index);
  void GetLBText(int index, CString& text) const;
  int GetLBTextLen(int index) const;
  // startAfter is the item just before the first one searched, and the search wraps round; -1
  // searches the whole list from the top. FindString matches a prefix, FindStringExact the whole
  // text.
  int FindString(int startAfter, LPCTSTR text) const;
  int FindStringExact(int startAfter, LPCTSTR text) const;
  // Selects the item FindString would answer and answers its index.
  int SelectString(int startAfter, LPCTSTR text);
  DWORD_PTR GetItemData(int index) const;
  int SetItemData(int index, DWORD_PTR data);
  BOOL LimitText(int nMaxChars);
};

class CListBox : public CWnd {
 public:
  int AddString(LPCTSTR text);
  int InsertString(int index, LPCTSTR text);
  // Answers the number of items left after the removal, as LB_DELETESTRING does.
  int DeleteString(UINT index);
  void ResetContent();
  int GetCount() const;
  int GetCurSel() const;
  int SetCurSel(int index);
  void GetText(int index, CString& text) const;
  int GetTextLen(int index) const;
  int FindString(int startAfter, LPCTSTR text) const;
  int FindStringExact(int startAfter, LPCTSTR text) const;
  int SelectString(int startAfter, LPCTSTR text);
  DWORD_PTR GetItemData(int index) const;
  int SetItemData(int index, DWORD_PTR data);
};

class CTabCtrl : public CWnd {
 public:
  // Answers the index of the new page, -1 on failure.
  LONG InsertItem(int nItem, LPCTSTR lpszItem);
  int GetItemCount() const;
  int GetCurSel() const;
  int SetCurSel(int nItem);  // no TCN_SELCHANGE, as in MFC
};

class CProgressCtrl : public CWnd {
 public:
  // The short bounds cap this range at 32767; SetRange32 takes full int bounds.
  void SetRange(short nLower, short nUpper);
  void SetRange32(int nLower, int nUpper);
  // Answers the previous position, as PBM_SETPOS does; OffsetPos adds nPos to the current position
  // and also answers the old one.
  int SetPos(int nPos);
  int GetPos() const;
  int OffsetPos(int nPos);
};

class CStatic : public CWnd {
 public:
  // Answers the bitmap shown before, as STM_SETIMAGE does.
  HBITMAP SetBitmap(HBITMAP hBitmap);
  HBITMAP GetBitmap() const;
  HICON SetIcon(HICON hIcon);
};
