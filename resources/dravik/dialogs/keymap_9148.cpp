// Dialog 9148 IDD_KEYMAP: the key-map editor of USER_MAP_KEY. The four text edits lie on the tab
// control's page area (OnInitDialog moves them there again); three of them start hidden.
// The templates are laid out in columns by hand.
// clang-format off
#include "../resource.h"

namespace {
using win::Ctl;
// Used by three of the four page edits: multi-line, Return inserts a new line, and a vertical
// scroll bar. The reference edit drops WantReturn and is read-only instead.
constexpr win::CtlFlags kPageEdit = win::MultiLine | win::WantReturn | win::VScroll;
}  // namespace

// The item list has Sort, so its entries appear in sorted order whatever order they are added in.
// The eleven environment check boxes fill a grid with columns at x 130, 199 and 268 and rows 12
// units apart from y 37 to 73. All four page edits share the rectangle 134,184,198,86, which lies
// 4 units inside the tab control's left edge and 18 below its top, leaving the tab strip clear.
// Only IDC_KEYMAP_SEL_ONE starts visible. The key name edit is read-only, so it can't be typed
// into.
extern const win::DialogTemplate kKeymapDialog = {DLG(IDD_KEYMAP), "快捷键编辑", {"MS Shell Dlg", 8}, {349, 318}, win::Visible | win::SysMenu, {
    //  id                          kind         text                                    x    y    w    h  flags
    {CTL(IDC_KEYMAP_ITEMS),      Ctl::ListBox, "",                                       7,   7, 110, 305, win::Notify | win::Sort | win::VScroll},
    {CTL(IDC_KEYMAP_NAME),       Ctl::Edit,    "",                                     124,   7, 150,  14, 0},
    {CTL(IDC_KEYMAP_ADD),        Ctl::Button,  "+",                                    280,   7,  18,  14, 0},
    {CTL(IDC_KEYMAP_DELETE),     Ctl::Button,  "-",                                    302,   7,  18,  14, 0},
    {CTL(IDC_KEYMAP_MODIFY),     Ctl::Button,  "=",                                    324,   7,  18,  14, 0},  // 5
    {CTL(IDC_STATIC),            Ctl::Group,   "运行环境",                              124,  26, 218,  62, 0},
    {CTL(IDC_KEYMAP_ASSEMBLY),   Ctl::Check,   "ASSEMBLY",                             130,  37,  66,  10, 0},
    {CTL(IDC_KEYMAP_PART),       Ctl::Check,   "PART",                                 199,  37,  66,  10, 0},
    {CTL(IDC_KEYMAP_DRAWING),    Ctl::Check,   "DRAWING",                              268,  37,  66,  10, 0},
    {CTL(IDC_KEYMAP_LAYOUT),     Ctl::Check,   "LAYOUT",                               130,  49,  66,  10, 0},  // 10
    {CTL(IDC_KEYMAP_3DSECTION),  Ctl::Check,   "3DSECTION",                            199,  49,  66,  10, 0},
    {CTL(IDC_KEYMAP_2DSECTION),  Ctl::Check,   "2DSECTION",                            268,  49,  66,  10, 0},
    {CTL(IDC_KEYMAP_DWGFORM),    Ctl::Check,   "DWGFORM",                              130,  61,  66,  10, 0},
    {CTL(IDC_KEYMAP_DIAGRAM),    Ctl::Check,   "DIAGRAM",                              199,  61,  66,  10, 0},
    {CTL(IDC_KEYMAP_MFG),        Ctl::Check,   "MFG",                                  268,  61,  66,  10, 0},  // 15
    {CTL(IDC_KEYMAP_REPORT),     Ctl::Check,   "REPORT",                               130,  73,  66,  10, 0},
    {CTL(IDC_KEYMAP_MARKUP),     Ctl::Check,   "MARKUP",                               199,  73,  66,  10, 0},
    {CTL(IDC_STATIC),            Ctl::Group,   "快捷键",                                124,  92, 218,  58, 0},
    {CTL(IDC_STATIC),            Ctl::Static,  "（点击 捕获 按下需要的按键后点击停止）", 130, 103, 206,  10, 0},
    {CTL(IDC_KEYMAP_SHIFT),      Ctl::Check,   "shift",                                130, 118,  34,  10, 0},  // 20
    {CTL(IDC_KEYMAP_CTRL),       Ctl::Check,   "ctrl",                                 168, 118,  30,  10, 0},
    {CTL(IDC_KEYMAP_KEY_NAME),   Ctl::Edit,    "",                                     202, 116,  80,  14, win::ReadOnly},
    {CTL(IDC_KEYMAP_CAPTURE),    Ctl::Button,  "捕获",                                  288, 116,  48,  14, 0},
    {CTL(IDC_KEYMAP_START),      Ctl::Check,   "启动快捷键",                            130, 134,  70,  10, 0},
    {CTL(IDCANCEL),              Ctl::Button,  "退出",                                  292, 298,  50,  14, 0},  // 25
    {CTL(IDC_STATIC),            Ctl::Group,   "宏代码",                                124, 154, 218, 140, 0},
    {CTL(IDC_KEYMAP_TABS),       Ctl::Tab,     "",                                     130, 166, 206, 108, 0},
    {CTL(IDC_KEYMAP_NOTE),       Ctl::Static,  "",                                     130, 278, 206,  10, 0},
    {CTL(IDC_KEYMAP_SEL_ONE),    Ctl::Edit,    "",                                     134, 184, 198,  86, kPageEdit},
    {CTL(IDC_KEYMAP_SEL_NO),     Ctl::Edit,    "",                                     134, 184, 198,  86, kPageEdit | win::Hidden},  // 30
    {CTL(IDC_KEYMAP_SEL_MORE),   Ctl::Edit,    "",                                     134, 184, 198,  86, kPageEdit | win::Hidden},
    {CTL(IDC_KEYMAP_REFERENCE),  Ctl::Edit,    "",                                     134, 184, 198,  86, win::MultiLine | win::ReadOnly | win::VScroll | win::Hidden},
}};
// clang-format on
