// The column tree list: items in memory, rows of the shown items, and the person's tree_click.
#include "afx/kit/column_tree.h"

#include <algorithm>
#include <functional>

#include "win/actions.h"
#include "win/dialog.h"

struct KitTreeItem {
  HTREEITEM parent = nullptr;
  std::vector<CString> texts;
  DWORD_PTR data = 0;
  bool expanded = false;
  std::vector<HTREEITEM> children;
};

namespace {

std::string PathOf(HTREEITEM item) {
  std::string path;
  for (HTREEITEM i = item; i; i = i->parent) {
    std::string label = i->texts.empty() ? std::string() : std::string(static_cast<LPCTSTR>(i->texts[0]));
    path = path.empty() ? label : label + "/" + path;
  }
  return path;
}

// The person's tree_click(ctrl, path): the cursor on the row's middle, then NM_CLICK.
const bool kTreeClickRegistered = [] {
  win::RegisterDialogAction("tree_click", [](HWND dialog, const win::user::Entry& e) {
    HWND h = e.args.empty() ? nullptr : win::FindControl(dialog, e.args[0]);
    auto* tree = dynamic_cast<CColumnTreeCtrl*>(CWnd::FromHandlePermanent(h));
    if (!tree) return win::ActionMismatch(e, "no column tree " + (e.args.empty() ? std::string() : e.args[0]));
    if (!IsWindowVisible(h) || !IsWindowEnabled(h)) return win::ActionMismatch(e, "column tree out of reach");
    int row = e.args.size() > 1 ? tree->RowOf(tree->FindPath(e.args[1])) : -1;
    if (row < 0) return win::ActionMismatch(e, "no shown row " + (e.args.size() > 1 ? e.args[1] : std::string()));
    POINT p = {4, row * CColumnTreeCtrl::kRowHeight + CColumnTreeCtrl::kRowHeight / 2};
    ClientToScreen(h, &p);
    SetCursorPos(p.x, p.y);
    SetFocus(h);
    NMHDR hdr = {h, static_cast<UINT_PTR>(GetDlgCtrlID(h)), static_cast<UINT>(NM_CLICK)};
    SendMessageA(dialog, WM_NOTIFY, hdr.idFrom, reinterpret_cast<LPARAM>(&hdr));
    return true;
  });
  return true;
}();

}  // namespace

CColumnTreeCtrl::CColumnTreeCtrl() = default;
CColumnTreeCtrl::~CColumnTreeCtrl() = default;

int CColumnTreeCtrl::InsertColumn(int column, LPCTSTR heading, int format, int width) {
  column = std::clamp(column, 0, GetColumnCount());
  columns_.insert(columns_.begin() + column, Column{heading, format, width});
  return column;
}

CString CColumnTreeCtrl::GetColumnHeading(int column) const {
  return column >= 0 && column < GetColumnCount() ? columns_[column].heading : CString();
}

HTREEITEM CColumnTreeCtrl::InsertItem(LPCTSTR label, HTREEITEM parent) {
  auto item = std::make_unique<KitTreeItem>();
  item->parent = parent;
  item->texts.push_back(label);
  HTREEITEM h = item.get();
  if (parent) parent->children.push_back(h);
  items_.push_back(std::move(item));
  return h;
}

BOOL CColumnTreeCtrl::SetItemText(HTREEITEM item, int column, LPCTSTR text) {
  if (!item || column < 0) return FALSE;
  if (item->texts.size() <= static_cast<size_t>(column)) item->texts.resize(column + 1);
  item->texts[column] = text;
  return TRUE;
}

CString CColumnTreeCtrl::GetItemText(HTREEITEM item, int column) const {
  if (!item || column < 0 || static_cast<size_t>(column) >= item->texts.size()) return CString();
  return item->texts[column];
}

BOOL CColumnTreeCtrl::SetItemData(HTREEITEM item, DWORD_PTR data) {
  if (!item) return FALSE;
  item->data = data;
  return TRUE;
}

DWORD_PTR CColumnTreeCtrl::GetItemData(HTREEITEM item) const { return item ? item->data : 0; }

BOOL CColumnTreeCtrl::DeleteAllItems() {
  items_.clear();
  if (m_hWnd) Invalidate();
  return TRUE;
}

BOOL CColumnTreeCtrl::Expand(HTREEITEM item, UINT code) {
  if (!item) return FALSE;
  item->expanded = code == TVE_EXPAND;
  if (m_hWnd) Invalidate();
  return TRUE;
}

BOOL CColumnTreeCtrl::ItemHasChildren(HTREEITEM item) const { return item && !item->children.empty(); }
HTREEITEM CColumnTreeCtrl::GetParentItem(HTREEITEM item) const { return item ? item->parent : nullptr; }

HTREEITEM CColumnTreeCtrl::GetRootItem() const {
  for (const auto& i : items_)
    if (!i->parent) return i.get();
  return nullptr;
}

std::vector<HTREEITEM> CColumnTreeCtrl::Shown() const {
  std::vector<HTREEITEM> out;
  std::function<void(HTREEITEM)> walk = [&](HTREEITEM i) {
    out.push_back(i);
    if (i->expanded)
      for (HTREEITEM c : i->children) walk(c);
  };
  for (const auto& i : items_)
    if (!i->parent) walk(i.get());
  return out;
}

HTREEITEM CColumnTreeCtrl::HitTest(CPoint point) const {
  if (point.y < 0 || point.x < 0) return nullptr;
  std::vector<HTREEITEM> rows = Shown();
  size_t row = static_cast<size_t>(point.y / kRowHeight);
  return row < rows.size() ? rows[row] : nullptr;
}

std::vector<std::string> CColumnTreeCtrl::ShownRows() const {
  std::vector<std::string> out;
  for (HTREEITEM i : Shown()) {
    std::string row = PathOf(i);
    for (size_t c = 1; c < i->texts.size(); ++c) row += "|" + std::string(static_cast<LPCTSTR>(i->texts[c]));
    out.push_back(row);
  }
  return out;
}

HTREEITEM CColumnTreeCtrl::FindPath(const std::string& path) const {
  for (const auto& i : items_)
    if (PathOf(i.get()) == path) return i.get();
  return nullptr;
}

int CColumnTreeCtrl::RowOf(HTREEITEM item) const {
  std::vector<HTREEITEM> rows = Shown();
  auto it = std::find(rows.begin(), rows.end(), item);
  return item && it != rows.end() ? static_cast<int>(it - rows.begin()) : -1;
}
