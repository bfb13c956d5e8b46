// CMenuCH: owner-drawn popup menu items in three styles.
#include "shell_ui/menu_ch.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "win/codepage.h"

namespace {

// These are fixed colours: a frame for selected icon items and ticks, a grey swatch border, the
// text-style background and the selected-text fill.
constexpr COLORREF kFrameColour = 0x804040;
constexpr COLORREF kGrey = 0x808080;
constexpr COLORREF kTextBackground = 0xF0FFFF;
constexpr COLORREF kHighlight = 15456472;
// This is the width in pixels of the text style's picture column, left of the label.
constexpr int kPictureColumn = 20;

// Draws a one-pixel border with a temporary brush. Callers erase a highlight by framing again in
// the button-face colour.
void Frame(CDC* dc, const CRect& r, COLORREF colour) {
  CBrush brush(colour);
  dc->FrameRect(&r, &brush);
}

// Copies a bitmap into the picture column, centred; a larger one keeps its middle part.
void CopyPicture(CDC* dc, CBitmap& bitmap, const CRect& column) {
  BITMAP info{};
  // A missing bitmap handle or unreadable bitmap info draws nothing.
  if (!bitmap.m_hObject || !GetObjectA(bitmap.m_hObject, sizeof info, &info)) return;
  // For example, a 32x32 bitmap in a 20x18 column copies 20x18 pixels from source offset (6,7) to
  // the column's corner. A smaller bitmap is copied whole and centred.
  const int w = std::min<int>(info.bmWidth, column.Width()), h = std::min<int>(info.bmHeight, column.Height());
  CDC memory;
  memory.CreateCompatibleDC(dc);
  CBitmap* old = memory.SelectObject(&bitmap);
  dc->BitBlt(column.left + (column.Width() - w) / 2, column.top + (column.Height() - h) / 2, w, h, &memory,
             (info.bmWidth - w) / 2, (info.bmHeight - h) / 2, SRCCOPY);
  // The previous bitmap is reselected so the memory DC lets go of the caller's bitmap before the
  // DC is destroyed.
  memory.SelectObject(old);
}

}  // namespace

CMenuItem::~CMenuItem() {
  // Either owned pointer may be null; deleting null does nothing.
  delete[] m_accel;
  delete m_picture;
}

CMenuCH::~CMenuCH() {
  while (!m_items.IsEmpty()) delete m_items.RemoveHead();
  DestroyMenu();
}

BOOL CMenuCH::AppendOwnerDrawItem(UINT flags, UINT_PTR id, LPCTSTR text, HICON icon) {
  auto* item = new CMenuItem;
  // A null text gives an empty record.
  std::string all = text ? text : "";
  // Without a tab, find gives npos: substr keeps the whole text and no accelerator is stored.
  size_t tab = all.find('\t');
  // A text longer than the field is cut on a character boundary, never inside a GBK character.
  std::string head = win::CutGbk(all.substr(0, tab), sizeof item->m_text - 1);
  // CutGbk keeps head within 127 bytes, so the copy with its terminator fits the 128-byte field.
  std::memcpy(item->m_text, head.c_str(), head.size() + 1);
  if (tab != std::string::npos) {
    std::string accel = all.substr(tab + 1);
    item->m_accel = new char[accel.size() + 1];
    std::memcpy(item->m_accel, accel.c_str(), accel.size() + 1);
  }
  item->m_icon = icon;
  // Sizes are captured now, so set m_item_width and m_item_height before appending. Later changes
  // affect only later items.
  item->m_width = m_item_width;
  item->m_height = m_item_height;
  // The list owns each record, and the destructor deletes them.
  m_items.AddTail(item);
  UINT menu_flags = (flags & MF_POPUP) ? flags : (flags | MF_OWNERDRAW);
  // For owner-drawn items the record pointer becomes the item data that MeasureItem and DrawItem
  // receive.
  return AppendMenu(menu_flags, id, reinterpret_cast<LPCTSTR>(item));
}

void CMenuCH::MeasureItem(LPMEASUREITEMSTRUCT mis) {
  const auto* item = reinterpret_cast<const CMenuItem*>(mis->itemData);
  // Items without a record are not measured here.
  if (!item) return;
  mis->itemWidth = static_cast<UINT>(item->m_width);
  // Separators get a fixed height of 6 pixels; other items get the height captured at append.
  mis->itemHeight = (GetMenuState(mis->itemID, MF_BYCOMMAND) & MF_SEPARATOR) ? 6 : static_cast<UINT>(item->m_height);
}

void CMenuCH::DrawItem(LPDRAWITEMSTRUCT dis) {
  const auto* item = reinterpret_cast<const CMenuItem*>(dis->itemData);
  if (!item) return;
  // An unknown m_style draws nothing.
  switch (m_style) {
    case kIcon: DrawIconItem(dis, *item); break;
    case kColour: DrawColourItem(dis, *item); break;
    case kText: DrawTextItem(dis, *item); break;
    default: break;
  }
}

void CMenuCH::DrawIconItem(LPDRAWITEMSTRUCT dis, const CMenuItem& item) {
  CDC* dc = CDC::FromHandle(dis->hDC);
  CRect r(dis->rcItem);
  // The icon is drawn only on full redraws. Selection changes only add or remove the frame around
  // it.
  if (dis->itemAction & ODA_DRAWENTIRE) dc->DrawIcon(r.left + 2, r.top, item.m_icon);
  bool selected = (dis->itemState & ODS_SELECTED) != 0;
  if (selected && (dis->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) {
    Frame(dc, r, kFrameColour);
    // m_last_id records the item most recently drawn as selected.
    m_last_id = static_cast<std::int32_t>(dis->itemID);
    return;
  }
  if (!selected && (dis->itemAction & ODA_SELECT)) Frame(dc, r, GetSysColor(COLOR_BTNFACE));  // erases the highlight
}

void CMenuCH::DrawColourItem(LPDRAWITEMSTRUCT dis, const CMenuItem& item) {
  CDC* dc = CDC::FromHandle(dis->hDC);
  CRect r(dis->rcItem);
  bool selected = (dis->itemState & ODS_SELECTED) != 0;
  if (dis->itemAction & ODA_DRAWENTIRE) {
    CRect swatch = r;
    // In the swatch layout, the item rectangle is framed in button face, a grey frame is drawn 3
    // pixels in, and the colour fills 4 pixels in. For example, a 20x20 item gets a 12x12 fill.
    Frame(dc, swatch, GetSysColor(COLOR_BTNFACE));
    swatch.DeflateRect(3, 3);
    Frame(dc, swatch, kGrey);
    swatch.DeflateRect(1, 1);
    // The item's text holds the colour as a decimal COLORREF; atol of a non-number gives 0.
    dc->FillSolidRect(&swatch, static_cast<COLORREF>(std::atol(item.m_text)));
  }
  if (selected) {
    CRect edge = r;
    dc->DrawEdge(&edge, EDGE_RAISED, BF_RECT);
    // Selecting a swatch records its colour and id as the latest choice.
    m_last_colour = static_cast<std::int32_t>(std::atol(item.m_text));
    m_last_id = static_cast<std::int32_t>(dis->itemID);
  } else if (dis->itemAction & ODA_SELECT) {
    CRect inner = r;
    Frame(dc, inner, GetSysColor(COLOR_BTNFACE));
    inner.DeflateRect(1, 1);
    Frame(dc, inner, GetSysColor(COLOR_BTNFACE));
  }
}

void CMenuCH::DrawTextItem(LPDRAWITEMSTRUCT dis, const CMenuItem& item) {
  CDC* dc = CDC::FromHandle(dis->hDC);
  CRect r(dis->rcItem);
  CRect picture(r.left, r.top, r.left + kPictureColumn, r.bottom);
  CRect text(r.left + kPictureColumn, r.top, r.right, r.bottom);
  bool selected = (dis->itemState & ODS_SELECTED) != 0;
  UINT state = GetMenuState(dis->itemID, MF_BYCOMMAND);
  // GetMenuState answers 0xFFFFFFFF for an id it cannot find; such an item is drawn as an ordinary
  // one.
  if (state != 0xFFFFFFFF && (state & MF_SEPARATOR)) {
    dc->FillSolidRect(&r, kTextBackground);
    CRect line(r.left + 5, r.top + 3, r.right - 5, r.top + 5);
    dc->DrawEdge(&line, EDGE_ETCHED, BF_TOP);
    return;
  }
  dc->FillSolidRect(&text, selected ? kHighlight : kTextBackground);
  dc->FillSolidRect(&picture, GetSysColor(COLOR_BTNFACE));
  // Only a CBitmap picture is drawn; the dynamic_cast skips null and other CObject types.
  if (auto* bitmap = dynamic_cast<CBitmap*>(item.m_picture)) CopyPicture(dc, *bitmap, picture);
  if (state != 0xFFFFFFFF && (state & MF_CHECKED)) {
    CPen pen(PS_SOLID, 1, kFrameColour);
    CPen* old = dc->SelectObject(&pen);
    const int heights[] = {2, 3, 4, 5, 4, 3, 2};  // a tick of seven short vertical lines
    int cx = picture.left + 6, cy = picture.CenterPoint().y;
    for (int i = 0; i < 7; ++i) {
      // Line i sits at cx+i, centred on cy plus an offset of 0,1,2,3,2,1,0. For example, i=3 runs
      // from cy+1 to cy+6 with height 5.
      dc->MoveTo(cx + i, cy + (i < 3 ? i : 6 - i) - heights[i] / 2);
      dc->LineTo(cx + i, cy + (i < 3 ? i : 6 - i) - heights[i] / 2 + heights[i]);
    }
    dc->SelectObject(old);
  }
  dc->SetBkMode(TRANSPARENT);
  // The text is black on a transparent background over either fill.
  dc->SetTextColor(0);
  CRect label = text;
  label.left += 4;
  dc->DrawText(item.m_text, -1, &label, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  if (item.m_accel) {
    CSize extent = dc->GetTextExtent(item.m_text, static_cast<int>(std::strlen(item.m_text)));
    CRect accel = label;
    // The accelerator starts 12 pixels after the measured label width; it is not right-aligned.
    accel.left += extent.cx + 12;
    dc->DrawText(item.m_accel, -1, &accel, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  }
  if (selected) {
    dc->DrawEdge(&picture, EDGE_RAISED, BF_RECT);
    // When selected, the picture column gets a raised edge and the item is recorded as the latest
    // selection.
    m_last_id = static_cast<std::int32_t>(dis->itemID);
  }
}
