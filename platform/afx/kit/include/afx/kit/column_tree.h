// A tree list with columns (CColumnTreeCtrl), with only the operations the dialogs call. It takes
// the place of a static frame (SubclassDlgItem); rows of the shown items are 18 pixels high, from
// the top of the control. The person's `tree_click(ctrl, path)` (path: the labels of the first
// column from the top, joined by "/") puts the cursor on that row and sends NM_CLICK to the parent.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "afx/afxwin.h"

struct KitTreeItem;
using HTREEITEM = KitTreeItem*;
#define TVI_ROOT (static_cast<HTREEITEM>(nullptr))

constexpr DWORD TVS_HASBUTTONS = 0x0001;
constexpr DWORD TVS_HASLINES = 0x0002;
constexpr DWORD TVS_LINESATROOT = 0x0004;
constexpr DWORD TVS_CHECKBOXES = 0x0100;
constexpr DWORD TVS_FULLROWSELECT = 0x1000;
constexpr int LVCFMT_LEFT = 0x0000;
constexpr int LVCFMT_CENTER = 0x0002;
constexpr UINT TVE_COLLAPSE = 0x0001;
constexpr UINT TVE_EXPAND = 0x0002;

class CColumnTreeCtrl : public CWnd {
 public:
  static constexpr int kRowHeight = 18;

  CColumnTreeCtrl();
  ~CColumnTreeCtrl() override;

  void SetTreeStyle(DWORD styles) { styles_ = styles; }
  DWORD GetTreeStyle() const { return styles_; }
  int InsertColumn(int column, LPCTSTR heading, int format = LVCFMT_LEFT, int width = -1);
  int GetColumnCount() const { return static_cast<int>(columns_.size()); }
  CString GetColumnHeading(int column) const;

  HTREEITEM InsertItem(LPCTSTR label, HTREEITEM parent = TVI_ROOT);
  BOOL SetItemText(HTREEITEM item, int column, LPCTSTR text);
  CString GetItemText(HTREEITEM item, int column = 0) const;
  BOOL SetItemData(HTREEITEM item, DWORD_PTR data);
  DWORD_PTR GetItemData(HTREEITEM item) const;
  BOOL DeleteAllItems();
  BOOL Expand(HTREEITEM item, UINT code);
  BOOL ItemHasChildren(HTREEITEM item) const;
  HTREEITEM GetParentItem(HTREEITEM item) const;
  HTREEITEM GetRootItem() const;
  // The item whose row holds the point (client coordinates), else null.
  HTREEITEM HitTest(CPoint point) const;

  // The shown rows in order, each as its path (labels from the top joined by "/") and the texts
  // of its columns joined by "|".
  std::vector<std::string> ShownRows() const;
  // The item of a path, null when there is none.
  HTREEITEM FindPath(const std::string& path) const;
  // The row of a shown item, -1 when it is hidden or unknown.
  int RowOf(HTREEITEM item) const;

 private:
  struct Column {
    CString heading;
    int format = 0, width = 0;
  };
  DWORD styles_ = 0;
  std::vector<Column> columns_;
  std::vector<std::unique_ptr<KitTreeItem>> items_;  // in insertion order
  std::vector<HTREEITEM> Shown() const;
};
