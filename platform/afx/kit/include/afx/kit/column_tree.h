// CColumnTreeCtrl: a tree with a header of columns. Items keep a text per column, an image and
// their expanded state; shown items are rows of 18 pixels below a header of 20. The scripted
// user's tree_click(ctrl, label, label ...) puts the cursor on the row of the item reached by
// those labels from the root and sends NM_CLICK to the parent.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "afx/afxwin.h"
#include "win/window.h"

struct _TREEITEM;  // NOLINT(bugprone-reserved-identifier): the Windows name of the tree item type
using HTREEITEM = _TREEITEM*;
#define TVI_ROOT (reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x10000)))

constexpr DWORD TVS_HASBUTTONS = 0x0001;
constexpr DWORD TVS_HASLINES = 0x0002;
constexpr DWORD TVS_LINESATROOT = 0x0004;
constexpr DWORD TVS_CHECKBOXES = 0x0100;
constexpr DWORD TVS_FULLROWSELECT = 0x1000;
constexpr UINT TVE_COLLAPSE = 0x0001;
constexpr UINT TVE_EXPAND = 0x0002;
constexpr UINT TVHT_ONITEM = 0x0046;
constexpr UINT TVHT_NOWHERE = 0x0001;
constexpr int LVCFMT_LEFT = 0;
constexpr int LVCFMT_CENTER = 2;

class CColumnTreeCtrl : public CWnd {
 public:
  static constexpr int kHeaderHeight = 20;
  static constexpr int kRowHeight = 18;

  struct Column {
    CString heading;
    int format;
    int width;
  };

  CColumnTreeCtrl();
  ~CColumnTreeCtrl() override;

  // Tree styles (TVS_*).
  void SetTreeStyles(DWORD styles) { m_tree_styles = styles; }
  DWORD GetTreeStyles() const { return m_tree_styles; }
  // The kit's own pictures for item images 0 to 2 (an open folder, a folder, a file); a tree
  // without them shows no item image.
  void UseKitImages() { m_kit_images = true; }

  int InsertColumn(int nCol, LPCTSTR heading, int nFormat = LVCFMT_LEFT, int nWidth = -1);
  // A column of the second header (the one over the scroll bar).
  int InsertSecondHeaderColumn(int nCol, LPCTSTR heading, int nFormat = LVCFMT_LEFT, int nWidth = -1);
  // Lays the header and tree out again after the columns changed.
  void UpdateColumns();
  const std::vector<Column>& Columns() const { return m_columns; }
  const std::vector<Column>& SecondColumns() const { return m_second_columns; }

  HTREEITEM InsertItem(LPCTSTR label, int nImage = 0, HTREEITEM hParent = TVI_ROOT);
  BOOL SetItemText(HTREEITEM hItem, int nCol, LPCTSTR text);
  CString GetItemText(HTREEITEM hItem, int nCol = 0) const;
  BOOL SetItemData(HTREEITEM hItem, DWORD_PTR data);
  DWORD_PTR GetItemData(HTREEITEM hItem) const;
  BOOL DeleteAllItems();
  BOOL SetItemImage(HTREEITEM hItem, int nImage, int nSelectedImage);
  int GetItemImage(HTREEITEM hItem) const;
  BOOL ItemHasChildren(HTREEITEM hItem) const;
  BOOL Expand(HTREEITEM hItem, UINT nCode);
  BOOL IsExpanded(HTREEITEM hItem) const;
  HTREEITEM GetRootItem() const;
  HTREEITEM GetParentItem(HTREEITEM hItem) const;
  HTREEITEM GetChildItem(HTREEITEM hItem) const;
  HTREEITEM GetNextSiblingItem(HTREEITEM hItem) const;
  // The selected item, shown highlighted (the whole row with TVS_FULLROWSELECT); a click on an
  // item selects it. Null selects none.
  BOOL SelectItem(HTREEITEM hItem);
  HTREEITEM GetSelectedItem() const { return m_selected; }
  // The item whose row holds the client point, or null (flags TVHT_NOWHERE).
  HTREEITEM HitTest(CPoint pt, UINT* pFlags = nullptr) const;
  // The client rectangle of a shown item's row; false when an ancestor is collapsed.
  bool GetRowRect(HTREEITEM hItem, RECT* rect) const;
  // The shown rows in order, each as its path (the first-column labels from the top joined by
  // "/") followed by the texts of its other columns, each after a "|".
  std::vector<std::string> ShownRows() const;

 protected:
  // The header of columns on the face colour, then the shown rows: each item indented by its
  // depth, with the styles' dotted lines, a box with "+" or "-" before an item with children and
  // an empty check box; then its image, when the kit's pictures are used, and its texts in their
  // columns.
  afx_msg void OnPaint();
  DECLARE_MESSAGE_MAP()

 private:
  struct Item;
  Item* Find(HTREEITEM hItem) const;
  void ShownItems(std::vector<Item*>& rows) const;

  DWORD m_tree_styles = 0;
  bool m_kit_images = false;
  HTREEITEM m_selected = nullptr;
  std::vector<Column> m_columns;
  std::vector<Column> m_second_columns;
  std::vector<std::unique_ptr<Item>> m_items;  // every item, in insertion order
  std::vector<Item*> m_roots;
};
