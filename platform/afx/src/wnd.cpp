// CObject, CCmdTarget and CWnd: handle maps, the window procedure of attached windows, message
// map dispatch, and the CWnd operations.
#include "afx/wnd.h"

#include <map>
#include <memory>

#include "afx/controls.h"
#include "afx/dc.h"
#include "afx/menu.h"
#include "afx_internal.h"
#include "win/menu.h"
#include "win/user.h"
#include "win/window_state.h"

// Root of the runtime class chain, with no base class.
const CRuntimeClass CObject::classCObject = {"CObject", nullptr};
const CRuntimeClass* CObject::GetRuntimeClass() const { return &classCObject; }
IMPLEMENT_DYNAMIC(CCmdTarget, CObject)
IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

namespace afx {
namespace {

// Permanent entries point at CWnd objects that called Attach and are not owned here; temporary
// entries own wrappers that FromHandle makes for handles with no attached object.
struct HandleMaps {
  std::map<HWND, CWnd*> permanent;
  std::map<HWND, std::unique_ptr<CWnd>> temporary;
  HWND lockout = nullptr;  // the window whose UpdateData runs
};

HandleMaps& Maps() {
  static HandleMaps* maps = new HandleMaps;  // outlives the modules' static objects
  return *maps;
}

}  // namespace

void LogNoWindow(const char* call, const CWnd* wnd) {
  int id = 0;
  (void)wnd;
  win::user::Log(win::user::Record{"no window", {{"call", call}, {"id", std::to_string(id)}}});
}

// Shows an exclamation box owned by the given window, captioned with the current module state's
// title and attributed to its file.
void FrameworkMessage(HWND owner, const std::string& text) {
  AFX_MODULE_STATE* state = AfxGetModuleState();
  win::user::MessageBoxFrom(state->file, owner, text.c_str(), state->title.c_str(), MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace afx

// ---- CCmdTarget -----------------------------------------------------------------------------------

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
  // A terminator entry only, with no base map: the null pfn ends the entry scan in FindEntry.
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr}};
  static const AFX_MSGMAP map = {nullptr, &entries[0]};
  return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

const AFX_MSGMAP_ENTRY* CCmdTarget::FindEntry(UINT message, UINT code, UINT id) const {
  for (const AFX_MSGMAP* m = GetMessageMap(); m; m = m->pfnGetBaseMap ? m->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* e = m->lpEntries; e->pfn; ++e) {
      if (e->nMessage != message) continue;
      if (message == WM_COMMAND || message == WM_NOTIFY) {
        if (e->nCode == code && id >= e->nID && id <= e->nLastID) return e;
      } else {
        return e;
      }
    }
  }
  return nullptr;
}

// The handler gets only the id, with wParam and lParam passed as 0. FALSE when nothing matches
// lets the caller fall back to default handling.
BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode) {
  const AFX_MSGMAP_ENTRY* e = FindEntry(WM_COMMAND, static_cast<UINT>(nCode), nID);
  if (!e) return FALSE;
  e->pfn(this, 0, 0, nID);
  return TRUE;
}

// ---- CWnd: handles ---------------------------------------------------------------------------------

const AFX_MSGMAP* CWnd::GetThisMessageMap() {
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr}};
  // Chains to CCmdTarget's map so FindEntry keeps walking past CWnd's own empty one.
  static const AFX_MSGMAP map = {&CCmdTarget::GetThisMessageMap, &entries[0]};
  return &map;
}

const AFX_MSGMAP* CWnd::GetMessageMap() const { return GetThisMessageMap(); }

// Only the object registered for the handle destroys the window; a temporary wrapper, or an object
// whose entry was overwritten, leaves it alone. m_hWnd is tested again because destruction can
// reach OnNcDestroy, which detaches.
CWnd::~CWnd() {
  auto& maps = afx::Maps();
  auto it = maps.permanent.find(m_hWnd);
  if (m_hWnd && it != maps.permanent.end() && it->second == this) {
    if (IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
    if (m_hWnd) Detach();
  }
}

CWnd* CWnd::FromHandlePermanent(HWND hwnd) {
  auto& p = afx::Maps().permanent;
  auto it = p.find(hwnd);
  return it == p.end() ? nullptr : it->second;
}

namespace {

// A temporary object of the control's own class, so that the usual cast of GetDlgItem's answer
// to the control's class (CComboBox* and the like) points at an object of that class.
CWnd* NewTemporary(HWND hwnd) {
  // Handles without window state, and kinds not listed, get a plain CWnd.
  win::WindowState* w = win::FindWindowState(hwnd);
  switch (w ? w->kind : win::WindowKind::Plain) {
    case win::WindowKind::Button: return new CButton;
    case win::WindowKind::Edit: return new CEdit;
    case win::WindowKind::ComboBox: return new CComboBox;
    case win::WindowKind::ListBox: return new CListBox;
    case win::WindowKind::ListView: return new CListCtrl;
    case win::WindowKind::Tab: return new CTabCtrl;
    case win::WindowKind::Progress: return new CProgressCtrl;
    case win::WindowKind::Static: return new CStatic;
    default: return new CWnd;
  }
}

}  // namespace

// A null or dead handle gives null. Before adding a wrapper, temporaries whose windows are gone
// are deleted. A returned temporary therefore lasts only while its window lives, up to the next
// FromHandle call.
CWnd* CWnd::FromHandle(HWND hwnd) {
  if (!hwnd || !IsWindow(hwnd)) return nullptr;
  if (CWnd* p = FromHandlePermanent(hwnd)) return p;
  auto& t = afx::Maps().temporary;
  for (auto it = t.begin(); it != t.end();) it = IsWindow(it->first) ? std::next(it) : t.erase(it);
  // operator[] inserts an empty slot that is filled on first use; later calls for the same handle
  // return the same object.
  auto& slot = t[hwnd];
  if (!slot) {
    slot.reset(NewTemporary(hwnd));
    slot->m_hWnd = hwnd;
  }
  return slot.get();
}

// Fails for a null handle or when this object already has one. An existing permanent entry for the
// handle is replaced, and the temporary wrapper is deleted, so pointers from earlier FromHandle
// calls must not be used after this.
BOOL CWnd::Attach(HWND hwnd) {
  if (!hwnd || m_hWnd) return FALSE;
  m_hWnd = hwnd;
  afx::Maps().permanent[hwnd] = this;
  afx::Maps().temporary.erase(hwnd);
  return TRUE;
}

// Erases the map entry only if it names this object, and puts the window's class procedure back as
// its handler.
HWND CWnd::Detach() {
  HWND h = m_hWnd;
  if (h) {
    auto& p = afx::Maps().permanent;
    auto it = p.find(h);
    if (it != p.end() && it->second == this) p.erase(it);
    if (win::WindowState* w = win::FindWindowState(h)) w->proc = w->class_proc;
  }
  m_hWnd = nullptr;
  return h;
}

// Attach comes first so AfxWndProc finds the object once the handler is set. PreSubclassWindow
// runs in between, with m_hWnd valid but messages not yet routed here.
BOOL CWnd::SubclassWindow(HWND hwnd) {
  if (!Attach(hwnd)) return FALSE;
  PreSubclassWindow();
  win::SetWindowHandler(hwnd, &CWnd::AfxWndProc);
  return TRUE;
}

// A missing control gives a null handle, which Attach rejects.
BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
  if (!pParent || !pParent->m_hWnd) return FALSE;
  return SubclassWindow(::GetDlgItem(pParent->m_hWnd, static_cast<int>(nID)));
}

// The handle is compared after ::DestroyWindow because WM_NCDESTROY, through OnNcDestroy, may
// already have detached it.
BOOL CWnd::DestroyWindow() {
  if (!m_hWnd) return FALSE;
  HWND h = m_hWnd;
  BOOL ok = ::DestroyWindow(h);
  if (m_hWnd == h) Detach();
  return ok;
}

LRESULT CWnd::AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* wnd = FromHandlePermanent(hwnd);
  if (!wnd) return ::DefWindowProcA(hwnd, message, wParam, lParam);
  // Each message is handled under the state of the module that made the window.
  win::WindowState* w = win::FindWindowState(hwnd);
  // The AFX_MAINTAIN_STATE2 object restores the previous module state when the call returns.
  AFX_MAINTAIN_STATE2 state(AfxModuleStateOf(w ? w->module : nullptr));
  return wnd->WindowProc(message, wParam, lParam);
}

// ---- CWnd: dispatch ----------------------------------------------------------------------------------

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Saved and restored around dispatch, so Default inside a nested message sent during this one
  // repeats the nested message, and the outer one is current again afterwards.
  CurrentMessage saved = current_;
  current_ = CurrentMessage{message, wParam, lParam};
  LRESULT result = 0;
  if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
  current_ = saved;
  return result;
}

// WM_COMMAND and WM_NOTIFY route by id and code. WM_NCDESTROY gets default handling first, then
// OnNcDestroy, which detaches. Other messages try the map, then the owner-draw handlers; FALSE
// sends them to DefWindowProc.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  switch (message) {
    case WM_COMMAND:
      if (!OnCommand(wParam, lParam)) return FALSE;
      *pResult = 1;
      return TRUE;
    case WM_NOTIFY: return OnNotify(wParam, lParam, pResult);
    case WM_NCDESTROY:
      *pResult = DefWindowProc(message, wParam, lParam);
      OnNcDestroy();
      return TRUE;
    default: break;
  }
  // Code and id are passed as 0; FindEntry compares them only for WM_COMMAND and WM_NOTIFY, which
  // never reach here.
  if (const AFX_MSGMAP_ENTRY* e = FindEntry(message, 0, 0)) {
    // A control whose map paints it shows what it painted, not the plain drawing of its class.
    if (message == WM_PAINT && m_hWnd) {
      if (win::WindowState* w = win::FindWindowState(m_hWnd); w && w->kind != win::WindowKind::Dialog)
        w->own_paint = true;
    }
    *pResult = e->pfn(this, wParam, lParam, 0);
    return TRUE;
  }
  if (message == WM_DRAWITEM) {
    OnDrawItem(static_cast<int>(wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    *pResult = TRUE;
    return TRUE;
  }
  if (message == WM_MEASUREITEM) {
    OnMeasureItem(static_cast<int>(wParam), reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
    *pResult = TRUE;
    return TRUE;
  }
  return FALSE;
}

// A detached object answers 0 without calling the system.
LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return m_hWnd ? ::DefWindowProcA(m_hWnd, message, wParam, lParam) : 0;
}

// Repeats the message WindowProc made current, so it belongs in handlers called during dispatch.
LRESULT CWnd::Default() { return DefWindowProc(current_.message, current_.wparam, current_.lparam); }

// Nonzero lParam marks a control notification. During UpdateData on this window it is swallowed as
// handled, so control changes made by DoDataExchange fire no handlers. LOWORD is the id and HIWORD
// the code: wParam 0x00010064 gives id 100, code 1.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Control notifications are locked out while this window exchanges data.
  if (lParam != 0 && afx::Maps().lockout == m_hWnd) return TRUE;
  return OnCmdMsg(LOWORD(wParam), HIWORD(wParam));
}

// A null header gets default handling. During this window's exchange every notification is
// swallowed as handled, with *pResult left at 0 from WindowProc. Otherwise the map is searched by
// the header's code and idFrom.
BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) {
  auto* hdr = reinterpret_cast<NMHDR*>(lParam);
  if (!hdr) return FALSE;
  if (afx::Maps().lockout == m_hWnd) return TRUE;
  const AFX_MSGMAP_ENTRY* e = FindEntry(WM_NOTIFY, hdr->code, static_cast<UINT>(hdr->idFrom));
  if (!e) return FALSE;
  *pResult = e->pfn(this, 0, lParam, static_cast<UINT>(hdr->idFrom));
  return TRUE;
}

// Detach runs before PostNcDestroy, so an override there sees m_hWnd null and the handle gone from
// the permanent map.
void CWnd::OnNcDestroy() {
  Detach();
  PostNcDestroy();
}

void CWnd::DoDataExchange(CDataExchange*) {}

// Makes this window the lockout and restores the previous one afterwards, so nested exchanges on
// other windows unwind. DataExchangeStop means validation failed and gives FALSE. Any other
// exception is rethrown after the lockout is restored.
BOOL CWnd::UpdateData(BOOL bSaveAndValidate) {
  if (!Live("UpdateData")) return FALSE;
  auto& maps = afx::Maps();
  HWND previous = maps.lockout;
  maps.lockout = m_hWnd;
  CDataExchange dx(this, bSaveAndValidate);
  BOOL ok = TRUE;
  try {
    DoDataExchange(&dx);
  } catch (const afx::DataExchangeStop&) {
    ok = FALSE;
  } catch (...) {
    maps.lockout = previous;
    throw;
  }
  maps.lockout = previous;
  return ok;
}

// ---- CWnd: default handlers -----------------------------------------------------------------------------

void CWnd::OnTimer(UINT_PTR) { Default(); }
// Each default handler repeats the current message through Default. A base call from an override
// therefore gets system handling with the original wParam and lParam, not the arguments passed in.
void CWnd::OnPaint() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
void CWnd::OnMouseHWheel(UINT, short, CPoint) { Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }

// For ODT_MENU, hwndItem holds the menu handle, so the attached CMenu is looked up by it; controls
// are matched by their attached CWnd. With no attached object, or a null struct, the message gets
// default handling.
void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT dis) {
  if (dis && dis->CtlType == ODT_MENU) {
    if (CMenu* menu = CMenu::FromHandlePermanent(reinterpret_cast<HMENU>(dis->hwndItem))) {
      menu->DrawItem(dis);
      return;
    }
  } else if (dis) {
    if (CWnd* control = FromHandlePermanent(dis->hwndItem)) {
      control->DrawItem(dis);
      return;
    }
  }
  Default();
}

// MEASUREITEMSTRUCT names no menu, so the menu comes from win::TrackedMenu. Only menu items are
// routed; controls always get default handling.
void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT mis) {
  if (mis && mis->CtlType == ODT_MENU)
    if (CMenu* menu = CMenu::FromHandlePermanent(win::TrackedMenu())) {
      menu->MeasureItem(mis);
      return;
    }
  Default();
}

// ---- CWnd: operations --------------------------------------------------------------------------------

bool CWnd::Live(const char* call) const {
  // The wrappers below all check this first. With no handle or a destroyed one, it logs the call
  // name and they return 0, FALSE or null without calling the system.
  if (m_hWnd && IsWindow(m_hWnd)) return true;
  afx::LogNoWindow(call, this);
  return false;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return Live("SendMessage") ? ::SendMessageA(m_hWnd, message, wParam, lParam) : 0;
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return Live("PostMessage") ? ::PostMessageA(m_hWnd, message, wParam, lParam) : FALSE;
}

// May return a temporary from FromHandle, or null when no control has that id.
CWnd* CWnd::GetDlgItem(int nID) const { return Live("GetDlgItem") ? FromHandle(::GetDlgItem(m_hWnd, nID)) : nullptr; }
int CWnd::GetDlgCtrlID() const { return Live("GetDlgCtrlID") ? ::GetDlgCtrlID(m_hWnd) : 0; }
CWnd* CWnd::GetParent() const { return Live("GetParent") ? FromHandle(::GetParent(m_hWnd)) : nullptr; }

void CWnd::SetWindowText(LPCTSTR text) {
  if (Live("SetWindowText")) ::SetWindowTextA(m_hWnd, text);
}

// The text is emptied first, so it stays empty when there is no window.
void CWnd::GetWindowText(CString& text) const {
  text.Empty();
  if (!Live("GetWindowText")) return;
  int n = ::GetWindowTextLengthA(m_hWnd);
  ::GetWindowTextA(m_hWnd, text.GetBuffer(n), n + 1);
  text.ReleaseBuffer();
}

int CWnd::GetWindowTextLength() const { return Live("GetWindowTextLength") ? ::GetWindowTextLengthA(m_hWnd) : 0; }

void CWnd::SetDlgItemText(int nID, LPCTSTR text) {
  if (Live("SetDlgItemText")) ::SetDlgItemTextA(m_hWnd, nID, text);
}

// Returns the length read back: 0 with no window or empty control text.
int CWnd::GetDlgItemText(int nID, CString& text) const {
  text.Empty();
  if (!Live("GetDlgItemText")) return 0;
  HWND c = ::GetDlgItem(m_hWnd, nID);
  int n = ::GetWindowTextLengthA(c);
  ::GetWindowTextA(c, text.GetBuffer(n), n + 1);
  text.ReleaseBuffer();
  return text.GetLength();
}

BOOL CWnd::EnableWindow(BOOL bEnable) { return Live("EnableWindow") ? ::EnableWindow(m_hWnd, bEnable) : FALSE; }
BOOL CWnd::IsWindowEnabled() const { return Live("IsWindowEnabled") ? ::IsWindowEnabled(m_hWnd) : FALSE; }
BOOL CWnd::ShowWindow(int nCmdShow) { return Live("ShowWindow") ? ::ShowWindow(m_hWnd, nCmdShow) : FALSE; }
BOOL CWnd::IsWindowVisible() const { return Live("IsWindowVisible") ? ::IsWindowVisible(m_hWnd) : FALSE; }
BOOL CWnd::IsIconic() const { return Live("IsIconic") ? ::IsIconic(m_hWnd) : FALSE; }
CWnd* CWnd::SetFocus() { return Live("SetFocus") ? FromHandle(::SetFocus(m_hWnd)) : nullptr; }
// Skips Live, since it needs no window of its own.
CWnd* CWnd::GetFocus() { return FromHandle(::GetFocus()); }

void CWnd::Invalidate(BOOL bErase) {
  if (Live("Invalidate")) ::InvalidateRect(m_hWnd, nullptr, bErase);
}

void CWnd::UpdateWindow() {
  if (Live("UpdateWindow")) ::UpdateWindow(m_hWnd);
}

BOOL CWnd::RedrawWindow(LPCRECT lpRectUpdate, HRGN prgnUpdate, UINT flags) {
  return Live("RedrawWindow") ? ::RedrawWindow(m_hWnd, lpRectUpdate, prgnUpdate, flags) : FALSE;
}

// Zeroed first, so a caller sees 0,0,0,0 when there is no window.
void CWnd::GetClientRect(LPRECT lpRect) const {
  if (lpRect) *lpRect = RECT{0, 0, 0, 0};
  if (Live("GetClientRect")) ::GetClientRect(m_hWnd, lpRect);
}

void CWnd::GetWindowRect(LPRECT lpRect) const {
  if (lpRect) *lpRect = RECT{0, 0, 0, 0};
  if (Live("GetWindowRect")) ::GetWindowRect(m_hWnd, lpRect);
}

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint) {
  if (Live("MoveWindow")) ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint);
}

// Converts to width and height (left 10, right 110 gives width 100); a null pointer does nothing.
void CWnd::MoveWindow(LPCRECT r, BOOL bRepaint) {
  if (r) MoveWindow(r->left, r->top, r->right - r->left, r->bottom - r->top, bRepaint);
}

void CWnd::ClientToScreen(LPPOINT p) const {
  if (Live("ClientToScreen")) ::ClientToScreen(m_hWnd, p);
}

// RECT's left/top and right/bottom pairs each lie out as a POINT, so both corners convert in
// place.
void CWnd::ClientToScreen(LPRECT r) const {
  if (!r || !Live("ClientToScreen")) return;
  ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&r->left));
  ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&r->right));
}

void CWnd::ScreenToClient(LPPOINT p) const {
  if (Live("ScreenToClient")) ::ScreenToClient(m_hWnd, p);
}

void CWnd::ScreenToClient(LPRECT r) const {
  if (!r || !Live("ScreenToClient")) return;
  ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&r->left));
  ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&r->right));
}

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer) {
  return Live("SetTimer") ? ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer) : 0;
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent) { return Live("KillTimer") ? ::KillTimer(m_hWnd, nIDEvent) : FALSE; }

// Returns the previous icon that WM_SETICON answers; bBigIcon picks the big or small slot.
HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon) {
  return Live("SetIcon")
             ? reinterpret_cast<HICON>(::SendMessageA(m_hWnd, WM_SETICON, bBigIcon, reinterpret_cast<LPARAM>(hIcon)))
             : nullptr;
}

void CWnd::SetFont(HGDIOBJ font, BOOL bRedraw) {
  if (Live("SetFont")) ::SendMessageA(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), bRedraw);
}

CWnd* CWnd::SetCapture() { return Live("SetCapture") ? FromHandle(::SetCapture(m_hWnd)) : nullptr; }
DWORD CWnd::GetStyle() const { return Live("GetStyle") ? static_cast<DWORD>(::GetWindowLongA(m_hWnd, GWL_STYLE)) : 0; }
DWORD CWnd::GetExStyle() const {
  return Live("GetExStyle") ? static_cast<DWORD>(::GetWindowLongA(m_hWnd, GWL_EXSTYLE)) : 0;
}

// Clears dwRemove and then sets dwAdd on the current style: style 0x5 with remove 0x1 and add 0x8
// becomes 0xC. The third parameter is ignored.
BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT) {
  if (!Live("ModifyStyle")) return FALSE;
  ::SetWindowLongA(m_hWnd, GWL_STYLE, static_cast<LONG>((GetStyle() & ~dwRemove) | dwAdd));
  return TRUE;
}

BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT) {
  if (!Live("ModifyStyleEx")) return FALSE;
  ::SetWindowLongA(m_hWnd, GWL_EXSTYLE, static_cast<LONG>((GetExStyle() & ~dwRemove) | dwAdd));
  return TRUE;
}

// The CDC comes from CDC::FromHandle and is given back with ReleaseDC.
CDC* CWnd::GetDC() { return Live("GetDC") ? CDC::FromHandle(::GetDC(m_hWnd)) : nullptr; }
int CWnd::ReleaseDC(CDC* pDC) { return pDC ? ::ReleaseDC(m_hWnd, pDC->m_hDC) : 0; }
