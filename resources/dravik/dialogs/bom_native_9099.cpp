// Dialog 9099 IDD_BOM_NATIVE: the dialog of BOM_PTC for the host's own balloons; the view list
// is sorted by view name.
// The templates are laid out in columns by hand.
// clang-format off
#include "../resource.h"

namespace {
using win::Ctl;
}  // namespace

extern const win::DialogTemplate kBomNativeDialog = {DLG(IDD_BOM_NATIVE), "PTCBOM 排序", {"MS Shell Dlg", 8}, {311, 210}, win::Visible | win::SysMenu, {
    //  id                              kind          text             x    y    w    h  flags
    {CTL(IDC_BOM_NATIVE_INIT),        Ctl::Button,  "初始化",         7,   7,  50,  14, 0},
    {CTL(IDC_BOM_NATIVE_UNFIX),       Ctl::Button,  "取消固定索引",  62,   7,  60,  14, 0},
    {CTL(IDC_BOM_NATIVE_START),       Ctl::Button,  "指定起始球标", 127,   7,  60,  14, 0},
    {CTL(IDC_BOM_NATIVE_SORT),        Ctl::Button,  "排序",         192,   7,  45,  14, 0},
    {CTL(IDC_BOM_NATIVE_CLOCKWISE),   Ctl::Check,   "顺时针",       242,   7,  40,  14, 0},  // 5
    {CTL(IDC_BOM_NATIVE_VIEWS),       Ctl::ListBox, "",               7,  26,  90, 150, win::Notify | win::Sort | win::VScroll},
    {CTL(IDC_BOM_NATIVE_FIX),         Ctl::Button,  "固定索引",       7, 182,  45,  14, 0},
    {CTL(IDC_BOM_NATIVE_RESTORE),     Ctl::Button,  "恢复",          57, 182,  40,  14, win::Disabled},
    {CTL(IDC_BOM_NATIVE_TABLE),       Ctl::ListView,"",             102,  26, 202, 177, win::Report},
    {CTL(IDC_BOM_NATIVE_HIDDEN_TEXT), Ctl::Edit,    "",             102, 190,  40,  12, win::Hidden},  // 10
    {CTL(IDC_STATIC),                 Ctl::Static,  "符号大小系数", 150, 192,  50,  10, win::Hidden},
    {CTL(IDC_BOM_NATIVE_SCALE),       Ctl::Edit,    "",             205, 190,  40,  12, win::Hidden},
}};
// clang-format on
