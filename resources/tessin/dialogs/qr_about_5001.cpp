// Dialog 5001 IDD_QR_ABOUT: Tessin's about box, shown before every QR command.
// The templates are laid out in columns by hand.
// clang-format off
#include "../resource.h"

extern const win::DialogTemplate kQrAboutDialog = {DLG(IDD_QR_ABOUT), "关于 Tessin", {"宋体", 9}, {220, 96}, win::Visible | win::SysMenu, {
    //  id                           kind               text                          x   y    w   h  flags
    {CTL(IDC_QR_ABOUT_PICTURE),  win::Ctl::Picture, "",                           10, 10,  40, 40, win::Bitmap(IDB_QR_ABOUT_PICTURE)},
    {CTL(IDC_QR_ABOUT_NAME),     win::Ctl::Static,  "Tessin 二维码工具",           60, 12, 150, 10, 0},
    {CTL(IDC_QR_ABOUT_VERSION),  win::Ctl::Static,  "版本 1.0",                    60, 26, 150, 10, 0},
    {CTL(IDC_STATIC),            win::Ctl::Static,  "把文字或模型参数生成二维码",   60, 40, 150, 10, 0},
    {CTL(IDC_STATIC),            win::Ctl::Static,  "并以符号放置在工程图上",       60, 54, 150, 10, 0},  // 5
    {CTL(IDOK),                  win::Ctl::Button,  "确定",                        85, 74,  50, 14, win::Default},
}};
// clang-format on
