// Dialog 1048 IDD_HOLE_SET: the layout of a same-hole annotation; "放置" is its only button.
#include "../resource.h"

using win::Ctl;

extern const win::DialogTemplate kHoleSetDialog = {DLG(IDD_HOLE_SET), "相同孔标注", {"宋体", 9}, {200, 110}, win::Visible | win::SysMenu, {
    //  id                         kind          text    x    y    w   h  flags
    {CTL(IDC_HOLE_SET_PICTURE), Ctl::Picture, "",      20,   5, 170, 40, 0},
    {CTL(IDC_HOLE_SET_LAYOUT_1), Ctl::Radio,  "",      10,  50,  10, 10, win::Group},
    {CTL(IDC_HOLE_SET_LAYOUT_2), Ctl::Radio,  "",      55,  50,  10, 10, 0},
    {CTL(IDC_HOLE_SET_LAYOUT_3), Ctl::Radio,  "",     100,  50,  10, 10, 0},
    {CTL(IDC_HOLE_SET_LAYOUT_4), Ctl::Radio,  "",     145,  50,  10, 10, 0},  // 5
    {CTL(IDC_STATIC),           Ctl::Static,  "角度",   7,  68,  25, 10, win::Group},
    {CTL(IDC_HOLE_SET_ANGLE),   Ctl::Edit,    "",      35,  66,  50, 12, 0},
    {CTL(IDC_STATIC),           Ctl::Static,  "半径",  95,  68,  25, 10, 0},
    {CTL(IDC_HOLE_SET_RADIUS),  Ctl::Edit,    "",     123,  66,  50, 12, 0},
    {CTL(IDOK),                 Ctl::Button,  "放置",  75,  88,  50, 14, win::Default},  // 10
}};
