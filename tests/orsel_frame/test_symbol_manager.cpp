// SymbolManager: the symbol manager of a library folder of its own, driven by the scripted user.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "frame/orsel_exports.h"
#include "test_support/command.h"
#include "test_support/pbm.h"
#include "usersym/user_symbol.h"
#include "win/actions.h"
#include "win/library.h"
#include "win/path.h"
#include "win/user.h"
#include "win/window_state.h"
#include "win/dialog.h"

namespace fs = std::filesystem;

namespace {

class SymbolManagerDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    win::Reset();
    lib_ = fs::path(SUITE_BINARY_DIR) / "scratch" / "orsel_symbol_manager" /
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(lib_);
    fs::create_directories(lib_ / "user_symbol");
    fs::copy_file(fs::path(SUITE_STAGE_DIR) / "dravik" / "Orsel64_v120.dll", lib_ / "Orsel64_v120.dll");
    fs::copy_file(fs::path(SUITE_STAGE_DIR) / "dravik" / "Curvon_64.dll", lib_ / "Curvon_64.dll");
    module_ = LoadLibraryA((lib_ / "Orsel64_v120.dll").c_str());
    ASSERT_NE(module_, nullptr) << win::LastLoadError();
    manager_ = reinterpret_cast<PFN_SymbolManager>(GetProcAddress(module_, "SymbolManager"));
    ASSERT_NE(manager_, nullptr);
  }

  static std::string Win(const fs::path& p) { return win::ToWindowsPath(p.string()); }
  static void Act(const std::string& action, std::vector<std::string> args = {}) {
    win::test::User().dialog("IDD_DXF_MANAGER", action, std::move(args));
  }
  static std::vector<std::string> MessageTexts() {
    std::vector<std::string> texts;
    for (const auto& r : win::user::Records("msgbox")) texts.push_back(r.Get("text"));
    return texts;
  }

  fs::path lib_;
  HMODULE module_ = nullptr;
  PFN_SymbolManager manager_ = nullptr;
};

void ExpectSameSymbol(const UserSymbolResult& a, const UserSymbolResult& b) {
  ASSERT_EQ(a.m_lines.size(), b.m_lines.size());
  for (size_t i = 0; i < a.m_lines.size(); ++i) {
    EXPECT_EQ(a.m_lines[i].x1, b.m_lines[i].x1);
    EXPECT_EQ(a.m_lines[i].y2, b.m_lines[i].y2);
  }
  ASSERT_EQ(a.m_arcs.size(), b.m_arcs.size());
  for (size_t i = 0; i < a.m_arcs.size(); ++i) {
    EXPECT_EQ(a.m_arcs[i].radius, b.m_arcs[i].radius);
    EXPECT_EQ(a.m_arcs[i].end_angle, b.m_arcs[i].end_angle);
  }
  ASSERT_EQ(a.m_texts.size(), b.m_texts.size());
  for (size_t i = 0; i < a.m_texts.size(); ++i) EXPECT_STREQ(a.m_texts[i].text, b.m_texts[i].text);
  EXPECT_STREQ(a.m_name, b.m_name);
}

// A DXF drawn by ezdxf comes in through "Dxf", goes out through "Save" as a .usf file into the
// library, and comes back unchanged through a click on its tree item.
TEST_F(SymbolManagerDialog, DxfImportedSavedAndReadBackThroughTheTree) {
  const fs::path dxf = lib_ / "sketch.dxf";
  auto made = test_support::RunCommand(
      "/usr/bin/python3 -c \"import ezdxf,sys; d=ezdxf.new('R2010'); m=d.modelspace(); "
      "m.add_line((0,0),(20,0)); m.add_line((20,0),(20,10)); m.add_circle((10,5),3); "
      "m.add_arc((5,5),2,0,90); m.add_text('AB',height=2).set_placement((1,8)); d.saveas(sys.argv[1])\" " +
          test_support::ShellQuote(dxf.string()),
      test_support::Streams::kStdoutAndStderr);
  ASSERT_EQ(made.exit_code, 0) << made.output;

  Act("click", {"IDC_DXF_MANAGER_DXF"});
  win::test::User().file(Win(dxf));
  Act("snapshot", {(lib_ / "imported.png").string()});
  Act("click", {"IDC_DXF_MANAGER_SAVE"});
  win::test::User().file(Win(lib_ / "user_symbol" / "sketch"));
  Act("click", {"IDOK"});
  UserSymbolResult first;
  ASSERT_TRUE(manager_(&first));
  EXPECT_TRUE(win::user::Mismatches().empty());
  EXPECT_TRUE(MessageTexts().empty());
  EXPECT_EQ(first.m_lines.size(), 2u);
  EXPECT_EQ(first.m_arcs.size(), 2u);  // the circle is a full arc
  ASSERT_EQ(first.m_texts.size(), 1u);
  EXPECT_STREQ(first.m_texts[0].text, "AB");
  ASSERT_TRUE(fs::exists(lib_ / "user_symbol" / "sketch.usf"));
  const auto files = win::user::Records("file");
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].Get("title"), "Open DXF File");
  EXPECT_EQ(files[1].Get("title"), "Save USF File As");
  EXPECT_EQ(files[1].Get("folder"), Win(lib_));

  // "New" puts the default symbol up; the tree brings the saved one back.
  win::Reset();
  Act("click", {"IDC_DXF_MANAGER_NEW"});
  Act("tree_click", {"IDC_DXF_MANAGER_TREE", Win(lib_ / "user_symbol") + "\\", "sketch.usf"});
  Act("click", {"IDOK"});
  UserSymbolResult second;
  ASSERT_TRUE(manager_(&second));
  EXPECT_TRUE(win::user::Mismatches().empty());
  ExpectSameSymbol(first, second);
}

std::string FileBytes(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Both wheels zoom the preview about its centre: a notch in and a notch out give the picture
// back.
TEST_F(SymbolManagerDialog, EitherWheelZoomsThePreviewAndBack) {
  Act("click", {"IDC_DXF_MANAGER_NEW"});
  int n = 0;
  auto shot = [&] {
    const fs::path png = lib_ / ("shot" + std::to_string(n++) + ".png");
    Act("snapshot", {png.string()});
    return png;
  };
  const fs::path start = shot();
  Act("wheel", {"1"});
  const fs::path in = shot();
  Act("wheel", {"-1"});
  const fs::path back = shot();
  Act("wheel", {"-1", "h"});
  const fs::path out = shot();
  Act("wheel", {"1", "h"});
  const fs::path back_h = shot();
  Act("click", {"IDCANCEL"});
  UserSymbolResult none;
  EXPECT_FALSE(manager_(&none));
  EXPECT_TRUE(win::user::Mismatches().empty());
  EXPECT_NE(FileBytes(start), FileBytes(in));
  EXPECT_EQ(FileBytes(start), FileBytes(back));
  EXPECT_NE(FileBytes(start), FileBytes(out));
  EXPECT_EQ(FileBytes(start), FileBytes(back_h));
}

// A drag of 10 pixels to the right moves the view origin 10 unit sizes to the left: the picture
// moves 10 pixels to the right.
TEST_F(SymbolManagerDialog, DragMovesThePictureWithTheMouse) {
  RECT view{};
  win::RegisterDialogAction("probe_view", [&view](HWND dialog, const win::user::Entry&) {
    view = win::FindWindowState(win::FindControl(dialog, "IDC_DXF_MANAGER_VIEW"))->rect;
    return true;
  });
  Act("click", {"IDC_DXF_MANAGER_NEW"});
  Act("probe_view");
  Act("snapshot", {(lib_ / "before.png").string()});
  Act("mouse", {"ldown", "40", "40", "IDC_DXF_MANAGER_VIEW"});
  Act("mouse", {"drag", "50", "40", "IDC_DXF_MANAGER_VIEW"});
  Act("mouse", {"lup", "50", "40", "IDC_DXF_MANAGER_VIEW"});
  Act("snapshot", {(lib_ / "after.png").string()});
  Act("click", {"IDCANCEL"});
  UserSymbolResult none;
  EXPECT_FALSE(manager_(&none));
  EXPECT_TRUE(win::user::Mismatches().empty());
  const test_support::Picture before = test_support::ReadPng((lib_ / "before.png").string()),
                              after = test_support::ReadPng((lib_ / "after.png").string());
  ASSERT_GT(before.w, 0);
  ASSERT_EQ(after.w, before.w);
  ASSERT_GT(view.right - view.left, 20);
  int white = 0, differ = 0;
  for (int y = view.top; y < view.bottom; ++y)
    for (int x = view.left; x < view.right - 10; ++x) {
      white += before.Pixel(x, y) == std::string(3, '\xff');
      differ += before.Pixel(x, y) != after.Pixel(x + 10, y);
    }
  EXPECT_GT(white, 50);  // the new symbol's line and circle are drawn
  EXPECT_EQ(differ, 0);
}

// A file that cannot be written is reported; "Update" of the symbol opened from current.usf
// writes it back into the library folder.
TEST_F(SymbolManagerDialog, SaveFailuresAreShownAndUpdateStaysInTheLibrary) {
  Act("click", {"IDC_DXF_MANAGER_NEW"});
  Act("click", {"IDC_DXF_MANAGER_SAVE"});
  win::test::User().file(Win(lib_ / "no_such_folder" / "x.usf"));
  win::test::User().msgbox(IDOK, "保存失败");
  Act("click", {"IDOK"});
  UserSymbolResult inserted;
  ASSERT_TRUE(manager_(&inserted));
  EXPECT_EQ(inserted.m_lines.size(), 1u);
  EXPECT_EQ(inserted.m_arcs.size(), 1u);
  ASSERT_EQ(MessageTexts().size(), 1u);
  ASSERT_TRUE(fs::exists(lib_ / "current.usf"));

  win::Reset();
  fs::path current = lib_ / "current.usf";
  win::RegisterDialogAction("remove_current", [current](HWND, const win::user::Entry&) {
    fs::remove(current);
    return true;
  });
  Act("remove_current");
  Act("click", {"IDC_DXF_MANAGER_UPDATE"});
  Act("click", {"IDCANCEL"});
  UserSymbolResult untouched;
  EXPECT_FALSE(manager_(&untouched));
  EXPECT_TRUE(win::user::Mismatches().empty());
  EXPECT_TRUE(MessageTexts().empty());
  EXPECT_TRUE(fs::exists(current));
  EXPECT_TRUE(untouched.m_lines.empty());
}

// A .usf of four lines in the library: the header fields, the path field naming the file as the
// dialog reads it back, and no arcs or texts.
std::string FourLineUsf(const std::string& path_field) {
  std::string b("64\0", 3);
  auto i32 = [&](std::int32_t v) { b.append(reinterpret_cast<const char*>(&v), 4); };
  auto dbl = [&](double v) { b.append(reinterpret_cast<const char*>(&v), 8); };
  auto field = [&](const std::string& text, std::size_t size) { b += text + std::string(size - text.size(), '\0'); };
  i32(1);
  for (double v : {5.0, 0.0, 0.5, 0.5}) dbl(v);
  i32(0);
  i32(1);
  field(path_field, 500);
  field("good", 500);
  field("", 500);
  field("", 10000);
  i32(4);
  for (int k = 0; k < 4; ++k)
    for (double v : {0.0, k * 0.25, 1.0, k * 0.25}) dbl(v);
  i32(0);
  i32(0);
  return b;
}

// A cut-short .usf clicked after a good one is refused and said so: the record stays the good
// symbol, so "Update" writes the good file back unchanged and "Insert" hands its four lines over.
TEST_F(SymbolManagerDialog, CutShortFileIsRefusedAndTheShownSymbolStays) {
  const std::string good = FourLineUsf("\\user_symbol\\good.usf");
  std::ofstream(lib_ / "user_symbol" / "good.usf", std::ios::binary) << good;
  std::ofstream(lib_ / "user_symbol" / "cut.usf", std::ios::binary) << good.substr(0, good.size() / 2);
  const std::string folder = Win(lib_ / "user_symbol") + "\\";
  Act("tree_click", {"IDC_DXF_MANAGER_TREE", folder, "good.usf"});
  Act("tree_click", {"IDC_DXF_MANAGER_TREE", folder, "cut.usf"});
  win::test::User().msgbox(IDOK, "无法读取");
  Act("click", {"IDC_DXF_MANAGER_UPDATE"});
  Act("click", {"IDOK"});
  UserSymbolResult inserted;
  ASSERT_TRUE(manager_(&inserted));
  EXPECT_TRUE(win::user::Mismatches().empty());
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"符号文件无法读取：" + folder + "cut.usf"});
  EXPECT_EQ(inserted.m_lines.size(), 4u);
  EXPECT_STREQ(inserted.m_name, "good");
  EXPECT_EQ(FileBytes(lib_ / "user_symbol" / "good.usf"), good);
}

// An index Folder.xml that cannot be written (a full disk; here a folder stands in its place) is
// said so, naming the file, and the tree still lists the library: a symbol opens with a click
// and is inserted.
TEST_F(SymbolManagerDialog, IndexThatCannotBeWrittenIsToldAndTheTreeListsTheLibrary) {
  std::ofstream(lib_ / "user_symbol" / "good.usf", std::ios::binary) << FourLineUsf("\\user_symbol\\good.usf");
  fs::create_directories(lib_ / "Folder.xml");
  win::test::User().msgbox(IDOK, "Folder.xml");
  Act("tree_click", {"IDC_DXF_MANAGER_TREE", Win(lib_ / "user_symbol") + "\\", "good.usf"});
  Act("click", {"IDOK"});
  UserSymbolResult inserted;
  ASSERT_TRUE(manager_(&inserted));
  EXPECT_TRUE(win::user::Mismatches().empty());
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"符号库索引保存失败：" + Win(lib_ / "Folder.xml")});
  EXPECT_EQ(inserted.m_lines.size(), 4u);
  EXPECT_STREQ(inserted.m_name, "good");
}

}  // namespace
