// SymbolManager: the symbol manager of a library folder of its own, driven by the scripted user.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "frame/orsel_exports.h"
#include "test_support/command.h"
#include "test_support/files.h"
#include "test_support/pbm.h"
#include "usersym/user_symbol.h"
#include "win/actions.h"
#include "win/codepage.h"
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
// writes it back into the library folder (told, since the file it read was removed meanwhile).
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
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"符号\\current.usf已被另一会话删除，已按本会话的值重新保存"});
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

// Offsets of the .usf layout.
constexpr std::size_t kScaleAt = 7, kBorderAt = 39, kDescriptionAt = 1047, kLinesAt = 11547;

void PutDouble(std::string& b, std::size_t at, double v) { std::memcpy(&b[at], &v, 8); }
void PutText(std::string& b, std::size_t at, const std::string& text) {
  std::memset(&b[at], 0, 500);
  std::memcpy(&b[at], text.data(), text.size());
}
double DoubleAt(const std::string& b, std::size_t at) {
  double v = 0;
  if (b.size() >= at + 8) std::memcpy(&v, &b[at], 8);
  return v;
}
std::string TextAt(const std::string& b, std::size_t at) {
  return b.size() >= at + 500 ? std::string(b.c_str() + at, strnlen(b.c_str() + at, 500)) : std::string();
}

// The user picks the library symbol flag.usf (size 5, four lines), types 图形尺寸 30, and while the
// dialog stays open another session changes the file (an older one, written whole). "Update" makes
// the user's change onto what the file holds then and tells what it kept or replaced of the other's;
// "Insert" hands over the symbol as the file holds it. Where the lock cannot be had nothing is
// written and the user's values stay in the dialog, so that a second "Update" stores them.
TEST_F(SymbolManagerDialog, UpdateKeepsWhatAnotherSessionChangedMeanwhileAndTellsIt) {
  const fs::path file = lib_ / "user_symbol" / "flag.usf";
  const fs::path lock = lib_ / "user_symbol" / ".flag.usf.lock";
  auto edit = [file](std::function<void(std::string&)> change) {
    return [file, change] {
      std::string b = test_support::ReadFile(file);
      change(b);
      test_support::WriteFile(file, b);
    };
  };
  struct Case {
    const char* what;
    std::function<void()> other;
    double size;  // in the file after "Update"
    const char* description;
    std::size_t lines;
    std::vector<std::string> told;                     // "%s": the symbol's path field
    bool locked = false;                               // the first "Update" cannot have the lock
    std::function<void(std::string&)> made = nullptr;  // the file before either session
  };
  const Case cases[] = {
      {"the other's description",
       edit([](std::string& b) { PutText(b, kDescriptionAt, "BDESC"); }),
       30,
       "BDESC",
       4,
       {"符号%s：说明已被另一会话修改，已保留另一会话的值"}},
      {"the other's size",
       edit([](std::string& b) { PutDouble(b, kScaleAt, 40); }),
       30,
       "",
       4,
       {"符号%s：图形尺寸也被另一会话修改，已保存本会话的值"}},
      {"the other's geometry",
       edit([](std::string& b) {
         b[kLinesAt] = 1;
         b.erase(kLinesAt + 4 + 32, 3 * 32);
       }),
       30,
       "",
       1,
       {"符号%s：图形已被另一会话修改，已保留另一会话的值"}},
      {"removed by the other",
       [file] { fs::remove(file); },
       30,
       "",
       4,
       {"符号%s已被另一会话删除，已按本会话的值重新保存"}},
      {"its lock not to be had, then free", [lock] { fs::create_directories(lock); }, 30, "", 4, {}, true},
      // The grid shows a border of 2 checked; untouched, it is no change of this session's.
      {"a border of 2, the other's border",
       edit([](std::string& b) { std::memset(&b[kBorderAt], 0, 4); }),
       30,
       "",
       4,
       {"符号%s：边框已被另一会话修改，已保留另一会话的值"},
       false,
       [](std::string& b) { b[kBorderAt] = 2; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    win::Reset();
    fs::remove_all(lock);
    std::string made = FourLineUsf("\\user_symbol\\flag.usf");
    if (c.made) c.made(made);
    test_support::WriteFile(file, made);
    const std::function<void()> other = c.other;
    win::RegisterDialogAction("other_session", [other](HWND, const win::user::Entry&) {
      other();
      return true;
    });
    win::RegisterDialogAction("lock_freed", [lock](HWND, const win::user::Entry&) {
      fs::remove_all(lock);
      return true;
    });
    Act("tree_click", {"IDC_DXF_MANAGER_TREE", Win(lib_ / "user_symbol") + "\\", "flag.usf"});
    Act("set_prop", {"IDC_DXF_MANAGER_GRID", "图形尺寸", "30"});
    Act("other_session");
    Act("click", {"IDC_DXF_MANAGER_UPDATE"});
    if (c.locked) {
      Act("lock_freed");
      Act("click", {"IDC_DXF_MANAGER_UPDATE"});
    }
    Act("click", {"IDOK"});
    UserSymbolResult inserted;
    ASSERT_TRUE(manager_(&inserted));
    EXPECT_TRUE(win::user::Mismatches().empty());
    const std::string b = test_support::ReadFile(file);
    EXPECT_EQ(DoubleAt(b, kScaleAt), c.size);
    EXPECT_EQ(TextAt(b, kDescriptionAt), c.description);
    EXPECT_EQ(inserted.m_lines.size(), c.lines);
    EXPECT_EQ(inserted.m_scale, c.size);
    std::vector<std::string> told = MessageTexts();
    if (c.locked) {
      // Told once, naming the lock file; the second "Update" tells nothing.
      ASSERT_EQ(told.size(), 1u);
      EXPECT_EQ(told[0].rfind("符号\\user_symbol\\flag.usf未保存：锁文件" + Win(lock) + "未能锁定（", 0), 0u)
          << told[0];
      EXPECT_NE(told[0].find("本会话的修改仍在对话框中，可再次点击Update"), std::string::npos) << told[0];
      continue;
    }
    std::vector<std::string> expected;
    for (std::string t : c.told) expected.push_back(t.replace(t.find("%s"), 2, "\\user_symbol\\flag.usf"));
    EXPECT_EQ(told, expected);
  }
}

// --- two host sessions on one library symbol -----------------------------------------------------

// What a session's symbol manager holds of flag.usf, in the file's terms.
struct SymbolValues {
  double size = 5, x = 0.5, y = 0.5;
  int border = 0, placement = 1;
  std::string name = "good", description;
  int lines = 4;  // the geometry: the four lines of FourLineUsf, or the one of "New"

  // The fields in the order an update names them, with the labels it names them by, and the
  // value of each as text.
  std::vector<std::pair<std::string, std::string>> Fields() const {
    auto num = [](double v) {
      std::ostringstream o;
      o << v;
      return o.str();
    };
    return {{"图形尺寸", num(size)},  {"箭头位置x", num(x)},  {"箭头位置y", num(y)}, {"边框", num(border)},
            {"放置", num(placement)}, {"符号(用英文)", name}, {"说明", description}, {"图形", num(lines)}};
  }
};

SymbolValues FileValues(const std::string& b) {
  SymbolValues v;
  std::int32_t border = 0, placement = 0, lines = 0;
  if (b.size() < kLinesAt + 4) {
    v.lines = -1;  // no symbol
    return v;
  }
  std::memcpy(&border, &b[kBorderAt], 4);
  std::memcpy(&placement, &b[43], 4);
  std::memcpy(&lines, &b[kLinesAt], 4);
  v.size = DoubleAt(b, kScaleAt);
  v.x = DoubleAt(b, 23);
  v.y = DoubleAt(b, 31);
  v.border = border;
  v.placement = placement;
  v.name = TextAt(b, 547);
  v.description = TextAt(b, kDescriptionAt);
  v.lines = lines;
  return v;
}

// One session's edit in the grid: "New" first or not, then properties set.
struct SymbolEdit {
  bool new_symbol = false;
  std::vector<std::pair<std::string, std::string>> props;

  SymbolValues Apply(SymbolValues v) const {
    if (new_symbol) {  // the "New" symbol keeps the placement and the (empty) description
      v.size = 1, v.x = 0, v.y = 0, v.border = 0, v.name.clear(), v.lines = 1;
    }
    const char* const placements[] = {"自由", "单箭头", "多箭头"};
    for (const auto& [label, value] : props) {
      if (label == "图形尺寸") v.size = std::stod(value);
      if (label == "x") v.x = std::stod(value);
      if (label == "y") v.y = std::stod(value);
      if (label == "边框") v.border = std::stoi(value);
      if (label == "符号(用英文)") v.name = value;
      if (label == "说明") v.description = value;
      for (int i = 0; i < 3; ++i)
        if (label == "放置" && value == placements[i]) v.placement = i;
    }
    return v;
  }
  std::string Environment() const {
    std::string props_text;
    for (const auto& [label, value] : props) props_text += label + "=" + value + "\n";
    return std::string(new_symbol ? "NEW=1 " : "") + "PROPS=" + test_support::ShellQuote(win::GbkToUtf8(props_text));
  }
};

// A few values of each property, so that both sessions often choose one value, or the one the
// file holds.
SymbolEdit RandomEdit(std::mt19937& random) {
  const std::vector<std::pair<std::string, std::vector<std::string>>> choices = {{"图形尺寸", {"5", "30", "40"}},
                                                                                 {"x", {"0.5", "0.25"}},
                                                                                 {"y", {"0.5", "0.75"}},
                                                                                 {"边框", {"0", "1"}},
                                                                                 {"放置", {"自由", "单箭头", "多箭头"}},
                                                                                 {"符号(用英文)", {"good", "A", "B"}},
                                                                                 {"说明", {"", "ADESC", "BDESC"}}};
  SymbolEdit e;
  e.new_symbol = random() % 4 == 0;
  for (const auto& [label, values] : choices)
    if (random() % 3 == 0) e.props.emplace_back(label, values[random() % values.size()]);
  return e;
}

// Two host sessions on flag.usf, in seeded rounds of random edits: A opens the symbol and edits it;
// while its dialog stays open B opens it, edits it and clicks Update; then A clicks Update. After
// both, each field holds A's value where A changed it, else B's where B changed it; A is told
// exactly when its update replaced the file holding B's change, naming what it kept of B's and
// what gave way to its own; B is told nothing.
TEST(SymbolManagerSessions, TheLaterUpdateKeepsTheOthersFieldsAndTellsWhatItReplaced) {
  const fs::path root = fs::path(SUITE_BINARY_DIR) / "scratch" / "orsel_symbol_sessions";
  const test_support::TwoSessionFolder f = test_support::MakeTwoSessionFolder(
      root, fs::path(SUITE_STAGE_DIR) / "dravik", fs::path(EXAMPLES_DIR) / "DRW0001.drw");
  const fs::path file = f.folder / "user_symbol" / "flag.usf";
  const std::string script = std::string(TEST_FIXTURE_DIR) + "/sessions/update_symbol.lua";
  const std::string session = std::string(HOST_RUN) + " --addin " + DRAVIK_LIBRARY + " " +
                              test_support::ShellQuote(f.folder.string()) + " " + test_support::ShellQuote(script);
  const std::string common = "DRW=" + test_support::ShellQuote(f.drawing.string()) + " ROOT=" +
                             test_support::ShellQuote(win::ToWindowsPath((f.folder / "user_symbol").string()) + "\\");
  // A command run meanwhile that fails is a mismatch of the session that ran it.
  test_support::WriteFile(file, FourLineUsf("\\user_symbol\\flag.usf"));
  const auto failed = test_support::RunCommand(
      "cd " + test_support::ShellQuote(root.string()) + " && " + common + " MEANWHILE='exit 3' timeout 60 " + session,
      test_support::Streams::kStdoutAndStderr);
  EXPECT_EQ(failed.exit_code, 3) << failed.output;
  EXPECT_NE(failed.output.find("mismatch: "), std::string::npos) << failed.output;
  EXPECT_NE(failed.output.find("'exit 3' ended with status 3"), std::string::npos) << failed.output;

  std::mt19937 random(5301);
  for (int round = 0; round < 5; ++round) {
    const SymbolEdit a = RandomEdit(random), b = RandomEdit(random);
    SCOPED_TRACE("round " + std::to_string(round) + ": A " + a.Environment() + ", B " + b.Environment());
    test_support::WriteFile(file, FourLineUsf("\\user_symbol\\flag.usf"));
    const std::string run_b = "NEW= MEANWHILE= " + b.Environment() + " " + session + " > b.out 2>&1";
    const auto r = test_support::RunCommand("cd " + test_support::ShellQuote(root.string()) + " && " + common + " " +
                                                a.Environment() + " MEANWHILE=" + test_support::ShellQuote(run_b) +
                                                " timeout 60 " + session + " > a.out 2>&1; echo a=$?",
                                            test_support::Streams::kStdoutAndStderr);
    const std::string a_out = test_support::ReadFile(root / "a.out"), b_out = test_support::ReadFile(root / "b.out");
    ASSERT_EQ(r.output, "a=0\n") << a_out << b_out;

    const SymbolValues original, mine = a.Apply(original), other = b.Apply(original);
    const SymbolValues now = FileValues(test_support::ReadFile(file));
    const auto o = original.Fields(), m = mine.Fields(), t = other.Fields(), n = now.Fields();
    std::string kept, replaced;
    bool writes = false;
    for (std::size_t i = 0; i < o.size(); ++i) {
      const bool a_changed = m[i].second != o[i].second, b_changed = t[i].second != o[i].second;
      EXPECT_EQ(n[i].second, a_changed ? m[i].second : t[i].second) << n[i].first;
      writes |= a_changed && m[i].second != t[i].second;
      std::string& list = a_changed ? replaced : kept;
      if (b_changed && m[i].second != t[i].second) list += (list.empty() ? "" : "、") + o[i].first;
    }
    std::string told;
    if (writes && !(kept.empty() && replaced.empty())) {
      told = "told:\t符号\\user_symbol\\flag.usf：";
      if (!kept.empty()) told += kept + "已被另一会话修改，已保留另一会话的值";
      if (!replaced.empty()) told += (kept.empty() ? "" : "；") + replaced + "也被另一会话修改，已保存本会话的值";
      told += "\n";
    }
    EXPECT_EQ(a_out.substr(std::min(a_out.size(), a_out.find("told:"))), win::GbkToUtf8(told)) << a_out;
    EXPECT_EQ(b_out.find("told:"), std::string::npos) << b_out;
  }
}

}  // namespace
