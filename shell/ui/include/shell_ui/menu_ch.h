// CMenuCH: a popup menu whose items the add-in draws itself, in one of three styles (icon
// items, colour swatches, text items); the weld dialog's symbol palettes use the icon style.
#pragma once

#include <cstdint>

#include "afx/afxwin.h"

// One item record of a CMenuCH.
class CMenuItem {
 public:
  CMenuItem() = default;
  ~CMenuItem();
  CMenuItem(const CMenuItem&) = delete;
  CMenuItem& operator=(const CMenuItem&) = delete;

  char m_text[128] = {};         // the part of the item's text before a tab
  char* m_accel = nullptr;       // the part after the tab (heap), or null
  CObject* m_picture = nullptr;  // owned picture object, or null (none in this system); the
                                 // text style copies a CBitmap into its picture column
  HICON m_icon = nullptr;        // drawn by the icon style
  std::int32_t m_width = 0;      // the menu's item size when the item was appended
  std::int32_t m_height = 0;
};

class CMenuCH : public CMenu {
 public:
  enum Style : std::int32_t { kIcon = 1, kColour = 2, kText = 3 };

  CMenuCH() = default;
  // Releases every record and destroys the menu.
  ~CMenuCH() override;

  // Appends an item record (text cut at its first tab; the part before it keeps at most 127
  // bytes, cut on a character boundary) and the menu item with MF_OWNERDRAW (unless MF_POPUP)
  // and the record as its data.
  BOOL AppendOwnerDrawItem(UINT flags, UINT_PTR id, LPCTSTR text, HICON icon);

  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
  void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;

  std::int32_t m_style = kIcon;
  std::int32_t m_item_width = 0;
  std::int32_t m_item_height = 0;
  CTypedPtrList<CPtrList, CMenuItem*> m_items{10};
  std::int32_t m_last_colour = 0;
  std::int32_t m_last_id = 0;

 private:
  void DrawIconItem(LPDRAWITEMSTRUCT dis, const CMenuItem& item);
  void DrawColourItem(LPDRAWITEMSTRUCT dis, const CMenuItem& item);
  void DrawTextItem(LPDRAWITEMSTRUCT dis, const CMenuItem& item);
};
