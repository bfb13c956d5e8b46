// Dialog 5006 IDD_QR: the QR dialog of QR_CODE.
// The templates are laid out in columns by hand.
// clang-format off
#include "../resource.h"

namespace {
using win::Ctl;
}  // namespace

extern const win::DialogTemplate kQrDialog = {DLG(IDD_QR), "二维码生成", {"宋体", 9}, {260, 190}, win::Visible | win::SysMenu, {
    //  id                        kind         text           x    y    w   h  flags
    {CTL(IDC_STATIC),         Ctl::Static, "大小",         10,  12,  40, 10, 0},
    {CTL(IDC_QR_SIZE),        Ctl::Edit,   "",             55,  10,  60, 14, 0},
    {CTL(IDC_STATIC),         Ctl::Static, "内容",         10,  32,  40, 10, 0},
    {CTL(IDC_QR_CONTENT),     Ctl::Edit,   "",             55,  30, 195, 50, win::MultiLine | win::WantReturn | win::VScroll},
    {CTL(IDC_QR_USE_PARAM),   Ctl::Check,  "使用参数",      55,  86,  60, 10, 0},  // 5
    {CTL(IDC_STATIC),         Ctl::Static, "参数名称",      10, 104,  40, 10, 0},
    {CTL(IDC_QR_PARAM_NAME),  Ctl::Combo,  "",             55, 102, 140, 60, win::DropDown | win::Sort | win::VScroll},
    {CTL(IDC_QR_UPDATE),      Ctl::Button, "更新",         200, 102,  50, 14, 0},
    {CTL(IDC_QR_PREVIEW),     Ctl::Button, "预览",         120, 168,  60, 14, 0},
    {CTL(IDOK),               Ctl::Button, "生成二维码",    185, 168,  65, 14, win::Default},  // 10
}};
// clang-format on
