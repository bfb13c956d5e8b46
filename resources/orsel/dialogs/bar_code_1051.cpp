// Dialog 1051 IDD_BAR_CODE: symbology, content and sizes of a bar code; the lower third of the
// client area is the preview, painted by the dialog.
// The templates are laid out in columns by hand.
// clang-format off
#include "../symbol_resource.h"

extern const win::DialogTemplate kBarCodeDialog = {DLG(IDD_BAR_CODE), "条形码生成", {"MS Shell Dlg", 8}, {401, 178}, win::Visible | win::SysMenu, {
    //  id                          kind               text              x    y    w    h  flags
    {CTL(IDOK),                  win::Ctl::Button,  "生成条形码符号",  308,  27,  86,  14, win::Default},
    {CTL(IDC_BAR_CODE_TYPE),     win::Ctl::Combo,   "",               84,   9, 310, 113, win::DropList | win::VScroll},
    {CTL(IDC_BAR_CODE_CAPTION),  win::Ctl::Button,  "条形码类型",       7,   8,  72,  15, 0},
    {CTL(IDC_STATIC),            win::Ctl::Static,  "内容",             7,  30,  20,  10, 0},
    {CTL(IDC_BAR_CODE_CONTENT),  win::Ctl::Edit,    "",                7,  42, 387,  55, win::HScroll},
    {CTL(IDC_STATIC),            win::Ctl::Static,  "宽度系数",        165, 104,  42,  10, 0},
    {CTL(IDC_BAR_CODE_WIDTH),    win::Ctl::Edit,    "",              215, 102,  64,  12, 0},
    {CTL(IDC_STATIC),            win::Ctl::Static,  "高度",            302, 103,  20,  10, 0},
    {CTL(IDC_BAR_CODE_HEIGHT),   win::Ctl::Edit,    "",              330, 101,  64,  12, 0},
}};
// clang-format on
