// CDlgProcess, dialog 9141 IDD_PROGRESS.
#include "shell_ui/dlg_process.h"

#include "resources/dravik/resource.h"

IMPLEMENT_DYNAMIC(CDlgProcess, CDialog)

BEGIN_MESSAGE_MAP(CDlgProcess, CDialog)
  ON_WM_TIMER()
END_MESSAGE_MAP()

namespace {
constexpr UINT_PTR kTimerId = 1;
constexpr UINT kPeriodMs = 500;
}  // namespace

CDlgProcess::CDlgProcess(CWnd* pParent) : CDialog(IDD_PROGRESS, pParent) {}

CDlgProcess::~CDlgProcess() = default;

void CDlgProcess::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  // CDialog::OnInitDialog runs this exchange, which is why the base call comes before any use of
  // m_progress.
  DDX_Control(pDX, IDC_PROGRESS_BAR, m_progress);
}

BOOL CDlgProcess::OnInitDialog() {
  CDialog::OnInitDialog();
  // The timer drives OnTimer every half second for as long as the window exists.
  SetTimer(kTimerId, kPeriodMs, nullptr);
  m_progress.SendMessage(PBM_SETRANGE, 0, MAKELPARAM(0, 100));
  return TRUE;
}

void CDlgProcess::OnTimer(UINT_PTR nIDEvent) {
  int pos = static_cast<int>(m_progress.SendMessage(PBM_GETPOS, 0, 0)) + 1;
  m_progress.SendMessage(PBM_SETPOS, static_cast<WPARAM>(pos), 0);
  // From 98 the next tick sets 99 and then at once 0, so the bar wraps without ever reaching 100.
  if (pos > 98) m_progress.SendMessage(PBM_SETPOS, 0, 0);
  CDialog::OnTimer(nIDEvent);
}

CDlgProcess* ProgressDialogSlot::Ensure() {
  if (!dialog_) {
    dialog_.reset(new CDlgProcess);
    // Create runs OnInitDialog and so starts the timer at the first Ensure; later calls answer the
    // same dialog.
    dialog_->Create(IDD_PROGRESS, nullptr);
  }
  return dialog_.get();
}
