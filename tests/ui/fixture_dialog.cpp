// The fixture dialogs' templates and message map.
// The templates are laid out in columns by hand.
// clang-format off
#include "fixture_dialog.h"

// The Apply button's click goes to OnApply, and WM_TIMER and WM_DESTROY go to OnTimer and
// OnDestroy. Each of those records or counts the message, then calls the base. Commands pass
// through the OnCmdMsg override first, which logs them.
BEGIN_MESSAGE_MAP(CFixtureDlg, CDialog)
  ON_BN_CLICKED(IDC_FIX_APPLY, &CFixtureDlg::OnApply)
  ON_WM_TIMER()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

using win::Ctl;

// The three radio rows form one group in template order, opened by the Group flag on the first
// row. IDC_FIX_SIDE (7032) leads even though its id is the largest. The list box's Group flag
// closes that group, so the check box after it is not part of it. Only IDC_FIX_LIST is sorted and
// notifying; IDC_FIX_PLAIN_LIST has neither flag.
const win::DialogTemplate kFixture = {DLG(IDD_FIXTURE), "fixture", {"MS Shell Dlg", 8}, {200, 150}, win::Visible | win::SysMenu, {
    //  id                      kind          text     x    y    w   h  flags
    {CTL(IDC_FIX_NAME),     Ctl::Edit,    "",       10,  10,  80, 12, 0},
    {CTL(IDC_FIX_COUNT),    Ctl::Edit,    "",       10,  25,  80, 12, 0},
    {CTL(IDC_FIX_HEIGHT),   Ctl::Edit,    "",       10,  40,  80, 12, 0},
    {CTL(IDC_FIX_RATIO),    Ctl::Edit,    "",       10,  55,  80, 12, 0},
    {CTL(IDC_FIX_SIDE),     Ctl::Radio,   "上面",   10,  70,  30, 10, win::Group},  // 5
    {CTL(IDC_FIX_SIDE_B),   Ctl::Radio,   "下面",   45,  70,  30, 10, 0},
    {CTL(IDC_FIX_SIDE_C),   Ctl::Radio,   "无",     80,  70,  30, 10, 0},
    {CTL(IDC_FIX_LIST),     Ctl::ListBox, "",      100,  10,  90, 50, win::Group | win::Sort | win::Notify},
    {CTL(IDC_FIX_KIND),     Ctl::Combo,   "",      100,  65,  90, 40, win::DropList},
    {CTL(IDC_FIX_CHECK),    Ctl::Check,   "check",  10,  85,  60, 10, 0},  // 10
    {CTL(IDC_FIX_APPLY),    Ctl::Button,  "apply",  10, 100,  40, 14, 0},
    {CTL(IDC_FIX_PLAIN_LIST), Ctl::ListBox, "",    100, 110,  90, 20, 0},
    {CTL(IDOK),             Ctl::Button,  "OK",     60, 130,  40, 14, win::Default},
    {CTL(IDCANCEL),         Ctl::Button,  "Cancel",110, 130,  40, 14, 0},
}};

// Without the Visible style the dialog is created hidden. Every control that DoDataExchange
// reaches has a row here, but all except the name edit are hidden and stacked in one spot.
const win::DialogTemplate kFixtureModeless = {DLG(IDD_FIXTURE_MODELESS), "modeless", {"宋体", 9}, {100, 40}, 0, {
    {CTL(IDC_FIX_NAME),     Ctl::Edit,    "",       10,  10,  80, 12, 0},
    {CTL(IDC_FIX_COUNT),    Ctl::Edit,    "",       10,  25,  80, 12, win::Hidden},
    {CTL(IDC_FIX_HEIGHT),   Ctl::Edit,    "",       10,  25,  80, 12, win::Hidden},
    {CTL(IDC_FIX_RATIO),    Ctl::Edit,    "",       10,  25,  80, 12, win::Hidden},
    {CTL(IDC_FIX_SIDE),     Ctl::Radio,   "a",      10,  25,  10, 10, win::Group | win::Hidden},
    {CTL(IDC_FIX_KIND),     Ctl::Combo,   "",       10,  25,  10, 10, win::DropList | win::Hidden},
    {CTL(IDC_FIX_CHECK),    Ctl::Check,   "",       10,  25,  10, 10, win::Hidden},
    {CTL(IDC_FIX_LIST),     Ctl::ListBox, "",       10,  25,  10, 10, win::Hidden},
}};

}  // namespace

// Both templates in one set, declared extern in the header so the tests can name it.
extern const win::ResourceSet kFixtureResources = {{&kFixture, &kFixtureModeless}, {}, {}};

namespace {
// This is defined after kFixtureResources in the same file, so it is initialised after the set it
// is built from.
const win::ResourceRegistration kRegistration(kFixtureResources);
}  // namespace
// clang-format on
