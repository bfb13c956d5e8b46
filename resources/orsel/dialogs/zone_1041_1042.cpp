// Dialogs 1041 IDD_HOLE_GC and 1042 IDD_SHAFT_GC: the zone grids, one column per zone letter,
// the button of grade g at y = (g - 1) x 12; the hole dialog's captions in upper case, the
// shaft dialog's in lower case. A control has one name in both (IDC_GC_H7).
// The templates are laid out in columns by hand.
// clang-format off
#include <cctype>
#include <cstdlib>
#include <string>

#include "../resource.h"
#include "names.h"
#include "../zone_fit_buttons.h"

namespace {

using win::Ctl;

// One column of the zone grid: the caption letters that select it and its left edge in dialog
// units.
struct Column {
  const char* letters;
  int x;
};
// Columns step by 18, except that JS is 24 wide, so K starts at 174 + 24 = 198; the button widths
// set below match these steps.
constexpr Column kColumns[] = {{"A", 12},  {"B", 30},  {"C", 48},  {"D", 66},  {"E", 84},  {"F", 102},
                               {"G", 120}, {"H", 138}, {"J", 156}, {"JS", 174}, {"K", 198}, {"M", 216},
                               {"N", 234}, {"P", 252}, {"R", 270}, {"S", 288}, {"T", 306}, {"U", 324},
                               {"V", 342}, {"X", 360}, {"Y", 378}, {"Z", 396}};

// Copies the text and maps each byte; the cast to unsigned char keeps bytes above 127 from
// reaching toupper or tolower as negative values.
std::string Case(const char* text, bool upper) {
  std::string s(text);
  for (char& c : s) c = static_cast<char>(upper ? std::toupper(static_cast<unsigned char>(c))
                                                : std::tolower(static_cast<unsigned char>(c)));
  return s;
}

win::DialogTemplate Make(bool hole) {
  win::DialogTemplate t = {hole ? DLG(IDD_HOLE_GC) : DLG(IDD_SHAFT_GC), hole ? "孔公差带" : "轴公差带",
                           {"宋体", 9}, {441, 156}, win::Visible | win::SysMenu, {}};
  auto& rows = t.controls;
  rows.push_back({{orsel::kZoneLegends[0].control, "IDC_GC_COMMON"}, Ctl::Button, orsel::kZoneLegends[0].caption, 7, 7, 54, 12, 0});
  rows.push_back({{orsel::kZoneLegends[1].control, "IDC_GC_PREFERRED"}, Ctl::Button, orsel::kZoneLegends[1].caption, 7, 21, 54, 12, 0});
  rows.push_back({CTL(IDC_STATIC), Ctl::Static, "当前：", 7, 42, 24, 10, 0});
  rows.push_back({CTL(IDC_GC_CURRENT), Ctl::Edit, "", 31, 41, 30, 11, win::ReadOnly});
  for (const orsel::ToleranceButton& b : orsel::kZoneButtons) {
    // Counts the leading letters; isalpha stops at the closing NUL at the latest. For "JS7" this
    // gives letter "JS" and grade 7, so x is 174, y is 72 and the width is 24.
    std::size_t letters = 0;
    while (std::isalpha(static_cast<unsigned char>(b.caption[letters]))) ++letters;
    const std::string letter(b.caption, letters);
    const int grade = std::atoi(b.caption + letters);
    int x = 0;
    // A letter that matches no column leaves x at 0.
    for (const Column& c : kColumns) {
      if (letter == c.letters) x = c.x;
    }
    // The control name comes from the upper-case caption in both dialogs, so hole and shaft share
    // it; KeepName holds both strings because the template keeps only their pointers.
    const std::string caption = Case(b.caption, hole);
    rows.push_back({{b.control, orsel_res::KeepName("IDC_GC_" + Case(b.caption, true))}, Ctl::Button,
                    orsel_res::KeepName(caption), x, (grade - 1) * 12, letter == "JS" ? 24 : 18, 12, 0});
  }
  rows.push_back({CTL(IDC_STATIC), Ctl::Static, "标注形式", 259, 11, 50, 10, 0});
  // The Group flag here and again on the cancel button bound the group of the three radios.
  rows.push_back({CTL(IDC_GC_VALUE), Ctl::Radio, "公差值", 314, 9, 100, 10, win::Group});
  rows.push_back({CTL(IDC_GC_CODE), Ctl::Radio, "公差符号", 314, 22, 100, 10, 0});
  rows.push_back({CTL(IDC_GC_CODE_VALUE), Ctl::Radio, "公差符号+ 公差值", 314, 35, 100, 10, 0});
  rows.push_back({CTL(IDCANCEL), Ctl::Button, "取消", 390, 114, 50, 14, win::Group});
  rows.push_back({CTL(IDOK), Ctl::Button, "确定", 390, 132, 50, 14, win::Default});
  return t;
}

}  // namespace

extern const win::DialogTemplate kHoleZoneDialog = Make(true);
extern const win::DialogTemplate kShaftZoneDialog = Make(false);
// clang-format on
