// The dialog manager: dialogs made from templates, the modal loop, dialog keys, EndDialog,
// and the windows of a module destroyed at its unload.
#include "win/dialog.h"

#include <cmath>
#include <cstring>

#include "ui_internal.h"
#include "win/actions.h"
#include "win/gdi.h"
#include "win/hook.h"
#include "win/user.h"

namespace win {
namespace {

// Pixels per dialog template unit pair: horizontal template units are quarters of x and vertical
// ones are eighths of y, as the Px calls divide by 4 and 8.
struct BaseUnits {
  int x, y;
};

// Picks base units from the template font's face and point size. A null face counts as empty, and
// any face and size not listed gets the same {6, 13} as the first case.
BaseUnits BaseUnitsOf(const DialogFont& font) {
  std::string face = font.face ? font.face : "";
  if (face == "MS Shell Dlg" && font.points == 8) return {6, 13};
  if (face == "宋体" && font.points == 9) return {6, 12};
  return {6, 13};
}

struct ClassAndStyle {
  const char* cls;
  DWORD style;
  bool tab_stop;
};

// Maps a template control kind and its flags to a window class name, class style bits and a
// default tab stop. A radio button takes a tab stop only when it starts a group, and a custom
// control takes its class name from the template text.
ClassAndStyle ControlClass(const ControlTemplate& c) {
  const CtlFlags f = c.flags;
  switch (c.kind) {
    case Ctl::Button:
      return {"Button",
              (f & OwnerDraw ? BS_OWNERDRAW : (f & Default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON)) |
                  (BitmapOf(f) ? BS_BITMAP : 0),
              true};
    case Ctl::Check: return {"Button", BS_AUTOCHECKBOX, true};
    case Ctl::Radio: return {"Button", BS_AUTORADIOBUTTON, (f & Group) != 0};
    case Ctl::Group: return {"Button", BS_GROUPBOX, false};
    case Ctl::Edit:
      return {"Edit",
              ES_AUTOHSCROLL | (f & MultiLine ? ES_MULTILINE : 0) | (f & WantReturn ? ES_WANTRETURN : 0) |
                  (f & ReadOnly ? ES_READONLY : 0),
              true};
    case Ctl::Combo:
      return {"ComboBox", (f & DropList ? CBS_DROPDOWNLIST : CBS_DROPDOWN) | (f & Sort ? CBS_SORT : 0), true};
    case Ctl::ListBox: return {"ListBox", (f & Sort ? LBS_SORT : 0) | (f & Notify ? LBS_NOTIFY : 0), true};
    case Ctl::ListView: return {"SysListView32", f & Report ? LVS_REPORT : 0, true};
    case Ctl::Tab: return {"SysTabControl32", 0, true};
    case Ctl::Progress: return {"msctls_progress32", 0, false};
    case Ctl::Static: return {"Static", f & Notify ? SS_NOTIFY : 0, false};
    case Ctl::Picture: return {"Static", BitmapOf(f) ? SS_BITMAP : SS_ICON, false};
    case Ctl::Custom: return {c.text ? c.text : "", 0, true};
  }
  // Reached only for a kind value outside the listed cases.
  return {"Static", 0, false};
}

// Converts template units to pixels, rounded to nearest: 10 horizontal units with base 6 and
// divisor 4 give 10*6/4 = 15 px.
int Px(int units, int base, int div) { return static_cast<int>(std::lround(units * base / static_cast<double>(div))); }

// Creates one child of the dialog from a template row, turning flags into window styles and
// template units into pixels. The control id travels in the menu-handle argument, as it does for
// child windows.
HWND CreateControl(HWND dialog, const ControlTemplate& c, BaseUnits bu) {
  ClassAndStyle cs = ControlClass(c);
  DWORD style = WS_CHILD | cs.style;
  if (!(c.flags & Hidden)) style |= WS_VISIBLE;
  if (c.flags & Disabled) style |= WS_DISABLED;
  if (c.flags & Group) style |= WS_GROUP;
  // NoTabStop overrides both the kind's default and an explicit TabStop flag.
  if ((cs.tab_stop || (c.flags & TabStop)) && !(c.flags & NoTabStop)) style |= WS_TABSTOP;
  if (c.flags & HScroll) style |= WS_HSCROLL;
  if (c.flags & VScroll) style |= WS_VSCROLL;
  // A custom control's template text names its class, so it is not also used as the window text.
  const char* text = c.kind == Ctl::Custom ? "" : c.text;
  HWND h =
      CreateWindowExA(0, cs.cls, text, style, Px(c.x, bu.x, 4), Px(c.y, bu.y, 8), Px(c.w, bu.x, 4), Px(c.h, bu.y, 8),
                      dialog, reinterpret_cast<HMENU>(static_cast<std::intptr_t>(c.id.id)), nullptr, nullptr);
  // The row's name is stored so FindControl can find the control by name. A bitmap named in the
  // flags is loaded from the control's module into both the current and the template image.
  if (WindowState* w = FindWindowState(h)) {
    w->name = c.id.name ? c.id.name : "";
    if (int bitmap = BitmapOf(c.flags)) w->image = w->template_image = LoadBitmapFromModule(w->module, bitmap);
  }
  return h;
}

// The first visible, enabled tab-stop control.
HWND FirstTabStop(HWND dialog) {
  // Children are walked in creation order, so the first tab stop follows template row order.
  WindowState* d = FindWindowState(dialog);
  if (!d) return nullptr;
  for (HWND c : d->children) {
    WindowState* w = FindWindowState(c);
    if (w && (w->style & WS_TABSTOP) && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED)) return c;
  }
  return nullptr;
}

// A dialog is alive while its state exists and EndDialog has not marked it ended; a destroyed
// dialog is not alive.
bool Alive(HWND dialog) {
  WindowState* w = FindWindowState(dialog);
  return w && !w->ended;
}

}  // namespace

// Builds the dialog window, runs attach, installs proc and then creates the controls. Only after
// that does it send WM_INITDIALOG with init_param as lParam, and it shows the dialog if the
// template asks. attach runs before proc is installed and before any control exists. Returns null
// when the dialog was destroyed during WM_INITDIALOG.
HWND CreateDialogFromTemplate(const DialogTemplate& t, HWND parent, WindowHandler proc,
                              const std::function<void(HWND)>& attach, LPARAM init_param) {
  ui::RegisterStandardClasses();
  BaseUnits bu = BaseUnitsOf(t.font);
  int w = Px(t.size.w, bu.x, 4), h = Px(t.size.h, bu.y, 8);
  POINT origin{200, 150};
  if (parent) ScreenToClient(parent, &origin);
  DWORD style = WS_POPUP | WS_CAPTION | ((t.flags & SysMenu) ? WS_SYSMENU : 0);
  HWND dlg = CreateWindowExA(0, "#32770", t.caption, style, parent ? 0 : origin.x, parent ? 0 : origin.y, w, h, nullptr,
                             nullptr, nullptr, nullptr);
  WindowState* d = FindWindowState(dlg);
  d->name = t.id.name ? t.id.name : "";
  d->dialog_template = &t;
  d->base_x = bu.x;
  d->base_y = bu.y;
  d->parent = nullptr;  // owned, not a child: its client origin is on the screen
  // A negative height asks for character height at 96 dpi: 8 points gives -lround(8*96/72) = -11.
  d->font = CreateFontA(-static_cast<int>(std::lround(t.font.points * 96 / 72.0)), 0, 0, 0, 400, 0, 0, 0, 134, 0, 0, 0,
                        0, t.font.face);
  d->template_font = d->font;
  if (attach) attach(dlg);
  if (proc) {
    d = FindWindowState(dlg);
    d->proc = std::move(proc);
  }
  for (const ControlTemplate& c : t.controls) {
    HWND ctl = CreateControl(dlg, c, bu);
    // When several rows carry Default, the last one's id is kept in def_id.
    if ((c.flags & Default) && (d = FindWindowState(dlg))) d->def_id = c.id.id;
    (void)ctl;
  }
  ui::LogUi("dialog", {{"event", "create"}, {"name", t.id.name ? t.id.name : ""}});
  // A nonzero WM_INITDIALOG result puts focus on the first tab stop. If that control is an edit,
  // all of its text is selected with EM_SETSEL 0, -1.
  LRESULT focus_default = SendMessageA(dlg, WM_INITDIALOG, 0, init_param);
  if (!IsWindow(dlg)) return nullptr;
  if (focus_default) {
    if (HWND first = FirstTabStop(dlg)) {
      SetFocus(first);
      if (FindWindowState(first)->kind == WindowKind::Edit) SendMessageA(first, EM_SETSEL, 0, -1);
    }
  }
  // A dialog that was ended during WM_INITDIALOG is not shown.
  if ((t.flags & Visible) && IsWindow(dlg) && !FindWindowState(dlg)->ended) ShowWindow(dlg, SW_SHOW);
  return dlg;
}

// Runs a modal dialog by consuming the scripted user queue. Dialog actions aimed at this dialog
// are applied, and keys and clock advances are played with the dialog in front. When nothing fits,
// the loop tries Escape, then the close command, then a forced EndDialog with IDCANCEL. Returns
// end_code, IDCANCEL if the state is gone, or -1 for an unknown handle.
INT_PTR RunModalLoop(HWND dialog) {
  WindowState* d = FindWindowState(dialog);
  if (!d) return -1;
  d->modal = true;
  // The name is copied because it is still needed for logging after the loop, when the state may
  // already be gone.
  const std::string name = d->name;
  IdlePass();
  while (Alive(dialog)) {
    const user::Entry* head = user::Head();
    if (head && head->kind == user::Kind::Dialog && DialogIs(dialog, head->target)) {
      user::Entry e = *user::Take(user::Kind::Dialog, "dialog " + name, head->target);
      RunDialogAction(dialog, e);
      IdlePass();
      continue;
    }
    if (head && (head->kind == user::Kind::Key || head->kind == user::Kind::Advance)) {
      user::PlayKeyOrAdvance(dialog);  // its keys are pressed with the dialog in front
      IdlePass();
      continue;
    }
    // Nothing for this dialog: the person presses Escape, then the close box.
    if (head) user::Take(user::Kind::Dialog, "dialog " + name, name);
    DialogKey(dialog, VK_ESCAPE);
    IdlePass();
    if (!Alive(dialog)) break;
    SendMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    IdlePass();
    if (!Alive(dialog)) break;
    ui::LogUi("forced end", {{"name", name}});
    EndDialog(dialog, IDCANCEL);
  }
  d = FindWindowState(dialog);
  // end_code is the value EndDialog recorded.
  INT_PTR code = d ? d->end_code : IDCANCEL;
  ui::LogUi("dialog", {{"event", "end"}, {"name", name}, {"code", std::to_string(code)}});
  return code;
}

// Injects the key down and then up. Only Escape and Return get further dialog handling.
void DialogKey(HWND dialog, DWORD vk) {
  WindowState* d = FindWindowState(dialog);
  if (!d) return;
  InjectKeyEvent(vk, false, dialog);
  InjectKeyEvent(vk, true, dialog);
  if (vk == VK_ESCAPE) {
    HWND cancel = GetDlgItem(dialog, IDCANCEL);
    // A disabled Cancel button blocks Escape. A missing one does not, and IDCANCEL is then sent
    // with a null control handle.
    if (cancel && !IsWindowEnabled(cancel)) return;
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
    return;
  }
  if (vk != VK_RETURN) return;
  HWND focus = GetFocus();
  WindowState* f = FindWindowState(focus);
  // Return goes to the focused control first, but only when that control is a direct child of this
  // dialog.
  if (f && f->parent == dialog) {
    // A multiline edit with ES_WANTRETURN takes Return as a line break inserted at the selection.
    if (f->kind == WindowKind::Edit && (f->style & ES_MULTILINE) && (f->style & ES_WANTRETURN)) {
      SendMessageA(focus, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("\r\n"));
      return;
    }
    DWORD type = f->style & BS_TYPEMASK;
    if (f->kind == WindowKind::Button && (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_OWNERDRAW)) {
      SendMessageA(focus, BM_CLICK, 0, 0);
      return;
    }
  }
  LRESULT def = SendMessageA(dialog, DM_GETDEFID, 0, 0);
  // Without DC_HASDEFID in the high word, IDOK is used. For example, a result with DC_HASDEFID
  // high and 3 low clicks id 3.
  int id = HIWORD(static_cast<DWORD_PTR>(def)) == DC_HASDEFID ? LOWORD(static_cast<DWORD_PTR>(def)) : IDOK;
  HWND button = GetDlgItem(dialog, id);
  if (button && !IsWindowEnabled(button)) return;  // hidden does not matter
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

// Searches the direct children by stored name or decimal id, then the IDOK and IDCANCEL names,
// then the template rows by name. For example, "1" finds a child with id 1 even when it has no
// name.
HWND FindControl(HWND dialog, const std::string& name_or_number) {
  WindowState* d = FindWindowState(dialog);
  if (!d) return nullptr;
  for (HWND c : d->children) {
    WindowState* w = FindWindowState(c);
    if (w && (w->name == name_or_number || std::to_string(w->id) == name_or_number)) return c;
  }
  if (name_or_number == "IDOK") return GetDlgItem(dialog, IDOK);
  if (name_or_number == "IDCANCEL") return GetDlgItem(dialog, IDCANCEL);
  // A control made in place of a template row, with the row's id, answers to the row's name.
  if (d->dialog_template)
    for (const ControlTemplate& row : d->dialog_template->controls)
      if (row.id.name && name_or_number == row.id.name) return GetDlgItem(dialog, row.id.id);
  return nullptr;
}

// Matches the dialog's template id by name or by decimal number; a dialog without a template never
// matches.
bool DialogIs(HWND dialog, const std::string& name_or_number) {
  WindowState* d = FindWindowState(dialog);
  if (!d || !d->dialog_template) return false;
  const ResName& r = d->dialog_template->id;
  return name_or_number == r.name || name_or_number == std::to_string(r.id);
}

// Walks AllWindows from its end. It prefers a matching dialog that has not ended, then accepts any
// matching one.
HWND FindLiveDialog(const std::string& name_or_number) {
  std::vector<HWND> all = AllWindows();
  for (auto it = all.rbegin(); it != all.rend(); ++it)
    if (DialogIs(*it, name_or_number) && Alive(*it)) return *it;
  for (auto it = all.rbegin(); it != all.rend(); ++it)
    if (DialogIs(*it, name_or_number)) return *it;  // an ended modeless dialog is kept, hidden
  return nullptr;
}

// Destroys each window that has no parent and belongs to the given module, skipping windows of
// class "OtherApplication". Windows without state are skipped.
void DestroyModuleWindows(const void* module_base) {
  for (HWND h : AllWindows()) {
    WindowState* w = FindWindowState(h);
    if (!w || w->parent || w->module != module_base || w->class_name == "OtherApplication") continue;
    ui::LogUi("destroyed at unload", {{"name", w->name}, {"module", ModuleFileName(module_base)}});
    DestroyWindow(h);
  }
}

}  // namespace win

// Records the result without destroying anything. A modal dialog is only marked ended, so
// RunModalLoop stops after the current handler returns; a modeless one is hidden. Returns FALSE
// for an unknown handle.
BOOL EndDialog(HWND hDlg, INT_PTR nResult) {
  win::WindowState* d = win::FindWindowState(hDlg);
  if (!d) return FALSE;
  d->end_code = nResult;
  if (d->modal) {
    d->ended = true;  // the loop ends once the handler returns
  } else {
    ShowWindow(hDlg, SW_HIDE);  // a modeless dialog is hidden and kept
  }
  return TRUE;
}
