// Windows without a screen: creation and destruction, messages sent and posted, text, state,
// geometry, focus, capture, the cursor, invalidation and the idle pass.
#include "win/ui.h"

#include <algorithm>
#include <cstring>
#include <deque>

#include "../state.h"
#include "ui_internal.h"
#include "win/codepage.h"
#include "win/gdi.h"
#include "win/timer.h"
#include "win/user.h"

namespace win {
namespace {

// One queued PostMessageA call, kept as the four arguments it was given until IdlePass delivers
// it.
struct Posted {
  HWND hwnd;
  UINT msg;
  WPARAM wparam;
  LPARAM lparam;
};

// UI state shared by all the functions here. The focus and capture slots may still hold a handle
// after its window is gone, so GetFocus and GetCapture check IsWindow before returning one.
struct UiState {
  std::deque<Posted> posted;
  HWND focus = nullptr;
  HWND capture = nullptr;
  POINT cursor{0, 0};
  bool in_idle = false;
};

// The state is a function-local static, so it is built on first use. ResetUi replaces it by
// assignment rather than clearing fields one by one.
UiState& Ui() {
  static UiState state;
  return state;
}

// Walks up the parent chain until FindWindowState finds no parent. A window counts as shown only
// if it and every ancestor have WS_VISIBLE and are not minimized, so a visible child of a hidden
// dialog gives false.
bool ShownOnScreen(const WindowState* w) {
  for (; w; w = FindWindowState(w->parent))
    if (!(w->style & WS_VISIBLE) || w->minimized) return false;
  return true;
}

}  // namespace

// Removes every queued message for hwnd, so the idle pass will not deliver to it. Also clears the
// shared focus and capture slots if they name it.
void DropWindowMessages(HWND hwnd) {
  auto& q = Ui().posted;
  q.erase(std::remove_if(q.begin(), q.end(), [&](const Posted& p) { return p.hwnd == hwnd; }), q.end());
  if (Ui().focus == hwnd) Ui().focus = nullptr;
  if (Ui().capture == hwnd) Ui().capture = nullptr;
}

// Drops queued messages, focus, capture, cursor position and the idle flag together.
void ResetUi() { Ui() = UiState{}; }

// Each round delivers one posted message in FIFO order. Only when the queue is empty does a round
// paint the first invalid, shown window in AllWindows order. The pass ends when nothing is left to
// paint, or after 1000 rounds if handlers keep posting or invalidating. The in_idle flag makes a
// nested call from inside a handler return at once.
void IdlePass() {
  UiState& ui = Ui();
  if (ui.in_idle) return;
  ui.in_idle = true;
  for (int rounds = 0; rounds < 1000; ++rounds) {
    if (!ui.posted.empty()) {
      // The message is copied and popped before delivery, so a handler that posts more messages
      // appends behind it. The front element is then not being read while the handler runs.
      Posted p = ui.posted.front();
      ui.posted.pop_front();
      DeliverMessage(p.hwnd, p.msg, p.wparam, p.lparam);
      continue;
    }
    bool painted = false;
    for (HWND h : AllWindows()) {
      WindowState* w = FindWindowState(h);
      // Only one window is painted per round, and the loop breaks straight after. The next round
      // then first drains anything the paint posted, and reads the window list again.
      if (w && w->invalid && ShownOnScreen(w)) {
        ui::PaintWindow(h);
        painted = true;
        break;
      }
    }
    // An empty queue and no invalid shown window means the UI has settled.
    if (!painted) break;
  }
  ui.in_idle = false;
}

namespace ui {

// Sends WM_COMMAND to the parent, with the control id in the low word and code in the high word,
// both cut to 16 bits. The control handle goes in lParam. Nothing is sent for a top-level or
// unknown window.
void Notify(HWND control, UINT code) {
  WindowState* w = FindWindowState(control);
  if (!w || !w->parent) return;
  SendMessageA(w->parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(w->id), static_cast<WORD>(code)),
               reinterpret_cast<LPARAM>(control));
}

// The NMHDR lives on this stack frame, so the parent may use the pointer only during the
// synchronous send. Returns the parent's result, or 0 when there is no parent.
LRESULT NotifyHeader(HWND control, int code) {
  WindowState* w = FindWindowState(control);
  if (!w || !w->parent) return 0;
  NMHDR hdr{control, static_cast<UINT_PTR>(w->id), static_cast<UINT>(code)};
  return SendMessageA(w->parent, WM_NOTIFY, static_cast<WPARAM>(w->id), reinterpret_cast<LPARAM>(&hdr));
}

// Sums rect.left and rect.top of the window and every ancestor, with no border offsets. For
// example, a child at (10,20) inside a top-level window at (100,50) gets origin (110,70).
POINT ClientOrigin(HWND hwnd) {
  POINT p{0, 0};
  for (WindowState* w = FindWindowState(hwnd); w; w = FindWindowState(w->parent)) {
    p.x += w->rect.left;
    p.y += w->rect.top;
  }
  return p;
}

void LogUi(const std::string& kind, std::initializer_list<std::pair<std::string, std::string>> fields) {
  user::Log(user::Record{kind, std::vector<std::pair<std::string, std::string>>(fields)});
}

// Does nothing unless the window is invalid and shown. The erase flag is cleared before
// WM_ERASEBKGND is sent, so an erase request made by the handler survives. The window state is
// looked up again after WM_PAINT because the handler may destroy the window.
void PaintWindow(HWND hwnd) {
  WindowState* w = FindWindowState(hwnd);
  if (!w || !w->invalid || !ShownOnScreen(w)) return;
  if (w->erase) {
    w->erase = false;
    HDC dc = GetDC(hwnd);
    SendMessageA(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    ReleaseDC(hwnd, dc);
  }
  SendMessageA(hwnd, WM_PAINT, 0, 0);
  if ((w = FindWindowState(hwnd))) w->invalid = false;
}

// Default behaviour for windows of classes without a procedure of their own. Messages not listed
// return 0.
LRESULT CommonProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  WindowState* w = FindWindowState(hwnd);
  if (!w) return 0;
  switch (msg) {
    case WM_SETTEXT:
      // A null lParam stores an empty string. Any set marks the window for repaint and returns
      // TRUE.
      w->text = lparam ? reinterpret_cast<const char*>(lparam) : "";
      w->invalid = true;
      return TRUE;
    case WM_GETTEXT: {
      // wparam is the buffer size including the terminator. The text is cut by win::CutGbk to
      // wparam - 1, memcpy copies it with its NUL, and the result is the copied length without the
      // NUL. A zero size or null buffer writes nothing.
      if (wparam == 0 || !lparam) return 0;
      std::string t = win::CutGbk(w->text, wparam - 1);
      std::memcpy(reinterpret_cast<char*>(lparam), t.c_str(), t.size() + 1);
      return static_cast<LRESULT>(t.size());
    }
    // Size of the stored std::string, not counting the terminator.
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w->text.size());
    case WM_SETFONT:
      w->font = reinterpret_cast<HFONT>(wparam);
      // A nonzero lparam asks for a redraw.
      if (lparam) w->invalid = true;
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(w->font);
    case WM_SETICON: {
      // A nonzero wparam selects the big icon slot, zero the small one. The previous icon in that
      // slot is returned.
      HICON old = wparam ? w->icon_big : w->icon_small;
      (wparam ? w->icon_big : w->icon_small) = reinterpret_cast<HICON>(lparam);
      return reinterpret_cast<LRESULT>(old);
    }
    case WM_ERASEBKGND: {
      // Fills the client area, origin 0 and size taken from rect, with the button-face colour. A
      // brush is made and deleted per message. Returning 1 reports the background as erased.
      RECT r{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
      HBRUSH b = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
      FillRect(reinterpret_cast<HDC>(wparam), &r, b);
      DeleteObject(b);
      return 1;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // Nothing is drawn; the BeginPaint/EndPaint pair is all a plain window does.
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_SYSCOMMAND:
      // The low four bits of wparam are masked off before comparing. Only SC_CLOSE is handled, and
      // it becomes WM_CLOSE.
      if ((wparam & 0xFFF0) == SC_CLOSE) SendMessageA(hwnd, WM_CLOSE, 0, 0);
      return 0;
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_RBUTTONUP: {
      // The release point is turned into screen coordinates, each cut to 16 bits. It is sent to
      // this window as WM_CONTEXTMENU with the window itself in wparam.
      POINT p{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
      ClientToScreen(hwnd, &p);
      SendMessageA(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd),
                   MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
      return 0;
    }
    case WM_CONTEXTMENU:
      // Passes the menu request up through parents until one handles it or the top is reached.
      // Returns that parent's result.
      if (w->parent) return SendMessageA(w->parent, WM_CONTEXTMENU, wparam, lparam);
      return 0;
    default: return 0;
  }
}

}  // namespace ui
}  // namespace win

using win::FindWindowState;
using win::WindowState;

HWND CreateWindowExA(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int x, int y, int nWidth,
                     int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE, LPVOID) {
  // Standard classes are registered on every call, before the class lookup.
  win::ui::RegisterStandardClasses();
  std::string cls = lpClassName ? lpClassName : "";
  win::WindowKind kind = win::WindowKind::Plain;
  win::WindowHandler proc;
  if (!win::WindowClassKnown(cls, &kind, &proc)) {
    // An unknown class behaves as a plain window (a subclassed custom control).
    proc = win::ui::CommonProc;
  }
  // A parent handle that is not a live window fails creation before any handle is made.
  if (hWndParent && !IsWindow(hWndParent)) return nullptr;
  HWND h = win::CreateWindowHandle(cls, lpWindowName ? lpWindowName : "", proc);
  WindowState* w = FindWindowState(h);
  w->kind = kind;
  w->class_proc = proc;
  w->style = dwStyle;
  w->ex_style = dwExStyle;
  w->text = lpWindowName ? lpWindowName : "";
  w->rect = RECT{x, y, x + nWidth, y + nHeight};
  w->parent = hWndParent;
  // hMenu is read as the control id only for WS_CHILD windows; other windows get id 0.
  w->id = (dwStyle & WS_CHILD) ? static_cast<int>(reinterpret_cast<std::intptr_t>(hMenu)) : 0;
  // New windows start invalid with erase pending, so the first idle pass paints them once they are
  // shown.
  w->invalid = true;
  w->erase = true;
  // A child is appended to its parent's children and takes the parent's module and font.
  if (WindowState* p = FindWindowState(hWndParent)) {
    p->children.push_back(h);
    w->module = p->module;
    w->font = p->font;
  }
  // WM_CREATE is sent only after all state is filled in, and its result is ignored.
  win::DeliverMessage(h, WM_CREATE, 0, 0);
  return h;
}

// Order: WM_DESTROY, then children in reverse creation order, then WM_NCDESTROY, then unlinking
// from the parent, freeing the handle and deleting template GDI objects. Any handler may destroy
// the window itself, so its state is looked up again after each message, and TRUE is returned if
// it is gone.
BOOL DestroyWindow(HWND hWnd) {
  WindowState* w = FindWindowState(hWnd);
  if (!w) return FALSE;
  win::DeliverMessage(hWnd, WM_DESTROY, 0, 0);
  if ((w = FindWindowState(hWnd)) == nullptr) return TRUE;
  // The child list is copied because destroying each child removes it from this list.
  std::vector<HWND> children = w->children;
  for (auto it = children.rbegin(); it != children.rend(); ++it) DestroyWindow(*it);
  win::DeliverMessage(hWnd, WM_NCDESTROY, 0, 0);
  if ((w = FindWindowState(hWnd)) == nullptr) return TRUE;
  if (WindowState* p = FindWindowState(w->parent)) {
    auto& c = p->children;
    c.erase(std::remove(c.begin(), c.end(), hWnd), c.end());
    if (p->focus == hWnd) p->focus = nullptr;
  }
  // The template objects are read before the handle is destroyed. They are deleted only after
  // that, and w is not used again.
  HGDIOBJ font = w->template_font, image = w->template_image;
  win::DestroyWindowHandle(hWnd);
  if (image) DeleteObject(image);
  if (font) DeleteObject(font);
  return TRUE;
}

LRESULT SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  return win::DeliverMessage(hWnd, Msg, wParam, lParam);
}

// Fails for handles that are not live windows. Otherwise queues the message for the next IdlePass
// and returns at once.
BOOL PostMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  if (!IsWindow(hWnd)) return FALSE;
  win::Ui().posted.push_back(win::Posted{hWnd, Msg, wParam, lParam});
  return TRUE;
}

// Uses the class procedure when one is recorded, and CommonProc otherwise.
LRESULT DefWindowProcA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  WindowState* w = FindWindowState(hWnd);
  if (!w) return 0;
  if (w->class_proc) {
    win::WindowHandler proc = w->class_proc;
    return proc(hWnd, Msg, wParam, lParam);
  }
  return win::ui::CommonProc(hWnd, Msg, wParam, lParam);
}

// Searches direct children only and returns the first whose id matches, or nullptr.
HWND GetDlgItem(HWND hDlg, int nIDDlgItem) {
  WindowState* w = FindWindowState(hDlg);
  if (!w) return nullptr;
  for (HWND c : w->children)
    if (WindowState* cw = FindWindowState(c); cw && cw->id == nIDDlgItem) return c;
  return nullptr;
}

int GetDlgCtrlID(HWND hWnd) {
  WindowState* w = FindWindowState(hWnd);
  return w ? w->id : 0;
}

HWND GetParent(HWND hWnd) {
  WindowState* w = FindWindowState(hWnd);
  return w ? w->parent : nullptr;
}

BOOL SetWindowTextA(HWND hWnd, LPCSTR lpString) {
  if (!IsWindow(hWnd)) return FALSE;
  // A null string is sent as an empty one.
  return static_cast<BOOL>(SendMessageA(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpString ? lpString : "")));
}

int GetWindowTextA(HWND hWnd, LPSTR lpString, int nMaxCount) {
  if (!lpString || nMaxCount <= 0) return 0;
  // The buffer is cleared first, so it holds an empty string even if the message writes nothing.
  lpString[0] = '\0';
  return static_cast<int>(
      SendMessageA(hWnd, WM_GETTEXT, static_cast<WPARAM>(nMaxCount), reinterpret_cast<LPARAM>(lpString)));
}

int GetWindowTextLengthA(HWND hWnd) { return static_cast<int>(SendMessageA(hWnd, WM_GETTEXTLENGTH, 0, 0)); }

BOOL SetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPCSTR lpString) {
  return SetWindowTextA(GetDlgItem(hDlg, nIDDlgItem), lpString);
}

UINT GetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPSTR lpString, int cchMax) {
  return static_cast<UINT>(GetWindowTextA(GetDlgItem(hDlg, nIDDlgItem), lpString, cchMax));
}

// Returns the previous disabled state. Repaint and WM_ENABLE happen only on a real change. For
// example, a disabled window with bEnable TRUE gives TRUE != 0, so it is notified. Disabling the
// focused window drops focus without sending WM_KILLFOCUS.
BOOL EnableWindow(HWND hWnd, BOOL bEnable) {
  WindowState* w = FindWindowState(hWnd);
  if (!w) return FALSE;
  BOOL was_disabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
  if (bEnable)
    w->style &= ~WS_DISABLED;
  else
    w->style |= WS_DISABLED;
  if (was_disabled != !bEnable) {
    w->invalid = true;
    win::DeliverMessage(hWnd, WM_ENABLE, bEnable ? TRUE : FALSE, 0);
  }
  if (!bEnable && win::Ui().focus == hWnd) win::Ui().focus = nullptr;
  return was_disabled;
}

BOOL IsWindowEnabled(HWND hWnd) {
  WindowState* w = FindWindowState(hWnd);
  return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

// The minimized flag is set from every command, even when visibility does not change.
// WM_SHOWWINDOW is sent before the style bit changes. Showing marks the window and its direct
// children for erase and paint. Hiding marks the parent, so the uncovered area is redrawn. Returns
// the previous visibility.
BOOL ShowWindow(HWND hWnd, int nCmdShow) {
  WindowState* w = FindWindowState(hWnd);
  if (!w) return FALSE;
  BOOL was_visible = (w->style & WS_VISIBLE) ? TRUE : FALSE;
  bool show = nCmdShow != SW_HIDE;
  w->minimized = nCmdShow == SW_MINIMIZE || nCmdShow == SW_SHOWMINIMIZED;
  if (show != static_cast<bool>(was_visible)) {
    win::DeliverMessage(hWnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    if ((w = FindWindowState(hWnd)) == nullptr) return was_visible;
    if (show)
      w->style |= WS_VISIBLE;
    else
      w->style &= ~WS_VISIBLE;
    if (show) {
      w->invalid = w->erase = true;
      for (HWND c : w->children)
        if (WindowState* cw = FindWindowState(c)) cw->invalid = cw->erase = true;
    } else if (WindowState* p = FindWindowState(w->parent)) {
      p->invalid = p->erase = true;
    }
  }
  return was_visible;
}

BOOL IsWindowVisible(HWND hWnd) {
  WindowState* w = FindWindowState(hWnd);
  // Uses the whole ancestor chain, so a hidden or minimized ancestor gives FALSE.
  return w && win::ShownOnScreen(w) ? TRUE : FALSE;
}

BOOL IsIconic(HWND hWnd) {
  WindowState* w = FindWindowState(hWnd);
  return w && w->minimized ? TRUE : FALSE;
}

// Setting the current focus again sends nothing. A target that is not a live, enabled window
// returns nullptr and leaves focus unchanged. The new focus is stored before WM_KILLFOCUS, so
// GetFocus inside that handler already sees it. The target is also recorded in its parent's focus
// slot.
HWND SetFocus(HWND hWnd) {
  auto& ui = win::Ui();
  HWND old = ui.focus;
  if (hWnd == old) return old;
  if (hWnd && (!IsWindow(hWnd) || !IsWindowEnabled(hWnd))) return nullptr;
  ui.focus = hWnd;
  if (old && IsWindow(old)) win::DeliverMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hWnd), 0);
  if (hWnd) {
    if (WindowState* p = FindWindowState(GetParent(hWnd))) p->focus = hWnd;
    win::DeliverMessage(hWnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  }
  return old;
}

HWND GetFocus() { return IsWindow(win::Ui().focus) ? win::Ui().focus : nullptr; }

LONG GetWindowLongA(HWND hWnd, int nIndex) {
  WindowState* w = FindWindowState(hWnd);
  if (!w) return 0;
  // Only GWL_STYLE and GWL_EXSTYLE are kept; other indexes read as 0.
  if (nIndex == GWL_STYLE) return static_cast<LONG>(w->style);
  if (nIndex == GWL_EXSTYLE) return static_cast<LONG>(w->ex_style);
  return 0;
}

LONG SetWindowLongA(HWND hWnd, int nIndex, LONG dwNewLong) {
  WindowState* w = FindWindowState(hWnd);
  if (!w) return 0;
  // Other indexes store nothing and return 0.
  DWORD* slot = nIndex == GWL_STYLE ? &w->style : nIndex == GWL_EXSTYLE ? &w->ex_style : nullptr;
  if (!slot) return 0;
  LONG old = static_cast<LONG>(*slot);
  *slot = static_cast<DWORD>(dwNewLong);
  return old;
}

BOOL GetClientRect(HWND hWnd, LPRECT lpRect) {
  WindowState* w = FindWindowState(hWnd);
  if (!w || !lpRect) return FALSE;
  *lpRect = RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
  return TRUE;
}

BOOL GetWindowRect(HWND hWnd, LPRECT lpRect) {
  WindowState* w = FindWindowState(hWnd);
  if (!w || !lpRect) return FALSE;
  // Screen position comes from ClientOrigin, so the window and client areas coincide.
  POINT o = win::ui::ClientOrigin(hWnd);
  *lpRect = RECT{o.x, o.y, o.x + w->rect.right - w->rect.left, o.y + w->rect.bottom - w->rect.top};
  return TRUE;
}

BOOL MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint) {
  WindowState* w = FindWindowState(hWnd);
  if (!w) return FALSE;
  w->rect = RECT{X, Y, X + nWidth, Y + nHeight};
  // WM_SIZE carries width and height cut to 16 bits, with wparam 0. Position changes send no
  // message.
  win::DeliverMessage(hWnd, WM_SIZE, 0, MAKELPARAM(static_cast<WORD>(nWidth), static_cast<WORD>(nHeight)));
  if (bRepaint && (w = FindWindowState(hWnd))) w->invalid = w->erase = true;
  return TRUE;
}

BOOL ClientToScreen(HWND hWnd, LPPOINT lpPoint) {
  if (!IsWindow(hWnd) || !lpPoint) return FALSE;
  // Adds ClientOrigin; ScreenToClient subtracts the same offset, so the two undo each other.
  POINT o = win::ui::ClientOrigin(hWnd);
  lpPoint->x += o.x;
  lpPoint->y += o.y;
  return TRUE;
}

BOOL ScreenToClient(HWND hWnd, LPPOINT lpPoint) {
  if (!IsWindow(hWnd) || !lpPoint) return FALSE;
  POINT o = win::ui::ClientOrigin(hWnd);
  lpPoint->x -= o.x;
  lpPoint->y -= o.y;
  return TRUE;
}

BOOL GetCursorPos(LPPOINT lpPoint) {
  if (!lpPoint) return FALSE;
  *lpPoint = win::Ui().cursor;
  return TRUE;
}

BOOL SetCursorPos(int X, int Y) {
  // The cursor is only a stored point, and nothing here moves or reports it otherwise.
  win::Ui().cursor = POINT{X, Y};
  return TRUE;
}

HWND SetCapture(HWND hWnd) {
  HWND old = win::Ui().capture;
  // A handle that is not a live window clears capture. The previous handle is returned as stored.
  win::Ui().capture = IsWindow(hWnd) ? hWnd : nullptr;
  return old;
}

BOOL ReleaseCapture() {
  win::Ui().capture = nullptr;
  return TRUE;
}

HWND GetCapture() { return IsWindow(win::Ui().capture) ? win::Ui().capture : nullptr; }

BOOL InvalidateRect(HWND hWnd, const RECT*, BOOL bErase) {
  WindowState* w = FindWindowState(hWnd);
  if (!w) return FALSE;
  // The rectangle is ignored and the whole window is marked. A FALSE bErase leaves an earlier
  // erase request in place.
  w->invalid = true;
  if (bErase) w->erase = true;
  return TRUE;
}

BOOL UpdateWindow(HWND hWnd) {
  if (!IsWindow(hWnd)) return FALSE;
  // Paints at once, skipping the posted queue, but only if the window is invalid and shown.
  win::ui::PaintWindow(hWnd);
  return TRUE;
}

BOOL RedrawWindow(HWND hWnd, const RECT*, HRGN, UINT flags) {
  WindowState* w = FindWindowState(hWnd);
  if (!w) return FALSE;
  if (flags & RDW_INVALIDATE) {
    w->invalid = true;
    if (flags & RDW_ERASE) w->erase = true;
    // Marks every descendant through recursion, with RDW_UPDATENOW stripped so painting happens
    // only once, below.
    if (flags & RDW_ALLCHILDREN)
      for (HWND c : w->children) RedrawWindow(c, nullptr, nullptr, flags & ~RDW_UPDATENOW);
  }
  if (flags & RDW_UPDATENOW) {
    win::ui::PaintWindow(hWnd);
    // Paints this window and then its direct children, using a copy of the list since painting may
    // change it.
    if ((w = FindWindowState(hWnd)) && (flags & RDW_ALLCHILDREN))
      for (HWND c : std::vector<HWND>(w->children)) win::ui::PaintWindow(c);
  }
  return TRUE;
}

BOOL CheckDlgButton(HWND hDlg, int nIDButton, UINT uCheck) {
  HWND b = GetDlgItem(hDlg, nIDButton);
  if (!b) return FALSE;
  // Returns FALSE only when no child has that id; the BM_SETCHECK result is ignored.
  SendMessageA(b, BM_SETCHECK, uCheck, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND hDlg, int nIDButton) {
  return static_cast<UINT>(SendMessageA(GetDlgItem(hDlg, nIDButton), BM_GETCHECK, 0, 0));
}

// Each id from first to last inclusive that has a child is checked or unchecked. Ids with no child
// are skipped, and a reversed range does nothing. Always returns TRUE.
BOOL CheckRadioButton(HWND hDlg, int nIDFirstButton, int nIDLastButton, int nIDCheckButton) {
  for (int id = nIDFirstButton; id <= nIDLastButton; ++id)
    if (HWND b = GetDlgItem(hDlg, id))
      SendMessageA(b, BM_SETCHECK, id == nIDCheckButton ? BST_CHECKED : BST_UNCHECKED, 0);
  return TRUE;
}

// Fixed colour table; any index not listed gives black.
DWORD GetSysColor(int nIndex) {
  switch (nIndex) {
    case COLOR_BTNFACE: return RGB(240, 240, 240);
    case COLOR_3DLIGHT: return RGB(227, 227, 227);
    case COLOR_3DSHADOW: return RGB(160, 160, 160);
    case COLOR_3DDKSHADOW: return RGB(105, 105, 105);
    case COLOR_3DHILIGHT: return RGB(255, 255, 255);  // NOLINT(bugprone-branch-clone): two colours, both white
    case COLOR_WINDOW: return RGB(255, 255, 255);
    case COLOR_MENU: return RGB(240, 240, 240);
    case COLOR_HIGHLIGHT: return RGB(0, 120, 215);
    case COLOR_HIGHLIGHTTEXT: return RGB(255, 255, 255);
    case COLOR_GRAYTEXT: return RGB(109, 109, 109);
    default: return RGB(0, 0, 0);
  }
}
