// Ready-made buttons of the dialogs, with only the operations the dialogs call: the colour
// buttons (CColorButton with its CColourPopup, MFC's CMFCColorButton), the owner-drawn colour
// button CButtonST and the bitmap button CBitmapButton. Each draws itself on its parent's
// WM_DRAWITEM; their look is ours.
#pragma once

#include "afx/afxwin.h"

// The buttons below draw themselves: subclassing one makes its control owner-drawn.
class COwnerDrawnButton : public CButton {
 protected:
  void PreSubclassWindow() override;
};

// A button showing a colour swatch; its popup palette is not offered here (the person never
// reaches it: the dialogs that hold one keep it hidden).
class CColorButton : public COwnerDrawnButton {
 public:
  void SetColor(COLORREF colour);
  COLORREF GetColor() const { return colour_; }
  void DrawItem(LPDRAWITEMSTRUCT dis) override;

 private:
  COLORREF colour_ = 0;
};

// The colour picker of CColorButton; kept for the name, never shown.
class CColourPopup : public CWnd {};

// MFC's colour button. The person's `pick_color(ctrl, colour)` sets the colour, then the button
// sends BN_CLICKED, which the dialog's drop-down handler receives.
class CMFCColorButton : public COwnerDrawnButton {
 public:
  void SetColor(COLORREF colour);
  COLORREF GetColor() const { return colour_; }
  void DrawItem(LPDRAWITEMSTRUCT dis) override;

 private:
  COLORREF colour_ = 0;
};

// An owner-drawn button with colours for its background and text, normal and under the mouse.
class CButtonST : public COwnerDrawnButton {
 public:
  enum : BYTE {
    BTNST_COLOR_BK_IN = 0,
    BTNST_COLOR_FG_IN,
    BTNST_COLOR_BK_OUT,
    BTNST_COLOR_FG_OUT,
    BTNST_COLOR_BK_FOCUS,
    BTNST_COLOR_FG_FOCUS,
    BTNST_MAX_COLORS
  };
  static constexpr DWORD BTNST_OK = 0;
  static constexpr DWORD BTNST_INVALIDINDEX = 1;

  CButtonST();
  DWORD SetColor(BYTE index, COLORREF colour, BOOL repaint = TRUE);
  COLORREF GetColor(BYTE index) const { return index < BTNST_MAX_COLORS ? colours_[index] : 0; }
  void DrawItem(LPDRAWITEMSTRUCT dis) override;

 private:
  COLORREF colours_[BTNST_MAX_COLORS];
};

// A button drawn with bitmaps of the current module: normal, selected, focused, disabled.
class CBitmapButton : public COwnerDrawnButton {
 public:
  BOOL LoadBitmaps(UINT normal, UINT selected = 0, UINT focused = 0, UINT disabled = 0);
  void DrawItem(LPDRAWITEMSTRUCT dis) override;

 private:
  CBitmap normal_, selected_, focused_, disabled_;
};
