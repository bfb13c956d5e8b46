// Dialog 1048 IDD_HOLE_SET: the layout of a same-hole annotation; "放置" is its only button. The
// picture shows the four layouts side by side (176 x 48 units: four cells of 66 x 72 pixels);
// each layout's radio stands in its cell, under the drawing.
// The templates are laid out in columns by hand.
// clang-format off
#include "../resource.h"

using win::Ctl;

extern const win::DialogTemplate kHoleSetDialog = {DLG(IDD_HOLE_SET), "相同孔标注", {"宋体", 9}, {200, 100}, win::Visible | win::SysMenu, {
    //  id                         kind          text    x    y    w   h  flags
    {CTL(IDC_HOLE_SET_PICTURE), Ctl::Picture, "",      12,   5, 176, 48, win::Bitmap(IDB_HOLE_SET_LAYOUTS)},
    {CTL(IDC_HOLE_SET_LAYOUT_1), Ctl::Radio,  "",      30,  42,  10, 10, win::Group},
    {CTL(IDC_HOLE_SET_LAYOUT_2), Ctl::Radio,  "",      74,  42,  10, 10, 0},
    {CTL(IDC_HOLE_SET_LAYOUT_3), Ctl::Radio,  "",     118,  42,  10, 10, 0},
    {CTL(IDC_HOLE_SET_LAYOUT_4), Ctl::Radio,  "",     162,  42,  10, 10, 0},  // 5
    {CTL(IDC_STATIC),           Ctl::Static,  "角度",   7,  62,  25, 10, win::Group},
    {CTL(IDC_HOLE_SET_ANGLE),   Ctl::Edit,    "",      35,  60,  50, 12, 0},
    {CTL(IDC_STATIC),           Ctl::Static,  "半径",  95,  62,  25, 10, 0},
    {CTL(IDC_HOLE_SET_RADIUS),  Ctl::Edit,    "",     123,  60,  50, 12, 0},
    {CTL(IDOK),                 Ctl::Button,  "放置",  75,  80,  50, 14, win::Default},  // 10
}};
// clang-format on
