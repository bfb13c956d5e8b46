// CMenuCH: the weld dialog's icon palette drawn onto the menu's surface, written as PNG and
// read back by netpbm; the scripted user's hover path and choice; its item records.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include "resources/dravik/resource.h"
#include "shell_ui/menu_ch.h"
#include "test_support/command.h"
#include "test_support/pbm.h"
#include "win/gdi.h"
#include "win/menu.h"
#include "win/user.h"

namespace {

constexpr int IDD_OWNER = 7101;
constexpr int kFirstIcon = 7110;

// Ten icons, each a filled square of its own colour in the marker's click square.
void DrawIcon(HDC dc, int, int, int n) {
  HBRUSH b = CreateSolidBrush(RGB(20 * n, 255 - 20 * n, 128));
  RECT square{10, 10, 20, 20};
  FillRect(dc, &square, b);
  DeleteObject(b);
}
template <int N>
void Icon(HDC dc, int w, int h) {
  DrawIcon(dc, w, h, N);
}

const win::ImageTemplate kIcons[] = {
    {{kFirstIcon + 0, "ICON_1"}, 32, 32, true, Icon<1>}, {{kFirstIcon + 1, "ICON_2"}, 32, 32, true, Icon<2>},
    {{kFirstIcon + 2, "ICON_3"}, 32, 32, true, Icon<3>}, {{kFirstIcon + 3, "ICON_4"}, 32, 32, true, Icon<4>},
    {{kFirstIcon + 4, "ICON_5"}, 32, 32, true, Icon<5>}, {{kFirstIcon + 5, "ICON_6"}, 32, 32, true, Icon<6>},
    {{kFirstIcon + 6, "ICON_7"}, 32, 32, true, Icon<7>}, {{kFirstIcon + 7, "ICON_8"}, 32, 32, true, Icon<8>},
    {{kFirstIcon + 8, "ICON_9"}, 32, 32, true, Icon<9>}, {{kFirstIcon + 9, "ICON_10"}, 32, 32, true, Icon<10>},
};
// Pictures for text items: a small one (12 x 12, red inside a blue border) and one larger than
// the picture column (30 x 30, green inside a red border 4 pixels wide).
constexpr int kSmallPicture = 7120, kLargePicture = 7121;
void DrawBordered(HDC dc, int w, int h, COLORREF border, COLORREF inside, int width) {
  RECT all{0, 0, w, h}, middle{width, width, w - width, h - width};
  HBRUSH b = CreateSolidBrush(border), i = CreateSolidBrush(inside);
  FillRect(dc, &all, b);
  FillRect(dc, &middle, i);
  DeleteObject(b);
  DeleteObject(i);
}
void SmallPicture(HDC dc, int w, int h) { DrawBordered(dc, w, h, RGB(0, 0, 255), RGB(255, 0, 0), 1); }
void LargePicture(HDC dc, int w, int h) { DrawBordered(dc, w, h, RGB(255, 0, 0), RGB(0, 255, 0), 4); }
const win::ImageTemplate kPictures[] = {{{kSmallPicture, "SMALL"}, 12, 12, false, SmallPicture},
                                        {{kLargePicture, "LARGE"}, 30, 30, false, LargePicture}};

const win::DialogTemplate kOwner = {DLG(IDD_OWNER), "owner", {"宋体", 9}, {100, 50}, win::Visible, {}};
const win::ResourceSet kTestResources = {
    {&kOwner},
    {},
    {&kIcons[0], &kIcons[1], &kIcons[2], &kIcons[3], &kIcons[4], &kIcons[5], &kIcons[6], &kIcons[7], &kIcons[8],
     &kIcons[9], &kPictures[0], &kPictures[1]}};
const win::ResourceRegistration kRegistration(kTestResources);

class Palette : public ::testing::Test {
 protected:
  void SetUp() override {
    win::Reset();
    owner_.Create(IDD_OWNER);
  }
  void TearDown() override {
    owner_.DestroyWindow();
    win::Reset();
  }

  // The weld dialog's base palette: ids 1 to 10, items 5 and 10 start new columns; inserted
  // into menu 138 at position 0 and tracked there. Answers the chosen id.
  int Track(CMenuCH& palette) {
    palette.CreateMenu();
    palette.m_style = CMenuCH::kIcon;
    palette.m_item_width = 25;
    palette.m_item_height = 32;
    for (int id = 1; id <= 10; ++id) {
      HICON icon = LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCE(kFirstIcon + id - 1));
      palette.AppendOwnerDrawItem(id == 5 || id == 10 ? MF_MENUBREAK : 0, static_cast<UINT_PTR>(id), "", icon);
    }
    return TrackInserted(palette);
  }

  // Tracks the menu inserted into menu 138 at position 0; answers the chosen id.
  int TrackInserted(CMenuCH& popup) {
    CMenu menu;
    EXPECT_TRUE(menu.LoadMenu(IDR_PALETTE_MENU));
    menu.InsertMenu(0, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(popup.m_hMenu), " ");
    int chosen = menu.GetSubMenu(0)->TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD, 300, 200, &owner_);
    menu.DestroyMenu();
    return chosen;
  }

  COLORREF MenuPixel(int x, int y) {
    cairo_surface_t* s = win::LastMenuSurface();
    HDC dc = win::CreateSurfaceDC(s);
    COLORREF c = GetPixel(dc, x, y);
    DeleteDC(dc);
    return c;
  }

  CDialog owner_;
};

TEST_F(Palette, DrawnInColumnsAndChosenByTheScriptedUser) {
  win::test::User user;
  user.menu(7, {"2", "6"});  // hover over 2, then 6, then choose 7
  win::SetGdiCallLog(true);
  CMenuCH palette;
  EXPECT_EQ(Track(palette), 7);
  EXPECT_EQ(palette.m_last_id, 7);
  EXPECT_TRUE(user.mismatches().empty());

  // Three columns of 40 x 32 items (25 measured, 15 more): 1-4, 5-9, 10.
  auto layout = win::LastMenuLayout();
  ASSERT_EQ(layout.size(), 10u);
  auto at = [&](int id) { return layout[static_cast<size_t>(id - 1)].rect; };
  EXPECT_EQ(at(1).left, 0);
  EXPECT_EQ(at(4).top, 96);
  EXPECT_EQ(at(5).left, 40);
  EXPECT_EQ(at(5).top, 0);
  EXPECT_EQ(at(10).left, 80);
  EXPECT_EQ(at(1).right - at(1).left, 40);
  EXPECT_EQ(at(1).bottom - at(1).top, 32);

  // Written as PNG and decoded by netpbm: the chosen item keeps its frame of 0x804040
  // (red 0x40, green 0x40, blue 0x80), the hovered ones were erased to the button face, and each
  // icon stands at (left + 2, top).
  const std::string png = std::string(SUITE_BINARY_DIR) + "/scratch/shell_ui/palette.png";
  test_support::RunCommand("mkdir -p " + std::string(SUITE_BINARY_DIR) + "/scratch/shell_ui");
  ASSERT_TRUE(win::WriteImage(win::LastMenuSurface(), png));
  auto r = test_support::RunCommand("pngtopnm " + png + " | pnmtoplainpnm");
  ASSERT_EQ(r.exit_code, 0);
  std::istringstream in(r.output);
  std::string magic;
  int w = 0, h = 0, maxval = 0;
  in >> magic >> w >> h >> maxval;
  ASSERT_EQ(magic, "P3");
  ASSERT_EQ(w, 120);
  ASSERT_EQ(h, 160);
  std::vector<int> px(static_cast<size_t>(w * h * 3));
  for (int& v : px) in >> v;
  auto rgb = [&](int x, int y) {
    size_t i = static_cast<size_t>((y * w + x) * 3);
    return std::vector<int>{px[i], px[i + 1], px[i + 2]};
  };
  EXPECT_EQ(rgb(at(7).left, at(7).top), (std::vector<int>{0x40, 0x40, 0x80}));
  EXPECT_EQ(rgb(at(7).right - 1, at(7).bottom - 1), (std::vector<int>{0x40, 0x40, 0x80}));
  EXPECT_EQ(rgb(at(2).left, at(2).top), (std::vector<int>{240, 240, 240}));
  EXPECT_EQ(rgb(at(6).left, at(6).top), (std::vector<int>{240, 240, 240}));
  EXPECT_EQ(rgb(at(3).left + 2 + 15, at(3).top + 15), (std::vector<int>{60, 195, 128}));  // icon 3's square

  // Hovering draws the frame, leaving erases it: the call log in order.
  std::vector<std::string> frames;
  for (const auto& line : win::GdiCallLog())
    if (line.rfind("FrameRect", 0) == 0) frames.push_back(line);
  EXPECT_EQ(frames, (std::vector<std::string>{"FrameRect 0,32,40,64 0x804040", "FrameRect 0,32,40,64 0xF0F0F0",
                                              "FrameRect 40,32,80,64 0x804040", "FrameRect 40,32,80,64 0xF0F0F0",
                                              "FrameRect 40,64,80,96 0x804040"}));
}

TEST_F(Palette, DismissedOrUnknownChoiceAnswersZero) {
  struct Case {
    const char* name;
    bool queue;
    int id;
    size_t mismatches;
  };
  for (const Case c :
       {Case{"empty queue", false, 0, 0}, Case{"dismissed", true, 0, 0}, Case{"no such item", true, 11, 1}}) {
    size_t before = win::user::Mismatches().size();
    if (c.queue) win::user::Queue(win::user::Menu(c.id));
    CMenuCH palette;
    EXPECT_EQ(Track(palette), 0) << c.name;
    EXPECT_EQ(palette.m_last_id, 0) << c.name;
    EXPECT_EQ(win::user::Mismatches().size() - before, c.mismatches) << c.name;
    EXPECT_TRUE(win::user::Pending().empty()) << c.name;
  }
}

// Text items: each picture copied into the 20-pixel column, centred, a larger one cut to its
// middle; a checked item's tick in the column; the text on the light background, the chosen item
// highlighted. Written as PNG and read back by netpbm.
TEST_F(Palette, TextItemsShowTheirPictures) {
  win::test::User user;
  user.menu(1, {"3"});  // hover over 3, then choose 1
  CMenuCH menu;
  menu.CreateMenu();
  menu.m_style = CMenuCH::kText;
  menu.m_item_width = 120;
  menu.m_item_height = 22;
  menu.AppendOwnerDrawItem(0, 1, "打开\tCtrl+O", nullptr);
  menu.AppendOwnerDrawItem(MF_CHECKED, 2, "关闭", nullptr);
  menu.AppendOwnerDrawItem(MF_SEPARATOR, 0, "", nullptr);
  menu.AppendOwnerDrawItem(0, 3, "保存", nullptr);
  std::vector<CMenuItem*> items;
  for (void* p : menu.m_items.Items()) items.push_back(static_cast<CMenuItem*>(p));
  for (const auto& [index, id] : {std::pair<size_t, int>{0, kSmallPicture}, {3, kLargePicture}}) {
    auto* picture = new CBitmap;
    ASSERT_TRUE(picture->LoadBitmap(static_cast<UINT>(id)));
    items[index]->m_picture = picture;  // the record owns it
  }
  EXPECT_EQ(TrackInserted(menu), 1);
  EXPECT_EQ(menu.m_last_id, 1);
  EXPECT_TRUE(user.mismatches().empty());

  const std::string png = std::string(SUITE_BINARY_DIR) + "/scratch/shell_ui/text_menu.png";
  test_support::RunCommand("mkdir -p " + std::string(SUITE_BINARY_DIR) + "/scratch/shell_ui");
  ASSERT_TRUE(win::WriteImage(win::LastMenuSurface(), png));
  const test_support::Picture shot = test_support::ReadPng(png);
  ASSERT_GT(shot.w, 0);
  const auto layout = win::LastMenuLayout();
  ASSERT_EQ(layout.size(), 4u);
  auto rgb = [](int r, int g, int b) {
    return std::string{static_cast<char>(r), static_cast<char>(g), static_cast<char>(b)};
  };
  const std::string red = rgb(255, 0, 0), blue = rgb(0, 0, 255), green = rgb(0, 255, 0), face = rgb(240, 240, 240);

  // Item 3: the middle 20 x 22 of the large picture, all of it green.
  const RECT save = layout[3].rect;
  int not_green = 0;
  for (int y = save.top; y < save.bottom; ++y)
    for (int x = save.left; x < save.left + 20; ++x) not_green += shot.Pixel(x, y) != green;
  EXPECT_EQ(not_green, 0);
  EXPECT_EQ(shot.Pixel(save.right - 3, save.top + 2), rgb(0xFF, 0xFF, 0xF0));  // the text's background

  // Item 1, chosen: the small picture centred (4 pixels on each side), a raised edge round the
  // column, the text highlighted.
  const RECT open = layout[0].rect;
  const int middle = open.top + 11;
  EXPECT_EQ(shot.Pixel(open.left + 10, middle), red);
  EXPECT_EQ(shot.Pixel(open.left + 4, middle), blue);
  EXPECT_EQ(shot.Pixel(open.left + 15, middle), blue);
  EXPECT_EQ(shot.Pixel(open.left + 3, middle), face);
  EXPECT_EQ(shot.Pixel(open.left + 16, middle), face);
  EXPECT_EQ(shot.Pixel(open.left, open.top), rgb(227, 227, 227));
  EXPECT_EQ(shot.Pixel(open.left + 19, open.bottom - 1), rgb(105, 105, 105));
  EXPECT_EQ(shot.Pixel(open.right - 3, open.top + 2), rgb(0xD8, 0xD8, 0xEB));

  // Item 2: no picture, its tick in the column.
  const RECT close = layout[1].rect;
  int tick = 0;
  for (int y = close.top; y < close.bottom; ++y)
    for (int x = close.left; x < close.left + 20; ++x) tick += shot.Pixel(x, y) == rgb(0x40, 0x40, 0x80);
  EXPECT_GE(tick, 7);
}

TEST(MenuItemRecord, TextAccelerationAndSeparators) {
  win::Reset();
  CMenuCH menu;
  menu.CreateMenu();
  menu.m_item_width = 90;
  menu.m_item_height = 20;
  menu.AppendOwnerDrawItem(0, 1, "打开\tCtrl+O", nullptr);
  menu.AppendOwnerDrawItem(0, 2, "关闭", nullptr);
  // 126 ASCII bytes and a two-byte character: the field keeps 126, never half a character.
  std::string longer(126, 'a');
  menu.AppendOwnerDrawItem(0, 3, (longer + "中文").c_str(), nullptr);
  menu.AppendOwnerDrawItem(MF_SEPARATOR, 0, "", nullptr);
  ASSERT_EQ(menu.m_items.GetCount(), 4);
  std::vector<CMenuItem*> items;
  for (void* p : menu.m_items.Items()) items.push_back(static_cast<CMenuItem*>(p));
  EXPECT_STREQ(items[0]->m_text, "打开");
  EXPECT_STREQ(items[0]->m_accel, "Ctrl+O");
  EXPECT_EQ(items[1]->m_accel, nullptr);
  EXPECT_EQ(std::strlen(items[2]->m_text), 126u);
  EXPECT_EQ(items[2]->m_width, 90);
  EXPECT_EQ(GetMenuState(menu.m_hMenu, 1, MF_BYCOMMAND) & MF_OWNERDRAW, MF_OWNERDRAW);

  MEASUREITEMSTRUCT item{ODT_MENU, 0, 2, 0, 0, reinterpret_cast<ULONG_PTR>(items[1])};
  menu.MeasureItem(&item);
  EXPECT_EQ(item.itemWidth, 90u);
  EXPECT_EQ(item.itemHeight, 20u);
  MEASUREITEMSTRUCT separator{ODT_MENU, 0, 0, 0, 0, reinterpret_cast<ULONG_PTR>(items[3])};
  menu.MeasureItem(&separator);
  EXPECT_EQ(separator.itemHeight, 6u);  // whatever the menu's item height
}

}  // namespace
