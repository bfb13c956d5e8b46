// CDlgMore, dialog 9072 IDD_MORE.
#include "shell_ui/dlg_more.h"

#include "resources/dravik/resource.h"

// Registers runtime class information so IsKindOf checks against CDialogEx succeed.
IMPLEMENT_DYNAMIC(CDlgMore, CDialogEx)

BEGIN_MESSAGE_MAP(CDlgMore, CDialogEx)
END_MESSAGE_MAP()

CDlgMore::CDlgMore(CWnd* pParent) : CDialogEx(IDD_MORE, pParent) {}

CDlgMore::~CDlgMore() = default;
