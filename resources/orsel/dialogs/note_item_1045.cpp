// Dialog 1045 IDD_NOTE_ITEM: one technical-requirement item, its title and its text.
// The templates are laid out in columns by hand.
// clang-format off
#include "../resource.h"

using win::Ctl;

extern const win::DialogTemplate kNoteItemDialog = {DLG(IDD_NOTE_ITEM), "技术条件编辑", {"宋体", 9}, {260, 150}, win::Visible | win::SysMenu, {
    //  id                          kind          text    x    y    w    h  flags
    {CTL(IDC_STATIC),           Ctl::Static,  "标题",   7,   9,  25,  10, 0},
    {CTL(IDC_NOTE_ITEM_TITLE),  Ctl::Edit,    "",      35,   7, 218,  12, 0},
    {CTL(IDC_STATIC),           Ctl::Group,   "内容",   5,  24, 250, 100, 0},
    {CTL(IDC_NOTE_ITEM_CONTENT), Ctl::Edit,   "",      10,  35, 240,  84, win::MultiLine | win::WantReturn | win::VScroll},
    {CTL(IDOK),                 Ctl::Button,  "确定", 140, 130,  50,  14, win::Default},  // 5
    {CTL(IDCANCEL),             Ctl::Button,  "取消", 200, 130,  50,  14, 0},
}};
// clang-format on
