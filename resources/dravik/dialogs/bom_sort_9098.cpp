// Dialog 9098 IDD_BOM_SORT: the balloon sorting dialog of USER_BOM_SORT. The position page's
// controls lie on the tab control's page area with the balloon table and start hidden (page 0).
// The templates are laid out in columns by hand.
// clang-format off
#include "../resource.h"

namespace {
using win::Ctl;
}  // namespace

// Each row gives id, kind, text, then x, y, width and height in dialog units, then style flags;
// the trailing numbers count rows. The table and the position group share the rectangle
// 12,188,285,98 inside the tab control at 7,172,295,119, so each page's controls are shown while
// the other page's are hidden. A Group flag starts a new radio group: the five style radios,
// spaced 40 units apart under the style bitmap, run up to the tab control, and the three position
// radios end at the x label. The hidden buttons on row y 56 share places, IDOK and horizontal
// align both at x 145.
extern const win::DialogTemplate kBomSortDialog = {DLG(IDD_BOM_SORT), "球标排序工具", {"MS Shell Dlg", 8}, {309, 298}, win::Visible | win::SysMenu, {
    //  id                                kind          text                 x    y    w    h  flags
    {CTL(IDC_BOM_SORT_SETTINGS),        Ctl::Button,  "表格排序参数设置",    7,   7,  80,  14, 0},
    {CTL(IDC_BOM_SORT_UNFIX),           Ctl::Button,  "取消索引固定",       92,   7,  60,  14, 0},
    {CTL(IDC_BOM_SORT_INIT),            Ctl::Button,  "初始化",            157,   7,  45,  14, 0},
    {CTL(IDC_BOM_SORT_START),           Ctl::Button,  "指定起始位置",      207,   7,  60,  14, 0},
    {CTL(IDC_BOM_SORT_CLOCKWISE),       Ctl::Check,   "顺时针",            270,   7,  36,  14, 0},  // 5
    {CTL(IDC_STATIC),                   Ctl::Static,  "视图列表",            7,  26,  60,  10, 0},
    {CTL(IDC_BOM_SORT_VIEWS),           Ctl::ListBox, "",                    7,  38, 110,  80, win::Notify | win::VScroll},
    {CTL(IDC_BOM_SORT_UP),              Ctl::Button,  "^",                 121,  38,  18,  14, 0},
    {CTL(IDC_BOM_SORT_DOWN),            Ctl::Button,  "v",                 121,  56,  18,  14, 0},
    {CTL(IDC_BOM_SORT_SORT),            Ctl::Button,  "排序",              145,  38,  50,  14, 0},  // 10
    {CTL(IDC_BOM_SORT_FIX),             Ctl::Button,  "索引固定",          200,  38,  50,  14, 0},
    {CTL(IDC_BOM_SORT_RESTORE),         Ctl::Button,  "恢复",              255,  38,  50,  14, 0},
    {CTL(IDOK),                         Ctl::Button,  "确定",              145,  56,  40,  14, win::Default | win::Hidden},
    {CTL(IDC_BOM_SORT_COLLECT),         Ctl::Button,  "收集",              190,  56,  40,  14, win::Hidden},
    {CTL(IDC_BOM_SORT_BRACKETS),        Ctl::Button,  "括号切换",          235,  56,  45,  14, win::Hidden},  // 15
    {CTL(IDC_BOM_SORT_ALIGN_H),         Ctl::Button,  "水平对齐",          145,  56,  45,  14, win::Hidden},
    {CTL(IDC_BOM_SORT_ALIGN_V),         Ctl::Button,  "垂直对齐",          195,  56,  45,  14, win::Hidden},
    {CTL(IDC_STATIC),                   Ctl::Static,  "符号大小",          145, 112,  35,  10, win::Hidden},
    {CTL(IDC_BOM_SORT_SCALE),           Ctl::Edit,    "",                  185, 110,  40,  12, win::Hidden},
    {CTL(IDC_BOM_SORT_MERGE),           Ctl::Button,  "球标合并",          145,  76,  50,  14, 0},  // 20
    {CTL(IDC_BOM_SORT_ORDER),           Ctl::Button,  "序号顺序切换",      200,  76,  55,  14, 0},
    {CTL(IDC_BOM_SORT_DIVIDE),          Ctl::Button,  "球标分解",          260,  76,  45,  14, 0},
    {CTL(IDC_BOM_SORT_STYLE),           Ctl::Button,  "设置样式",          145,  94,  50,  14, 0},
    {CTL(IDC_BOM_SORT_CLEAN),           Ctl::Button,  "清理球标",          200,  94,  50,  14, 0},
    {CTL(IDC_STATIC),                   Ctl::Picture, "",                    7, 124, 200,  30, win::Bitmap(IDB_BOM_STYLES)},  // 25
    {CTL(IDC_BOM_SORT_STYLE_H),         Ctl::Radio,   "",                   21, 156,  12,  10, win::Group},
    {CTL(IDC_BOM_SORT_STYLE_DOWN_LEFT), Ctl::Radio,   "",                   61, 156,  12,  10, 0},
    {CTL(IDC_BOM_SORT_STYLE_UP_LEFT),   Ctl::Radio,   "",                  101, 156,  12,  10, 0},
    {CTL(IDC_BOM_SORT_STYLE_DOWN_RIGHT),Ctl::Radio,   "",                  141, 156,  12,  10, 0},
    {CTL(IDC_BOM_SORT_STYLE_UP_RIGHT),  Ctl::Radio,   "",                  181, 156,  12,  10, 0},  // 30
    {CTL(IDC_BOM_SORT_TABS),            Ctl::Tab,     "",                    7, 172, 295, 119, win::Group},
    {CTL(IDC_BOM_SORT_TABLE),           Ctl::ListView,"",                   12, 188, 285,  98, win::Report},
    {CTL(IDC_BOM_SORT_POS_GROUP),       Ctl::Group,   "球标位置调整",       12, 188, 285,  98, win::Hidden},
    {CTL(IDC_BOM_SORT_POS_AUTO),        Ctl::Radio,   "自适应均布",         20, 200,  70,  10, win::Group | win::Hidden},
    {CTL(IDC_BOM_SORT_POS_RECT),        Ctl::Radio,   "矩形均布",          100, 200,  70,  10, win::Hidden},  // 35
    {CTL(IDC_BOM_SORT_POS_CIRCLE),      Ctl::Radio,   "圆形均布",          180, 200,  70,  10, win::Hidden},
    {CTL(IDC_BOM_SORT_X_LABEL),         Ctl::Static,  "x方向偏移",          20, 218,  50,  10, win::Group | win::Hidden},
    {CTL(IDC_BOM_SORT_X),               Ctl::Edit,    "",                   75, 216,  50,  12, win::Hidden},
    {CTL(IDC_BOM_SORT_Y_LABEL),         Ctl::Static,  "y方向偏移",          20, 234,  50,  10, win::Hidden},
    {CTL(IDC_BOM_SORT_Y),               Ctl::Edit,    "",                   75, 232,  50,  12, win::Hidden},  // 40
    {CTL(IDC_BOM_SORT_RADIUS_LABEL),    Ctl::Static,  "分布半径",          140, 218,  50,  10, win::Hidden},
    {CTL(IDC_BOM_SORT_RADIUS),          Ctl::Edit,    "",                  195, 216,  50,  12, win::Hidden},
    {CTL(IDC_BOM_SORT_RECT_PICTURE),    Ctl::Picture, "",                  140, 234,  60,  45, win::Bitmap(IDB_BOM_RECTANGULAR) | win::Hidden},
    {CTL(IDC_BOM_SORT_CIRCLE_PICTURE),  Ctl::Picture, "",                  210, 234,  60,  45, win::Bitmap(IDB_BOM_CIRCULAR) | win::Hidden},
}};
// clang-format on
