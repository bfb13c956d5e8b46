// Dialog 1050 IDD_DXF_MANAGER: the symbol manager. The tree and the preview are windows of their
// own class, subclassed by their controls; the property grid is made in its placeholder's place.
// The templates are laid out in columns by hand.
// clang-format off
#include "../symbol_resource.h"

extern const win::DialogTemplate kDxfManagerDialog = {DLG(IDD_DXF_MANAGER), "图形管理器", {"MS Shell Dlg", 8}, {341, 321}, win::Visible | win::SysMenu, {
    //  id                                 kind              text       x    y    w    h  flags
    {CTL(IDC_DXF_MANAGER_TREE),          win::Ctl::Custom,  "ColumnTree",  7,   7, 139, 198, 0},
    {CTL(IDC_DXF_MANAGER_VIEW),          win::Ctl::Custom,  "DrawingView", 7, 208, 139, 106, 0},
    {CTL(IDC_DXF_MANAGER_GRID),          win::Ctl::Static,  "",      157,   7, 177, 207, 0},
    {CTL(IDC_DXF_MANAGER_SCRIPT),        win::Ctl::Edit,    "",      158, 216, 176,  55, win::MultiLine | win::ReadOnly | win::VScroll},
    {CTL(IDC_DXF_MANAGER_NEW),           win::Ctl::Button,  "New",   158, 273,  55,  13, 0},
    {CTL(IDC_DXF_MANAGER_SAVE),          win::Ctl::Button,  "Save",  214, 273,  55,  13, 0},
    {CTL(IDC_DXF_MANAGER_DELETE),        win::Ctl::Button,  "Delete", 158, 287, 55,  13, win::Disabled},
    {CTL(IDC_DXF_MANAGER_UPDATE),        win::Ctl::Button,  "Update", 214, 287, 55,  13, 0},
    {CTL(IDC_DXF_MANAGER_SCRIPT_BUTTON), win::Ctl::Button,  "Script", 158, 300, 55,  13, win::Disabled},
    {CTL(IDC_DXF_MANAGER_DXF),           win::Ctl::Button,  "Dxf",   214, 300,  55,  13, 0},
    {CTL(IDCANCEL),                      win::Ctl::Button,  "取消",   284, 285,  50,  14, 0},
    {CTL(IDOK),                          win::Ctl::Button,  "Insert", 284, 300,  50,  14, win::Default},
}};
// clang-format on
