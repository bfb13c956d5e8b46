// Dialog 1046 IDD_FONT: the font of a note.
// The templates are laid out in columns by hand.
// clang-format off
#include "../resource.h"

using win::Ctl;

// Nineteen controls, with every fifth marked by its trailing count, in two columns: labels at x 7
// and 120, fields at 50 and 165. The colour and font name combos are DropDown, so a name not in
// the list can be typed, while the two alignment combos are DropList and accept only listed
// entries. The colour button has no caption and is OwnerDraw, so its face comes from the dialog's
// own drawing code. OK and Cancel sit at y 155, well below the last row at 96.
extern const win::DialogTemplate kFontDialog = {DLG(IDD_FONT), "字体设置", {"宋体", 9}, {240, 175}, win::Visible | win::SysMenu, {
    //  id                           kind          text        x    y    w   h  flags
    {CTL(IDC_FONT_SYSTEM_COLOUR), Ctl::Check,   "系统颜色",   7,   8,  50, 10, 0},
    {CTL(IDC_FONT_COLOUR_NAMES),  Ctl::Combo,   "",          60,   7,  80, 14, win::DropDown},
    {CTL(IDC_FONT_COLOUR_BUTTON), Ctl::Button,  "",         150,   6,  50, 14, win::OwnerDraw},
    {CTL(IDC_FONT_UNDERLINE),     Ctl::Check,   "下划线",     7,  26,  50, 10, 0},
    {CTL(IDC_FONT_BOLD),          Ctl::Check,   "粗体",      60,  26,  50, 10, 0},  // 5
    {CTL(IDC_STATIC),             Ctl::Static,  "文本尺寸",   7,  44,  40, 10, 0},
    {CTL(IDC_FONT_HEIGHT),        Ctl::Edit,    "",          50,  42,  60, 12, 0},
    {CTL(IDC_STATIC),             Ctl::Static,  "宽度系数", 120,  44,  40, 10, 0},
    {CTL(IDC_FONT_WIDTH_FACTOR),  Ctl::Edit,    "",         165,  42,  60, 12, 0},
    {CTL(IDC_STATIC),             Ctl::Static,  "字体",       7,  62,  40, 10, 0},  // 10
    {CTL(IDC_FONT_NAMES),         Ctl::Combo,   "",          50,  60, 120, 14, win::DropDown},
    {CTL(IDC_STATIC),             Ctl::Static,  "文字角度",   7,  80,  40, 10, 0},
    {CTL(IDC_FONT_ANGLE),         Ctl::Edit,    "",          50,  78,  60, 12, 0},
    {CTL(IDC_STATIC),             Ctl::Static,  "垂直对齐",   7,  98,  40, 10, 0},
    {CTL(IDC_FONT_VERTICAL),      Ctl::Combo,   "",          50,  96,  60, 14, win::DropList},  // 15
    {CTL(IDC_STATIC),             Ctl::Static,  "水平对齐", 120,  98,  40, 10, 0},
    {CTL(IDC_FONT_HORIZONTAL),    Ctl::Combo,   "",         165,  96,  60, 14, win::DropList},
    {CTL(IDOK),                   Ctl::Button,  "确定",     120, 155,  50, 14, win::Default},
    {CTL(IDCANCEL),               Ctl::Button,  "取消",     180, 155,  50, 14, 0},
}};
// clang-format on
