// Dialogs 1043 IDD_BASE_SHAFT and 1044 IDD_BASE_HOLE: the fit grids in the three group boxes
// (clearance, transition, interference fits), in columns of 36-unit buttons.
// The templates are laid out in columns by hand.
// clang-format off
#include <cctype>
#include <string>
#include <vector>

#include "../resource.h"
#include "names.h"
#include "../zone_fit_buttons.h"

namespace {

using win::Ctl;

// One group box: its caption and the button ids it holds, in row-major order.
struct Box {
  const char* caption;
  std::vector<int> controls;  // in layout order; 1050 and 1051 are the legends
};

// Both ends are inclusive: Range(1029, 1040) gives twelve ids, and first > last gives an empty
// list.
std::vector<int> Range(int first, int last) {
  std::vector<int> v;
  for (int i = first; i <= last; ++i) v.push_back(i);
  return v;
}

// a is taken by value, so callers can nest Join on temporaries and get one concatenated list.
std::vector<int> Join(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Legends are searched first, then only the table of the requested basis. The first match wins,
// and an id found nowhere gets an empty caption.
const char* CaptionOf(int control, bool shaftBasis) {
  for (const orsel::ToleranceButton& b : orsel::kFitLegends) {
    if (b.control == control) return b.caption;
  }
  if (shaftBasis) {
    for (const orsel::ToleranceButton& b : orsel::kShaftBasisFitButtons) {
      if (b.control == control) return b.caption;
    }
  } else {
    for (const orsel::ToleranceButton& b : orsel::kHoleBasisFitButtons) {
      if (b.control == control) return b.caption;
    }
  }
  return "";
}

// Turns the caption into an upper-case name with '/' written as '_': caption "H8/e8" on the hole
// basis gives IDC_BASE_HOLE_H8_E8. The unsigned char cast keeps toupper defined for bytes above
// 127.
std::string NameOf(int control, const char* caption, bool shaftBasis) {
  if (control == 1050) return "IDC_BASE_COMMON";
  if (control == 1051) return "IDC_BASE_PREFERRED";
  std::string name = shaftBasis ? "IDC_BASE_SHAFT_" : "IDC_BASE_HOLE_";
  for (const char* p = caption; *p; ++p) name.push_back(*p == '/' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(*p))));
  if (!shaftBasis && control == 1012) name += "_2";  // the second H8/e8
  return name;
}

win::DialogTemplate Make(bool shaftBasis) {
  const int columns = shaftBasis ? 7 : 8;
  const int width = shaftBasis ? 273 : 333, height = shaftBasis ? 199 : 197;
  std::vector<Box> boxes;
  if (shaftBasis) {
    boxes = {{"间隙配合", Join(Range(1003, 1028), {1050, 1051})},
             {"过渡配合", Range(1029, 1040)},
             {"过盈配合", Range(1041, 1049)}};
  } else {
    boxes = {{"间隙配合", Join(Join(Range(1003, 1020), Range(1052, 1054)), {1050, 1051})},
             {"过渡配合", Range(1021, 1034)},
             {"过盈配合", Join(Range(1035, 1049), Range(1055, 1063))}};
  }
  win::DialogTemplate t = {shaftBasis ? DLG(IDD_BASE_SHAFT) : DLG(IDD_BASE_HOLE), shaftBasis ? "基轴制" : "基孔制",
                           {"宋体", 9}, {width, height}, win::Visible | win::SysMenu, {}};
  int y = 4;
  for (const Box& box : boxes) {
    // Rounds up: 28 shaft-basis clearance ids in 7 columns give 4 rows, and the box is 4 * 12 + 13
    // = 61 high.
    const int rows = static_cast<int>((box.controls.size() + columns - 1) / columns);
    t.controls.push_back({CTL(IDC_STATIC), Ctl::Group, box.caption, 4, y, width - 8, rows * 12 + 13, 0});
    for (std::size_t i = 0; i < box.controls.size(); ++i) {
      const int control = box.controls[i];
      const char* caption = CaptionOf(control, shaftBasis);
      // KeepName keeps the name alive after NameOf's temporary string is destroyed. Buttons step
      // 37 across for a width of 36, leaving a 1-unit gap.
      t.controls.push_back({{control, orsel_res::KeepName(NameOf(control, caption, shaftBasis))}, Ctl::Button,
                            caption, 9 + static_cast<int>(i % columns) * 37, y + 10 + static_cast<int>(i / columns) * 12,
                            36, 12, 0});
    }
    // Leaves 2 units between boxes. Both bases end at y = 145 (shaft 4 + 63 + 39 + 39, hole 4 + 51
    // + 39 + 51), so the check boxes land at 147.
    y += rows * 12 + 15;
  }
  t.controls.push_back({CTL(IDC_BASE_SHOW_HOLE), Ctl::Check, "显示孔公差", 7, y + 2, 60, 10, 0});
  t.controls.push_back({CTL(IDC_BASE_SHOW_SHAFT), Ctl::Check, "显示轴公差", 75, y + 2, 60, 10, 0});
  t.controls.push_back({CTL(IDC_STATIC), Ctl::Static, "当前：", 7, height - 18, 24, 10, 0});
  t.controls.push_back({CTL(IDC_GC_CURRENT), Ctl::Edit, "", 31, height - 19, 86, 11, win::ReadOnly});
  t.controls.push_back({CTL(IDOK), Ctl::Button, "确定", width - 110, height - 20, 50, 14, win::Default});
  t.controls.push_back({CTL(IDCANCEL), Ctl::Button, "取消", width - 56, height - 20, 50, 14, 0});
  return t;
}

}  // namespace

// Both templates are built during dynamic initialisation, so the button tables that Make reads
// must already hold their data by then.
extern const win::DialogTemplate kShaftBasisDialog = Make(true);
extern const win::DialogTemplate kHoleBasisDialog = Make(false);
// clang-format on
