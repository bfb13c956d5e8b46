// CMenu over the window layer's menus, and the pointer lists the owner-drawn menus keep.
#pragma once

#include <list>

#include "afx/wnd.h"
#include "win/menu.h"

// A list of void pointers (MFC's CPtrList): the block size is kept and changes nothing.
class CPtrList {
 public:
  using POSITION = std::list<void*>::iterator*;
  explicit CPtrList(int nBlockSize = 10) : block_size_(nBlockSize) {}
  int GetCount() const { return static_cast<int>(items_.size()); }
  bool IsEmpty() const { return items_.empty(); }
  void AddTail(void* p) { items_.push_back(p); }
  void AddHead(void* p) { items_.push_front(p); }
  void* RemoveHead() {
    void* p = items_.front();
    items_.pop_front();
    return p;
  }
  void* RemoveTail() {
    void* p = items_.back();
    items_.pop_back();
    return p;
  }
  void RemoveAll() { items_.clear(); }
  void* GetHead() const { return items_.front(); }
  void* GetTail() const { return items_.back(); }
  const std::list<void*>& Items() const { return items_; }
  int BlockSize() const { return block_size_; }

 private:
  std::list<void*> items_;
  int block_size_;
};

template <class BASE, class TYPE>
class CTypedPtrList : public BASE {
 public:
  explicit CTypedPtrList(int nBlockSize = 10) : BASE(nBlockSize) {}
  void AddTail(TYPE p) { BASE::AddTail(p); }
  TYPE RemoveHead() { return static_cast<TYPE>(BASE::RemoveHead()); }
  TYPE RemoveTail() { return static_cast<TYPE>(BASE::RemoveTail()); }
  TYPE GetHead() const { return static_cast<TYPE>(BASE::GetHead()); }
  TYPE GetTail() const { return static_cast<TYPE>(BASE::GetTail()); }
};

class CMenu : public CObject {
  DECLARE_DYNAMIC(CMenu)

 public:
  CMenu() = default;
  ~CMenu() override;
  CMenu(const CMenu&) = delete;
  CMenu& operator=(const CMenu&) = delete;

  HMENU m_hMenu = nullptr;
  operator HMENU() const { return m_hMenu; }
  HMENU GetSafeHmenu() const { return m_hMenu; }
  // The CMenu attached to a handle (owner-drawn items are drawn through it), null for none.
  static CMenu* FromHandlePermanent(HMENU hMenu);
  BOOL Attach(HMENU hMenu);
  HMENU Detach();

  BOOL CreateMenu();
  BOOL CreatePopupMenu();
  BOOL LoadMenu(UINT nIDResource);
  BOOL DestroyMenu();
  BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
  BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
  // A temporary CMenu over the submenu's handle (kept until the menu is destroyed).
  CMenu* GetSubMenu(int nPos) const;
  UINT GetMenuState(UINT nID, UINT nFlags) const;
  UINT GetMenuItemCount() const;
  UINT GetMenuItemID(int nPos) const;
  UINT CheckMenuItem(UINT nIDCheckItem, UINT nCheck);
  UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable);
  BOOL TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect = nullptr);

  virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
  virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
};
