// GDI over cairo: aliased shapes where GDI puts them, text of a CJK font, monochrome bitmaps
// and their DIB bits, image files read back by a real decoder.
#include <gtest/gtest.h>

#include <cairo.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "test_support/command.h"
#include "win/codepage.h"
#include "win/dialog.h"
#include "win/gdi.h"
#include "win/gdiplus.h"
#include "win/ui.h"
#include "win/user.h"

namespace {

class Gdi : public ::testing::Test {
 protected:
  void SetUp() override {
    win::Reset();
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 30);
    dc_ = win::CreateSurfaceDC(surface_);
    RECT all{0, 0, 40, 30};
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(dc_, &all, white);
    DeleteObject(white);
  }
  void TearDown() override {
    DeleteDC(dc_);
    cairo_surface_destroy(surface_);
  }
  cairo_surface_t* surface_ = nullptr;
  HDC dc_ = nullptr;
};

// A dialog's snapshot, written to scratch/ui/<name>.png and read back; points are in the
// dialog's client coordinates.
class DialogShot {
 public:
  DialogShot(HWND dialog, const std::string& name) : dialog_(dialog) {
    const std::string dir = std::string(SUITE_BINARY_DIR) + "/scratch/ui";
    test_support::RunCommand("mkdir -p " + dir);
    const std::string png = dir + "/" + name + ".png";
    if (win::SnapshotWindow(dialog, png)) shot_ = cairo_image_surface_create_from_png(png.c_str());
  }
  ~DialogShot() {
    if (shot_) cairo_surface_destroy(shot_);
  }
  DialogShot(const DialogShot&) = delete;
  DialogShot& operator=(const DialogShot&) = delete;

  bool ok() const { return shot_ && cairo_surface_status(shot_) == CAIRO_STATUS_SUCCESS; }
  // The top-left corner of a control.
  POINT Origin(int control) const {
    RECT r;
    GetWindowRect(GetDlgItem(dialog_, control), &r);
    POINT corner{r.left, r.top};
    ScreenToClient(dialog_, &corner);
    return corner;
  }
  COLORREF Pixel(POINT p) const {
    const unsigned char* px =
        cairo_image_surface_get_data(shot_) + p.y * cairo_image_surface_get_stride(shot_) + p.x * 4;
    return RGB(px[2], px[1], px[0]);
  }
  // The pixels of a box darker than the given grey on average.
  int Inked(RECT box, int grey = 100) const {
    int n = 0;
    for (int y = box.top; y < box.bottom; ++y)
      for (int x = box.left; x < box.right; ++x) n += Dark(POINT{x, y}, grey) ? 1 : 0;
    return n;
  }
  bool Dark(POINT p, int grey = 100) const {
    const COLORREF c = Pixel(p);
    return GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * grey;
  }

 private:
  HWND dialog_;
  cairo_surface_t* shot_ = nullptr;
};

TEST_F(Gdi, ShapesCoverThePixelsGdiCovers) {
  HBRUSH b = CreateSolidBrush(0x804040);
  RECT r{2, 3, 10, 8};
  FrameRect(dc_, &r, b);
  EXPECT_EQ(GetPixel(dc_, 2, 3), 0x804040u);  // COLORREF: blue 0x80, green and red 0x40
  EXPECT_EQ(GetPixel(dc_, 9, 7), 0x804040u);  // a 1-px border inside
  EXPECT_EQ(GetPixel(dc_, 10, 8), 0xFFFFFFu);
  EXPECT_EQ(GetPixel(dc_, 5, 5), 0xFFFFFFu);
  RECT fill{20, 20, 23, 22};
  FillRect(dc_, &fill, b);  // right and bottom excluded
  EXPECT_EQ(GetPixel(dc_, 22, 21), 0x804040u);
  EXPECT_EQ(GetPixel(dc_, 23, 21), 0xFFFFFFu);
  EXPECT_EQ(GetPixel(dc_, 22, 22), 0xFFFFFFu);
  DeleteObject(b);
  MoveToEx(dc_, 0, 15, nullptr);
  LineTo(dc_, 10, 15);  // the end pixel is left out
  EXPECT_EQ(GetPixel(dc_, 9, 15), 0u);
  EXPECT_EQ(GetPixel(dc_, 10, 15), 0xFFFFFFu);
  EXPECT_EQ(GetPixel(dc_, 5, 14), 0xFFFFFFu);
  RECT edge{30, 0, 40, 10};
  DrawEdge(dc_, &edge, EDGE_RAISED, BF_RECT);
  EXPECT_EQ(GetPixel(dc_, 30, 0), RGB(227, 227, 227));  // outer top-left: 3D light
  EXPECT_EQ(GetPixel(dc_, 39, 9), RGB(105, 105, 105));  // outer bottom-right: dark shadow
  EXPECT_EQ(GetPixel(dc_, 31, 1), RGB(255, 255, 255));  // inner top-left: highlight
  EXPECT_EQ(GetPixel(dc_, 38, 8), RGB(160, 160, 160));  // inner bottom-right: shadow
}

TEST_F(Gdi, ChineseTextIsDrawnAndMeasuredWithTheCjkFont) {
  EXPECT_EQ(win::FontFamilyFor("宋体"), "WenQuanYi Zen Hei");
  EXPECT_EQ(win::FontFamilyFor("Arial"), "DejaVu Sans");
  HFONT font = CreateFontA(-12, 0, 0, 0, 700, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
  HGDIOBJ old = SelectObject(dc_, font);
  SIZE one{}, two{};
  GetTextExtentPoint32A(dc_, "焊", 2, &one);
  GetTextExtentPoint32A(dc_, "焊缝", 4, &two);
  EXPECT_GE(one.cx, 11);  // a full-width character of a 12-px font
  EXPECT_LE(one.cx, 13);
  EXPECT_EQ(two.cx, 2 * one.cx);
  EXPECT_GE(one.cy, 12);
  SetBkMode(dc_, OPAQUE);
  SetBkColor(dc_, RGB(255, 255, 0));
  TextOutA(dc_, 2, 2, "焊", 2);
  int dark = 0, yellow = 0;
  for (int y = 2; y < 2 + one.cy; ++y)
    for (int x = 2; x < 2 + one.cx; ++x) {
      COLORREF c = GetPixel(dc_, x, y);
      if (GetRValue(c) < 100 && GetBValue(c) < 100) ++dark;
      if (c == RGB(255, 255, 0)) ++yellow;
    }
  EXPECT_GT(dark, 15);    // strokes of the glyph
  EXPECT_GT(yellow, 40);  // OPAQUE fills the cell
  SelectObject(dc_, old);
  DeleteObject(font);
}

// DrawText keeps to its rectangle, glyphs and opaque cell alike, unless told DT_NOCLIP.
TEST_F(Gdi, DrawTextClipsToItsRectangle) {
  HFONT font = CreateFontA(-12, 0, 0, 0, 400, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
  HGDIOBJ old = SelectObject(dc_, font);
  SetBkMode(dc_, OPAQUE);
  SetBkColor(dc_, RGB(255, 255, 0));
  auto marked = [&](int left, int right) {  // pixels of the columns that are not white
    int n = 0;
    for (int y = 0; y < 30; ++y)
      for (int x = left; x < right; ++x) n += GetPixel(dc_, x, y) != RGB(255, 255, 255) ? 1 : 0;
    return n;
  };
  RECT cell{2, 2, 12, 20};
  DrawTextA(dc_, "焊缝焊缝", -1, &cell, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
  EXPECT_GT(marked(2, 12), 20) << "the text in its cell";
  EXPECT_EQ(marked(12, 40), 0) << "nothing past the cell";
  RECT loose{2, 2, 12, 20};
  DrawTextA(dc_, "焊缝焊缝", -1, &loose, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOCLIP);
  EXPECT_GT(marked(12, 40), 20) << "DT_NOCLIP: the whole text";
  SelectObject(dc_, old);
  DeleteObject(font);
}

TEST_F(Gdi, MonochromeBitmapsGiveDibBitsAndFilesADecoderReads) {
  HDC mem = CreateCompatibleDC(dc_);
  HBITMAP bm = CreateBitmap(10, 3, 1, 1, nullptr);  // black
  HGDIOBJ old = SelectObject(mem, bm);
  SetPixel(mem, 0, 0, RGB(200, 200, 200));  // nearer to white
  SetPixel(mem, 9, 2, RGB(255, 255, 255));
  SetPixel(mem, 1, 0, RGB(60, 60, 60));  // nearer to black
  struct {
    BITMAPINFOHEADER h;
    RGBQUAD colours[2];
  } info{};
  info.h.biSize = sizeof(BITMAPINFOHEADER);
  info.h.biWidth = 10;
  info.h.biHeight = 3;  // bottom-up
  info.h.biPlanes = 1;
  info.h.biBitCount = 1;
  unsigned char bits[12] = {};
  SelectObject(mem, old);
  ASSERT_EQ(GetDIBits(mem, bm, 0, 3, bits, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS), 3);
  // Rows padded to 4 bytes, the bottom row first, the leftmost pixel in the top bit, 1 white.
  EXPECT_EQ(bits[0], 0x00);
  EXPECT_EQ(bits[1], 0x40);  // pixel 9 of the bottom row
  EXPECT_EQ(bits[8], 0x80);  // pixel 0 of the top row
  EXPECT_EQ(info.colours[1].rgbRed, 255);

  const std::string dir = std::string(SUITE_BINARY_DIR) + "/scratch/ui";
  test_support::RunCommand("mkdir -p " + dir);
  const std::string bmp = dir + "/mono.bmp", png = dir + "/mono.png", tif = dir + "/mono.tif";
  ASSERT_TRUE(win::WriteBitmap(bm, bmp));
  ASSERT_TRUE(win::WriteImage(win::BitmapSurface(bm), png));
  ASSERT_TRUE(win::WriteImage(win::BitmapSurface(bm), tif));
  // netpbm decodes each; the top-left pixel is white, the one beside it black.
  for (const std::string& conv : {"bmptopnm " + bmp, "pngtopnm " + png, "tifftopnm " + tif}) {
    auto r = test_support::RunCommand(conv + " 2>/dev/null | pnmtoplainpnm 2>/dev/null");
    ASSERT_EQ(r.exit_code, 0) << conv;
    std::istringstream in(r.output);
    std::string magic;
    int w = 0, h = 0;
    in >> magic >> w >> h;
    EXPECT_EQ(w, 10) << conv;
    EXPECT_EQ(h, 3) << conv;
    int maxval = 1;
    if (magic != "P1") in >> maxval;
    int first = 0, second = 0;
    if (magic == "P1") {  // plain PBM: one digit a pixel, not always separated
      char a = 0, b = 0;
      in >> a >> b;
      first = a - '0', second = b - '0';
    } else if (magic == "P3") {
      in >> first >> second >> second >> second;  // past the rest of the first pixel
    } else {
      in >> first >> second;
    }
    bool first_white = magic == "P1" ? first == 0 : first == maxval;
    bool second_black = magic == "P1" ? second == 1 : second == 0;
    EXPECT_TRUE(first_white) << conv << " " << r.output.substr(0, 40);
    EXPECT_TRUE(second_black) << conv;
  }
  cairo_surface_t* back = win::ReadImage(tif);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(cairo_image_surface_get_width(back), 10);
  cairo_surface_destroy(back);
  DeleteObject(bm);
  DeleteDC(mem);
}

}  // namespace

namespace {

class GdiPlus : public Gdi {};

// What GDI and the dialog manager make for a DC or a window goes with it: a memory DC's first
// 1 x 1 bitmap with the DC, a dialog's font from its template with the dialog.
TEST_F(Gdi, ObjectsMadeForADcOrADialogGoWithIt) {
  HDC memory = CreateCompatibleDC(nullptr);
  HBITMAP picture = CreateCompatibleBitmap(memory, 4, 4);
  HGDIOBJ first = SelectObject(memory, picture);
  BITMAP bm{};
  ASSERT_NE(GetObjectA(first, sizeof bm, &bm), 0);
  SelectObject(memory, first);
  DeleteDC(memory);
  EXPECT_EQ(GetObjectA(first, sizeof bm, &bm), 0) << "the DC's first bitmap outlived it";
  EXPECT_EQ(DeleteObject(picture), TRUE);

  static const win::DialogTemplate dialog{{7300, "IDD_FONTED"}, "Fonted", {"SimSun", 9}, {100, 60}, 0, {}};
  HWND h = win::CreateDialogFromTemplate(dialog, nullptr, nullptr, nullptr, 0);
  ASSERT_NE(h, nullptr);
  HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageA(h, WM_GETFONT, 0, 0));
  ASSERT_NE(font, nullptr);
  DestroyWindow(h);
  EXPECT_EQ(DeleteObject(font), FALSE) << "the dialog's font outlived it";
}

// A snapshot draws a radio as a round box with a dot and a check box as a square one with a
// tick.
TEST_F(Gdi, SnapshotsDrawRadiosRoundAndCheckBoxesSquareWithATick) {
  static const win::DialogTemplate dialog{{7310, "IDD_MARKS"},
                                          "Marks",
                                          {"SimSun", 9},
                                          {80, 40},
                                          0,
                                          {{{7311, "IDC_RADIO"}, win::Ctl::Radio, "R", 4, 4, 40, 12, win::Group},
                                           {{7312, "IDC_CHECK"}, win::Ctl::Check, "C", 4, 20, 40, 12, 0}}};
  HWND h = win::CreateDialogFromTemplate(dialog, nullptr, nullptr, nullptr, 0);
  ASSERT_NE(h, nullptr);
  CheckDlgButton(h, 7311, BST_CHECKED);
  CheckDlgButton(h, 7312, BST_CHECKED);
  const DialogShot shot(h, "marks");
  ASSERT_TRUE(shot.ok());
  auto dark = [&](POINT p) { return shot.Dark(p, 128); };  // darker than mid grey
  // Each box: 13 x 13 pixels at the left of its control, centred on the control's height.
  auto box = [&](int id) {
    RECT r;
    GetWindowRect(GetDlgItem(h, id), &r);
    POINT corner = shot.Origin(id);
    corner.y += (r.bottom - r.top - 13) / 2;
    return corner;
  };
  const POINT radio = box(7311), check = box(7312);
  EXPECT_TRUE(dark({radio.x + 6, radio.y + 6})) << "the radio's dot";
  EXPECT_FALSE(dark({radio.x + 3, radio.y + 6})) << "the radio's dot is small";
  auto face = [&](POINT p) { return shot.Pixel(p) == shot.Pixel({0, 0}); };  // as at the dialog's top-left
  EXPECT_TRUE(face({radio.x, radio.y})) << "the radio's box is round: its corner is the dialog's face";
  EXPECT_FALSE(face({check.x, check.y})) << "the check box's box is square";
  // The tick, 7 pixels in the middle of the box: down to its third column, then up.
  EXPECT_TRUE(dark({check.x + 5, check.y + 8})) << "the tick's low point";
  EXPECT_TRUE(dark({check.x + 9, check.y + 4})) << "the tick's right arm";
  EXPECT_FALSE(dark({check.x + 3, check.y + 3})) << "no square mark";
  EXPECT_FALSE(dark({check.x + 9, check.y + 9})) << "no square mark";
  DestroyWindow(h);
}

// A tab control shows a tab a page with its title, the current one standing higher.
TEST_F(Gdi, SnapshotsDrawTabsWithTheirTitles) {
  static const win::DialogTemplate dialog{
      {7320, "IDD_TABS"}, "Tabs", {"SimSun", 9},
      {120, 60},          0,      {{{7321, "IDC_TABS"}, win::Ctl::Tab, "", 4, 4, 110, 50, 0}}};
  HWND h = win::CreateDialogFromTemplate(dialog, nullptr, nullptr, nullptr, 0);
  ASSERT_NE(h, nullptr);
  HWND tabs = GetDlgItem(h, 7321);
  for (const char* title : {"First", "Second"}) {
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<char*>(title);
    SendMessageA(tabs, TCM_INSERTITEMA, SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0), reinterpret_cast<LPARAM>(&item));
  }
  SendMessageA(tabs, TCM_SETCURSEL, 1, 0);
  const DialogShot shot(h, "tabs");
  ASSERT_TRUE(shot.ok());
  const POINT origin = shot.Origin(7321);
  auto at = [&](int x, int y) { return POINT{origin.x + x, origin.y + y}; };  // in the tab control
  auto inked = [&](int left, int right, int top, int bottom) {
    return shot.Inked(RECT{origin.x + left, origin.y + top, origin.x + right, origin.y + bottom});
  };
  SIZE first{};
  HDC dc = GetDC(h);
  SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(h, WM_GETFONT, 0, 0)));
  GetTextExtentPoint32A(dc, "First", 5, &first);
  ReleaseDC(h, dc);
  const int second = 2 + first.cx + 12;  // where the second tab starts
  EXPECT_GE(inked(2, second, 2, 18), 10) << "First";
  EXPECT_GE(inked(second, second + 60, 0, 18), 10) << "Second";
  const auto edge = [&](int x, int y) { return shot.Pixel(at(x, y)) != shot.Pixel({0, 0}); };  // not the face
  EXPECT_TRUE(edge(second + 4, 0)) << "the current tab reaches the top";
  EXPECT_FALSE(edge(6, 0)) << "the other one stands lower";
  DestroyWindow(h);
}

// A report list view shows its header of columns and a row an item, each text kept to its
// column, with grid lines when asked.
TEST_F(Gdi, SnapshotsDrawAListViewsHeaderAndRows) {
  static const win::DialogTemplate dialog{
      {7330, "IDD_TABLE"}, "Table", {"SimSun", 9},
      {140, 70},           0,       {{{7331, "IDC_TABLE"}, win::Ctl::ListView, "", 4, 4, 130, 60, 0}}};
  HWND h = win::CreateDialogFromTemplate(dialog, nullptr, nullptr, nullptr, 0);
  ASSERT_NE(h, nullptr);
  HWND table = GetDlgItem(h, 7331);
  SendMessageA(table, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_GRIDLINES);
  const char* headings[] = {"序号", "模型名称"};
  for (int c = 0; c < 2; ++c) {
    LVCOLUMNA column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.cx = 40 + 40 * c;
    column.pszText = const_cast<char*>(headings[c]);
    SendMessageA(table, LVM_INSERTCOLUMNA, c, reinterpret_cast<LPARAM>(&column));
  }
  const char* rows[][2] = {{"1", "GEAR"}, {"22222222222222", "BODY"}};
  for (int r = 0; r < 2; ++r) {
    LVITEMA item{};
    item.mask = LVIF_TEXT;
    item.iItem = r;
    item.pszText = const_cast<char*>(rows[r][0]);
    SendMessageA(table, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    item.iSubItem = 1;
    item.pszText = const_cast<char*>(rows[r][1]);
    SendMessageA(table, LVM_SETITEMTEXTA, r, reinterpret_cast<LPARAM>(&item));
  }
  const DialogShot shot(h, "table");
  ASSERT_TRUE(shot.ok());
  const POINT origin = shot.Origin(7331);
  auto pixel = [&](int x, int y) { return shot.Pixel({origin.x + x, origin.y + y}); };  // in the list view
  auto inked = [&](int left, int right, int top, int bottom) {
    return shot.Inked(RECT{origin.x + left, origin.y + top, origin.x + right, origin.y + bottom});
  };
  // Inside the sunken edge (2 pixels): the header of 20, then rows of 17.
  const int header = 2, first = header + 20, second = first + 17;
  EXPECT_EQ(pixel(100, header + 3), GetSysColor(COLOR_BTNFACE)) << "the header";
  EXPECT_GT(inked(4, 40, header, first), 10) << "序号";
  EXPECT_GT(inked(46, 120, header, first), 10) << "模型名称";
  EXPECT_GT(inked(4, 40, first, second), 3) << "1";
  EXPECT_GT(inked(46, 120, first, second), 10) << "GEAR";
  EXPECT_GT(inked(4, 40, second, second + 17), 10) << "the long number, cut";
  EXPECT_EQ(inked(40, 46, second, second + 17), 0) << "nothing of it past its column";
  EXPECT_EQ(pixel(100, second - 1), GetSysColor(COLOR_3DLIGHT)) << "a grid line under the first row";
  EXPECT_EQ(pixel(100, second + 17 + 8), RGB(255, 255, 255)) << "the ground below the rows";
  DestroyWindow(h);
}

// A closed drop-down combo is drawn at its field's height: the rest of its template height is the
// list it drops, and the controls under it show.
TEST_F(Gdi, SnapshotsDrawAClosedComboAsItsFieldAlone) {
  static const win::DialogTemplate dialog{{7320, "IDD_COMBO"},
                                          "Combo",
                                          {"SimSun", 9},
                                          {120, 80},
                                          0,
                                          {{{7321, "IDC_UNDER"}, win::Ctl::Button, "", 10, 30, 60, 14, 0},
                                           {{7322, "IDC_LIST"}, win::Ctl::Combo, "", 4, 4, 100, 70, win::DropList}}};
  HWND h = win::CreateDialogFromTemplate(dialog, nullptr, nullptr, nullptr, 0);
  ASSERT_NE(h, nullptr);
  const DialogShot shot(h, "combo");
  ASSERT_TRUE(shot.ok());
  RECT r;
  GetWindowRect(GetDlgItem(h, 7321), &r);
  const POINT corner = shot.Origin(7321);
  const POINT middle{corner.x + (r.right - r.left) / 2, corner.y + (r.bottom - r.top) / 2};
  EXPECT_EQ(shot.Pixel(middle), GetSysColor(COLOR_BTNFACE));  // the button's face, not the combo's white
  DestroyWindow(h);
}

// A multi-line edit shows every line of its text from the top, one cell apart, as far as its
// height goes (the weld dialog's tail text of three lines shows three).
TEST_F(Gdi, SnapshotsDrawEveryLineOfAMultiLineEdit) {
  static const win::DialogTemplate dialog{
      {7340, "IDD_LINES"}, "Lines", {"SimSun", 9},
      {120, 80},           0,       {{{7341, "IDC_LINES"}, win::Ctl::Edit, "", 4, 4, 100, 60, win::MultiLine}}};
  HWND h = win::CreateDialogFromTemplate(dialog, nullptr, nullptr, nullptr, 0);
  ASSERT_NE(h, nullptr);
  HWND edit = GetDlgItem(h, 7341);
  SetWindowTextA(edit, "焊缝一\r\n焊缝二\r\n\r\n焊缝四");
  const DialogShot shot(h, "lines");
  ASSERT_TRUE(shot.ok());
  const POINT origin = shot.Origin(7341);
  RECT r;
  GetWindowRect(edit, &r);
  // The runs of rows with ink inside the sunken edge: one a line that holds text.
  std::vector<std::pair<int, int>> runs;
  for (int y = 2; y < r.bottom - r.top - 2; ++y) {
    const bool inked =
        shot.Inked(RECT{origin.x + 4, origin.y + y, origin.x + (r.right - r.left) - 2, origin.y + y + 1}) > 0;
    if (!inked) continue;
    if (!runs.empty() && runs.back().second == y) {
      runs.back().second = y + 1;
    } else {
      runs.push_back({y, y + 1});
    }
  }
  ASSERT_EQ(runs.size(), 3u) << "three lines of text, the third line empty";
  const int cell = runs[1].first - runs[0].first;
  EXPECT_GT(cell, runs[0].second - runs[0].first) << "the lines stand apart";
  EXPECT_NEAR(runs[2].first - runs[1].first, 2 * cell, 1) << "the empty line keeps its place";
  EXPECT_LT(runs[0].first, 2 + cell) << "the first line at the top";
  DestroyWindow(h);
}

TEST_F(GdiPlus, DrawsOnlyWhileStartedWithDashesArrowsAndPolygons) {
  {
    Gdiplus::Graphics g(dc_);
    Gdiplus::Pen pen(Gdiplus::Color(0, 0, 0));
    EXPECT_EQ(g.GetLastStatus(), Gdiplus::GdiplusNotInitialized);
    EXPECT_EQ(g.DrawLine(&pen, 0, 5, 30, 5), Gdiplus::GdiplusNotInitialized);
    EXPECT_EQ(GetPixel(dc_, 10, 5), 0xFFFFFFu);  // nothing drawn
  }
  ULONG_PTR token = 0;
  Gdiplus::GdiplusStartupInput input;
  ASSERT_EQ(Gdiplus::GdiplusStartup(&token, &input, nullptr), Gdiplus::Ok);
  {
    Gdiplus::Graphics g(dc_);
    Gdiplus::Pen dashed(Gdiplus::Color(0, 0, 0), 1);
    dashed.SetDashStyle(Gdiplus::DashStyleDash);
    ASSERT_EQ(g.DrawLine(&dashed, 0, 2, 16, 2), Gdiplus::Ok);
    std::string row;
    for (int x = 0; x < 8; ++x) row += GetPixel(dc_, x, 2) == 0 ? '#' : '.';
    EXPECT_EQ(row, "###.###.");  // three widths on, one off
    // Tension 0: the closed curve is the polygon.
    Gdiplus::SolidBrush brush(Gdiplus::Color(255, 0, 0));
    Gdiplus::Point triangle[] = {{10, 10}, {30, 10}, {10, 28}};
    ASSERT_EQ(g.FillClosedCurve(&brush, triangle, 3, Gdiplus::FillModeAlternate, 0.0f), Gdiplus::Ok);
    EXPECT_EQ(GetPixel(dc_, 12, 12), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc_, 28, 26), 0xFFFFFFu);
    // An image made by netpbm, stretched to a rectangle.
    const std::string dir = std::string(SUITE_BINARY_DIR) + "/scratch/ui";
    test_support::RunCommand("mkdir -p " + dir);
    ASSERT_EQ(
        test_support::RunCommand("ppmmake rgb:00/00/cc 4 3 | pnmtotiff > " + dir + "/blue.tiff 2>/dev/null").exit_code,
        0);
    Gdiplus::Image image(win::GbkToWide(dir + "/blue.tiff").c_str());
    ASSERT_EQ(image.GetLastStatus(), Gdiplus::Ok);
    EXPECT_EQ(image.GetWidth(), 4u);
    ASSERT_EQ(g.DrawImage(&image, 32, 20, 8, 10), Gdiplus::Ok);
    EXPECT_EQ(GetPixel(dc_, 36, 25), RGB(0, 0, 204));
    Gdiplus::Image missing(L"/nowhere/tmp.tiff");
    EXPECT_NE(missing.GetLastStatus(), Gdiplus::Ok);
    EXPECT_EQ(g.DrawImage(&missing, 0, 0, 5, 5), Gdiplus::InvalidParameter);
  }
  Gdiplus::GdiplusShutdown(token);
  EXPECT_FALSE(Gdiplus::GdiplusStarted());
}

}  // namespace
