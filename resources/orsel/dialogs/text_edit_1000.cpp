// Dialog 1000 IDD_TEXT_EDIT: the text editor with its 35 symbol buttons in rows of 12, 12, 11.
// The templates are laid out in columns by hand.
// clang-format off
#include <string>

#include "../resource.h"
#include "names.h"

namespace {

win::DialogTemplate Make() {
  using win::Ctl;
  win::DialogTemplate t = {DLG(IDD_TEXT_EDIT), "文本编辑", {"宋体", 9}, {300, 190}, win::Visible | win::SysMenu, {
      {CTL(IDC_TEXT_EDIT_TEXT), Ctl::Edit, "", 7, 7, 286, 100,
       win::MultiLine | win::WantReturn | win::HScroll | win::VScroll},
  }};
  for (int k = 1; k <= 35; ++k) {
    const int row = (k - 1) / 12, col = (k - 1) % 12;
    const char* name = orsel_res::KeepName("IDC_TEXT_EDIT_SYM_" + std::to_string(k));
    t.controls.push_back({{kTextEditSymbolIds[k - 1], name}, Ctl::Button, "", 7 + col * 23, 112 + row * 20, 20, 17,
                          win::OwnerDraw});
  }
  t.controls.push_back({CTL(IDOK), Ctl::Button, "确定", 180, 172, 50, 14, win::Default});
  t.controls.push_back({CTL(IDCANCEL), Ctl::Button, "取消", 240, 172, 50, 14, 0});
  return t;
}

}  // namespace

extern const win::DialogTemplate kTextEditDialog = Make();
// clang-format on
