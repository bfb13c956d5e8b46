// CColumnTreeCtrl and its scripted click.
#include "afx/kit/column_tree.h"

#include <algorithm>
#include <functional>

#include "win/actions.h"
#include "win/dialog.h"
#include "win/ui.h"
#include "win/window.h"
#include "kit_paint.h"

// An item's address is its handle. texts[0] is the label and always exists, since InsertItem
// pushes it; items are owned by m_items, and parent and children are plain pointers into it.
struct CColumnTreeCtrl::Item {
  std::vector<CString> texts;
  int image = 0;
  DWORD_PTR data = 0;
  bool expanded = false;
  Item* parent = nullptr;
  std::vector<Item*> children;
  HTREEITEM Handle() const { return reinterpret_cast<HTREEITEM>(const_cast<Item*>(this)); }
};

CColumnTreeCtrl::CColumnTreeCtrl() = default;
CColumnTreeCtrl::~CColumnTreeCtrl() = default;

namespace {

// Clamps the position into range, so nCol 5 with two columns appends at index 2, and a negative
// width becomes 100. Returns the index actually used.
int InsertInto(std::vector<CColumnTreeCtrl::Column>& columns, int nCol, LPCTSTR heading, int nFormat, int nWidth) {
  int at = std::clamp(nCol, 0, static_cast<int>(columns.size()));
  columns.insert(columns.begin() + at, {heading, nFormat, nWidth < 0 ? 100 : nWidth});
  return at;
}

}  // namespace

int CColumnTreeCtrl::InsertColumn(int nCol, LPCTSTR heading, int nFormat, int nWidth) {
  return InsertInto(m_columns, nCol, heading, nFormat, nWidth);
}

int CColumnTreeCtrl::InsertSecondHeaderColumn(int nCol, LPCTSTR heading, int nFormat, int nWidth) {
  return InsertInto(m_second_columns, nCol, heading, nFormat, nWidth);
}

// Only repaints: OnPaint reads the columns fresh each time.
void CColumnTreeCtrl::UpdateColumns() {
  if (m_hWnd) Invalidate();
}

// A linear scan of every item. Each accessor goes through it, so a handle unknown to this tree,
// including one from before DeleteAllItems, gets the failure value.
CColumnTreeCtrl::Item* CColumnTreeCtrl::Find(HTREEITEM hItem) const {
  for (const auto& item : m_items)
    if (item->Handle() == hItem) return item.get();
  return nullptr;
}

HTREEITEM CColumnTreeCtrl::InsertItem(LPCTSTR label, int nImage, HTREEITEM hParent) {
  // TVI_ROOT or null makes a root; a parent handle this tree does not know inserts nothing and
  // returns null.
  Item* parent = hParent == TVI_ROOT || hParent == nullptr ? nullptr : Find(hParent);
  if (hParent != TVI_ROOT && hParent != nullptr && !parent) return nullptr;
  auto item = std::make_unique<Item>();
  item->texts.push_back(label);
  item->image = nImage;
  item->parent = parent;
  (parent ? parent->children : m_roots).push_back(item.get());
  m_items.push_back(std::move(item));
  if (m_hWnd) Invalidate();
  // The unique_ptr has been moved into m_items, so the handle is taken from there.
  return m_items.back()->Handle();
}

BOOL CColumnTreeCtrl::SetItemText(HTREEITEM hItem, int nCol, LPCTSTR text) {
  Item* item = Find(hItem);
  if (!item || nCol < 0) return FALSE;
  // Grows the text list as needed: column 3 on an item with only its label gives four texts, with
  // 1 and 2 empty.
  if (item->texts.size() <= static_cast<size_t>(nCol)) item->texts.resize(nCol + 1);
  item->texts[nCol] = text;
  return TRUE;
}

BOOL CColumnTreeCtrl::SetItemData(HTREEITEM hItem, DWORD_PTR data) {
  Item* item = Find(hItem);
  if (!item) return FALSE;
  item->data = data;
  return TRUE;
}

DWORD_PTR CColumnTreeCtrl::GetItemData(HTREEITEM hItem) const {
  const Item* item = Find(hItem);
  return item ? item->data : 0;
}

// Each row's path is built by walking up the parents and prepending. A child "B" of root "A" with
// texts {"B", "x", "y"} gives "A/B|x|y"; an empty text still adds its "|".
std::vector<std::string> CColumnTreeCtrl::ShownRows() const {
  std::vector<Item*> rows;
  ShownItems(rows);
  std::vector<std::string> out;
  for (const Item* item : rows) {
    std::string path;
    for (const Item* i = item; i; i = i->parent) {
      const std::string label(static_cast<LPCTSTR>(i->texts[0]));
      path.insert(0, path.empty() ? label : label + "/");
    }
    for (size_t c = 1; c < item->texts.size(); ++c) path += "|" + std::string(static_cast<LPCTSTR>(item->texts[c]));
    out.push_back(path);
  }
  return out;
}

CString CColumnTreeCtrl::GetItemText(HTREEITEM hItem, int nCol) const {
  Item* item = Find(hItem);
  if (!item || nCol < 0 || static_cast<size_t>(nCol) >= item->texts.size()) return CString();
  return item->texts[nCol];
}

// Null clears the selection; an unknown handle is refused and the selection kept.
BOOL CColumnTreeCtrl::SelectItem(HTREEITEM hItem) {
  if (hItem && !Find(hItem)) return FALSE;
  m_selected = hItem;
  if (m_hWnd) Invalidate();
  return TRUE;
}

BOOL CColumnTreeCtrl::DeleteAllItems() {
  // The selection is dropped with the items, so no handle of a freed item is left selected.
  m_selected = nullptr;
  m_roots.clear();
  m_items.clear();
  if (m_hWnd) Invalidate();
  return TRUE;
}

// The selected image is not stored; GetItemImage returns nImage.
BOOL CColumnTreeCtrl::SetItemImage(HTREEITEM hItem, int nImage, int) {
  Item* item = Find(hItem);
  if (!item) return FALSE;
  item->image = nImage;
  return TRUE;
}

int CColumnTreeCtrl::GetItemImage(HTREEITEM hItem) const {
  Item* item = Find(hItem);
  return item ? item->image : -1;
}

BOOL CColumnTreeCtrl::ItemHasChildren(HTREEITEM hItem) const {
  Item* item = Find(hItem);
  return item && !item->children.empty();
}

// Any code other than TVE_EXPAND or TVE_COLLAPSE leaves the state alone yet still returns TRUE. An
// item without children can be expanded.
BOOL CColumnTreeCtrl::Expand(HTREEITEM hItem, UINT nCode) {
  Item* item = Find(hItem);
  if (!item) return FALSE;
  if (nCode == TVE_EXPAND) item->expanded = true;
  if (nCode == TVE_COLLAPSE) item->expanded = false;
  if (m_hWnd) Invalidate();
  return TRUE;
}

BOOL CColumnTreeCtrl::IsExpanded(HTREEITEM hItem) const {
  Item* item = Find(hItem);
  return item && item->expanded;
}

// Only the first root; the others are reached with GetNextSiblingItem.
HTREEITEM CColumnTreeCtrl::GetRootItem() const { return m_roots.empty() ? nullptr : m_roots.front()->Handle(); }

HTREEITEM CColumnTreeCtrl::GetParentItem(HTREEITEM hItem) const {
  Item* item = Find(hItem);
  return item && item->parent ? item->parent->Handle() : nullptr;
}

HTREEITEM CColumnTreeCtrl::GetChildItem(HTREEITEM hItem) const {
  Item* item = Find(hItem);
  return item && !item->children.empty() ? item->children.front()->Handle() : nullptr;
}

HTREEITEM CColumnTreeCtrl::GetNextSiblingItem(HTREEITEM hItem) const {
  Item* item = Find(hItem);
  if (!item) return nullptr;
  const auto& siblings = item->parent ? item->parent->children : m_roots;
  auto it = std::find(siblings.begin(), siblings.end(), item);
  // Null when the item is the last of its siblings.
  return it + 1 < siblings.end() ? (*(it + 1))->Handle() : nullptr;
}

// Depth-first in child order, skipping the children of collapsed items, so index i of rows is the
// i-th row on screen; OnPaint, GetRowRect and HitTest all rely on this. std::function lets the
// lambda call itself.
void CColumnTreeCtrl::ShownItems(std::vector<Item*>& rows) const {
  std::function<void(const std::vector<Item*>&)> walk = [&](const std::vector<Item*>& items) {
    for (Item* item : items) {
      rows.push_back(item);
      if (item->expanded) walk(item->children);
    }
  };
  walk(m_roots);
}

namespace {

constexpr int kIndent = 16;  // a level of the tree

// The kit's pictures, 16 pixels square at (x, y): 0 an open folder (a library), 1 a folder, 2 a
// file; any other image draws nothing.
void DrawKitImage(const afx_kit::KitPaint& paint, int image, int x, int y) {
  const COLORREF outline = RGB(150, 110, 20), back = RGB(225, 180, 60), front = RGB(250, 215, 110);
  HBRUSH frame = CreateSolidBrush(outline);
  auto framed = [&](RECT r, COLORREF fill) {
    paint.Fill(r, fill);
    FrameRect(paint.dc(), &r, frame);
  };
  switch (image) {
    case 0:  // the back of the folder and its tab, and the open front leaning out
      framed(RECT{x + 1, y + 2, x + 7, y + 5}, back);
      framed(RECT{x + 1, y + 4, x + 14, y + 14}, back);
      framed(RECT{x + 3, y + 7, x + 16, y + 14}, front);
      break;
    case 1:
      framed(RECT{x + 1, y + 2, x + 7, y + 5}, front);
      framed(RECT{x + 1, y + 4, x + 15, y + 14}, front);
      break;
    case 2: {  // a page with lines of text
      RECT page{x + 3, y + 1, x + 14, y + 15};
      paint.Fill(page, RGB(255, 255, 255));
      HBRUSH grey = CreateSolidBrush(RGB(100, 100, 100));
      FrameRect(paint.dc(), &page, grey);
      DeleteObject(grey);
      // Lines at y+4, y+7 and y+10: y+13 passes y+11 and ends the loop.
      for (int line = y + 4; line <= y + 11; line += 3)
        paint.Fill(RECT{x + 5, line, x + 12, line + 1}, RGB(60, 90, 160));
      break;
    }
    default: break;
  }
  DeleteObject(frame);
}

}  // namespace

BEGIN_MESSAGE_MAP(CColumnTreeCtrl, CWnd)
  ON_WM_PAINT()
END_MESSAGE_MAP()

void CColumnTreeCtrl::OnPaint() {
  afx_kit::KitPaint paint(this);
  HDC dc = paint.dc();
  const CRect& client = paint.client();
  // The header: one raised cell a column, then the face colour to the right.
  paint.Fill(RECT{0, 0, client.right, kHeaderHeight}, GetSysColor(COLOR_BTNFACE));
  // The left edge of each column; widths 100 and 60 give lefts 0 and 100. With no columns one 0 is
  // pushed, for the first column's text.
  std::vector<int> lefts;
  int x = 0;
  for (const Column& c : m_columns) {
    lefts.push_back(x);
    RECT cell{x, 0, x + c.width, kHeaderHeight};
    DrawEdge(dc, &cell, EDGE_RAISED, BF_RECT);
    paint.Text(c.heading, RECT{x + 4, 0, x + c.width - 4, kHeaderHeight},
               c.format == LVCFMT_CENTER ? DT_CENTER : DT_LEFT);
    x += c.width;
  }
  if (lefts.empty()) lefts.push_back(0);
  // The rows.
  std::vector<Item*> rows;
  ShownItems(rows);
  // With TVS_LINESATROOT roots sit at depth 1 and get an indent slot for their lines and box;
  // without it they sit at depth 0, at x 0, with neither.
  const int root_depth = (m_tree_styles & TVS_LINESATROOT) ? 1 : 0;
  auto depth_of = [&](const Item* item) {
    int depth = root_depth;
    for (const Item* p = item->parent; p; p = p->parent) ++depth;
    return depth;
  };
  auto is_last = [&](const Item* item) {
    const auto& siblings = item->parent ? item->parent->children : m_roots;
    return siblings.back() == item;
  };
  HBRUSH line_brush = CreateSolidBrush(GetSysColor(COLOR_3DSHADOW));
  // Every other pixel of a line across (y0 == y1) or down (x0 == x1), on even coordinates.
  auto dots = [&](int x0, int y0, int x1, int y1) {
    const bool across = y0 == y1;
    for (int at = across ? x0 + (x0 & 1) : y0 + (y0 & 1); at <= (across ? x1 : y1); at += 2) {
      RECT dot = across ? RECT{at, y0, at + 1, y0 + 1} : RECT{x0, at, x0 + 1, at + 1};
      FillRect(dc, &dot, line_brush);
    }
  };
  for (size_t i = 0; i < rows.size(); ++i) {
    const Item* item = rows[i];
    // Row i starts at 20 + 18i, so row 2 starts at 56. Rows past the client's bottom end the loop.
    const int top = kHeaderHeight + static_cast<int>(i) * kRowHeight;
    if (top >= client.bottom) break;
    const int depth = depth_of(item);
    const int left = depth * kIndent;
    // The centre of the indent slot just left of the item: depth 2 gives left 32, cx 24 and cy top
    // + 9.
    const int cx = left - kIndent / 2, cy = top + kRowHeight / 2;
    if ((m_tree_styles & TVS_HASLINES) && depth > 0) {
      // Down the columns of the ancestors that have siblings below, then this item's own
      // column, from the row above to its middle and on when a sibling follows.
      int column = depth - 1;
      // The ancestor at column c has its line at c*16 - 8, drawn through the whole row only while
      // that ancestor has a sibling below it. Column 0 never gets one.
      for (const Item* a = item->parent; a && column > 0; a = a->parent, --column)
        if (!is_last(a))
          dots(column * kIndent - kIndent / 2, top, column * kIndent - kIndent / 2, top + kRowHeight - 1);
      // The first root has nothing above it, so its line starts at its middle.
      const bool first_root = !item->parent && item == m_roots.front();
      // The last sibling's line stops at its middle, making an L shape; any other goes on to the
      // row's bottom.
      dots(cx, first_root ? cy : top, cx, is_last(item) ? cy : top + kRowHeight - 1);
      dots(cx, cy, left - 1, cy);
    }
    if ((m_tree_styles & TVS_HASBUTTONS) && !item->children.empty() && depth > 0) {
      // A 9 by 9 box from cx-4 to cx+4, centred on the line's crossing.
      RECT box{cx - 4, cy - 4, cx + 5, cy + 5};
      paint.Fill(box, RGB(255, 255, 255));
      FrameRect(dc, &box, line_brush);
      paint.Fill(RECT{cx - 2, cy, cx + 3, cy + 1}, 0);                       // the "-"
      if (!item->expanded) paint.Fill(RECT{cx, cy - 2, cx + 1, cy + 3}, 0);  // and its bar: "+"
    }
    int x = left;
    if (m_tree_styles & TVS_CHECKBOXES) {  // nothing checks an item: every box is empty
      RECT box{x + 2, cy - 6, x + 15, cy + 7};
      DrawFrameControl(dc, &box, DFC_BUTTON, DFCS_BUTTONCHECK);
      x += 16;
    }
    if (m_kit_images) {
      DrawKitImage(paint, item->image, x + 1, top + 1);
      x += 18;
    }
    // The label is clipped at the first column's right edge, even though it starts after the
    // indent, box and image.
    const int first_right = m_columns.empty() ? client.right : m_columns[0].width;
    // The selected item on the highlight: its whole row with TVS_FULLROWSELECT (which, as in
    // Windows, lines turn off), else its first column.
    const bool selected = m_selected == item->Handle();
    // Lines switch full-row selection off, so both styles together highlight only the first
    // column.
    const bool full_row = (m_tree_styles & TVS_FULLROWSELECT) && !(m_tree_styles & TVS_HASLINES);
    if (selected) {
      paint.Fill(RECT{x, top + 1, full_row ? client.right : first_right - 1, top + kRowHeight - 1},
                 GetSysColor(COLOR_HIGHLIGHT));
      SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    }
    paint.Text(item->texts[0], RECT{x + 2, top, first_right - 2, top + kRowHeight});
    // Without a full row the highlight text colour ends with the label, so the other columns draw
    // in the normal colour. With a full row it is restored only after all the columns.
    if (selected && !full_row) SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    // Texts beyond the defined columns are not drawn; c stays below m_columns.size(), so lefts[c]
    // exists.
    for (size_t c = 1; c < item->texts.size() && c < m_columns.size(); ++c) {
      const RECT cell{lefts[c] + 4, top, lefts[c] + m_columns[c].width - 4, top + kRowHeight};
      paint.Text(item->texts[c], cell, m_columns[c].format == LVCFMT_CENTER ? DT_CENTER : DT_LEFT);
    }
    if (selected && full_row) SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  }
  DeleteObject(line_brush);
}

// Uses the same row formula as OnPaint and spans the client's width. Without a window the width is
// 0.
bool CColumnTreeCtrl::GetRowRect(HTREEITEM hItem, RECT* rect) const {
  std::vector<Item*> rows;
  ShownItems(rows);
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i]->Handle() != hItem) continue;
    CRect client(0, 0, 0, 0);
    if (m_hWnd) GetClientRect(&client);
    *rect = {0, kHeaderHeight + static_cast<int>(i) * kRowHeight, client.right,
             kHeaderHeight + static_cast<int>(i + 1) * kRowHeight};
    return true;
  }
  return false;
}

HTREEITEM CColumnTreeCtrl::HitTest(CPoint pt, UINT* pFlags) const {
  std::vector<Item*> rows;
  ShownItems(rows);
  CRect client(0, 0, 0, 0);
  if (m_hWnd) GetClientRect(&client);
  // The header check comes first because C++ division truncates toward zero: y 19 would give (19 -
  // 20) / 18 = 0, the first row. y 47 gives 27 / 18 = 1, the second shown row.
  int row = pt.y >= kHeaderHeight ? (pt.y - kHeaderHeight) / kRowHeight : -1;
  bool inside = pt.x >= 0 && pt.x < client.right && row >= 0 && row < static_cast<int>(rows.size());
  if (pFlags) *pFlags = inside ? TVHT_ONITEM : TVHT_NOWHERE;
  return inside ? rows[row]->Handle() : nullptr;
}

namespace {

// tree_click(ctrl, label, label ...): the labels lead from a root item down to the item clicked.
bool TreeClick(HWND dialog, const win::user::Entry& e) {
  // At least the control and one label.
  if (e.args.size() < 2) return win::ActionMismatch(e, "tree_click needs a control and a label path");
  HWND control = win::FindControl(dialog, e.args[0]);
  auto* tree = dynamic_cast<CColumnTreeCtrl*>(CWnd::FromHandlePermanent(control));
  if (!tree) return win::ActionMismatch(e, "control " + e.args[0] + " is no column tree");
  if (!IsWindowVisible(control) || !IsWindowEnabled(control))
    return win::ActionMismatch(e, "control " + e.args[0] + " cannot be clicked");
  HTREEITEM item = nullptr;
  HTREEITEM level = tree->GetRootItem();
  // At each level the siblings are scanned for the label in their first column, and the first
  // match wins. The search then goes down to that item's children for the next label.
  for (size_t i = 1; i < e.args.size(); ++i) {
    while (level && std::string(tree->GetItemText(level)) != e.args[i]) level = tree->GetNextSiblingItem(level);
    if (!level) return win::ActionMismatch(e, "no item " + e.args[i]);
    item = level;
    level = tree->GetChildItem(level);
  }
  RECT row;
  // Only a shown item has a row, so every ancestor must be expanded.
  if (!tree->GetRowRect(item, &row)) return win::ActionMismatch(e, "item " + e.args.back() + " is not shown");
  POINT cursor{(row.left + row.right) / 2, (row.top + row.bottom) / 2};
  ClientToScreen(control, &cursor);
  SetCursorPos(cursor.x, cursor.y);
  // Selected before the notification so the parent's NM_CLICK handler sees it in GetSelectedItem.
  tree->SelectItem(item);
  // The header lives on the stack; that holds because SendMessage returns only after the parent
  // has handled it.
  NMHDR header{control, static_cast<UINT_PTR>(GetDlgCtrlID(control)), static_cast<UINT>(NM_CLICK)};
  SendMessageA(GetParent(control), WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
  return true;
}

// The comma operator registers the action during static initialisation and leaves true in the
// constant.
const bool kRegistered = (win::RegisterDialogAction("tree_click", TreeClick), true);

}  // namespace
