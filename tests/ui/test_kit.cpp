// The ready-made buttons: each draws itself when its dialog paints; the person's colour pick
// sets the colour, then the dialog hears BN_CLICKED.
#include <gtest/gtest.h>

#include <cairo.h>

#include <string>

#include "afx/kit/buttons.h"
#include "afx/kit/column_tree.h"
#include "afx/kit/prop_ctrl.h"
#include "test_support/command.h"
#include "win/actions.h"
#include "win/dialog.h"
#include "win/gdi.h"
#include "win/user.h"
#include "win/window_state.h"

namespace {

constexpr int IDD_KIT = 7201;
constexpr int IDC_KIT_COLOUR = 7202;
constexpr int IDC_KIT_ST = 7203;
constexpr int IDC_KIT_BITMAP = 7204;
constexpr int IDB_KIT = 7205;

// Fills the whole w×h image with RGB(0, 0, 204); the test reads pixel (3, 3) of the bitmap button
// and expects this blue. The brush is deleted once the fill is done.
void DrawKitBitmap(HDC dc, int w, int h) {
  RECT r{0, 0, w, h};
  HBRUSH b = CreateSolidBrush(RGB(0, 0, 204));
  FillRect(dc, &r, b);
  DeleteObject(b);
}

// Three buttons sit side by side at x 4, 40 and 76, each 30×14 dialog units. Only IDC_KIT_ST has a
// caption.
const win::DialogTemplate kKit = {DLG(IDD_KIT),
                                  "kit",
                                  {"宋体", 9},
                                  {120, 40},
                                  win::Visible,
                                  {
                                      {CTL(IDC_KIT_COLOUR), win::Ctl::Button, "", 4, 4, 30, 14, 0},
                                      {CTL(IDC_KIT_ST), win::Ctl::Button, "H7", 40, 4, 30, 14, 0},
                                      {CTL(IDC_KIT_BITMAP), win::Ctl::Button, "", 76, 4, 30, 14, 0},
                                  }};
// A 12×10 image painted by DrawKitBitmap under the id that LoadBitmaps asks for in OnInitDialog.
const win::ImageTemplate kKitBitmap = {CTL(IDB_KIT), 12, 10, false, DrawKitBitmap};
const win::ResourceSet kKitResources = {{&kKit}, {}, {&kKitBitmap}};
// A namespace-scope const object, so it is constructed during static initialisation, before any
// test runs.
const win::ResourceRegistration kRegistration(kKitResources);

// m_colour is attached through DDX_Control, while m_st and m_bitmap are attached by
// SubclassDlgItem. picked gains one entry per BN_CLICKED from the colour button.
class CKitDlg : public CDialog {
 public:
  CKitDlg() : CDialog(IDD_KIT) {}
  CMFCColorButton m_colour;
  CButtonST m_st;
  CBitmapButton m_bitmap;
  std::vector<COLORREF> picked;

 protected:
  // CDialog::OnInitDialog runs DoDataExchange, so m_colour is attached before SetColor is called
  // on it.
  void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, IDC_KIT_COLOUR, m_colour); }
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    // The button starts red, so a green pixel later proves it was repainted with the picked
    // colour.
    m_colour.SetColor(RGB(255, 0, 0));
    m_st.SubclassDlgItem(IDC_KIT_ST, this);
    // The probe reads (5, 10) on this button and expects this green, the background set for this
    // state.
    m_st.SetColor(CButtonST::BTNST_COLOR_BK_OUT, RGB(0, 160, 0));
    m_bitmap.SubclassDlgItem(IDC_KIT_BITMAP, this);
    m_bitmap.LoadBitmaps(IDB_KIT);
    return TRUE;
  }
  // Reads the colour when the click arrives; the pick sets the colour before BN_CLICKED. A pick of
  // 0x00FF00 therefore pushes RGB(0, 255, 0) once.
  afx_msg void OnColourDropDown() { picked.push_back(m_colour.GetColor()); }
  DECLARE_MESSAGE_MAP()
};

// Routes BN_CLICKED from the colour button only; the other two buttons have no handler.
BEGIN_MESSAGE_MAP(CKitDlg, CDialog)
  ON_BN_CLICKED(IDC_KIT_COLOUR, &CKitDlg::OnColourDropDown)
END_MESSAGE_MAP()

TEST(KitButtons, DrawThemselvesAndTakeTheColourPicked) {
  win::Reset();
  COLORREF colour_pixel = 0, st_pixel = 0, bitmap_pixel = 0;
  // The action runs inside DoModal when the script reaches it. It reads each control through that
  // control's own DC, so the coordinates are relative to the control. The results land in locals
  // that outlive the dialog.
  win::RegisterDialogAction("probe", [&](HWND dialog, const win::user::Entry&) {
    auto pixel = [&](int id, int x, int y) {
      HDC dc = GetDC(GetDlgItem(dialog, id));
      COLORREF c = GetPixel(dc, x, y);
      ReleaseDC(nullptr, dc);
      return c;
    };
    colour_pixel = pixel(IDC_KIT_COLOUR, 20, 10);
    st_pixel = pixel(IDC_KIT_ST, 5, 10);
    bitmap_pixel = pixel(IDC_KIT_BITMAP, 3, 3);
    return true;
  });
  // The order matters: the probe follows the pick so the colour button has already repainted, and
  // escape comes last to end DoModal.
  win::test::User user;
  user.dialog("IDD_KIT", "pick_color", {"IDC_KIT_COLOUR", "0x00FF00"});
  user.dialog("IDD_KIT", "probe");
  user.dialog("IDD_KIT", "escape");
  CKitDlg dlg;
  dlg.DoModal();
  EXPECT_EQ(dlg.picked, std::vector<COLORREF>{RGB(0, 255, 0)});
  EXPECT_EQ(colour_pixel, RGB(0, 255, 0));  // repainted with the picked colour
  EXPECT_EQ(st_pixel, RGB(0, 160, 0));
  EXPECT_EQ(bitmap_pixel, RGB(0, 0, 204));
  // gtest streams the message only when the expectation fails, so mismatches()[0] is read only
  // when the list is not empty.
  EXPECT_TRUE(user.mismatches().empty()) << user.mismatches()[0];
}

constexpr int IDD_TREE = 7210;
constexpr int IDC_TREE = 7211;

// A single static control of 150×80 dialog units, which CTreeDlg subclasses as the column tree.
const win::DialogTemplate kTree = {DLG(IDD_TREE), "tree",
                                   {"宋体", 9},   {160, 90},
                                   win::Visible,  {{CTL(IDC_TREE), win::Ctl::Static, "", 4, 4, 150, 80, 0}}};
const win::ResourceSet kTreeResources = {{&kTree}, {}, {}};
const win::ResourceRegistration kTreeRegistration(kTreeResources);

// A drawing with two sheets; with all styles and the kit's pictures, a library of a folder and a
// file instead.
class CTreeDlg : public CDialog {
 public:
  explicit CTreeDlg(bool library) : CDialog(IDD_TREE), m_library(library) {}
  CColumnTreeCtrl m_tree;

 protected:
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    m_tree.SubclassDlgItem(IDC_TREE, this);
    if (m_library) {
      // The library setup uses lines, check boxes and the kit's images in one 180-wide column. It
      // has "lib" with two children, images 1 and 2, and is expanded so the children's rows appear
      // in the snapshot.
      m_tree.SetTreeStyles(TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_CHECKBOXES);
      m_tree.UseKitImages();
      m_tree.InsertColumn(0, "符号列表", LVCFMT_LEFT, 180);
      HTREEITEM top = m_tree.InsertItem("lib", 0);
      m_tree.InsertItem("flanges", 1, top);
      m_tree.InsertItem("plate.usf", 2, top);
      m_tree.Expand(top, TVE_EXPAND);
      return TRUE;
    }
    // The plain setup has two columns, so column 1 starts at x 120; that is why the test looks for
    // "A3" from x 124.
    m_tree.SetTreeStyles(TVS_HASBUTTONS | TVS_LINESATROOT);
    m_tree.InsertColumn(0, "名称", LVCFMT_LEFT, 120);
    m_tree.InsertColumn(1, "图幅", LVCFMT_LEFT, 60);
    HTREEITEM top = m_tree.InsertItem("DRAWING");
    // SetItemText with column 1 puts the second text on each child only; the top item has none.
    m_tree.SetItemText(m_tree.InsertItem("1", 0, top), 1, "A3");
    m_tree.SetItemText(m_tree.InsertItem("2", 0, top), 1, "A4");
    m_tree.Expand(top, TVE_EXPAND);
    return TRUE;
  }

 private:
  bool m_library;
};

// The snapshot of a CTreeDlg, and its pixels in the tree's own coordinates.
class TreeShot {
 public:
  // The whole dialog runs inside the constructor. The script records the tree's origin, clicks
  // "plate.usf" for the library setup, writes a snapshot and escapes. The snapshot is then loaded.
  explicit TreeShot(bool library) {
    win::Reset();
    const std::string dir = std::string(SUITE_BINARY_DIR) + "/scratch/ui";
    // Creates the scratch folder so the snapshot action has a folder to write into.
    test_support::RunCommand("mkdir -p " + dir);
    const std::string png = dir + (library ? "/library.png" : "/tree.png");
    // [&] captures this; the action runs during DoModal below, while the object is alive, and
    // fills origin_.
    win::RegisterDialogAction("origin", [&](HWND dialog, const win::user::Entry&) {
      RECT r;
      // GetWindowRect gives screen coordinates, and ScreenToClient turns them into the dialog's
      // client coordinates, the frame that pixel() offsets by.
      GetWindowRect(GetDlgItem(dialog, IDC_TREE), &r);
      origin_ = POINT{r.left, r.top};
      ScreenToClient(dialog, &origin_);
      return true;
    });
    win::test::User user;
    user.dialog("IDD_TREE", "origin");
    if (library) user.dialog("IDD_TREE", "tree_click", {"IDC_TREE", "lib", "plate.usf"});
    user.dialog("IDD_TREE", "snapshot", {png});
    user.dialog("IDD_TREE", "escape");
    CTreeDlg dlg(library);
    dlg.DoModal();
    EXPECT_TRUE(user.mismatches().empty());
    // If the file cannot be read, cairo returns a surface in an error state rather than null,
    // which ok() detects.
    shot_ = cairo_image_surface_create_from_png(png.c_str());
  }
  ~TreeShot() { cairo_surface_destroy(shot_); }
  bool ok() const { return cairo_surface_status(shot_) == CAIRO_STATUS_SUCCESS; }
  // Cairo ARGB32 pixels are four native-endian bytes, so on a little-endian machine p[0..2] are
  // blue, green and red. For example, origin (6, 6) with x 24, y 30 reads row 36 at byte 120.
  COLORREF pixel(int x, int y) const {
    const unsigned char* p = cairo_image_surface_get_data(shot_) +
                             (origin_.y + y) * cairo_image_surface_get_stride(shot_) + (origin_.x + x) * 4;
    return RGB(p[2], p[1], p[0]);
  }
  // How many pixels of a box the test holds true.
  template <class Test>
  int count(int left, int right, int top, int bottom, Test test) const {
    // The box is half-open, so count(24, 25, ...) checks a single column at x 24.
    int n = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) n += test(pixel(x, y)) ? 1 : 0;
    return n;
  }

 private:
  POINT origin_{};
  cairo_surface_t* shot_ = nullptr;
};

// Dark means the channel sum is below 300: RGB(100, 100, 99) counts as dark, while RGB(100, 100,
// 100) does not.
bool Dark(COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 100; }
bool Yellow(COLORREF c) { return GetRValue(c) > 200 && GetGValue(c) > 150 && GetBValue(c) < 130; }
// An exact match to the shadow colour, the colour the test takes for the dotted lines.
bool Grey(COLORREF c) { return c == GetSysColor(COLOR_3DSHADOW); }

// With lines, check boxes and the kit's pictures, each row shows its connector, an empty box,
// its picture (a folder, a page) and its label; a clicked item shows selected.
TEST(KitColumnTree, SnapshotsShowLinesCheckBoxesAndPictures) {
  TreeShot shot(true);
  ASSERT_TRUE(shot.ok());
  const int header = CColumnTreeCtrl::kHeaderHeight, row = CColumnTreeCtrl::kRowHeight;
  // The rows are "lib" at header, "flanges" at child and "plate.usf" at file; cy is half a row,
  // the height of the arm.
  const int child = header + row, file = header + 2 * row, cy = row / 2;
  // The children hang from a dotted line in their column (x 24), each with a dotted arm.
  EXPECT_GE(shot.count(24, 25, child, file + cy, Grey), 10) << "the line down the children";
  // From just under the last arm to the end of the row, which shows the vertical line stops at the
  // last child.
  EXPECT_EQ(shot.count(24, 25, file + cy + 1, file + row, Grey), 0) << "no line below the last child";
  EXPECT_GE(shot.count(25, 32, file + cy, file + cy + 1, Grey), 3) << "the arm to the last child";
  // An empty check box: a sunken frame, white inside.
  EXPECT_GE(shot.count(34, 47, child + cy - 6, child + cy + 7, [](COLORREF c) { return c != RGB(255, 255, 255); }), 40)
      << "the check box's frame";
  // The inner box lies inside the frame, so any dark pixel there would be a check mark.
  EXPECT_EQ(shot.count(36, 45, child + cy - 4, child + cy + 5, Dark), 0) << "an unchecked box";
  // The pictures after the box, then the label after the picture.
  EXPECT_GE(shot.count(49, 66, child, child + row, Yellow), 60) << "a folder";
  EXPECT_EQ(shot.count(49, 66, file, file + row, Yellow), 0) << "a file is no folder";
  EXPECT_GE(shot.count(49, 66, file, file + row, [](COLORREF c) { return c != RGB(255, 255, 255); }), 40)
      << "the page's frame and lines";
  EXPECT_GE(shot.count(68, 120, child, child + row, Dark), 10) << "flanges";
  // The clicked item is selected: its label on the highlight, which no other row shows.
  auto highlight = [](COLORREF c) { return c == GetSysColor(COLOR_HIGHLIGHT); };
  EXPECT_GE(shot.count(68, 170, file, file + row, highlight), 400) << "plate.usf selected";
  // From header to file covers only the "lib" and "flanges" rows.
  EXPECT_EQ(shot.count(0, 180, header, file, highlight), 0) << "nothing else selected";
}

// A column tree shows what it paints: the header, then a white row a shown item, each with its
// texts in their columns; no picture without the kit's pictures.
TEST(KitColumnTree, SnapshotsShowItsHeaderAndRows) {
  TreeShot shot(false);
  ASSERT_TRUE(shot.ok());
  // True as soon as the box holds one dark pixel.
  auto inked = [&](int left, int right, int top, int bottom) { return shot.count(left, right, top, bottom, Dark) > 0; };
  const int header = CColumnTreeCtrl::kHeaderHeight, row = CColumnTreeCtrl::kRowHeight;
  EXPECT_EQ(shot.pixel(60, 6), GetSysColor(COLOR_BTNFACE)) << "the header";
  // Three rows below the header is past the last item, where only the ground shows.
  EXPECT_EQ(shot.pixel(100, header + 3 * row + 5), RGB(255, 255, 255)) << "the rows' ground";
  EXPECT_TRUE(inked(0, 12, header, header + row)) << "the expanded item's box";
  EXPECT_TRUE(inked(16, 110, header, header + row)) << "DRAWING";
  EXPECT_TRUE(inked(32, 110, header + row, header + 2 * row)) << "1";
  EXPECT_TRUE(inked(124, 180, header + row, header + 2 * row)) << "A3 in the second column";
  EXPECT_FALSE(inked(124, 180, header, header + row)) << "the top item has no second text";
  // No images are set up in this tree, so no folder colour may appear.
  EXPECT_EQ(shot.count(0, 120, header, header + 3 * row, Yellow), 0) << "no picture";
}

constexpr int IDD_GRID = 7220;
constexpr int IDC_GRID = 7221;

// The template has no controls; the grid is created at run time in OnInitDialog.
const win::DialogTemplate kGrid = {DLG(IDD_GRID), "grid", {"宋体", 9}, {160, 90}, win::Visible, {}};
const win::ResourceSet kGridResources = {{&kGrid}, {}, {}};
const win::ResourceRegistration kGridRegistration(kGridResources);

// Passes the addresses of name, height and filled to the grid. Every change is accepted and every
// property is enabled.
class GridHost : public IPropertyHost {
 public:
  CString name = "BOLT";
  double height = 3.5;
  bool filled = true;
  // One tab and one group holding three properties give five rows in order: page title, group
  // title, Name, Height, Filled.
  void GetProperties(EPropCtrl* list) override {
    list->StartTab("Symbol");
    list->StartGroup("Text");
    list->AddPropString(this, "Name", &name);
    list->AddPropDouble(this, "Height", &height, "mm");
    list->AddPropCheck(this, "Filled", &filled);
  }
  bool PropertyChanging(const void*, void*) override { return true; }
  bool IsPropertyEnabled(const void*) override { return true; }
};

class CGridDlg : public CDialog {
 public:
  CGridDlg() : CDialog(IDD_GRID) {}
  EPropCtrl m_grid;
  GridHost m_host;

 protected:
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    // Placed at (8, 8) of the client, the offset that the test's pixel lambda adds back.
    m_grid.Create(RECT{8, 8, 208, 128}, this, IDC_GRID);
    m_grid.SetPropertyHost(&m_host);
    return TRUE;
  }
};

// A property grid shows what it paints: the page and group titles on the face colour, then each
// property's label and value, a check box for a flag.
TEST(KitPropertyGrid, SnapshotsShowTitlesLabelsAndValues) {
  win::Reset();
  const std::string dir = std::string(SUITE_BINARY_DIR) + "/scratch/ui";
  test_support::RunCommand("mkdir -p " + dir);
  const std::string png = dir + "/grid.png";
  win::test::User user;
  user.dialog("IDD_GRID", "snapshot", {png});
  user.dialog("IDD_GRID", "escape");
  CGridDlg dlg;
  dlg.DoModal();
  // ASSERT ends the test here, so a snapshot that was never written is not read.
  ASSERT_TRUE(user.mismatches().empty()) << user.mismatches()[0];
  cairo_surface_t* shot = cairo_image_surface_create_from_png(png.c_str());
  ASSERT_EQ(cairo_surface_status(shot), CAIRO_STATUS_SUCCESS);
  const unsigned char* data = cairo_image_surface_get_data(shot);
  const int stride = cairo_image_surface_get_stride(shot);
  auto pixel = [&](int x, int y) {  // in the grid's coordinates (it stands at 8, 8 of the client)
    const unsigned char* p = data + (8 + y) * stride + (8 + x) * 4;
    return RGB(p[2], p[1], p[0]);
  };
  auto inked = [&](int left, int right, int top, int bottom) {
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x)
        if (GetRValue(pixel(x, y)) + GetGValue(pixel(x, y)) + GetBValue(pixel(x, y)) < 3 * 100) return true;
    return false;
  };
  // Each row is 18 pixels high. For example, the "Filled" row spans y 72–89, and 4 * row + 9 = 81
  // is its middle.
  const int row = 18;  // page title, group title, Name, Height, Filled
  EXPECT_EQ(pixel(190, 5), GetSysColor(COLOR_BTNFACE)) << "the page title's row";
  EXPECT_EQ(pixel(190, row + 5), GetSysColor(COLOR_BTNFACE)) << "the group title's row";
  EXPECT_EQ(pixel(190, 2 * row + 5), RGB(255, 255, 255)) << "a property's row";
  // The label column spans x 14–98 and the value column x 104–198. Each box stops one pixel short
  // of the next row.
  EXPECT_TRUE(inked(14, 98, 2 * row, 3 * row - 1)) << "the label Name";
  EXPECT_TRUE(inked(104, 198, 2 * row, 3 * row - 1)) << "the value BOLT";
  EXPECT_TRUE(inked(104, 198, 3 * row, 4 * row - 1)) << "3.5 mm";
  // Because filled is true, the middle of the check box holds a black mark.
  EXPECT_EQ(pixel(110, 4 * row + 9), RGB(0, 0, 0)) << "the check box's mark";
  cairo_surface_destroy(shot);
}

}  // namespace
