// Orsel's dialog exports driven by the scripted user, through the library as the add-ins load it:
// OK copies the dialog's values out, cancel leaves every target as it was. Deviations are
// checked against the published ISO 286-2 values (micrometres).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <map>
#include <set>

#include "afx/afx.h"
#include "frame/orsel_exports.h"
#include "resources/orsel/resource.h"
#include "test_support/files.h"
#include "test_support/pbm.h"
#include "win/actions.h"
#include "win/dialog.h"
#include "win/gdi.h"
#include "win/library.h"
#include "win/path.h"
#include "win/user.h"
#include "win/window_state.h"

namespace {

namespace fs = std::filesystem;

class OrselDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    win::Reset();
    module_ = LoadLibraryA((std::string(SUITE_STAGE_DIR) + "/dravik/Orsel64_v120.dll").c_str());
    ASSERT_NE(module_, nullptr) << win::LastLoadError();
    caller_state_ = AfxGetModuleState();
    std::string tmpl = (fs::temp_directory_path() / "orseldlg.XXXXXX").string();
    dir_ = mkdtemp(tmpl.data());
  }
  void TearDown() override {
    // Every export gives the caller its own module state back.
    EXPECT_EQ(AfxGetModuleState(), caller_state_);
    EXPECT_TRUE(user.mismatches().empty()) << user.mismatches()[0];
    EXPECT_EQ(user.pending(), 0u);
    fs::remove_all(dir_);
    win::Reset();
  }

  template <typename T>
  T Bind(const char* name) {
    FARPROC p = GetProcAddress(module_, name);
    EXPECT_NE(p, nullptr) << name;
    return reinterpret_cast<T>(p);
  }

  // A bitmap of the library's as RGB rows, the form of a snapshot read back.
  test_support::Picture Bitmap(int id) const {
    test_support::Picture p;
    const void* base = win::ModuleBase(reinterpret_cast<const void*>(GetProcAddress(module_, "FileEdit")));
    HBITMAP bitmap = LoadBitmapA(static_cast<HINSTANCE>(const_cast<void*>(base)), MAKEINTRESOURCE(id));
    BITMAP info{};
    if (!bitmap || !GetObjectA(bitmap, sizeof info, &info)) return p;
    p.w = info.bmWidth;
    p.h = info.bmHeight;
    HDC dc = win::CreateSurfaceDC(win::BitmapSurface(bitmap));
    for (int y = 0; y < p.h; ++y)
      for (int x = 0; x < p.w; ++x) {
        const COLORREF c = GetPixel(dc, x, y);
        p.rgb += {static_cast<char>(GetRValue(c)), static_cast<char>(GetGValue(c)), static_cast<char>(GetBValue(c))};
      }
    DeleteDC(dc);
    DeleteObject(bitmap);
    return p;
  }

  // Queues a snapshot of the dialog and a probe of the named controls' rectangles (dialog client
  // pixels), read when the dialog runs.
  void Look(const std::string& dialog, const fs::path& png, const std::vector<std::string>& controls) {
    win::RegisterDialogAction("probe_rects", [this](HWND d, const win::user::Entry& e) {
      for (const std::string& name : e.args) rects_[name] = win::FindWindowState(win::FindControl(d, name))->rect;
      return true;
    });
    user.dialog(dialog, "snapshot", {png.string()});
    user.dialog(dialog, "probe_rects", controls);
  }

  // Pixels of the picture that differ from the snapshot where it stands at (left, top), skipping
  // those inside the rectangles in skip.
  static int Differences(const test_support::Picture& shot, const test_support::Picture& picture, int left, int top,
                         const std::vector<RECT>& skip = {}) {
    int differ = 0;
    for (int y = 0; y < picture.h; ++y)
      for (int x = 0; x < picture.w; ++x) {
        bool hidden = false;
        for (const RECT& r : skip)
          hidden |= left + x >= r.left && left + x < r.right && top + y >= r.top && top + y < r.bottom;
        if (!hidden && shot.Pixel(left + x, top + y) != picture.Pixel(x, y)) ++differ;
      }
    return differ;
  }

  static CString Iso() { return win::ToWindowsPath(std::string(SUITE_SOURCE_DIR) + "/resources/iso").c_str(); }
  CString Win(const std::string& name) const { return win::ToWindowsPath((dir_ / name).string()).c_str(); }

  HMODULE module_ = nullptr;
  AFX_MODULE_STATE* caller_state_ = nullptr;
  fs::path dir_;
  win::test::User user;
  std::map<std::string, RECT> rects_;
};

// ---- zone pickers ------------------------------------------------------------------------------

struct Zone {
  int form = 0, grade = 0;
  double lower = -99, upper = -99;
  CString code;
};

TEST_F(OrselDialogs, HoleZonePickedAndLookedUp) {
  auto hole = Bind<PFN_GC_HoleConfigure>("GC_HoleConfigure");
  // The caller's zone as it stands: H7 at 25 is +21/0.
  user.dialog("IDD_HOLE_GC", "click", {"IDOK"});
  Zone z{0, 0, -99, -99, "H7"};
  ASSERT_TRUE(hole(Iso(), 25.0, &z.form, &z.grade, &z.lower, &z.upper, &z.code));
  EXPECT_EQ(z.code, "H7");
  EXPECT_EQ(z.grade, 7);
  EXPECT_DOUBLE_EQ(z.upper, 21);
  EXPECT_DOUBLE_EQ(z.lower, 0);

  // A changed display form survives picking another zone; a legend picks nothing.
  user.dialog("IDD_HOLE_GC", "click", {"IDC_GC_CODE"});
  user.dialog("IDD_HOLE_GC", "click", {"IDC_GC_G7"});
  user.dialog("IDD_HOLE_GC", "click", {"IDC_GC_COMMON"});
  user.dialog("IDD_HOLE_GC", "click", {"IDOK"});
  ASSERT_TRUE(hole(Iso(), 25.0, &z.form, &z.grade, &z.lower, &z.upper, &z.code));
  EXPECT_EQ(z.code, "G7");
  EXPECT_EQ(z.form, 1);
  EXPECT_DOUBLE_EQ(z.upper, 28);  // G7 over 18 to 30: +28/+7
  EXPECT_DOUBLE_EQ(z.lower, 7);
}

TEST_F(OrselDialogs, ZoneCancelledOrNotInTheTablesLeavesTheValues) {
  auto hole = Bind<PFN_GC_HoleConfigure>("GC_HoleConfigure");
  auto shaft = Bind<PFN_GC_ShaftConfigure>("GC_ShaftConfigure");
  Zone z{2, 5, -1, -2, "H7"};
  user.dialog("IDD_HOLE_GC", "click", {"IDC_GC_K6"});
  user.dialog("IDD_HOLE_GC", "click", {"IDCANCEL"});
  EXPECT_FALSE(hole(Iso(), 25.0, &z.form, &z.grade, &z.lower, &z.upper, &z.code));
  // No table in the folder: OK ends the dialog as cancelled, without a message.
  user.dialog("IDD_SHAFT_GC", "click", {"IDC_GC_G6"});
  user.dialog("IDD_SHAFT_GC", "click", {"IDOK"});
  EXPECT_FALSE(shaft(Win(""), 25.0, &z.form, &z.grade, &z.lower, &z.upper, &z.code));
  // Only letters of a zone code reach the file name: "../h7" looks up shaft_h, not a file elsewhere.
  fs::create_directories(dir_ / "sub");
  test_support::WriteFile(dir_ / "shaft_..h.ttl", "\"Basic Size\" 7\n0 - 100 \"1/-1\"\n");
  user.dialog("IDD_SHAFT_GC", "click", {"IDOK"});
  Zone odd{0, 0, 0, 0, "..h7"};
  EXPECT_FALSE(shaft(Win(""), 25.0, &odd.form, &odd.grade, &odd.lower, &odd.upper, &odd.code));
  EXPECT_EQ(odd.code, "..h7");
  EXPECT_EQ(z.code, "H7");
  EXPECT_EQ(z.form, 2);
  EXPECT_EQ(z.grade, 5);
  EXPECT_EQ(z.lower, -1);
  EXPECT_EQ(z.upper, -2);
  EXPECT_TRUE(user.log("msgbox").empty());
}

TEST_F(OrselDialogs, ZoneOkAsksForAZoneAndASize) {
  auto hole = Bind<PFN_GC_HoleConfigure>("GC_HoleConfigure");
  Zone z{0, 0, 0, 0, ""};
  user.dialog("IDD_HOLE_GC", "click", {"IDOK"});
  user.msgbox(IDOK, "请选取公差");
  user.dialog("IDD_HOLE_GC", "click", {"IDCANCEL"});
  EXPECT_FALSE(hole(Iso(), 25.0, &z.form, &z.grade, &z.lower, &z.upper, &z.code));
  z.code = "H7";
  user.dialog("IDD_HOLE_GC", "click", {"IDOK"});
  user.msgbox(IDOK, "尺寸值不能小于0");
  user.dialog("IDD_HOLE_GC", "click", {"IDCANCEL"});
  EXPECT_FALSE(hole(Iso(), 0.0, &z.form, &z.grade, &z.lower, &z.upper, &z.code));
  EXPECT_EQ(user.log("msgbox").size(), 2u);
}

// A js zone is symmetric: +v and -v from the table's single value, in either letter case.
TEST_F(OrselDialogs, JsZonesAreSymmetric) {
  auto hole = Bind<PFN_GC_HoleConfigure>("GC_HoleConfigure");
  auto shaft = Bind<PFN_GC_ShaftConfigure>("GC_ShaftConfigure");
  Zone z;
  user.dialog("IDD_SHAFT_GC", "click", {"IDC_GC_JS6"});
  user.dialog("IDD_SHAFT_GC", "click", {"IDOK"});
  ASSERT_TRUE(shaft(Iso(), 25.0, &z.form, &z.grade, &z.lower, &z.upper, &z.code));
  EXPECT_EQ(z.code, "js6");
  EXPECT_DOUBLE_EQ(z.upper, 6.5);
  EXPECT_DOUBLE_EQ(z.lower, -6.5);
  user.dialog("IDD_HOLE_GC", "click", {"IDC_GC_JS7"});
  user.dialog("IDD_HOLE_GC", "click", {"IDOK"});
  ASSERT_TRUE(hole(Iso(), 25.0, &z.form, &z.grade, &z.lower, &z.upper, &z.code));
  EXPECT_EQ(z.code, "JS7");
  EXPECT_DOUBLE_EQ(z.upper, 10);  // JS7 rounds the odd IT7 of 21 down to +-10
  EXPECT_DOUBLE_EQ(z.lower, -10);
}

// ---- fit pickers -------------------------------------------------------------------------------

struct Fit {
  int showHole = 0, showShaft = 0, holeGrade = 0, shaftGrade = 0;
  double holeLower = -99, shaftLower = -99, holeUpper = -99, shaftUpper = -99;
  CString hole = "H7", shaft = "g6";
};

bool RunFit(PFN_GC_BaseShaftHoleConfigure f, bool shaftBasis, CString folder, double size, Fit* x) {
  return f(shaftBasis, folder, size, &x->showHole, &x->showShaft, &x->holeGrade, &x->shaftGrade, &x->holeLower,
           &x->shaftLower, &x->holeUpper, &x->shaftUpper, &x->hole, &x->shaft);
}

TEST_F(OrselDialogs, FitsPickedAndLookedUp) {
  auto fit = Bind<PFN_GC_BaseShaftHoleConfigure>("GC_BaseShaftHoleConfigure");
  Fit x;
  user.dialog("IDD_BASE_HOLE", "click", {"IDC_BASE_HOLE_H8_F7"});
  user.dialog("IDD_BASE_HOLE", "click", {"IDOK"});
  ASSERT_TRUE(RunFit(fit, false, Iso(), 25.0, &x));
  EXPECT_EQ(x.hole, "H8");
  EXPECT_EQ(x.shaft, "f7");
  EXPECT_EQ(x.holeGrade, 8);
  EXPECT_EQ(x.shaftGrade, 7);
  EXPECT_DOUBLE_EQ(x.holeUpper, 33);
  EXPECT_DOUBLE_EQ(x.holeLower, 0);
  EXPECT_DOUBLE_EQ(x.shaftUpper, -20);
  EXPECT_DOUBLE_EQ(x.shaftLower, -41);

  // The hole-basis H7/y6 (1062) can be picked; the check box inside the button range shows the
  // hole tolerance and is never taken for a fit; the legends pick nothing.
  user.dialog("IDD_BASE_HOLE", "click", {"IDC_BASE_HOLE_H7_Y6"});
  user.dialog("IDD_BASE_HOLE", "click", {"IDC_BASE_SHOW_HOLE"});
  user.dialog("IDD_BASE_HOLE", "click", {"IDC_BASE_COMMON"});
  user.dialog("IDD_BASE_HOLE", "click", {"IDOK"});
  ASSERT_TRUE(RunFit(fit, false, Iso(), 25.0, &x));
  EXPECT_EQ(x.hole, "H7");
  EXPECT_EQ(x.shaft, "y6");
  EXPECT_EQ(x.showHole, 1);
  EXPECT_DOUBLE_EQ(x.holeUpper, 21);

  // Shaft basis, a JS hole: symmetric +-10 with h6 0/-13; H11/h11 can be picked as well.
  user.dialog("IDD_BASE_SHAFT", "click", {"IDC_BASE_SHAFT_JS7_H6"});
  user.dialog("IDD_BASE_SHAFT", "click", {"IDOK"});
  ASSERT_TRUE(RunFit(fit, true, Iso(), 25.0, &x));
  EXPECT_EQ(x.hole, "JS7");
  EXPECT_DOUBLE_EQ(x.holeUpper, 10);
  EXPECT_DOUBLE_EQ(x.holeLower, -10);
  EXPECT_DOUBLE_EQ(x.shaftUpper, 0);
  EXPECT_DOUBLE_EQ(x.shaftLower, -13);
  user.dialog("IDD_BASE_SHAFT", "click", {"IDC_BASE_SHAFT_H11_H11"});
  user.dialog("IDD_BASE_SHAFT", "click", {"IDOK"});
  ASSERT_TRUE(RunFit(fit, true, Iso(), 25.0, &x));
  EXPECT_EQ(x.hole, "H11");
  EXPECT_EQ(x.shaft, "h11");

  // A hole-basis fit with js: the shaft's deviations are symmetric.
  user.dialog("IDD_BASE_HOLE", "click", {"IDC_BASE_HOLE_H7_JS6"});
  user.dialog("IDD_BASE_HOLE", "click", {"IDOK"});
  ASSERT_TRUE(RunFit(fit, false, Iso(), 25.0, &x));
  EXPECT_DOUBLE_EQ(x.shaftUpper, 6.5);
  EXPECT_DOUBLE_EQ(x.shaftLower, -6.5);
}

TEST_F(OrselDialogs, FitCancelledOrShaftMissingLeavesTheValues) {
  auto fit = Bind<PFN_GC_BaseShaftHoleConfigure>("GC_BaseShaftHoleConfigure");
  Fit x;
  user.dialog("IDD_BASE_HOLE", "click", {"IDC_BASE_HOLE_H8_F7"});
  user.dialog("IDD_BASE_HOLE", "click", {"IDCANCEL"});
  EXPECT_FALSE(RunFit(fit, false, Iso(), 25.0, &x));
  // The hole part is found, the shaft part is not: cancelled.
  x.shaft = "q6";
  user.dialog("IDD_BASE_SHAFT", "click", {"IDOK"});
  EXPECT_FALSE(RunFit(fit, true, Iso(), 25.0, &x));
  EXPECT_EQ(x.hole, "H7");
  EXPECT_EQ(x.shaft, "q6");
  EXPECT_EQ(x.holeGrade, 0);
  EXPECT_EQ(x.holeUpper, -99);
  EXPECT_EQ(x.shaftLower, -99);
}

// ---- datum, note item, font, same hole ----------------------------------------------------------

struct Datum {
  CString letter = "A";
  double factor = 1.5, gap = 2.5;
  int shape = 0, fill = 0, placement = 0, mirror = 1;
};

bool RunDatum(PFN_SetDatumConfigure f, Datum* d) {
  return f(&d->letter, &d->factor, &d->gap, &d->shape, &d->fill, &d->placement, &d->mirror);
}

TEST_F(OrselDialogs, DatumCopiesOutOnOkOnly) {
  auto datum = Bind<PFN_SetDatumConfigure>("SetDatumConfigure");
  Datum d;
  user.dialog("IDD_DATUM", "set_text", {"IDC_DATUM_LETTER", "AB"});
  user.dialog("IDD_DATUM", "click", {"IDC_DATUM_RECTANGLE"});
  user.dialog("IDD_DATUM", "check", {"IDC_DATUM_FILL", "1"});
  user.dialog("IDD_DATUM", "click", {"IDC_DATUM_NORMAL"});
  user.dialog("IDD_DATUM", "click", {"IDOK"});
  ASSERT_TRUE(RunDatum(datum, &d));
  EXPECT_EQ(d.letter, "AB");
  EXPECT_EQ(d.shape, 1);
  EXPECT_EQ(d.fill, 1);
  EXPECT_EQ(d.placement, 1);
  EXPECT_EQ(d.factor, 1.5);
  EXPECT_EQ(d.mirror, 1);

  // Cancel and the close box leave the values.
  Datum kept;
  user.dialog("IDD_DATUM", "set_text", {"IDC_DATUM_LETTER", "Z"});
  user.dialog("IDD_DATUM", "click", {"IDCANCEL"});
  EXPECT_FALSE(RunDatum(datum, &kept));
  user.dialog("IDD_DATUM", "set_text", {"IDC_DATUM_LETTER", "Z"});
  user.dialog("IDD_DATUM", "close");
  EXPECT_FALSE(RunDatum(datum, &kept));
  EXPECT_EQ(kept.letter, "A");

  // The hidden place button 1010 (reached by its command): its posted close ends the dialog as
  // IDCANCEL, and the export still takes it as the confirmation it is, with the values set.
  Datum placed;
  user.dialog("IDD_DATUM", "set_text", {"IDC_DATUM_LETTER", "Z"});
  user.dialog("IDD_DATUM", "command", {"1010", "0"});
  EXPECT_TRUE(RunDatum(datum, &placed));
  EXPECT_EQ(placed.letter, "Z");

  // An empty letter and a factor of 0 keep the dialog open with their messages.
  kept.factor = 0;
  user.dialog("IDD_DATUM", "click", {"IDOK"});
  user.msgbox(IDOK, "系数不能小于0");
  user.dialog("IDD_DATUM", "set_text", {"IDC_DATUM_LETTER", ""});
  user.dialog("IDD_DATUM", "click", {"IDOK"});
  user.msgbox(IDOK, "内容不能为空");
  user.dialog("IDD_DATUM", "escape");
  EXPECT_FALSE(RunDatum(datum, &kept));
  EXPECT_EQ(kept.letter, "A");
  EXPECT_EQ(kept.factor, 0);
}

TEST_F(OrselDialogs, NoteItemCopiesOutOnOkOnly) {
  auto note = Bind<PFN_GC_NoteItemEdit>("GC_NoteItemEdit");
  CString title = "技术要求", content = "1. 去毛刺";
  user.dialog("IDD_NOTE_ITEM", "set_text", {"IDC_NOTE_ITEM_CONTENT", "2. 未注倒角C1"});
  user.dialog("IDD_NOTE_ITEM", "click", {"IDCANCEL"});
  EXPECT_FALSE(note(&title, &content));
  EXPECT_EQ(content, "1. 去毛刺");
  user.dialog("IDD_NOTE_ITEM", "set_text", {"IDC_NOTE_ITEM_CONTENT", "2. 未注倒角C1"});
  user.dialog("IDD_NOTE_ITEM", "click", {"IDOK"});
  EXPECT_TRUE(note(&title, &content));
  EXPECT_EQ(title, "技术要求");
  EXPECT_EQ(content, "2. 未注倒角C1");
}

TEST_F(OrselDialogs, FontColourComesFromTheButtonOrTheList) {
  auto font = Bind<PFN_NOTE_FONT_EDIT>("NOTE_FONT_EDIT");
  std::vector<CString> colours = {"红", "绿", "蓝"}, fonts = {"宋体", "仿宋"};
  bool system = false, bold = false, underline = false;
  CString colourName = "紫", fontName = "仿宋";
  int colour = RGB(1, 2, 3), vertical = 1, horizontal = 2;
  double height = 3.5, width = 0.8, angle = 0;
  auto run = [&] {
    return font(&colours, &fonts, &system, &colourName, &colour, &bold, &underline, &height, &width, &fontName, &angle,
                &vertical, &horizontal);
  };
  // System colour off: the picked colour comes back, the colour name stays.
  user.dialog("IDD_FONT", "pick_color", {"IDC_FONT_COLOUR_BUTTON", "0x00FF00"});
  user.dialog("IDD_FONT", "check", {"IDC_FONT_BOLD", "1"});
  user.dialog("IDD_FONT", "set_text", {"IDC_FONT_HEIGHT", "5"});
  user.dialog("IDD_FONT", "pick", {"IDC_FONT_VERTICAL", "BOTTOM"});
  user.dialog("IDD_FONT", "click", {"IDOK"});
  ASSERT_TRUE(run());
  EXPECT_EQ(colour, static_cast<int>(RGB(0, 255, 0)));
  EXPECT_EQ(colourName, "紫");
  EXPECT_TRUE(bold);
  EXPECT_EQ(height, 5);
  EXPECT_EQ(vertical, 2);
  EXPECT_EQ(horizontal, 2);
  EXPECT_EQ(fontName, "仿宋");

  // System colour on: the list gives the name, the colour value stays; the colour button is off.
  user.dialog("IDD_FONT", "check", {"IDC_FONT_SYSTEM_COLOUR", "1"});
  user.dialog("IDD_FONT", "pick", {"IDC_FONT_COLOUR_NAMES", "蓝"});
  user.dialog("IDD_FONT", "pick", {"IDC_FONT_NAMES", "宋体"});
  user.dialog("IDD_FONT", "click", {"IDOK"});
  ASSERT_TRUE(run());
  EXPECT_TRUE(system);
  EXPECT_EQ(colourName, "蓝");
  EXPECT_EQ(colour, static_cast<int>(RGB(0, 255, 0)));
  EXPECT_EQ(fontName, "宋体");

  // Cancel leaves everything.
  user.dialog("IDD_FONT", "check", {"IDC_FONT_BOLD", "0"});
  user.dialog("IDD_FONT", "click", {"IDCANCEL"});
  EXPECT_FALSE(run());
  EXPECT_TRUE(bold);
}

// The same-hole dialog has no Cancel: its close box ends it as IDCANCEL, a non-zero result, and
// the unchanged values are copied back.
TEST_F(OrselDialogs, SameHoleClosedOrPlaced) {
  auto holes = Bind<PFN_HOLE_MARK_SET>("HOLE_MARK_SET");
  int layout = 1;
  double angle = 30, radius = 12;
  user.dialog("IDD_HOLE_SET", "set_text", {"IDC_HOLE_SET_ANGLE", "45"});
  user.dialog("IDD_HOLE_SET", "close");
  EXPECT_TRUE(holes(&layout, &angle, &radius));
  EXPECT_EQ(layout, 1);
  EXPECT_EQ(angle, 30);
  user.dialog("IDD_HOLE_SET", "click", {"IDC_HOLE_SET_LAYOUT_4"});
  user.dialog("IDD_HOLE_SET", "set_text", {"IDC_HOLE_SET_RADIUS", "7.5"});
  user.dialog("IDD_HOLE_SET", "click", {"IDOK"});
  EXPECT_TRUE(holes(&layout, &angle, &radius));
  EXPECT_EQ(layout, 3);
  EXPECT_EQ(radius, 7.5);
  EXPECT_EQ(angle, 30);
}

// The picture of the four layouts fills its control, each layout's radio stands in that layout's
// cell under the drawing, and each cell's note lies in the corner its layout names: 0 upper right,
// 1 upper left, 2 lower left, 3 lower right.
TEST_F(OrselDialogs, SameHoleRadiosStandOnTheirLayouts) {
  auto holes = Bind<PFN_HOLE_MARK_SET>("HOLE_MARK_SET");
  const std::vector<std::string> radios = {"IDC_HOLE_SET_LAYOUT_1", "IDC_HOLE_SET_LAYOUT_2", "IDC_HOLE_SET_LAYOUT_3",
                                           "IDC_HOLE_SET_LAYOUT_4"};
  std::vector<std::string> probed = radios;
  probed.push_back("IDC_HOLE_SET_PICTURE");
  Look("IDD_HOLE_SET", dir_ / "hole_set.png", probed);
  user.dialog("IDD_HOLE_SET", "click", {"IDC_HOLE_SET_LAYOUT_2"});
  user.dialog("IDD_HOLE_SET", "click", {"IDOK"});
  int layout = 3;
  double angle = 0, radius = 0;
  EXPECT_TRUE(holes(&layout, &angle, &radius));
  EXPECT_EQ(layout, 1);

  const test_support::Picture shot = test_support::ReadPng((dir_ / "hole_set.png").string());
  const test_support::Picture picture = Bitmap(IDB_HOLE_SET_LAYOUTS);
  const RECT frame = rects_["IDC_HOLE_SET_PICTURE"];
  ASSERT_GT(shot.w, 0);
  ASSERT_EQ(picture.w, frame.right - frame.left);
  ASSERT_EQ(picture.h, frame.bottom - frame.top);
  ASSERT_EQ(picture.w, 4 * kHoleSetCellWidth);
  std::vector<RECT> boxes;
  for (int i = 0; i < 4; ++i) {
    const RECT r = rects_[radios[static_cast<size_t>(i)]];
    const int cell = frame.left + i * kHoleSetCellWidth;
    EXPECT_GE(r.left, cell) << i;
    EXPECT_LE(r.right, cell + kHoleSetCellWidth) << i;
    EXPECT_GE(r.top, frame.top + frame.bottom - frame.top - 20) << i;  // under the drawing
    EXPECT_LE(r.bottom, frame.bottom) << i;
    const int box_top = r.top + (r.bottom - r.top - 13) / 2;
    boxes.push_back(RECT{r.left, box_top, r.left + 13, box_top + 13});
  }
  EXPECT_EQ(Differences(shot, picture, frame.left, frame.top, boxes), 0);

  // Each cell's hole lies where its green centre lines cross; the black ink away from the hole
  // (the leader and the note) lies in the corner of the layout.
  const std::string green("\x00\x80\x00", 3), black(3, '\0');
  for (int i = 0; i < 4; ++i) {
    const int left = i * kHoleSetCellWidth, right = left + kHoleSetCellWidth;
    std::map<int, int> columns, rows;
    for (int y = 0; y < picture.h; ++y)
      for (int x = left; x < right; ++x)
        if (picture.Pixel(x, y) == green) ++columns[x], ++rows[y];
    auto most = [](const std::map<int, int>& m) {
      return std::max_element(m.begin(), m.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
    };
    ASSERT_FALSE(columns.empty()) << "layout " << i;
    const int cx = most(columns), cy = most(rows);
    int ink[2][2] = {};
    for (int y = 0; y < picture.h; ++y)
      for (int x = left; x < right; ++x)
        if (picture.Pixel(x, y) == black && (x - cx) * (x - cx) + (y - cy) * (y - cy) > 36) ++ink[y > cy][x > cx];
    const int row = i >= 2, column = i == 0 || i == 3;
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 2; ++c)
        if (r != row || c != column) {
          EXPECT_EQ(ink[r][c], 0) << "layout " << i << " quadrant " << r << c;
        }
    EXPECT_GT(ink[row][column], 20) << "layout " << i;
  }
}

// ---- text editor -------------------------------------------------------------------------------

// Each of the 35 symbol buttons shows its own picture, the button's size, in the snapshot.
TEST_F(OrselDialogs, TextEditorButtonsShowTheirPictures) {
  auto edit = Bind<PFN_FileEdit>("FileEdit");
  std::vector<std::string> buttons;
  for (int k = 1; k <= 35; ++k) buttons.push_back("IDC_TEXT_EDIT_SYM_" + std::to_string(k));
  Look("IDD_TEXT_EDIT", dir_ / "editor.png", buttons);
  user.dialog("IDD_TEXT_EDIT", "click", {"IDCANCEL"});
  EXPECT_FALSE(edit(Win("t.txt")));

  const test_support::Picture shot = test_support::ReadPng((dir_ / "editor.png").string());
  ASSERT_GT(shot.w, 0);
  std::set<std::string> seen;
  for (int k = 1; k <= 35; ++k) {
    const test_support::Picture picture = Bitmap(IDB_TEXT_EDIT_SYMBOL_1 + k - 1);
    const RECT r = rects_[buttons[static_cast<size_t>(k - 1)]];
    ASSERT_EQ(picture.w, r.right - r.left) << k;
    ASSERT_EQ(picture.h, r.bottom - r.top) << k;
    EXPECT_EQ(Differences(shot, picture, r.left, r.top), 0) << k;
    EXPECT_NE(picture.rgb.find(std::string(3, '\0')), std::string::npos) << k;  // ink
    EXPECT_TRUE(seen.insert(picture.rgb).second) << "button " << k << " looks like another";
  }
}

TEST_F(OrselDialogs, TextEditorLoadsInsertsAndSaves) {
  auto edit = Bind<PFN_FileEdit>("FileEdit");
  auto setFile = Bind<PFN_SetSymbolFile>("SetSymbolFile");
  test_support::WriteFile(dir_ / "codes.txt", "3\r\n%%p\r\n\xc2\xb1\r\n1\r\n%%c\r\nd\r\n");
  ASSERT_TRUE(setFile(Win("codes.txt")));
  const fs::path file = dir_ / "t.txt";
  test_support::WriteFile(file, "\r\n\r\n4-\r\n\r\nB\r\n");
  // Loaded without the leading empty lines. Button 3 inserts its code at the caret; button 1
  // with a selection cancels it and inserts at the caret (its end); button 5 has no code.
  user.dialog("IDD_TEXT_EDIT", "select_text", {"IDC_TEXT_EDIT_TEXT", "2", "2"});
  user.dialog("IDD_TEXT_EDIT", "click", {"IDC_TEXT_EDIT_SYM_3"});
  user.dialog("IDD_TEXT_EDIT", "select_text", {"IDC_TEXT_EDIT_TEXT", "0", "1"});
  user.dialog("IDD_TEXT_EDIT", "click", {"IDC_TEXT_EDIT_SYM_1"});
  user.dialog("IDD_TEXT_EDIT", "click", {"IDC_TEXT_EDIT_SYM_5"});
  user.dialog("IDD_TEXT_EDIT", "click", {"IDOK"});
  EXPECT_TRUE(edit(Win("t.txt")));
  // Saved without the blank line, each line ended by CR LF.
  EXPECT_EQ(test_support::ReadFile(file), "4%%c-%%p\r\nB\r\n");

  // Cancel writes nothing.
  user.dialog("IDD_TEXT_EDIT", "set_text", {"IDC_TEXT_EDIT_TEXT", "other"});
  user.dialog("IDD_TEXT_EDIT", "click", {"IDCANCEL"});
  EXPECT_FALSE(edit(Win("t.txt")));
  EXPECT_EQ(test_support::ReadFile(file), "4%%c-%%p\r\nB\r\n");

  // OK on an empty text leaves an empty file; a file that cannot be written answers false.
  user.dialog("IDD_TEXT_EDIT", "set_text", {"IDC_TEXT_EDIT_TEXT", ""});
  user.dialog("IDD_TEXT_EDIT", "click", {"IDOK"});
  EXPECT_TRUE(edit(Win("t.txt")));
  EXPECT_EQ(test_support::ReadFile(file), "");
  user.dialog("IDD_TEXT_EDIT", "set_text", {"IDC_TEXT_EDIT_TEXT", "x"});
  user.dialog("IDD_TEXT_EDIT", "click", {"IDOK"});
  EXPECT_FALSE(edit(Win("no/such/folder.txt")));
}

// OK cuts the text at CR and LF and drops blank lines, but a text of exactly two characters is
// written as it is, as one line (each line end on disk is CR LF).
TEST_F(OrselDialogs, TextEditorWritesATwoCharacterTextAsItIs) {
  auto edit = Bind<PFN_FileEdit>("FileEdit");
  const struct {
    const char* text;
    const char* file;
  } cases[] = {
      {"a\n", "a\r\n\r\n"},   {"\r\n", "\r\r\n\r\n"}, {"\ra", "\ra\r\n"}, {"ab", "ab\r\n"}, {"\n", ""},
      {"a\nb", "a\r\nb\r\n"}, {"a\r\n", "a\r\n"},     {"\r\nb", "b\r\n"}, {"表", "表\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
    user.dialog("IDD_TEXT_EDIT", "set_text", {"IDC_TEXT_EDIT_TEXT", c.text});
    user.dialog("IDD_TEXT_EDIT", "click", {"IDOK"});
    EXPECT_TRUE(edit(Win("t.txt")));
    EXPECT_EQ(test_support::ReadFile(dir_ / "t.txt"), c.file);
  }
}

}  // namespace
