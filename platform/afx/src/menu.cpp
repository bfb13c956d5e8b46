// CMenu over the window layer's menus; the handle map lets a window's default handling draw
// owner-drawn items through the CMenu attached to the menu.
#include "afx/menu.h"

#include <map>
#include <memory>

namespace {

// Permanent entries point at CMenu objects owned elsewhere; temporary entries own the wrappers
// that GetSubMenu makes for submenus with no attached object.
struct MenuMaps {
  std::map<HMENU, CMenu*> permanent;
  std::map<HMENU, std::unique_ptr<CMenu>> temporary;
};

// Allocated once and never freed, so the maps can still be reached from destructors that run
// during static destruction.
MenuMaps& Maps() {
  static auto* maps = new MenuMaps;
  return *maps;
}

}  // namespace

IMPLEMENT_DYNAMIC(CMenu, CObject)

CMenu::~CMenu() { DestroyMenu(); }

CMenu* CMenu::FromHandlePermanent(HMENU hMenu) {
  auto it = Maps().permanent.find(hMenu);
  return it == Maps().permanent.end() ? nullptr : it->second;
}

// Fails if this object already holds a menu or the handle is null, so a failed ::CreateMenu or
// ::LoadMenuA shows up as FALSE from the wrappers below.
BOOL CMenu::Attach(HMENU hMenu) {
  if (m_hMenu || !hMenu) return FALSE;
  m_hMenu = hMenu;
  Maps().permanent[hMenu] = this;
  return TRUE;
}

// Erases the map entry only if it still names this object, since another CMenu attaching the same
// handle overwrites the entry.
HMENU CMenu::Detach() {
  HMENU h = m_hMenu;
  auto it = Maps().permanent.find(h);
  if (it != Maps().permanent.end() && it->second == this) Maps().permanent.erase(it);
  m_hMenu = nullptr;
  return h;
}

BOOL CMenu::CreateMenu() { return Attach(::CreateMenu()); }
BOOL CMenu::CreatePopupMenu() { return Attach(::CreatePopupMenu()); }
BOOL CMenu::LoadMenu(UINT nIDResource) {
  return Attach(::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCE(nIDResource)));
}

// Detaches first so FromHandlePermanent no longer finds this object. It then prunes temporary
// wrappers whose menu no longer exists or is the one being destroyed.
BOOL CMenu::DestroyMenu() {
  if (!m_hMenu) return FALSE;
  HMENU h = Detach();
  auto& t = Maps().temporary;
  for (auto it = t.begin(); it != t.end();) it = ::IsMenu(it->first) && it->first != h ? std::next(it) : t.erase(it);
  return ::DestroyMenu(h);
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem) {
  return ::AppendMenuA(m_hMenu, nFlags, nIDNewItem, lpszNewItem);
}

BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem) {
  return ::InsertMenuA(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}

// Returns the attached CMenu if there is one. Otherwise it returns a wrapper kept in the temporary
// map, so repeated calls for the same submenu give the same pointer until DestroyMenu prunes it.
CMenu* CMenu::GetSubMenu(int nPos) const {
  HMENU h = ::GetSubMenu(m_hMenu, nPos);
  if (!h) return nullptr;
  if (CMenu* p = FromHandlePermanent(h)) return p;
  auto& slot = Maps().temporary[h];
  if (!slot) {
    slot.reset(new CMenu);
    slot->m_hMenu = h;  // not attached: destroying the temporary leaves the menu alone
  }
  return slot.get();
}

UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const { return ::GetMenuState(m_hMenu, nID, nFlags); }
UINT CMenu::GetMenuItemCount() const { return static_cast<UINT>(::GetMenuItemCount(m_hMenu)); }
UINT CMenu::GetMenuItemID(int nPos) const { return ::GetMenuItemID(m_hMenu, nPos); }
UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck) { return ::CheckMenuItem(m_hMenu, nIDCheckItem, nCheck); }
UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable) {
  return static_cast<UINT>(::EnableMenuItem(m_hMenu, nIDEnableItem, nEnable));
}

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect) {
  return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, pWnd ? pWnd->m_hWnd : nullptr, lpRect);
}

// Empty hooks, reached from CWnd's owner-draw handlers when the menu is attached.
void CMenu::DrawItem(LPDRAWITEMSTRUCT) {}
void CMenu::MeasureItem(LPMEASUREITEMSTRUCT) {}
