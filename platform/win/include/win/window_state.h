// The record behind each HWND: identity, styles, text, rectangle, the creating module, the
// window procedures, and the state of each kind of control. The layers above read it for
// snapshots and tests; programs change it only through messages.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "win/types.h"
#include "win/window.h"

typedef struct _cairo_surface cairo_surface_t;  // NOLINT(bugprone-reserved-identifier): cairo's own struct name

namespace win {

struct DialogTemplate;

enum class WindowKind { Plain, Dialog, Button, Edit, ComboBox, ListBox, ListView, Tab, Progress, Static };

struct ListItem {
  std::string text;
  LPARAM data = 0;
};

struct ListColumn {
  std::string text;
  int format = 0;
  int width = 0;
};

struct WindowState {
  HWND hwnd = nullptr;
  std::string class_name;
  std::string name;  // for the logs: the template's name of a dialog or control
  DWORD thread = 0;
  void* data = nullptr;  // one pointer of user data (win::SetWindowData)
  WindowKind kind = WindowKind::Plain;
  HWND parent = nullptr;
  int id = 0;
  DWORD style = 0;
  DWORD ex_style = 0;
  std::string text;              // GBK
  RECT rect{};                   // in the parent's client area; screen for a window without parent
  const void* module = nullptr;  // load base of the module that created it
  WindowHandler proc;            // the window procedure (replaced when subclassed)
  WindowHandler class_proc;      // the class's own procedure: DefWindowProc of this window
  std::vector<HWND> children;    // in creation (template) order
  HFONT font = nullptr;
  // What the dialog manager made from the template for this window (deleted with it): the
  // dialog's font, a control's picture (the caller's once replaced through BM_/STM_SETIMAGE).
  HGDIOBJ template_font = nullptr, template_image = nullptr;
  HICON icon_big = nullptr, icon_small = nullptr;

  // buttons
  int check = 0;
  HGDIOBJ image = nullptr;  // BM_SETIMAGE / STM_SETIMAGE
  // edits (and a drop-down combo's edit part)
  int sel_anchor = 0, sel_caret = 0;
  int limit = 0;  // 0: none
  // combo and list boxes
  std::vector<ListItem> items;
  int cur_sel = -1;
  // list views
  std::vector<ListColumn> columns;
  std::vector<std::vector<std::string>> rows;
  DWORD lv_ext_style = 0;
  COLORREF lv_bk = 0xFFFFFF;
  // tabs
  std::vector<std::string> pages;
  int cur_page = -1;
  // progress bars
  int range_lo = 0, range_hi = 100, pos = 0;

  // dialogs
  const DialogTemplate* dialog_template = nullptr;
  int base_x = 6, base_y = 13;  // dialog base units of the template font
  bool modal = false;
  bool ended = false;
  INT_PTR end_code = 0;
  HWND focus = nullptr;  // the control that has the focus inside this dialog
  int def_id = 0;

  // painting
  bool invalid = false;
  bool erase = false;
  bool minimized = false;
  cairo_surface_t* surface = nullptr;  // client-size ARGB32, made on first paint
  bool own_paint = false;              // a control painted by code of its own (a subclass): its surface shows
};

// The record of a live window, null for none.
WindowState* FindWindowState(HWND hwnd);
// Every live window in creation order.
std::vector<HWND> AllWindows();
// A class's window procedure (the class_proc of its windows) and its kind.
void RegisterWindowClass(const std::string& class_name, WindowKind kind, WindowHandler proc);
// The module that windows created from now on belong to (the MFC layer's current module
// state); null: the program.
void SetCreatingModule(const void* module_base);
const void* CreatingModule();
// The surface of a window's client area (made, or remade at a new size, on demand).
cairo_surface_t* WindowSurface(HWND hwnd);

}  // namespace win
