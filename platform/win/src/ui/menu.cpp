// Menus and popup tracking. Owner-drawn items are measured and drawn by the owner window
// (WM_MEASUREITEM, WM_DRAWITEM); other items get a plain drawing of their text.
#include "win/menu.h"

#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>

#include "ui_internal.h"
#include "win/gdi.h"
#include "win/resources.h"
#include "win/user.h"

namespace win {
namespace {

// A popup entry keeps its submenu handle and leaves id at 0. An owner-drawn entry keeps the
// caller's text pointer as its data instead of text.
struct Item {
  UINT flags = 0;
  UINT_PTR id = 0;
  std::string text;
  ULONG_PTR data = 0;
  HMENU submenu = nullptr;
};

struct Menu {
  std::vector<Item> items;
};

// Shared state for all menus: the set of live menus and the image and item rectangles of the last
// tracked popup. It also holds the folder and counter for numbered popup images and the menu
// currently being tracked.
struct MenuState {
  std::set<Menu*> menus;
  cairo_surface_t* last_surface = nullptr;
  std::vector<MenuItemLayout> last_layout;
  std::string dump_folder;
  int dumped = 0;
  HMENU tracked = nullptr;
};

MenuState& M() {
  static MenuState m;
  return m;
}

// An HMENU is the Menu pointer itself. Only pointers still in the live set are accepted, so
// destroyed or foreign handles give null.
Menu* Find(HMENU h) {
  Menu* m = reinterpret_cast<Menu*>(h);
  return M().menus.count(m) ? m : nullptr;
}

HMENU NewMenu() {
  Menu* m = new Menu;
  M().menus.insert(m);
  return reinterpret_cast<HMENU>(m);
}

// MF_BYPOSITION is a lookup mode rather than item state, so it is stripped. Separators and bitmap
// items keep no text.
Item MakeItem(UINT flags, UINT_PTR id, LPCSTR text) {
  Item it;
  it.flags = flags & ~MF_BYPOSITION;
  if (flags & MF_POPUP)
    it.submenu = reinterpret_cast<HMENU>(id);
  else
    it.id = id;
  if (flags & MF_OWNERDRAW)
    it.data = reinterpret_cast<ULONG_PTR>(text);
  else if (!(flags & MF_SEPARATOR) && !(flags & MF_BITMAP) && text)
    it.text = text;
  return it;
}

// Index of the item addressed by position or command (searching submenus by command); the
// menu holding it is returned through owner.
int Locate(Menu* m, UINT which, UINT flags, Menu** owner) {
  // A position lookup checks only this menu. A command lookup is depth-first, testing an item's
  // own id before searching its submenu, so the first match in that order wins.
  if (flags & MF_BYPOSITION) {
    *owner = m;
    return which < m->items.size() ? static_cast<int>(which) : -1;
  }
  for (size_t i = 0; i < m->items.size(); ++i) {
    // Popup items are never command matches, because their id field stays 0.
    if (!m->items[i].submenu && m->items[i].id == which) {
      *owner = m;
      return static_cast<int>(i);
    }
    if (Menu* sub = Find(m->items[i].submenu)) {
      int at = Locate(sub, which, flags, owner);
      if (at >= 0) return at;
    }
  }
  return -1;
}

// Builds a popup from template items, depth-first. Each child popup's handle is passed as the item
// id, which MakeItem reads back as the submenu.
HMENU Build(const std::vector<MenuTemplateItem>& items) {
  HMENU h = CreatePopupMenu();
  for (const auto& t : items) {
    if (t.flags & MF_POPUP)
      AppendMenuA(h, t.flags, reinterpret_cast<UINT_PTR>(Build(t.popup)), t.text);
    else
      AppendMenuA(h, t.flags, static_cast<UINT_PTR>(t.id), t.text);
  }
  return h;
}

// For a menu, the window field of DRAWITEMSTRUCT carries the menu handle, and itemData carries the
// item data.
void SendDraw(HWND owner, HMENU menu, const Item& it, const RECT& r, HDC dc, UINT action, UINT state) {
  DRAWITEMSTRUCT dis{ODT_MENU, 0,      static_cast<UINT>(it.id), action, state, reinterpret_cast<HWND>(menu), dc,
                     r,        it.data};
  SendMessageA(owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
}

// Draws an item that is not owner-drawn: a background fill, then either an etched line across the
// middle or text inset 20 px. Selected text is white and grayed text uses the gray system colour.
void DrawPlain(HDC dc, const Item& it, const RECT& r, bool selected) {
  HBRUSH b = CreateSolidBrush(selected ? GetSysColor(COLOR_HIGHLIGHT) : GetSysColor(COLOR_MENU));
  FillRect(dc, &r, b);
  DeleteObject(b);
  if (it.flags & MF_SEPARATOR) {
    // A rect from 0 to 9 puts the line between y=3 and y=5.
    RECT line{r.left + 2, (r.top + r.bottom) / 2 - 1, r.right - 2, (r.top + r.bottom) / 2 + 1};
    DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
    return;
  }
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, selected ? RGB(255, 255, 255) : (it.flags & MF_GRAYED) ? GetSysColor(COLOR_GRAYTEXT) : 0);
  RECT t{r.left + 20, r.top, r.right - 4, r.bottom};
  DrawTextA(dc, it.text.c_str(), -1, &t, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

}  // namespace

HMENU TrackedMenu() { return M().tracked; }
cairo_surface_t* LastMenuSurface() { return M().last_surface; }
std::vector<MenuItemLayout> LastMenuLayout() { return M().last_layout; }
// Resets the counter so image names start again at menu-1.png.
void SetMenuDumpFolder(const std::string& folder) {
  M().dump_folder = folder;
  M().dumped = 0;
}

// Frees every menu and clears the last popup image and the dump settings; any handle given out
// earlier becomes invalid.
void ResetMenus() {
  MenuState& m = M();
  for (Menu* x : m.menus) delete x;
  m.menus.clear();
  if (m.last_surface) cairo_surface_destroy(m.last_surface);
  m.last_surface = nullptr;
  m.last_layout.clear();
  m.dump_folder.clear();
  m.dumped = 0;
}

}  // namespace win

using win::Find;

HMENU CreateMenu() { return win::NewMenu(); }
HMENU CreatePopupMenu() { return win::NewMenu(); }

// Submenus are destroyed first, recursively. One already destroyed is ignored because Find rejects
// it.
BOOL DestroyMenu(HMENU hMenu) {
  win::Menu* m = Find(hMenu);
  if (!m) return FALSE;
  for (const auto& it : m->items)
    if (it.submenu) DestroyMenu(it.submenu);
  win::M().menus.erase(m);
  delete m;
  return TRUE;
}

BOOL IsMenu(HMENU hMenu) { return Find(hMenu) ? TRUE : FALSE; }

BOOL AppendMenuA(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem) {
  // Position -1 tells InsertMenuA to append at the end.
  return InsertMenuA(hMenu, static_cast<UINT>(-1), uFlags | MF_BYPOSITION, uIDNewItem, lpNewItem);
}

// With MF_BYPOSITION the item goes before the given position, and an out-of-range position
// appends. By command, it goes before the matching item in whichever menu or submenu holds it, and
// an unknown command fails.
BOOL InsertMenuA(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem) {
  win::Menu* m = Find(hMenu);
  if (!m) return FALSE;
  size_t at = m->items.size();
  if (uPosition != static_cast<UINT>(-1)) {
    win::Menu* owner = nullptr;
    int i = win::Locate(m, uPosition, uFlags & MF_BYPOSITION, &owner);
    if (i >= 0 && owner == m)
      at = static_cast<size_t>(i);
    else if (i >= 0)
      m = owner, at = static_cast<size_t>(i);
    else if (!(uFlags & MF_BYPOSITION))
      return FALSE;
  }
  m->items.insert(m->items.begin() + static_cast<std::ptrdiff_t>(at), win::MakeItem(uFlags, uIDNewItem, lpNewItem));
  return TRUE;
}

HMENU GetSubMenu(HMENU hMenu, int nPos) {
  win::Menu* m = Find(hMenu);
  // A non-popup item also gives null.
  if (!m || nPos < 0 || nPos >= static_cast<int>(m->items.size())) return nullptr;
  return m->items[static_cast<size_t>(nPos)].submenu;
}

int GetMenuItemCount(HMENU hMenu) {
  win::Menu* m = Find(hMenu);
  return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU hMenu, int nPos) {
  win::Menu* m = Find(hMenu);
  // A bad position or a popup item gives -1, with all bits set.
  if (!m || nPos < 0 || nPos >= static_cast<int>(m->items.size())) return static_cast<UINT>(-1);
  const auto& it = m->items[static_cast<size_t>(nPos)];
  return it.submenu ? static_cast<UINT>(-1) : static_cast<UINT>(it.id);
}

// Returns the item's state bits, and for a popup also its submenu item count shifted left by 8. A
// popup of 3 items with no other flags gives 0x300 | MF_POPUP = 0x310.
UINT GetMenuState(HMENU hMenu, UINT uId, UINT uFlags) {
  win::Menu* m = Find(hMenu);
  win::Menu* owner = nullptr;
  int i = m ? win::Locate(m, uId, uFlags, &owner) : -1;
  if (i < 0) return 0xFFFFFFFF;
  const auto& it = owner->items[static_cast<size_t>(i)];
  UINT state = it.flags & (MF_CHECKED | MF_GRAYED | MF_DISABLED | MF_SEPARATOR | MF_MENUBREAK | MF_MENUBARBREAK |
                           MF_OWNERDRAW | MF_POPUP | MF_BITMAP);
  if (win::Menu* sub = Find(it.submenu)) state |= static_cast<UINT>(sub->items.size()) << 8;
  return state;
}

// uCheck serves both as the lookup mode (MF_BYPOSITION) and as the new check state. Returns the
// old MF_CHECKED bit, or 0xFFFFFFFF when the item is not found.
DWORD CheckMenuItem(HMENU hMenu, UINT uIDCheckItem, UINT uCheck) {
  win::Menu* m = Find(hMenu);
  win::Menu* owner = nullptr;
  int i = m ? win::Locate(m, uIDCheckItem, uCheck, &owner) : -1;
  if (i < 0) return 0xFFFFFFFF;
  auto& it = owner->items[static_cast<size_t>(i)];
  DWORD old = it.flags & MF_CHECKED;
  it.flags = (it.flags & ~MF_CHECKED) | (uCheck & MF_CHECKED);
  return old;
}

// Only the grayed and disabled bits change. Returns their previous value, or -1 when the item is
// not found.
BOOL EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable) {
  win::Menu* m = Find(hMenu);
  win::Menu* owner = nullptr;
  int i = m ? win::Locate(m, uIDEnableItem, uEnable, &owner) : -1;
  if (i < 0) return -1;
  auto& it = owner->items[static_cast<size_t>(i)];
  BOOL old = static_cast<BOOL>(it.flags & (MF_GRAYED | MF_DISABLED));
  it.flags = (it.flags & ~(MF_GRAYED | MF_DISABLED)) | (uEnable & (MF_GRAYED | MF_DISABLED));
  return old;
}

HMENU LoadMenuA(HINSTANCE hInstance, LPCSTR lpMenuName) {
  // The resource id travels in the pointer value itself; it is not read as a name string.
  int id = static_cast<int>(reinterpret_cast<ULONG_PTR>(lpMenuName));
  const win::MenuTemplate* t = win::FindMenuTemplate(reinterpret_cast<const void*>(hInstance), id);
  if (!t) return nullptr;
  HMENU bar = CreateMenu();
  for (const auto& item : t->items) {
    if (item.flags & MF_POPUP)
      AppendMenuA(bar, item.flags, reinterpret_cast<UINT_PTR>(win::Build(item.popup)), item.text);
    else
      AppendMenuA(bar, item.flags, static_cast<UINT_PTR>(item.id), item.text);
  }
  return bar;
}

// Plays a popup without waiting for input. It measures and lays out the items, paints them into a
// new image kept as the last surface, and takes the next scripted menu entry from the user queue.
// It then paints the hover path and returns or posts the chosen command; without a menu entry at
// the head, nothing is chosen.
BOOL TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int, HWND hWnd, const RECT*) {
  win::Menu* m = Find(hMenu);
  if (!m || !IsWindow(hWnd)) return FALSE;
  // The items are copied, so owner handlers running during measure or draw do not change what this
  // pass lays out.
  std::vector<win::Item> items = m->items;
  // Restores the previously tracked menu on every return path, so nested tracking unwinds
  // correctly.
  struct Tracking {
    HMENU previous;
    explicit Tracking(HMENU h) : previous(win::M().tracked) { win::M().tracked = h; }
    ~Tracking() { win::M().tracked = previous; }
  } tracking(hMenu);

  // Measure and lay out in columns.
  std::vector<RECT> rects(items.size());
  std::vector<SIZE> sizes(items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    const auto& it = items[i];
    if (it.flags & MF_OWNERDRAW) {
      MEASUREITEMSTRUCT mis{ODT_MENU, 0, static_cast<UINT>(it.id), 0, 0, it.data};
      SendMessageA(hWnd, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
      // The owner's measured width gets 15 px more.
      sizes[i] = SIZE{static_cast<LONG>(mis.itemWidth) + 15, static_cast<LONG>(mis.itemHeight)};
    } else if (it.flags & MF_SEPARATOR) {
      sizes[i] = SIZE{20, 9};
    } else {
      // The text is measured without a DC. A plain item is its text width plus 40 px wide and 20
      // px high.
      SIZE s = win::DrawGbkText(nullptr, nullptr, 0, 0, it.text, false);
      sizes[i] = SIZE{s.cx + 40, 20};
    }
  }
  int col_x = 0, col_y = 0, col_w = 0, width = 0, height = 0;
  size_t col_start = 0;
  // Widens every item of the finished column to the column's widest item, then moves the next
  // column's left edge past it.
  auto close_column = [&](size_t end) {
    for (size_t k = col_start; k < end; ++k) rects[k].right = rects[k].left + col_w;
    col_x += col_w;
    width = col_x;
  };
  for (size_t i = 0; i < items.size(); ++i) {
    // A break flag on the first item is ignored. On a later item it starts a new column at the
    // top: widths 60 and 80, then a break and 50, give columns of 80 and 50 and a total width of
    // 130.
    if (i > 0 && (items[i].flags & (MF_MENUBREAK | MF_MENUBARBREAK))) {
      close_column(i);
      col_start = i, col_y = 0, col_w = 0;
    }
    rects[i] = RECT{col_x, col_y, col_x + sizes[i].cx, col_y + sizes[i].cy};
    col_y += sizes[i].cy;
    col_w = std::max<int>(col_w, sizes[i].cx);
    height = std::max(height, col_y);
  }
  close_column(items.size());

  auto& ms = win::M();
  if (ms.last_surface) cairo_surface_destroy(ms.last_surface);
  // The surface is at least 1x1, so an empty menu still gets one.
  ms.last_surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(width, 1), std::max(height, 1));
  ms.last_layout.clear();
  HDC dc = win::CreateSurfaceDC(ms.last_surface);
  RECT all{0, 0, width, height};
  HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_MENU));
  FillRect(dc, &all, face);
  DeleteObject(face);
  for (size_t i = 0; i < items.size(); ++i) {
    ms.last_layout.push_back(win::MenuItemLayout{static_cast<UINT>(items[i].id), items[i].flags, rects[i]});
    if (items[i].flags & MF_OWNERDRAW)
      win::SendDraw(hWnd, hMenu, items[i], rects[i], dc, ODA_DRAWENTIRE, 0);
    else
      win::DrawPlain(dc, items[i], rects[i], false);
  }

  // The person's choice: hover along the path, then the chosen item.
  std::optional<win::user::Entry> e = win::user::Take(win::user::Kind::Menu, "popup menu");
  UINT chosen = 0;
  std::vector<UINT> path;
  if (e) {
    for (const auto& h : e->args) path.push_back(static_cast<UINT>(std::atoi(h.c_str())));
    if (e->answer) path.push_back(static_cast<UINT>(e->answer));
  }
  int selected = -1;
  // Finds only command items of this top level. Ids inside submenus are not found, so hovering
  // them does nothing and choosing them is a mismatch.
  auto index_of = [&](UINT id) -> int {
    for (size_t i = 0; i < items.size(); ++i)
      if (!items[i].submenu && !(items[i].flags & MF_SEPARATOR) && items[i].id == id) return static_cast<int>(i);
    return -1;
  };
  auto draw_select = [&](int i, bool on) {
    const auto& it = items[static_cast<size_t>(i)];
    if (it.flags & MF_OWNERDRAW)
      win::SendDraw(hWnd, hMenu, it, rects[static_cast<size_t>(i)], dc, ODA_SELECT, on ? ODS_SELECTED : 0);
    else
      win::DrawPlain(dc, it, rects[static_cast<size_t>(i)], on);
  };
  // Each hovered id deselects the previous item. Unknown ids and repeats are skipped, and the
  // answer comes last, so it ends up selected.
  for (UINT id : path) {
    int i = index_of(id);
    if (i < 0 || i == selected) continue;
    if (selected >= 0) draw_select(selected, false);
    draw_select(i, true);
    selected = i;
  }
  // A missing, grayed or disabled answer is reported as a mismatch, and chosen stays 0.
  if (e && e->answer) {
    int i = index_of(static_cast<UINT>(e->answer));
    if (i >= 0 && !(items[static_cast<size_t>(i)].flags & (MF_GRAYED | MF_DISABLED)))
      chosen = static_cast<UINT>(e->answer);
    else
      win::user::Mismatch(win::user::WhereOf(*e) + "popup menu: no enabled item " + std::to_string(e->answer));
  }
  DeleteDC(dc);
  win::ui::LogUi("menu", {{"owner", win::WindowName(hWnd)},
                          {"items", std::to_string(items.size())},
                          {"at", std::to_string(x) + "," + std::to_string(y)},
                          {"chosen", std::to_string(chosen)}});
  // Each popup is written as menu-1.png, menu-2.png and so on in the dump folder.
  if (!ms.dump_folder.empty())
    win::WriteImage(ms.last_surface, ms.dump_folder + "/menu-" + std::to_string(++ms.dumped) + ".png");
  // With TPM_RETURNCMD the chosen id, or 0, is returned and nothing is posted.
  if (uFlags & TPM_RETURNCMD) return static_cast<BOOL>(chosen);
  // Otherwise the id is posted in the low word of WM_COMMAND unless TPM_NONOTIFY is set. The
  // result is TRUE even when nothing was chosen.
  if (chosen && !(uFlags & TPM_NONOTIFY)) PostMessageA(hWnd, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(chosen), 0), 0);
  return TRUE;
}
