// CDialog and CDialogEx: modal and modeless dialogs from the current module's templates.
#include "afx/wnd.h"

#include "afx_internal.h"
#include "win/user.h"
#include "win/window_state.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)
IMPLEMENT_DYNAMIC(CDialogEx, CDialog)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
  ON_COMMAND(IDOK, &CDialog::OnOKCommand)
  ON_COMMAND(IDCANCEL, &CDialog::OnCancelCommand)
  ON_MESSAGE(WM_INITDIALOG, &CDialog::HandleInitDialog)
END_MESSAGE_MAP()

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd) {}

CDialog::~CDialog() {
  // A live dialog deleted: its window, controls, timers and posted messages go; the derived
  // part is already gone, so only this class's handlers can run.
  if (m_hWnd && IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
}

// Finds the template in the current module state's base, so it comes from whichever module state
// is active when Create or DoModal runs. A missing template is logged with its id and gives null.
// The callback attaches this object to the new handle, which AfxWndProc needs before it dispatches
// to the map, and marks a modal dialog in its window state.
HWND CDialog::CreateFromTemplate(bool modal) {
  const win::DialogTemplate* t = win::FindDialogTemplate(AfxGetModuleState()->base, static_cast<int>(m_nIDTemplate));
  if (!t) {
    win::user::Log(win::user::Record{"dialog", {{"event", "no template"}, {"id", std::to_string(m_nIDTemplate)}}});
    return nullptr;
  }
  HWND parent = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
  return win::CreateDialogFromTemplate(*t, parent, &CWnd::AfxWndProc, [this, modal](HWND h) {
    Attach(h);
    if (modal) win::FindWindowState(h)->modal = true;
  });
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) {
  m_nIDTemplate = nIDTemplate;
  m_pParentWnd = pParentWnd;
  return CreateFromTemplate(false) ? TRUE : FALSE;
}

// A missing template gives -1. The window is shown only if it was not already ended, e.g. by
// EndDialog from OnInitDialog. Afterwards it is destroyed only if this object still holds the same
// live handle.
INT_PTR CDialog::DoModal() {
  HWND h = CreateFromTemplate(true);
  if (!h) return -1;
  win::WindowState* w = win::FindWindowState(h);
  if (w && !w->ended) ::ShowWindow(h, SW_SHOW);
  m_nModalResult = win::RunModalLoop(h);
  if (m_hWnd == h && IsWindow(h)) ::DestroyWindow(h);
  return m_nModalResult;
}

void CDialog::EndDialog(int nResult) {
  if (Live("EndDialog")) ::EndDialog(m_hWnd, nResult);
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) { return OnInitDialog(); }

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

// When UpdateData fails validation, the dialog stays open.
void CDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

// The colour is stored even without a window; a repaint is requested only with bRepaint set and a
// handle present.
void CDialogEx::SetBackgroundColor(COLORREF color, BOOL bRepaint) {
  m_background = color;
  if (bRepaint && m_hWnd) Invalidate();
}
