// CDlgAbout, dialog 5001 IDD_QR_ABOUT.
#include "dlg_about.h"

#include "resources/tessin/resource.h"

// Pairs with DECLARE_DYNAMIC in the header, giving MFC run-time class checks for CDlgAbout.
IMPLEMENT_DYNAMIC(CDlgAbout, CDialog)

BEGIN_MESSAGE_MAP(CDlgAbout, CDialog)
END_MESSAGE_MAP()

CDlgAbout::CDlgAbout(CWnd* pParent) : CDialog(IDD_QR_ABOUT, pParent) {}

CDlgAbout::~CDlgAbout() = default;
