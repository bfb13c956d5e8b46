// Dialog 1005 IDD_DATUM: the datum symbol settings; the leader factor, the line gap, the mirror
// and the button 1010 are hidden.
// The templates are laid out in columns by hand.
// clang-format off
#include "../resource.h"

using win::Ctl;

// Twenty controls, with every fifth marked by its trailing count. win::Group opens the
// circle/rectangle radio pair and the free/normal pair, and the Group flag on IDOK ends the second
// pair, so arrow keys move only between the two radios of each. The line-gap group box stays
// visible while the label and edit inside it are hidden. The mirror label and check share row 86
// with the fill check, at x 130 and 165. IDOK and the hidden IDC_DATUM_PLACE both read "标注" on row
// 112, at x 65 and 7, so showing the latter puts it left of IDOK.
extern const win::DialogTemplate kDatumDialog = {DLG(IDD_DATUM), "基准标注", {"宋体", 9}, {180, 130}, win::Visible | win::SysMenu, {
    //  id                            kind          text                x    y    w   h  flags
    {CTL(IDC_STATIC),             Ctl::Static,  "内容",              7,   9,  30, 10, 0},
    {CTL(IDC_DATUM_LETTER),       Ctl::Combo,   "",                 40,   7,  60, 14, win::DropDown},
    {CTL(IDC_STATIC),             Ctl::Static,  "类型",              7,  27,  30, 10, 0},
    {CTL(IDC_DATUM_CIRCLE),       Ctl::Radio,   "圆形、‘",          40,  26,  50, 10, win::Group},
    {CTL(IDC_DATUM_RECTANGLE),    Ctl::Radio,   "矩形",             95,  26,  40, 10, 0},  // 5
    {CTL(IDC_STATIC),             Ctl::Static,  "引线长度系数",      7,  43,  50, 10, win::Hidden},
    {CTL(IDC_DATUM_LEADER_FACTOR), Ctl::Edit,   "",                 60,  41,  40, 12, win::Hidden},
    {CTL(IDC_STATIC),             Ctl::Group,   "基线和标注线间距",  5,  56, 170, 24, 0},
    {CTL(IDC_STATIC),             Ctl::Static,  "基线和标注线间距",  10, 66,  60, 10, win::Hidden},
    {CTL(IDC_DATUM_LINE_GAP),     Ctl::Edit,    "",                 75,  64,  40, 12, win::Hidden},  // 10
    {CTL(IDC_STATIC),             Ctl::Static,  "填充基底",          7,  86,  40, 10, 0},
    {CTL(IDC_DATUM_FILL),         Ctl::Check,   "",                 50,  86,  12, 10, 0},
    {CTL(IDC_STATIC),             Ctl::Static,  "标注",              7,  99,  30, 10, win::Hidden},
    {CTL(IDC_DATUM_FREE),         Ctl::Radio,   "自由",             40,  99,  40, 10, win::Group},
    {CTL(IDC_DATUM_NORMAL),       Ctl::Radio,   "法向",             85,  99,  40, 10, 0},  // 15
    {CTL(IDC_STATIC),             Ctl::Static,  "文本镜像",        130,  86,  35, 10, win::Hidden},
    {CTL(IDC_DATUM_MIRROR),       Ctl::Check,   "",                165,  86,  10, 10, win::Hidden},
    {CTL(IDOK),                   Ctl::Button,  "标注",             65, 112,  50, 14, win::Default | win::Group},
    {CTL(IDCANCEL),               Ctl::Button,  "取消",            122, 112,  50, 14, 0},
    {CTL(IDC_DATUM_PLACE),        Ctl::Button,  "标注",              7, 112,  50, 14, win::Hidden},  // 20
}};
// clang-format on
