// Menus: popup menus built item by item or loaded from a module's resources, and
// TrackPopupMenu, which lays the menu out, lets its owner measure and draw owner-drawn items on
// the menu's surface, and takes the person's choice from the scripted user.
#pragma once

#include <string>
#include <vector>

#include "win/types.h"

typedef struct _cairo_surface cairo_surface_t;  // NOLINT(bugprone-reserved-identifier): cairo's own struct name

constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_BITMAP = 0x0004;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_MENUBARBREAK = 0x0020;
constexpr UINT MF_MENUBREAK = 0x0040;
constexpr UINT MF_OWNERDRAW = 0x0100;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_LEFTBUTTON = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_NONOTIFY = 0x0080;
constexpr UINT TPM_RETURNCMD = 0x0100;

HMENU CreateMenu();
HMENU CreatePopupMenu();
BOOL DestroyMenu(HMENU hMenu);
BOOL IsMenu(HMENU hMenu);
// MF_OWNERDRAW: lpNewItem is the item data; MF_POPUP: uIDNewItem is the submenu.
BOOL AppendMenuA(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem);
// Before the item at uPosition (MF_BYPOSITION) or with that command id; -1 appends.
BOOL InsertMenuA(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem);
HMENU GetSubMenu(HMENU hMenu, int nPos);
int GetMenuItemCount(HMENU hMenu);
UINT GetMenuItemID(HMENU hMenu, int nPos);
// The item's flags (MF_CHECKED, MF_GRAYED, MF_SEPARATOR, MF_MENUBREAK, MF_OWNERDRAW ...); a popup
// also has its item count in the high byte; 0xFFFFFFFF when there is no such item.
UINT GetMenuState(HMENU hMenu, UINT uId, UINT uFlags);
DWORD CheckMenuItem(HMENU hMenu, UINT uIDCheckItem, UINT uCheck);
BOOL EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable);
// A menu of the module's resources (hInstance: its load base); null when missing.
HMENU LoadMenuA(HINSTANCE hInstance, LPCSTR lpMenuName);
// Measures (WM_MEASUREITEM to the owner for owner-drawn items), lays out columns (MF_MENUBREAK
// starts one; items are 15 px wider than measured), draws every item (WM_DRAWITEM with
// ODA_DRAWENTIRE), then plays the scripted user's menu entry: ODA_SELECT along its hover path to
// the chosen item. Answers the chosen id with TPM_RETURNCMD (else posts WM_COMMAND to the owner
// and answers TRUE); 0 when the person dismisses the menu.
BOOL TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int nReserved, HWND hWnd, const RECT* prcRect);

namespace win {

struct MenuItemLayout {
  UINT id;
  UINT flags;
  RECT rect;  // on the menu's surface
};

// The menu being tracked (its owner measures its owner-drawn items), null outside tracking.
HMENU TrackedMenu();
// The last menu tracked: its surface (as drawn after the choice) and its layout; null before.
cairo_surface_t* LastMenuSurface();
std::vector<MenuItemLayout> LastMenuLayout();
// Writes every menu tracked from now on as PNG into the folder (menu-1.png, ...); "" stops it.
void SetMenuDumpFolder(const std::string& folder_utf8);

}  // namespace win
