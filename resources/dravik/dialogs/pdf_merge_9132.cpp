// Dialog 9132 IDD_PDF_MERGE: the sheet list of merge printing, the picture of the clicked sheet,
// the paper and the output file.
// The templates are laid out in columns by hand.
// clang-format off
#include "../resource.h"

extern const win::DialogTemplate kPdfMergeDialog = {DLG(IDD_PDF_MERGE), "拼图打印", {"宋体", 9}, {520, 300}, win::Visible | win::SysMenu, {
    //  id                                 kind               text          x    y    w    h  flags
    {CTL(IDC_PDF_MERGE_LIST),          win::Ctl::Static,   "",            7,   7, 300, 250, 0},
    {CTL(IDC_PDF_MERGE_PICTURE),       win::Ctl::Static,   "",          315,   7, 198, 140, win::Hidden},
    {CTL(IDC_STATIC),                  win::Ctl::Group,    "PDF参数",   315, 152, 198,  70, 0},
    {CTL(IDC_STATIC),                  win::Ctl::Static,   "图幅",      322, 166,  30,  10, 0},
    {CTL(IDC_PDF_MERGE_PAPER),         win::Ctl::Combo,    "",          355, 164,  60, 12, win::Disabled},  // 5
    {CTL(IDC_STATIC),                  win::Ctl::Static,   "边距",      322, 182,  30,  10, 0},
    {CTL(IDC_PDF_MERGE_MARGIN),        win::Ctl::Edit,     "",          355, 180,  50,  12, 0},
    {CTL(IDC_STATIC),                  win::Ctl::Static,   "间距",      415, 182,  30,  10, 0},
    {CTL(IDC_PDF_MERGE_SPACING),       win::Ctl::Edit,     "",          445, 180,  50,  12, 0},
    {CTL(IDC_PDF_MERGE_CONTINUOUS),    win::Ctl::Check,    "连续纸张",  322, 200,  60,  10, 0},  // 10
    {CTL(IDC_PDF_MERGE_OUTPUT_LABEL),  win::Ctl::Button,   "输出：",      7, 264,  40,  14, 0},
    {CTL(IDC_PDF_MERGE_OUTPUT),        win::Ctl::Edit,     "",           50, 264, 257,  14, 0},
    {CTL(IDC_PDF_MERGE_ADD),           win::Ctl::Button,   "添加图纸",  315, 230,  60,  14, 0},
    {CTL(IDOK),                        win::Ctl::Button,   "拼图打印",  453, 264,  60,  14, win::Default},
    {CTL(IDC_PDF_MERGE_PRINT),         win::Ctl::Button,   "拼图打印",  385, 264,  60,  14, win::Hidden},  // 15
    {CTL(IDC_PDF_MERGE_SHOW_LIST),     win::Ctl::Button,   "工程图列表", 385, 230, 60,  14, win::Hidden},
    {CTL(IDC_PDF_MERGE_PARAMETERS),    win::Ctl::Button,   "PDF参数",   453, 230,  60,  14, win::Hidden},
    {CTL(IDC_PDF_MERGE_DELETE),        win::Ctl::Button,   "删除图纸",  315, 264,  60,  14, win::Hidden},
}};
// clang-format on
