// Dialog 9004 IDD_WELD: the weld symbol dialog of JOB_NEW_WELD. The preview is painted on the
// dialog's own client area, behind the side-text edits. Combo boxes are given with their closed
// height; the dropped list height follows in a comment. The radio group 3032 (dash position)
// holds 1005 and 1006 after it, the group 3007 (leader side) holds 3008.
// The templates are laid out in columns by hand.
// clang-format off
#include "../resource.h"

namespace {
using win::Ctl;
// Hidden and disabled together, so a control given this flag is neither shown nor takes input. In
// each stack of side-text edits the _1 and _3 slots get it and only the _2 slot starts usable. The
// plane combo and the angle edit get it as well.
constexpr win::CtlFlags kOff = win::Hidden | win::Disabled;
}  // namespace

// The style has no Visible flag, so the dialog isn't shown by its template alone, and it carries
// Minimize. Each combo's height of 12 is its closed height. The up-side marking combo sits at y 24
// and the down-side one at y 116, with their edits grouped around them. The Group flag on the
// first K label ends the leader-side radios, and the one on the font-height label ends the
// dash-position radios. The spare edits and the spare combo share the place 364,118. The three
// owner-drawn colour buttons are stacked at 100,1, are 8 units square and start hidden.
extern const win::DialogTemplate kWeldDialog = {DLG(IDD_WELD), "焊接符号标注", {"宋体", 9}, {483, 132}, win::SysMenu | win::Minimize, {
    //  id                            kind        text         x    y    w    h  flags
    {CTL(IDOK),                     Ctl::Button, "放置",       61,  59,  38,  16, win::Hidden},
    {CTL(IDCANCEL),                 Ctl::Button, "退出",      161,   1,  38,  16, 0},
    {CTL(IDC_STATIC),               Ctl::Static, "选层",        4,   4,  24,  10, 0},
    {CTL(IDC_WELD_LAYER),           Ctl::Combo,  "",           30,   2,  46,  12, win::DropList | win::Disabled},  // list 71
    {CTL(IDC_WELD_SWAP),            Ctl::Button, "上下交换",    83,   1,  38,  16, 0},
    {CTL(IDC_WELD_CLEAR),           Ctl::Button, "清空",      122,   1,  38,  16, 0},
    {CTL(IDC_WELD_CONTINUOUS),      Ctl::Check,  "连续标注",    11,  24,  45,  14, 0},
    {CTL(IDC_WELD_MULTI_ARROW),     Ctl::Check,  "多箭头",      11,  38,  39,  14, 0},
    {CTL(IDC_WELD_STAGGERED),       Ctl::Check,  "交错",        11,  52,  29,  14, 0},
    {CTL(IDC_WELD_LAYER2),          Ctl::Check,  "第二层",      11,  99,  40,  11, win::Hidden},
    {CTL(IDC_WELD_LAYER3),          Ctl::Check,  "第三层",      11, 114,  40,  11, win::Hidden},
    {CTL(IDC_WELD_PLANE),           Ctl::Combo,  "",           73,  73,  43,  12, win::DropDown | kOff},  // list 89
    {CTL(IDC_WELD_MARKING_UP),      Ctl::Combo,  "",          116,  24,  28,  12, win::DropList | win::VScroll},  // list 106
    {CTL(IDC_WELD_UP_TOP_1),        Ctl::Edit,   "",          150,  10,  29,  13, kOff},
    {CTL(IDC_WELD_UP_TOP_2),        Ctl::Edit,   "",          150,  24,  29,  13, 0},
    {CTL(IDC_WELD_UP_TOP_3),        Ctl::Edit,   "",          150,  38,  29,  13, kOff},
    {CTL(IDC_WELD_UP_LEFT),         Ctl::Edit,   "",          117,  56,  29,  13, 0},
    {CTL(IDC_WELD_UP_RIGHT_1),      Ctl::Edit,   "",          185,  42,  51,  13, kOff},
    {CTL(IDC_WELD_UP_RIGHT_2),      Ctl::Edit,   "",          185,  56,  51,  13, 0},
    {CTL(IDC_WELD_UP_RIGHT_3),      Ctl::Edit,   "",          185,  70,  51,  13, kOff},
    {CTL(IDC_WELD_DOWN_LEFT),       Ctl::Edit,   "",          117,  83,  29,  13, 0},
    {CTL(IDC_WELD_DOWN_RIGHT_1),    Ctl::Edit,   "",          185,  97,  51,  13, kOff},
    {CTL(IDC_WELD_DOWN_RIGHT_2),    Ctl::Edit,   "",          185,  83,  51,  13, 0},
    {CTL(IDC_WELD_DOWN_RIGHT_3),    Ctl::Edit,   "",          185, 111,  51,  13, kOff},
    {CTL(IDC_WELD_MARKING_DOWN),    Ctl::Combo,  "",          116, 116,  28,  12, win::DropList | win::VScroll},  // list 106
    {CTL(IDC_WELD_DOWN_TOP_1),      Ctl::Edit,   "",          150, 102,  29,  13, kOff},
    {CTL(IDC_WELD_DOWN_TOP_2),      Ctl::Edit,   "",          150, 116,  29,  13, 0},
    {CTL(IDC_WELD_DOWN_TOP_3),      Ctl::Edit,   "",          150, 119,  29,  13, kOff},
    {CTL(IDC_STATIC),               Ctl::Static, "指引线位置:", 248,  14,  50,  10, 0},
    {CTL(IDC_WELD_LEADER_LEFT),     Ctl::Radio,  "左侧",      258,  26,  27,  12, win::Group},
    {CTL(IDC_WELD_LEADER_RIGHT),    Ctl::Radio,  "右侧",      287,  26,  30,  12, 0},
    {CTL(IDC_STATIC),               Ctl::Static, "K",         280,  58,   8,  10, win::Group},
    {CTL(IDC_WELD_STAGGER_UP),      Ctl::Edit,   "",          291,  56,  31,  13, win::Disabled},
    {CTL(IDC_STATIC),               Ctl::Static, "K",         280,  85,   8,  10, 0},
    {CTL(IDC_WELD_STAGGER_DOWN),    Ctl::Edit,   "",          291,  83,  31,  13, win::Disabled},
    {CTL(IDC_STATIC),               Ctl::Static, "N",         240,  58,   8,  10, 0},
    {CTL(IDC_STATIC),               Ctl::Group,  "虚线位置",    222, 100,  96,  28, 0},
    {CTL(IDC_WELD_DASH_ABOVE),      Ctl::Radio,  "上面",      226, 110,  29,  14, win::Group},
    {CTL(IDC_WELD_DASH_BELOW),      Ctl::Radio,  "下面",      260, 110,  29,  14, 0},
    {CTL(IDC_WELD_DASH_NONE),       Ctl::Radio,  "无",        294, 110,  20,  14, 0},
    {CTL(IDC_STATIC),               Ctl::Static, "字体高度:",   330,   5,  38,  10, win::Group},
    {CTL(IDC_WELD_TEXT_HEIGHT),     Ctl::Edit,   "",          369,   3,  35,  14, 0},
    {CTL(IDC_STATIC),               Ctl::Static, "尾部符号",    330,  24,  34,  10, 0},
    {CTL(IDC_WELD_TAIL_KIND),       Ctl::Combo,  "",          365,  22,  35,  12, win::DropList},  // list 80
    {CTL(IDC_WELD_EDIT_TAIL),       Ctl::Button, "编辑",      379,  48,  23,  11, 0},
    {CTL(IDC_WELD_TAIL_TEXT),       Ctl::Edit,   "",          346,  61,  58,  32, win::MultiLine | win::WantReturn | win::VScroll},
    {CTL(IDC_STATIC),               Ctl::Static, "文本高度",    330,  96,  34,  10, win::Hidden},
    {CTL(IDC_STATIC),               Ctl::Static, "缩放比例",    330, 108,  34,  10, win::Hidden},
    {CTL(IDC_WELD_ANGLE),           Ctl::Edit,   "",          364, 106,  36,  12, kOff},
    {CTL(IDC_STATIC),               Ctl::Static, "符号方向:",   330, 120,  34,  10, win::Hidden},
    {CTL(IDC_WELD_SPARE_EDIT_1),    Ctl::Edit,   "",          364, 118,  36,  12, win::Hidden},
    {CTL(IDC_WELD_SPARE_EDIT_2),    Ctl::Edit,   "",          364, 118,  36,  12, win::Hidden},
    {CTL(IDC_WELD_SPARE_COMBO),     Ctl::Combo,  "",          364, 118,  36,  12, win::DropList | win::Hidden},
    {CTL(IDC_STATIC),               Ctl::Group,  "用户保存",    413,   3,  68, 128, 0},
    {CTL(IDC_WELD_PRESETS),         Ctl::ListBox, "",         417,  13,  61,  50, win::Notify | win::VScroll},
    {CTL(IDC_WELD_PRESET_NAME),     Ctl::Edit,   "",          417,  67,  61,  14, 0},
    {CTL(IDC_WELD_PRESET_ADD),      Ctl::Button, "+",         417,  83,  32,  13, 0},
    {CTL(IDC_WELD_PRESET_DELETE),   Ctl::Button, "-",         449,  83,  29,  13, 0},
    {CTL(IDC_WELD_PICK),            Ctl::Button, "拾取",      417,  97,  31,  16, 0},
    {CTL(IDC_WELD_UPDATE),          Ctl::Button, "更新",      449,  97,  29,  16, 0},
    {CTL(IDC_WELD_CREATE),          Ctl::Button, "创建符号",   417, 113,  61,  16, 0},
    {CTL(IDC_WELD_BASE_PLACE),      Ctl::Button, "基点放置",    61,  75,  38,  16, win::Hidden},
    {CTL(IDC_WELD_PLANE_PLACE),     Ctl::Button, "放置平面",    61,  91,  38,  16, win::Hidden},
    {CTL(IDC_WELD_SPARE_UPDATE),    Ctl::Button, "更新",       61, 107,  38,  16, win::Hidden},
    {CTL(IDC_STATIC),               Ctl::Group,  "",            2,  20,  56,  48, 0},
    {CTL(IDC_WELD_COLOUR_1),        Ctl::Button, "",          100,   1,   8,   8, win::OwnerDraw | win::Hidden},
    {CTL(IDC_WELD_COLOUR_2),        Ctl::Button, "",          100,   1,   8,   8, win::OwnerDraw | win::Hidden},
    {CTL(IDC_WELD_COLOUR_3),        Ctl::Button, "",          100,   1,   8,   8, win::OwnerDraw | win::Hidden},
}};
// clang-format on
