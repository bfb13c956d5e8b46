// Dialog 9138 IDD_BOM_NOTE: the usage note shown before both balloon dialogs.
// The templates are laid out in columns by hand.
// clang-format off
#include "../resource.h"

extern const win::DialogTemplate kBomNoteDialog = {DLG(IDD_BOM_NOTE), "Bom使用说明", {"MS Shell Dlg", 8}, {377, 53}, win::Visible | win::SysMenu, {
    //  id                         kind               text                                                                   x   y    w   h  flags
    {CTL(IDC_BOM_NOTE_TEXT),     win::Ctl::Static,  "排序前请先配置好BOM表格重复区域的模板（序号、名称、数量等列），配置好的模板建议保存，以便以后使用。", 7,  7, 363, 20, 0},
    {CTL(IDC_BOM_NOTE_CONTACT),  win::Ctl::Static,  "使用中遇到问题，请联系本工具集的维护人员。",                               7, 34, 300, 10, 0},
    {CTL(IDOK),                  win::Ctl::Button,  "确定",                                                                  320, 32,  50, 14, win::Default},
}};
// clang-format on
