// The ready-made buttons: each draws itself when its dialog paints; the person's colour pick
// sets the colour, then the dialog hears BN_CLICKED.
#include <gtest/gtest.h>

#include "afx/kit/buttons.h"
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

void DrawKitBitmap(HDC dc, int w, int h) {
  RECT r{0, 0, w, h};
  HBRUSH b = CreateSolidBrush(RGB(0, 0, 204));
  FillRect(dc, &r, b);
  DeleteObject(b);
}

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
const win::ImageTemplate kKitBitmap = {CTL(IDB_KIT), 12, 10, false, DrawKitBitmap};
const win::ResourceSet kKitResources = {{&kKit}, {}, {&kKitBitmap}};
const win::ResourceRegistration kRegistration(kKitResources);

class CKitDlg : public CDialog {
 public:
  CKitDlg() : CDialog(IDD_KIT) {}
  CMFCColorButton m_colour;
  CButtonST m_st;
  CBitmapButton m_bitmap;
  std::vector<COLORREF> picked;

 protected:
  void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, IDC_KIT_COLOUR, m_colour); }
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    m_colour.SetColor(RGB(255, 0, 0));
    m_st.SubclassDlgItem(IDC_KIT_ST, this);
    m_st.SetColor(CButtonST::BTNST_COLOR_BK_OUT, RGB(0, 160, 0));
    m_bitmap.SubclassDlgItem(IDC_KIT_BITMAP, this);
    m_bitmap.LoadBitmaps(IDB_KIT);
    return TRUE;
  }
  afx_msg void OnColourDropDown() { picked.push_back(m_colour.GetColor()); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CKitDlg, CDialog)
  ON_BN_CLICKED(IDC_KIT_COLOUR, &CKitDlg::OnColourDropDown)
END_MESSAGE_MAP()

TEST(KitButtons, DrawThemselvesAndTakeTheColourPicked) {
  win::Reset();
  COLORREF colour_pixel = 0, st_pixel = 0, bitmap_pixel = 0;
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
  EXPECT_TRUE(user.mismatches().empty()) << user.mismatches()[0];
}

}  // namespace
