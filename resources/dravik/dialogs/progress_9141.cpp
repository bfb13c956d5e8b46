// Dialog 9141 IDD_PROGRESS: the busy window of the bar-code command, created without the visible
// style; nothing shows it.
// The templates are laid out in columns by hand.
// clang-format off
#include "../resource.h"

extern const win::DialogTemplate kProgressDialog = {DLG(IDD_PROGRESS), "创建过程中", {"MS Shell Dlg", 8}, {309, 26}, 0, {
    //  id                      kind            text               x    y   w   h  flags
    {CTL(IDC_PROGRESS_BAR),  win::Ctl::Progress, "",              243,  7, 59, 12, win::Hidden},
    {CTL(IDC_STATIC),        win::Ctl::Static,   "创建过程中....", 110,  7, 76, 10, 0},
}};
// clang-format on
