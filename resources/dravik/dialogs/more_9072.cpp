// Dialog 9072 IDD_MORE: the about box of ABOUT_AUTHOR, naming the tool set and its version.
// The templates are laid out in columns by hand.
// clang-format off
#include "../resource.h"
#include "../version.h"

extern const win::DialogTemplate kMoreDialog = {DLG(IDD_MORE), "关于", {"宋体", 9}, {240, 110}, win::Visible | win::SysMenu, {
    //  id                       kind               text                              x   y    w   h  flags
    {CTL(IDC_MORE_PICTURE),  win::Ctl::Picture, "",                               10, 10,  40, 40, win::Bitmap(IDB_ABOUT_PICTURE)},
    {CTL(IDC_MORE_NAME),     win::Ctl::Static,  kToolSetName,                     60, 12, 170, 10, 0},
    {CTL(IDC_MORE_VERSION),  win::Ctl::Static,  kToolSetVersionText,              60, 26, 170, 10, 0},
    {CTL(IDC_STATIC),        win::Ctl::Static,  "焊接、基准、条形码、二维码与球标", 60, 40, 170, 10, 0},
    {CTL(IDC_STATIC),        win::Ctl::Static,  "按中国制图习惯标注工程图",        60, 54, 170, 10, 0},  // 5
    {CTL(IDOK),              win::Ctl::Button,  "确定",                            95, 88,  50, 14, win::Default},
}};
// clang-format on
