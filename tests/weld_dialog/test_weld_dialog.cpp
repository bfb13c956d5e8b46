// The weld dialog linked into this program, which acts as the add-in over a drawing of
// tests/symbols/fixtures: presets, the preview and its palettes, the edits' limits, the roads'
// refusals, the pick and update of a placed symbol, and the hidden OK button.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "host/drawing_session.h"
#include "host/session.h"
#include "resources/dravik/resource.h"
#include "settings/global_configure.h"
#include "symbols/pmi_info.h"
#include "symbols/weld_files.h"
#include "test_support/files.h"
#include "test_support/number_texts.h"
#include "test_support/reopen.h"
#include "test_support/write_limit.h"
#include "test_support/picks.h"
#include "weld_dialog/ug_config_dlg.h"
#include "win/actions.h"
#include "win/gdi.h"
#include "win/user.h"
#include "win/window_state.h"
#include "xml/xml_values.h"

namespace fs = std::filesystem;

namespace {

class WeldDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder_ = fs::path(SUITE_BINARY_DIR) / "scratch" / "weld_dialog" / info->name();
    fs::remove_all(folder_);
    test_support::WriteFile(folder_ / "text" / "Velkorn.txt", "USER %0s\n%0s\n");
    test_support::WriteFile(folder_ / u8"常用焊缝标识.txt", " 5×100 \r\nV\r\n");  // a GBK file, a UTF-8 name
    ASSERT_GE(host::RegisterAddin("weld_dialog_tests", folder_.string()), 1);
    InitGlobalConfigure();
    std::string error;
    drawing_ = host::OpenModel(std::string(SUITE_SOURCE_DIR) + "/tests/symbols/fixtures/SYMBOLS.drw", &error);
    ASSERT_NE(drawing_, nullptr) << error;
    ASSERT_TRUE(host::Activate(drawing_));
  }
  void TearDown() override { CloseWeldDialog(); }

  void Open() {
    OpenWeldDialog();
    ASSERT_NE(g_weld_dialog, nullptr);
    hwnd_ = g_weld_dialog->m_hWnd;
    ASSERT_NE(hwnd_, nullptr);
  }
  Cug_configDlg& Dlg() { return *g_weld_dialog; }

  bool Act(const std::string& action, std::vector<std::string> args = {}) {
    return win::RunDialogAction(hwnd_, win::user::Dialog("IDD_WELD", action, std::move(args)));
  }
  bool Click(int id) { return Act("click", {std::to_string(id)}); }
  bool SetText(int id, const std::string& text) { return Act("set_text", {std::to_string(id), text}); }
  bool ClickAt(int x, int y) { return Act("click_at", {std::to_string(x), std::to_string(y)}); }
  win::WindowState* Control(int id) { return win::FindWindowState(GetDlgItem(hwnd_, id)); }
  // The names the preset list shows.
  std::vector<std::string> PresetNames() {
    std::vector<std::string> names;
    for (const auto& item : Control(IDC_WELD_PRESETS)->items) names.push_back(item.text);
    return names;
  }

  std::vector<std::string> MessageBoxes() {
    std::vector<std::string> out;
    for (const auto& r : win::user::Records("msgbox")) out.push_back(r.Get("text"));
    return out;
  }

  // Places the dialog's symbol with a leader to line 10; its instance id.
  int CreateOne() {
    host::QueueSelect({test_support::Entity(10, 150, 100)});
    host::QueueMouse(4, 200, 150);
    const size_t before = host::Instances(drawing_).size();
    EXPECT_TRUE(Click(IDC_WELD_CREATE));
    const auto instances = host::Instances(drawing_);
    EXPECT_EQ(instances.size(), before + 1);
    return instances.empty() ? 0 : instances.back().id;
  }

  fs::path folder_;
  ProMdl drawing_ = nullptr;
  HWND hwnd_ = nullptr;
};

// ---- presets ----------------------------------------------------------------------------------

std::int32_t PresetCount(const fs::path& file) {
  const std::string bytes = test_support::ReadFile(file);
  std::int32_t count = -1;
  if (bytes.size() >= 34) std::memcpy(&count, bytes.data() + 30, 4);
  return count;
}

TEST_F(WeldDialog, PresetsAddReplaceOrderAndDeleteTheLast) {
  Open();
  // A name is refused when empty; each new one goes before the last entry.
  ASSERT_TRUE(Click(IDC_WELD_PRESET_ADD));
  EXPECT_EQ(MessageBoxes(), std::vector<std::string>{"请输入名称"});
  for (const char* name : {"b", "c", "d"}) {
    ASSERT_TRUE(SetText(IDC_WELD_PRESET_NAME, name));
    // The preset holds what the controls show, without another action first.
    ASSERT_TRUE(SetText(IDC_WELD_UP_LEFT, std::string("K") + name));
    ASSERT_TRUE(Click(IDC_WELD_PRESET_ADD));
  }
  EXPECT_EQ(PresetNames(), (std::vector<std::string>{"c", "d", "b"}));
  ASSERT_TRUE(SetText(IDC_WELD_PRESET_NAME, "c"));
  ASSERT_TRUE(SetText(IDC_WELD_UP_LEFT, "K9"));
  ASSERT_TRUE(Click(IDC_WELD_PRESET_ADD));
  EXPECT_EQ(PresetNames(), (std::vector<std::string>{"c", "d", "b"}));
  EXPECT_EQ(PresetCount(folder_ / "user_save.dat"), 3);

  // A new dialog reads them back in the same order; choosing one loads its record.
  CloseWeldDialog();
  Open();
  EXPECT_EQ(PresetNames(), (std::vector<std::string>{"c", "d", "b"}));
  ASSERT_TRUE(Act("pick", {std::to_string(IDC_WELD_PRESETS), "c"}));
  EXPECT_EQ(Control(IDC_WELD_UP_LEFT)->text, "K9");
  ASSERT_TRUE(Act("pick", {std::to_string(IDC_WELD_PRESETS), "b"}));
  EXPECT_EQ(Control(IDC_WELD_UP_LEFT)->text, "Kb");

  // Deleting selects the first entry left; deleting the last writes a file without presets, so it
  // stays deleted in the next dialog.
  for (int left = 2; left >= 0; --left) {
    ASSERT_TRUE(Click(IDC_WELD_PRESET_DELETE));
    EXPECT_EQ(static_cast<int>(PresetNames().size()), left);
    EXPECT_EQ(Control(IDC_WELD_PRESETS)->cur_sel, left > 0 ? 0 : -1);
    EXPECT_EQ(PresetCount(folder_ / "user_save.dat"), left);
  }
  CloseWeldDialog();
  Open();
  EXPECT_TRUE(PresetNames().empty());
  ASSERT_TRUE(Click(IDC_WELD_PRESET_DELETE));
  EXPECT_EQ(MessageBoxes().back(), "请输入名称");
}

// ---- the preview and its palettes -------------------------------------------------------------------

// Pixels of two ARGB surfaces that differ by more than a grey step; the count.
int DifferingPixels(cairo_surface_t* a, cairo_surface_t* b) {
  cairo_surface_flush(a);
  cairo_surface_flush(b);
  const int w = cairo_image_surface_get_width(a), h = cairo_image_surface_get_height(a);
  if (w != cairo_image_surface_get_width(b) || h != cairo_image_surface_get_height(b)) return w * h;
  int differing = 0;
  for (int y = 0; y < h; ++y) {
    const auto* ra =
        reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(a) + y * cairo_image_surface_get_stride(a));
    const auto* rb =
        reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(b) + y * cairo_image_surface_get_stride(b));
    for (int x = 0; x < w; ++x)
      for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(static_cast<int>((ra[x] >> shift) & 0xFF) - static_cast<int>((rb[x] >> shift) & 0xFF)) > 40) {
          ++differing;
          break;
        }
  }
  return differing;
}

// A symbol with both sides of its layer and the site flag, every symbol chosen from the palettes
// that the markers open; painted and compared with the golden picture
// (SUITE_UPDATE_GOLDEN=1 rewrites it).
TEST_F(WeldDialog, PreviewOfBothSidesWithTheSiteFlagFromThePalettes) {
  Open();
  struct Choice {
    int x, y, item;
  };
  // Marker squares (S + (10, c)) of S2, S4, S1, S3, S5, S6.
  const Choice choices[] = {{265, 97, 2}, {265, 137, 4}, {265, 87, 3}, {265, 155, 2}, {155, 95, 2}, {155, 135, 2}};
  for (const Choice& c : choices) {
    win::user::Queue(win::user::Menu(c.item));
    ASSERT_TRUE(ClickAt(c.x, c.y));
  }
  EXPECT_EQ(win::user::Pending().size(), 0u);
  EXPECT_TRUE(win::user::Mismatches().empty()) << win::user::Mismatches().front();
  EXPECT_EQ(Dlg().m_up_base, 2);
  EXPECT_EQ(Dlg().m_down_base, 4);
  EXPECT_EQ(Dlg().m_up_add, 2);
  EXPECT_EQ(Dlg().m_down_add, 1);
  EXPECT_EQ(Dlg().m_sanmian_up, 1);
  EXPECT_EQ(Dlg().m_sanmian_down, 1);
  EXPECT_EQ(Dlg().m_site_flag, 1);
  // The layer took them.
  EXPECT_EQ(Dlg().m_record.layers[0].down_base_sym, 4);
  // A dismissed palette changes nothing.
  ASSERT_TRUE(ClickAt(265, 97));
  EXPECT_EQ(Dlg().m_up_base, 2);

  InvalidateRect(hwnd_, nullptr, TRUE);
  UpdateWindow(hwnd_);
  cairo_surface_t* painted = win::WindowSurface(hwnd_);
  const fs::path png = folder_ / "preview.png";
  ASSERT_TRUE(win::WriteImage(painted, png.string()));
  const fs::path golden = fs::path(TEST_FIXTURE_DIR) / "golden" / "preview.png";
  if (std::getenv("SUITE_UPDATE_GOLDEN")) fs::copy_file(png, golden, fs::copy_options::overwrite_existing);
  cairo_surface_t* expected = win::ReadImage(golden.string());
  ASSERT_NE(expected, nullptr) << golden;
  EXPECT_LT(DifferingPixels(painted, expected), 40) << png;
  cairo_surface_destroy(expected);
}

// A click rectangle holds its left and top edges, not its right and bottom ones: the circle's box
// (80, 105)-(100, 125), the flag's (68, 73)-(112, 97) and S2's marker square (260, 97)-(270, 107).
TEST_F(WeldDialog, ClickRectanglesOnTheirEdges) {
  Open();
  struct Case {
    int x, y;
    int circle, flag;  // 1 when the click switches it
    bool palette;      // the click opens S2's base palette
  };
  // (The flag's box reaches under the check box 9024 at its upper left corner, as in the template.)
  const Case cases[] = {{80, 105, 1, 0, false}, {99, 124, 1, 0, false},  {100, 115, 0, 0, false},
                        {90, 125, 0, 0, false}, {68, 85, 0, 1, false},   {100, 73, 0, 1, false},
                        {112, 85, 0, 0, false}, {100, 97, 0, 0, false},  {260, 97, 0, 0, true},
                        {269, 106, 0, 0, true}, {270, 100, 0, 0, false}, {265, 107, 0, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    const int circle = Dlg().m_all_around, flag = Dlg().m_site_flag, base = Dlg().m_up_base;
    win::user::Queue(win::user::Menu(7));
    ASSERT_TRUE(ClickAt(c.x, c.y));
    EXPECT_EQ(Dlg().m_all_around, c.circle ? !circle : circle);
    EXPECT_EQ(Dlg().m_site_flag, c.flag ? !flag : flag);
    EXPECT_EQ(win::user::Pending().size(), c.palette ? 0u : 1u);
    EXPECT_EQ(Dlg().m_up_base, c.palette ? 7 : base);
    win::user::ClearQueue();
    Dlg().m_up_base = -1;
  }
}

// The preview's shapes for a few settings, from the GDI+ call log (client pixels, origin (90, 115)).
TEST_F(WeldDialog, PreviewDrawsTheShapesOfItsSettings) {
  Open();
  struct Case {
    int dash, tail, staggered, circle, flag;
  };
  const Case cases[] = {{0, 2, 1, 1, 1}, {1, 0, 0, 0, 0}, {2, 1, 1, 0, 1}};
  const std::string dashed_above = "Gdiplus DrawLine 90,112,490,112", dashed_below = "Gdiplus DrawLine 90,118,490,118",
                    closed_tail = "Gdiplus DrawLine 600,165,600,65", stagger = "Gdiplus DrawLine 420,85,390,145",
                    circle = "Gdiplus DrawEllipse 80,105,20,20", pole = "Gdiplus DrawLine 90,115,90,95",
                    reference = "Gdiplus DrawLine 90,115,490,115";
  win::SetGdiCallLog(true);
  for (const Case& c : cases) {
    Dlg().m_dash_pos = c.dash;
    Dlg().m_tail_kind = c.tail;
    Dlg().m_staggered = c.staggered;
    Dlg().m_all_around = c.circle;
    Dlg().m_site_flag = c.flag;
    const size_t from = win::GdiCallLog().size();
    InvalidateRect(hwnd_, nullptr, TRUE);
    UpdateWindow(hwnd_);
    const std::vector<std::string> log(win::GdiCallLog().begin() + static_cast<long>(from), win::GdiCallLog().end());
    auto drawn = [&](const std::string& call) { return std::find(log.begin(), log.end(), call) != log.end(); };
    SCOPED_TRACE(c.dash * 10000 + c.tail * 1000 + c.staggered * 100 + c.circle * 10 + c.flag);
    EXPECT_TRUE(drawn(reference));
    EXPECT_EQ(drawn(dashed_above), c.dash == 0);
    EXPECT_EQ(drawn(dashed_below), c.dash == 1);
    EXPECT_EQ(drawn(closed_tail), c.tail == 2);
    EXPECT_EQ(drawn(stagger), c.staggered == 1);
    EXPECT_EQ(drawn(circle), c.circle == 1);
    EXPECT_EQ(drawn(pole), c.flag == 1);
  }
  win::SetGdiCallLog(false);
}

// With the interface scale (2, 1) the line and the icons stretch, and a click in a marker's
// stretched square opens its palette. A value no icon shows draws nothing.
TEST_F(WeldDialog, ScaledPreviewKeepsEachClickSquareOnItsMarker) {
  g_global_configure.m_ui_scale[0] = 2.0;
  Open();
  win::user::Queue(win::user::Menu(5));
  ASSERT_TRUE(ClickAt(2 * 265, 97));  // S2's square: x 520-540
  EXPECT_EQ(Dlg().m_up_base, 5);

  win::SetGdiCallLog(true);
  auto icons = [&] {
    const size_t from = win::GdiCallLog().size();
    InvalidateRect(hwnd_, nullptr, TRUE);
    UpdateWindow(hwnd_);
    std::vector<std::string> drawn;
    for (size_t i = from; i < win::GdiCallLog().size(); ++i)
      if (win::GdiCallLog()[i].rfind("DrawIconEx", 0) == 0) drawn.push_back(win::GdiCallLog()[i]);
    return drawn;
  };
  std::vector<std::string> drawn = icons();
  ASSERT_EQ(drawn.size(), 12u);
  EXPECT_EQ(drawn[1], "DrawIconEx 500,87 64x32");  // the S2 marker
  EXPECT_EQ(drawn[6], "DrawIconEx 450,80 64x32");  // the upper base at S1 + (-25, 8)
  Dlg().m_up_base = 30;
  Dlg().m_sanmian_up = 3;
  EXPECT_EQ(icons().size(), 10u);
  win::SetGdiCallLog(false);
}

// ---- the edits and the roads ------------------------------------------------------------------

TEST_F(WeldDialog, EditsKeepWithinTheRecordFieldsOnACharacterBoundary) {
  Open();
  ASSERT_TRUE(SetText(IDC_WELD_UP_LEFT, std::string(250, 'x')));
  EXPECT_EQ(Control(IDC_WELD_UP_LEFT)->text.size(), 199u);
  std::string wide;
  for (int i = 0; i < 120; ++i) wide += "焊";
  ASSERT_TRUE(SetText(IDC_WELD_UP_TOP_2, wide));
  EXPECT_EQ(Control(IDC_WELD_UP_TOP_2)->text, wide.substr(0, 198));
  ASSERT_TRUE(SetText(IDC_WELD_PRESET_NAME, wide));
  EXPECT_EQ(Control(IDC_WELD_PRESET_NAME)->text.size(), 98u);
  // A staggered text keeps room for its parentheses.
  ASSERT_TRUE(Act("check", {std::to_string(IDC_WELD_STAGGERED), "1"}));
  ASSERT_TRUE(SetText(IDC_WELD_STAGGER_UP, std::string(250, '7')));
  ASSERT_TRUE(Dlg().StoreLayerControls());
  EXPECT_EQ(std::strlen(Dlg().m_record.layers[0].jiaocuo_up_text), 199u);
  EXPECT_EQ(Dlg().m_record.layers[0].jiaocuo_up_text[198], ')');
  EXPECT_EQ(std::string(Dlg().m_record.layers[0].up_up_text2), wide.substr(0, 198));
  // A marking is trimmed into the middle piece of the top text.
  ASSERT_TRUE(Act("pick", {std::to_string(IDC_WELD_MARKING_UP), "#0"}));
  EXPECT_EQ(Control(IDC_WELD_UP_TOP_2)->text, "5×100");
}

TEST_F(WeldDialog, RoadsEndOnAFailedExchangeAndOutsideADrawing) {
  Open();
  host::QueueSelect({test_support::Entity(10, 150, 100)});
  host::QueueMouse(4, 200, 150);
  for (const char* height : {"0", "abc"}) {
    ASSERT_TRUE(SetText(IDC_WELD_TEXT_HEIGHT, height));
    ASSERT_TRUE(Click(IDC_WELD_CREATE));
    ASSERT_TRUE(Click(IDC_WELD_UPDATE));
    ASSERT_TRUE(Click(IDC_WELD_PRESET_ADD));
  }
  // Each road stopped at its framework message: nothing picked, nothing placed or written.
  EXPECT_EQ(MessageBoxes().size(), 6u);
  EXPECT_EQ(host::PendingSelectAnswers(), 1);
  EXPECT_TRUE(host::Instances(drawing_).empty());
  EXPECT_FALSE(fs::exists(folder_ / "weld_nx.xml"));
  EXPECT_TRUE(IsWindowVisible(hwnd_));

  ASSERT_TRUE(SetText(IDC_WELD_TEXT_HEIGHT, "3.5"));
  host::Activate(host::NewModel("BRACKET", KIT_MDL_PART));
  for (int road : {IDC_WELD_CREATE, IDC_WELD_UPDATE, IDC_WELD_PICK}) {
    ASSERT_TRUE(Click(road));
    EXPECT_EQ(MessageBoxes().back(), "请在工程图下进行操作");
  }
  EXPECT_EQ(MessageBoxes().size(), 9u);
  EXPECT_EQ(host::PendingSelectAnswers(), 1);
}

TEST_F(WeldDialog, CreateChecksTheCombination) {
  Open();
  struct Case {
    int layer, up_base, up_add, sanmian;
    const char* message;
  };
  const Case cases[] = {{1, 3, 0, 0, "请从第一层开始配置符号!"},
                        {0, -1, 2, 0, "补充符号不能独立配置!"},
                        {0, 2, 0, 1, "不允许同时存在周围焊缝和三面焊缝"}};
  for (const Case& c : cases) {
    Dlg().m_record = hf_record();
    for (hf_layer& l : Dlg().m_record.layers) l.sanmian_up = l.sanmian_down = 0;
    Dlg().m_up_base = Dlg().m_up_add = Dlg().m_sanmian_up = 0;
    Dlg().m_up_base = -1;
    hf_layer& l = Dlg().m_record.layers[c.layer];
    if (c.layer == 0) {
      Dlg().m_up_base = c.up_base;
      Dlg().m_up_add = c.up_add;
      Dlg().m_sanmian_up = c.sanmian;
    } else {
      l.up_base_sym = c.up_base;
    }
    ASSERT_TRUE(Click(IDC_WELD_CREATE));
    EXPECT_EQ(MessageBoxes().back(), c.message);
  }
  EXPECT_TRUE(host::Instances(drawing_).empty());
}

// Pick and update of a placed symbol: a stored leader side of -1 reads as the left side; the
// update replaces the symbol at the create road's size, and its record moves to the new id.
TEST_F(WeldDialog, PickAndUpdateOfAPlacedSymbol) {
  Open();
  ASSERT_TRUE(Act("check", {std::to_string(IDC_WELD_CONTINUOUS), "0"}));
  ASSERT_TRUE(SetText(IDC_WELD_UP_LEFT, "K8"));
  win::user::Queue(win::user::Menu(2));
  ASSERT_TRUE(ClickAt(265, 97));
  const int id = CreateOne();
  ASSERT_NE(id, 0);
  const double height = host::Instances(drawing_).back().scaled_height;
  EXPECT_NEAR(height, 0.9305401766734974 * 3.5 * 1.35714211303788, 1e-9);
  hf_record stored;
  ASSERT_TRUE(FindWeldRecord(id, &stored));
  stored.leader_side = -1;
  ASSERT_TRUE(StoreWeldRecord(id, stored));

  ASSERT_TRUE(Click(IDC_WELD_CLEAR));
  EXPECT_EQ(Control(IDC_WELD_UP_LEFT)->text, "");
  host::QueueSelect({test_support::PickAt("dtl_symbol", id, 200, 150)});
  ASSERT_TRUE(Click(IDC_WELD_PICK));
  EXPECT_EQ(MessageBoxes().back(), "读取符号信息成功！");
  EXPECT_EQ(Control(IDC_WELD_UP_LEFT)->text, "K8");
  EXPECT_EQ(Dlg().m_leader_side, 0);
  EXPECT_EQ(Control(IDC_WELD_LEADER_LEFT)->check, 1);

  ASSERT_TRUE(SetText(IDC_WELD_UP_LEFT, "K10"));
  host::QueueSelect({test_support::PickAt("dtl_symbol", id, 200, 150)});
  ASSERT_TRUE(Click(IDC_WELD_UPDATE));
  const auto instances = host::Instances(drawing_);
  ASSERT_EQ(instances.size(), 1u);
  EXPECT_NE(instances[0].id, id);
  EXPECT_DOUBLE_EQ(instances[0].scaled_height, height);
  EXPECT_FALSE(FindWeldRecord(id, &stored));
  ASSERT_TRUE(FindWeldRecord(instances[0].id, &stored));
  EXPECT_STREQ(stored.layers[0].up_left_text, "K10");
  EXPECT_EQ(stored.leader_side, 0);
  EXPECT_TRUE(IsWindowVisible(hwnd_));
}

// Whatever sizes the weld settings hold (the symbol size of global_configure.xml, a text height
// typed, the scale of a placed symbol's record in the drawing, picked back into the dialog), a
// symbol is placed exactly when its sizes are ones the dialog takes, at the scaled height they
// give (those outside their ranges at their defaults), "创建符号失败" is never needed, and the
// drawing saved after each road opens again with every symbol and record. Seeded.
TEST_F(WeldDialog, RandomSizesNeverMakeADrawingThatCannotBeOpenedAgain) {
  auto within = [](double v, double min, double max) { return std::isfinite(v) && v >= min && v <= max; };
  std::mt19937 rng(20260416);
  const std::string work = (folder_ / "SYMBOLS.drw").string();
  std::string error;
  Open();
  ASSERT_TRUE(Act("check", {std::to_string(IDC_WELD_CONTINUOUS), "0"}));
  std::vector<int> placed;
  for (int round = 0; round < 24; ++round) {
    const std::string symbol_size = test_support::RandomNumberText(rng, 0.01, 100);
    test_support::WriteFile(folder_ / "global_configure.xml", "<global_configure m_scale=\"" + symbol_size + "\"/>");
    InitGlobalConfigure();
    ReadGlobalConfigure();
    const double m_scale =
        within(test_support::NumberOfText(symbol_size), 0.01, 100) ? test_support::NumberOfText(symbol_size) : 1.0;
    const bool pick = round % 2 == 1 && !placed.empty();
    std::string trace = "round " + std::to_string(round) + ": m_scale \"" + symbol_size + "\"";
    double height = 0;
    if (pick) {
      // The last symbol's record stored in the drawing with another scale, the drawing saved and
      // opened again (its records read back as a drawing's are), the symbol picked.
      const std::string scale = test_support::RandomNumberText(rng, 0.01 / 3.5, 1e9 / 3.5);
      trace += ", the record's scale \"" + scale + "\" picked";
      hf_record record;
      ASSERT_TRUE(FindWeldRecord(placed.back(), &record)) << trace;
      record.scale = test_support::NumberOfText(scale);
      ASSERT_TRUE(StoreWeldRecord(placed.back(), record));
      ASSERT_EQ(SavePmiInfo(), 0);
      drawing_ = test_support::SaveAndOpenAgain(drawing_, work, &error);
      ASSERT_NE(drawing_, nullptr) << trace << ": " << error;
      LoadPmiInfo(drawing_);
      host::QueueSelect({test_support::PickAt("dtl_symbol", placed.back(), 200, 150)});
      ASSERT_TRUE(Click(IDC_WELD_PICK));
      ASSERT_EQ(MessageBoxes().back(), "读取符号信息成功！") << trace;
      const double taken = within(record.scale * 3.5, 0.01, 1e9) ? record.scale : 1.0;
      height = XmlToReal(XmlRealText(taken * 3.5, 2));  // shown with two decimals
    } else {
      const std::string typed = test_support::RandomNumberText(rng, 0.01, 1e9, true);
      trace += ", text height \"" + typed + "\" typed";
      ASSERT_TRUE(SetText(IDC_WELD_TEXT_HEIGHT, typed));
      height = test_support::NumberOfText(typed);
    }
    SCOPED_TRACE(trace);
    const bool taken = within(height, 1e-9, 1e9);  // the exchange's range of the text height
    const size_t boxes = MessageBoxes().size();
    if (taken) {
      host::QueueSelect({test_support::Entity(10, 150, 100)});
      host::QueueMouse(4, std::uniform_real_distribution<double>(0, 400)(rng), 150);
    }
    ASSERT_TRUE(Click(IDC_WELD_CREATE));
    const auto instances = host::Instances(drawing_);
    if (taken) {
      EXPECT_EQ(MessageBoxes().size(), boxes);
      ASSERT_EQ(instances.size(), placed.size() + 1);
      placed.push_back(instances.back().id);
      // The create road's size: text height / 3.5 x the site flag's factor, as symbol scale, x 3.5 x
      // the symbol size.
      EXPECT_NEAR(instances.back().scaled_height / (0.9305401766734974 * height * 1.35714211303788 * m_scale), 1.0,
                  1e-12);
    } else {
      EXPECT_EQ(MessageBoxes().size(), boxes + 1);  // the exchange's message
      EXPECT_EQ(instances.size(), placed.size());
    }
    ASSERT_EQ(SavePmiInfo(), 0);
    drawing_ = test_support::SaveAndOpenAgain(drawing_, work, &error);
    ASSERT_NE(drawing_, nullptr) << error;
    LoadPmiInfo(drawing_);
    EXPECT_EQ(host::Instances(drawing_).size(), placed.size());
    for (int id : placed) {
      hf_record stored;
      EXPECT_TRUE(FindWeldRecord(id, &stored)) << id;
    }
  }
  for (const std::string& text : MessageBoxes()) EXPECT_NE(text, "创建符号失败");
  EXPECT_GE(placed.size(), 8u);
}

// Enter reaches the hidden button 1: the settings are saved and the dialog hides; the dialog the
// command makes next replaces it and starts from them.
TEST_F(WeldDialog, EnterSavesTheSettingsAndHides) {
  Open();
  win::user::Queue(win::user::Menu(2));
  ASSERT_TRUE(ClickAt(265, 97));  // an upper base: its side's texts are kept
  ASSERT_TRUE(SetText(IDC_WELD_UP_LEFT, "K4"));
  ASSERT_TRUE(SetText(IDC_WELD_TEXT_HEIGHT, "7"));
  ASSERT_TRUE(Act("enter"));
  EXPECT_FALSE(IsWindowVisible(hwnd_));
  ASSERT_TRUE(fs::exists(folder_ / "weld_nx.xml"));
  // The command run again: the old dialog goes before the new one comes.
  const HWND first = hwnd_;
  Open();
  EXPECT_FALSE(IsWindow(first));
  EXPECT_EQ(Control(IDC_WELD_UP_LEFT)->text, "K4");
  EXPECT_EQ(Dlg().m_record.scale, 2.0);
}

// ---- every control that changes the symbol ------------------------------------------------------

// The placed symbol as drawn in its definition: the reference line (the longest horizontal
// line), the dashes of the identification line on either side of it, and the note lines with the
// points of their notes.
struct DrawnSymbol {
  double ref_y = 0, ref_left = 0, ref_right = 0;
  int dashes_above = 0, dashes_below = 0;
  std::map<std::string, std::pair<double, double>> notes;  // each note line -> its note's point

  bool Above(const std::string& text) const { return notes.count(text) && notes.at(text).second > ref_y; }
  bool Below(const std::string& text) const { return notes.count(text) && notes.at(text).second < ref_y; }
};

DrawnSymbol Drawn(ProMdl drawing, int definition) {
  DrawnSymbol d;
  std::vector<KitCurvedata> horizontal;
  for (const host::EntityInfo& e : host::DefinitionEntities(drawing, definition)) {
    const KitCurvedata& c = e.curve;
    if (c.type == KIT_CURVE_LINE && std::fabs(c.d.line.end1[1] - c.d.line.end2[1]) < 1e-9) horizontal.push_back(c);
  }
  auto length = [](const KitCurvedata& c) { return std::fabs(c.d.line.end2[0] - c.d.line.end1[0]); };
  const auto ref =
      std::max_element(horizontal.begin(), horizontal.end(),
                       [&](const KitCurvedata& a, const KitCurvedata& b) { return length(a) < length(b); });
  if (ref == horizontal.end()) return d;
  d.ref_y = ref->d.line.end1[1];
  d.ref_left = std::min(ref->d.line.end1[0], ref->d.line.end2[0]);
  d.ref_right = std::max(ref->d.line.end1[0], ref->d.line.end2[0]);
  for (const KitCurvedata& c : horizontal) {
    const double y = c.d.line.end1[1], l = std::min(c.d.line.end1[0], c.d.line.end2[0]),
                 r = std::max(c.d.line.end1[0], c.d.line.end2[0]);
    // A dash: a short piece within the reference line's span, beside it.
    if (length(c) < length(*ref) / 4 && l >= d.ref_left - 1e-9 && r <= d.ref_right + 1e-9 &&
        std::fabs(y - d.ref_y) > 1e-9 && std::fabs(y - d.ref_y) < 2)
      ++(y > d.ref_y ? d.dashes_above : d.dashes_below);
  }
  for (const host::NoteInfo& n : host::DefinitionNotes(drawing, definition))
    for (const auto& line : n.lines) {
      std::string text;
      for (const host::TextInfo& t : line) text += t.text;
      d.notes[text] = {n.attach.at[0], n.attach.at[1]};
    }
  return d;
}

// Each control a person uses on the symbol, driven as a person does, then the symbol placed: the
// weld record stored with it and the symbol as drawn show the control's effect. The rows run on
// one dialog in order, each changing what the row before left.
TEST_F(WeldDialog, EveryControlReachesTheRecordAndTheDrawnSymbol) {
  // Orsel's editor for the tail text, as in the add-in folder.
  fs::copy_file(ORSEL_LIBRARY, folder_ / "Orsel64_v120.dll");
  fs::copy_file(fs::path(SUITE_SOURCE_DIR) / "resources" / "orsel" / "symbol_asscii.txt",
                folder_ / "symbol_asscii.txt");
  Open();
  ASSERT_TRUE(Act("check", {std::to_string(IDC_WELD_CONTINUOUS), "0"}));
  win::user::Queue(win::user::Menu(2));
  ASSERT_TRUE(ClickAt(265, 97));  // upper base
  win::user::Queue(win::user::Menu(4));
  ASSERT_TRUE(ClickAt(265, 137));  // lower base
  ASSERT_TRUE(SetText(IDC_WELD_UP_LEFT, "K8"));
  ASSERT_TRUE(SetText(IDC_WELD_DOWN_LEFT, "L3"));
  ASSERT_TRUE(Act("pick", {std::to_string(IDC_WELD_TAIL_KIND), "#1"}));  // a tail, with its text
  ASSERT_TRUE(SetText(IDC_WELD_TAIL_TEXT, "GB985"));
  auto editor = [](const std::string& action, std::vector<std::string> args) {
    win::user::Queue(win::user::Dialog("IDD_TEXT_EDIT", action, std::move(args)));
  };
  const std::string tail = "GB985\r\nISO 2553";

  struct Row {
    const char* control;
    std::function<void()> drive;
    std::function<void(const hf_record&, const DrawnSymbol&)> check;
  };
  const Row rows[] = {
      {"1005 dashed line below", [&] { ASSERT_TRUE(Click(IDC_WELD_DASH_BELOW)); },
       [](const hf_record& r, const DrawnSymbol& d) {
         EXPECT_EQ(r.xuxian, 1);
         EXPECT_EQ(d.dashes_above, 0);
         EXPECT_GT(d.dashes_below, 3);
       }},
      {"1006 no dashed line", [&] { ASSERT_TRUE(Click(IDC_WELD_DASH_NONE)); },
       [](const hf_record& r, const DrawnSymbol& d) {
         EXPECT_EQ(r.xuxian, 2);
         EXPECT_EQ(d.dashes_above + d.dashes_below, 0);
       }},
      {"3032 dashed line above", [&] { ASSERT_TRUE(Click(IDC_WELD_DASH_ABOVE)); },
       [](const hf_record& r, const DrawnSymbol& d) {
         EXPECT_EQ(r.xuxian, 0);
         EXPECT_GT(d.dashes_above, 3);
         EXPECT_EQ(d.dashes_below, 0);
       }},
      {"1027 swap the sides", [&] { ASSERT_TRUE(Click(IDC_WELD_SWAP)); },
       [](const hf_record& r, const DrawnSymbol& d) {
         EXPECT_EQ(r.layers[0].up_base_sym, 4);
         EXPECT_EQ(r.layers[0].down_base_sym, 2);
         EXPECT_STREQ(r.layers[0].up_left_text, "L3");
         EXPECT_STREQ(r.layers[0].down_left_text, "K8");
         EXPECT_TRUE(d.Above("L3"));
         EXPECT_TRUE(d.Below("K8"));
       }},
      {"3015 lower marking",
       [&] {
         ASSERT_TRUE(Act("pick", {std::to_string(IDC_WELD_MARKING_DOWN), "#0"}));
       },
       [](const hf_record& r, const DrawnSymbol& d) {
         EXPECT_STREQ(r.layers[0].down_up_text2, "5×100");
         EXPECT_TRUE(d.Below("5×100"));
       }},
      {"9065 tail text edited",
       [&] {
         editor("set_text", {"1000", tail});
         editor("click", {"1"});
         ASSERT_TRUE(Click(IDC_WELD_EDIT_TAIL));
         EXPECT_EQ(Control(IDC_WELD_TAIL_TEXT)->text, tail);
       },
       [&](const hf_record& r, const DrawnSymbol& d) {
         EXPECT_EQ(std::string(r.weibu_text), tail);
         ASSERT_TRUE(d.notes.count("GB985") && d.notes.count("ISO 2553"));
         EXPECT_GT(d.notes.at("GB985").first, d.ref_right);
         EXPECT_GT(d.notes.at("GB985").second, d.notes.at("ISO 2553").second);
       }},
      {"9065 editor cancelled",
       [&] {
         editor("set_text", {"1000", "other"});
         editor("click", {"2"});
         ASSERT_TRUE(Click(IDC_WELD_EDIT_TAIL));
       },
       [&](const hf_record& r, const DrawnSymbol& d) {
         EXPECT_EQ(std::string(r.weibu_text), tail);
         EXPECT_TRUE(d.notes.count("GB985") && d.notes.count("ISO 2553"));
       }},
      {"3008 leader on the right", [&] { ASSERT_TRUE(Click(IDC_WELD_LEADER_RIGHT)); },
       [](const hf_record& r, const DrawnSymbol& d) {
         EXPECT_EQ(r.leader_side, 1);
         // The line runs from the leader's point to the left, the tail at its left end.
         EXPECT_LT(d.ref_left, -5);
         EXPECT_LE(d.ref_right, 1e-9);
         ASSERT_TRUE(d.notes.count("GB985"));
         EXPECT_LT(d.notes.at("GB985").first, d.ref_left);
       }},
  };
  // Before the rows: leader on the left, the line from the leader's point to the right.
  {
    hf_record r;
    const int id = CreateOne();
    ASSERT_TRUE(FindWeldRecord(id, &r));
    EXPECT_EQ(r.leader_side, 0);
    const DrawnSymbol d = Drawn(drawing_, host::Instances(drawing_).back().definition);
    EXPECT_GE(d.ref_left, -1e-9);
    EXPECT_GT(d.ref_right, 5);
    EXPECT_TRUE(d.Above("K8"));
    EXPECT_TRUE(d.Below("L3"));
  }
  for (const Row& row : rows) {
    SCOPED_TRACE(row.control);
    row.drive();
    EXPECT_TRUE(win::user::Pending().empty());
    EXPECT_TRUE(win::user::Mismatches().empty()) << win::user::Mismatches().front();
    win::user::ClearQueue();
    const int id = CreateOne();
    hf_record stored;
    ASSERT_TRUE(FindWeldRecord(id, &stored));
    row.check(stored, Drawn(drawing_, host::Instances(drawing_).back().definition));
  }
}

// The lines of the message area that name the file.
int MessagesNaming(const std::string& name) {
  int n = 0;
  for (const std::string& line : host::MessageHistory()) n += line.find(name) != std::string::npos;
  return n;
}

// Settings numbers outside their choices are mended as the dialog reads them: it shows a dash
// choice, and the create road writes that choice back, never -1.
TEST_F(WeldDialog, SettingsOutsideTheirChoicesReadAsChoicesTheDialogHas) {
  test_support::WriteFile(folder_ / "weld_nx.xml",
                          "<Weld xianchang=\"0\" zhouwei=\"0\" weibu=\"5\" xuxian=\"9\" leader_side=\"7\">"
                          "<Layer_1><Up base_sym=\"2\"/><Down base_sym=\"999\"/></Layer_1></Weld>");
  Open();
  EXPECT_EQ(Dlg().m_dash_pos, 0);
  EXPECT_EQ(Dlg().m_tail_kind, 1);
  EXPECT_EQ(Dlg().m_leader_side, 0);
  EXPECT_EQ(Dlg().m_record.layers[0].down_base_sym, -1);
  CreateOne();
  const std::string written = test_support::ReadFile(folder_ / "weld_nx.xml");
  for (const char* attribute : {" weibu=\"1\"", " xuxian=\"0\"", " leader_side=\"0\""})
    EXPECT_NE(written.find(attribute), std::string::npos) << attribute << "\n" << written;
  EXPECT_EQ(written.find("\"-1\" leader_side"), std::string::npos);
}

// weld_nx.xml and user_save.dat that cannot be read are kept as .bak and told once each.
TEST_F(WeldDialog, UnreadableWeldFilesAreSetAsideAndToldOnce) {
  const std::string settings = "<Weld xuxian=\"1\"><Layer_1>", presets = "not a preset file";
  test_support::WriteFile(folder_ / "weld_nx.xml", settings);
  test_support::WriteFile(folder_ / "user_save.dat", presets);
  for (int run = 0; run < 2; ++run) {
    Open();
    CloseWeldDialog();
  }
  EXPECT_EQ(test_support::ReadFile(folder_ / "weld_nx.xml.bak"), settings);
  EXPECT_EQ(test_support::ReadFile(folder_ / "user_save.dat.bak"), presets);
  EXPECT_FALSE(fs::exists(folder_ / "weld_nx.xml"));
  EXPECT_FALSE(fs::exists(folder_ / "user_save.dat"));
  EXPECT_EQ(MessagesNaming("weld_nx.xml"), 1);
  EXPECT_EQ(MessagesNaming("user_save.dat"), 1);
  EXPECT_TRUE(MessageBoxes().empty());
}

// A user_save.dat cut short after an intact header is unreadable like one of another header.
TEST_F(WeldDialog, PresetFileCutShortIsSetAsideAndTold) {
  std::string cut(30, '\0');
  cut.replace(0, 14, "user_save_data");
  cut += std::string("\x02\0\0\0", 4) + "first" + std::string(200, '\0');
  test_support::WriteFile(folder_ / "user_save.dat", cut);
  Open();
  EXPECT_EQ(test_support::ReadFile(folder_ / "user_save.dat.bak"), cut);
  EXPECT_EQ(MessagesNaming("user_save.dat"), 1);
  EXPECT_TRUE(Control(IDC_WELD_PRESETS)->items.empty());
}

// A preset that cannot be written is told, naming the file, and the list shows what the file
// holds: the new preset is not listed, a deleted one stays.
TEST_F(WeldDialog, PresetsThatCannotBeWrittenAreToldAndNotShown) {
  Open();
  ASSERT_TRUE(SetText(IDC_WELD_PRESET_NAME, "kept"));
  ASSERT_TRUE(Click(IDC_WELD_PRESET_ADD));
  {
    test_support::WriteLimit full(16);  // every preset file is larger
    ASSERT_TRUE(SetText(IDC_WELD_PRESET_NAME, "FULL_DISK_PRESET"));
    ASSERT_TRUE(Click(IDC_WELD_PRESET_ADD));
    EXPECT_EQ(PresetNames(), std::vector<std::string>{"kept"});
    EXPECT_EQ(MessagesNaming("user_save.dat无法写入"), 1);
    ASSERT_TRUE(Act("pick", {std::to_string(IDC_WELD_PRESETS), "kept"}));
    ASSERT_TRUE(Click(IDC_WELD_PRESET_DELETE));
    EXPECT_EQ(PresetNames(), std::vector<std::string>{"kept"});
    EXPECT_EQ(MessagesNaming("user_save.dat无法写入"), 2);
  }
  EXPECT_EQ(PresetCount(folder_ / "user_save.dat"), 1);
  CloseWeldDialog();
  Open();
  EXPECT_EQ(PresetNames(), std::vector<std::string>{"kept"});
  EXPECT_TRUE(MessageBoxes().empty());
}

// Another session changes the presets while the dialog is open: storing a preset it changed is
// told, naming it, and this session's stands; picking a preset reads the file as it is now, so
// one removed there is no longer listed and one changed there shows the other's values.
TEST_F(WeldDialog, PresetsAnotherSessionChangedAreToldAndPickedAsTheFileHoldsThem) {
  Open();
  for (const char* name : {"SAME", "X", "Y"}) {
    ASSERT_TRUE(SetText(IDC_WELD_PRESET_NAME, name));
    ASSERT_TRUE(SetText(IDC_WELD_UP_LEFT, std::string("A") + name));
    ASSERT_TRUE(Click(IDC_WELD_PRESET_ADD));
  }
  const CString path((folder_ / "user_save.dat").string().c_str());
  // The other session: its own SAME and Y.
  const auto other = [&](const char* name, const char* text) {
    weld_files::preset_map presets;
    for (const auto& [n, record] : weld_files::ReadPresets(path)) presets.emplace(n, record);
    SetRecordText(presets[name].layers[0].up_left_text, text);
    ASSERT_TRUE(weld_files::WritePresets(path, presets));
  };
  other("SAME", "BSAME");
  other("Y", "BY");
  ASSERT_TRUE(SetText(IDC_WELD_PRESET_NAME, "SAME"));
  ASSERT_TRUE(SetText(IDC_WELD_UP_LEFT, "A2"));
  ASSERT_TRUE(Click(IDC_WELD_PRESET_ADD));
  EXPECT_EQ(MessagesNaming("user_save.dat：SAME也被另一会话修改，已保存本会话的值"), 1);
  EXPECT_STREQ(weld_files::ReadPresets(path)[0].second.layers[0].up_left_text, "A2");

  // X removed there: picked in the list this dialog still shows, it is gone and nothing is loaded.
  weld_files::preset_map presets;
  for (const auto& [n, record] : weld_files::ReadPresets(path)) presets.emplace(n, record);
  presets.erase("X");
  ASSERT_TRUE(weld_files::WritePresets(path, presets));
  ASSERT_EQ(PresetNames(), (std::vector<std::string>{"X", "Y", "SAME"}));
  ASSERT_TRUE(Act("pick", {std::to_string(IDC_WELD_PRESETS), "X"}));
  EXPECT_EQ(PresetNames(), (std::vector<std::string>{"Y", "SAME"}));
  EXPECT_EQ(Control(IDC_WELD_UP_LEFT)->text, "A2");
  ASSERT_TRUE(Act("pick", {std::to_string(IDC_WELD_PRESETS), "Y"}));
  EXPECT_EQ(Control(IDC_WELD_UP_LEFT)->text, "BY");
  EXPECT_EQ(Control(IDC_WELD_PRESETS)->cur_sel, 0);
  EXPECT_EQ(MessagesNaming("也被另一会话修改"), 1);
}

}  // namespace
