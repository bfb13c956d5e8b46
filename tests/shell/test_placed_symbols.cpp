// FormatBarCode and USER_SYM end to end: Orsel's dialogs driven by the scripted user, the symbol
// placed on the drawing, and the rendered sheet read back (bar codes by zbarimg).
#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "dravik_fixture.h"
#include "host/drawing_session.h"
#include "test_support/command.h"
#include "test_support/files.h"
#include "test_support/number_texts.h"
#include "test_support/pbm.h"
#include "test_support/reopen.h"
#include "win/actions.h"
#include "win/path.h"

namespace {

class PlacedSymbols : public DravikSession {
 protected:
  // Dravik's folder with Orsel and the DXF library beside it, and the user-symbol library.
  void StartWithOrsel() {
    const fs::path stage = fs::path(SUITE_STAGE_DIR) / "dravik";
    fs::copy_file(stage / "Orsel64_v120.dll", folder_ / "Orsel64_v120.dll");
    fs::copy_file(stage / "Curvon_64.dll", folder_ / "Curvon_64.dll");
    fs::create_directories(folder_ / "user_symbol");
    Start();
  }
  ProMdl NewDrawing(const std::string& name) {
    ProMdl drawing = host::NewModel(name, KIT_MDL_DRAWING);
    host::Activate(drawing);
    return drawing;
  }
  static void BarCode(const std::string& action, std::vector<std::string> args = {}) {
    win::test::User().dialog("IDD_BAR_CODE", action, std::move(args));
  }
  static void Manager(const std::string& action, std::vector<std::string> args = {}) {
    win::test::User().dialog("IDD_DXF_MANAGER", action, std::move(args));
  }
  static bool Shown(const std::string& gbk) {
    for (const std::string& line : host::MessageLines())
      if (line == gbk) return true;
    return false;
  }
  fs::path Render(ProMdl drawing, const std::string& name) {
    const fs::path png = folder_.parent_path() / name;
    std::string error;
    EXPECT_TRUE(host::RenderSheet(drawing, 1, png.string(), &error)) << error;
    return png;
  }
  // A sheet of one symbol of each of kShortSymbols, height mm high with the width factor, above
  // one another with their quiet zones, placed through the dialog; rendered to NAME.png at dpi
  // and to NAME.pdf, which pdftoppm rasterises at dpi to NAME.pdf.png. The two pictures.
  std::pair<std::string, std::string> RenderEverySymbology(const std::string& name, double height, double factor,
                                                           int dpi);
};

struct ShortSymbol {
  const char* type;
  const char* content;
  const char* decoded;
};
const ShortSymbol kShortSymbols[] = {{"Code39", "C39", "C39"},
                                     {"Code93", "c93", "c93"},
                                     {"Code128A", "A128", "A128"},
                                     {"Code128B", "b128", "b128"},
                                     {"Code128C", "1234", "1234"},
                                     {"CodeI2of5", "5678", "5678"},
                                     {"CodeEan13", "690123456789", "6901234567892"}};
constexpr double kWidestModules = 100, kQuietModules = 15;  // the widest symbol, and the quiet zone

// A module of a symbol height mm high with the width factor: bars are 10 high and a module
// factor / 5 wide.
double ModuleOf(double height, double factor) { return factor * height / 50; }

std::pair<std::string, std::string> PlacedSymbols::RenderEverySymbology(const std::string& name, double height,
                                                                        double factor, int dpi) {
  const double module = ModuleOf(height, factor);
  const double gap = std::max(10.0, kQuietModules * module);
  const double width = (kWidestModules + 2 * kQuietModules) * module,
               sheet_height = std::size(kShortSymbols) * (height + gap) + gap;
  const fs::path file = folder_.parent_path() / (name + ".drw");
  test_support::WriteFile(file, R"({"format":"host-model","version":1,"type":"drawing","name":")" + name +
                                    R"(","sheets":[{"number":1,"name":"1","size":10,"width":)" + std::to_string(width) +
                                    R"(,"height":)" + std::to_string(sheet_height) + R"(,"units":"mm"}]})");
  std::string error;
  ProMdl drawing = host::OpenModel(file.string(), &error);
  EXPECT_NE(drawing, nullptr) << error;
  if (!drawing) return {};
  host::Activate(drawing);
  for (size_t i = 0; i < std::size(kShortSymbols); ++i) {
    BarCode("pick", {"IDC_BAR_CODE_TYPE", kShortSymbols[i].type});
    BarCode("set_text", {"IDC_BAR_CODE_CONTENT", kShortSymbols[i].content});
    BarCode("set_text", {"IDC_BAR_CODE_HEIGHT", std::to_string(height)});
    BarCode("set_text", {"IDC_BAR_CODE_WIDTH", std::to_string(factor)});
    BarCode("click", {"IDOK"});
    host::QueueMouse(1, kQuietModules * module, gap + i * (height + gap));
    EXPECT_EQ(host::RunCommand("FormatBarCode", nullptr), host::RunStatus::kRan);
  }
  EXPECT_EQ(host::Instances(drawing).size(), std::size(kShortSymbols));
  const fs::path png = folder_.parent_path() / (name + ".png"), pdf = folder_.parent_path() / (name + ".pdf");
  EXPECT_TRUE(host::RenderSheet(drawing, 1, png.string(), &error, dpi)) << error;
  EXPECT_TRUE(host::RenderSheet(drawing, 1, pdf.string(), &error)) << error;
  const auto raster =
      test_support::RunCommand("pdftoppm -r " + std::to_string(dpi) + " -gray -png -singlefile " +
                               test_support::ShellQuote(pdf.string()) + " " + test_support::ShellQuote(pdf.string()));
  EXPECT_EQ(raster.exit_code, 0) << raster.output;
  return {png.string(), pdf.string() + ".png"};
}

struct SymbologyCase {
  const char* name;
  const char* content;
  const char* decoded;
};

const SymbologyCase kSymbologies[] = {
    {"Code39", "CODE-39 A", "CODE-39 A"},
    {"Code93", "Test 93", "Test 93"},
    {"Code128A", "HELLO 128", "HELLO 128"},
    {"Code128B", "Hello, World!", "Hello, World!"},
    {"Code128C", "123456", "123456"},
    {"CodeI2of5", "0123456789", "0123456789"},
    {"CodeEan13", "690123456789", "6901234567892"},
};

const char kZbarSymbologies[] =
    "-Sdisable -Scode39.enable -Scode93.enable -Scode128.enable -Si25.enable -Si25.min-length=2 -Sean13.enable";

// What zbarimg reads from a picture, a line each.
std::string Decode(const fs::path& picture) {
  const auto r = test_support::RunCommand(std::string("zbarimg --raw -q ") + kZbarSymbologies + " " +
                                          test_support::ShellQuote(picture.string()));
  return r.exit_code == 0 ? r.output : "(zbarimg " + std::to_string(r.exit_code) + ")";
}

// What zbarimg reads from each of many pictures (one run), sorted, by picture.
std::map<std::string, std::vector<std::string>> DecodeEach(const std::vector<std::string>& pictures) {
  std::string command = std::string("zbarimg --xml -q ") + kZbarSymbologies;
  for (const std::string& p : pictures) command += " " + test_support::ShellQuote(p);
  const auto r = test_support::RunCommand(command);
  std::map<std::string, std::vector<std::string>> read;
  const std::regex source(R"re(<source href='([^']*)'>([\s\S]*?)</source>)re"), data(R"re(<!\[CDATA\[([^\]]*)\]\]>)re");
  for (std::sregex_iterator it(r.output.begin(), r.output.end(), source), end; it != end; ++it) {
    auto& texts = read[(*it)[1]];
    const std::string symbols = (*it)[2];
    for (std::sregex_iterator d(symbols.begin(), symbols.end(), data); d != end; ++d) texts.push_back((*d)[1]);
    std::sort(texts.begin(), texts.end());
  }
  return read;
}

// Each symbology chosen in the dialog and placed where the user clicks: the sheet as rendered
// reads back as the content. The next run opens with the symbology and content of the last.
TEST_F(PlacedSymbols, BarCodeOfEachSymbologyReadsBackFromTheRenderedSheet) {
  StartWithOrsel();
  int n = 0;
  for (const SymbologyCase& c : kSymbologies) {
    SCOPED_TRACE(c.name);
    ProMdl drawing = NewDrawing("BC" + std::to_string(++n));
    ProMessageClear();
    BarCode("pick", {"IDC_BAR_CODE_TYPE", c.name});
    BarCode("set_text", {"IDC_BAR_CODE_CONTENT", c.content});
    BarCode("set_text", {"IDC_BAR_CODE_HEIGHT", "40"});
    BarCode("click", {"IDOK"});
    host::QueueMouse(1, 20, 100);
    int result = -99;
    ASSERT_EQ(host::RunCommand("FormatBarCode", &result), host::RunStatus::kRan);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(host::MessageLines(), (std::vector<std::string>{"选择放置点：", "创建条形码....", "生成条形码成功"}));
    const auto instances = host::Instances(drawing);
    ASSERT_EQ(instances.size(), 1u);
    EXPECT_DOUBLE_EQ(instances[0].attach.at[0], 20.0);
    EXPECT_DOUBLE_EQ(instances[0].scaled_height, 40.0);
    EXPECT_EQ(Decode(Render(drawing, std::string(c.name) + ".png")), std::string(c.decoded) + "\n");
  }
  ProMdl again = NewDrawing("BC_AGAIN");
  BarCode("set_text", {"IDC_BAR_CODE_HEIGHT", "40"});
  BarCode("click", {"IDOK"});
  host::QueueMouse(1, 20, 100);
  host::RunCommand("FormatBarCode", nullptr);
  EXPECT_EQ(Decode(Render(again, "again.png")), "6901234567892\n");
  EXPECT_TRUE(win::user::Mismatches().empty());
  EXPECT_TRUE(MessageBoxTexts().empty());
}

// Every symbology at 20, 30 and 40 mm and width factors 0.5, 1, 2 and 3 reads back from the
// rendered sheet, as PNG and as PDF: bars are solid and exactly as wide as their modules at every
// size. Each size is one sheet holding the seven symbols, drawn at 150 dots an inch, or finer when
// a module would be narrower than 2.5 dots; the PDF is rasterised at the same resolution.
TEST_F(PlacedSymbols, EverySymbologyReadsBackAtEveryHeightAndWidthFactor) {
  StartWithOrsel();
  std::vector<std::string> expected;
  for (const ShortSymbol& s : kShortSymbols) expected.push_back(s.decoded);
  std::sort(expected.begin(), expected.end());
  std::vector<std::string> pictures, sizes;
  int n = 0;
  for (double height : {20.0, 30.0, 40.0})
    for (double factor : {0.5, 1.0, 2.0, 3.0}) {
      const std::string name = "BT" + std::to_string(++n);
      SCOPED_TRACE(name + ": height " + std::to_string(height) + ", width factor " + std::to_string(factor));
      const int dpi = static_cast<int>(std::max(150.0, std::ceil(2.5 * 25.4 / ModuleOf(height, factor))));
      const auto [png, raster] = RenderEverySymbology(name, height, factor, dpi);
      const std::string size = "height " + std::to_string(height) + ", width factor " + std::to_string(factor) + ", " +
                               std::to_string(dpi) + " dpi";
      pictures.insert(pictures.end(), {png, raster});
      sizes.insert(sizes.end(), {"PNG, " + size, "PDF, " + size});
    }
  EXPECT_TRUE(win::user::Mismatches().empty());
  auto read = DecodeEach(pictures);
  for (size_t i = 0; i < pictures.size(); ++i) EXPECT_EQ(read[pictures[i]], expected) << sizes[i];
}

// Small symbols drawn at 150 dots an inch, modules down to 1.2 dots: the PNG is drawn as a PDF
// viewer rasterises the sheet, so every symbol that reads back from the PDF rasterised at 150 dpi
// reads back from the PNG too (Code 128 at 15 mm with width factor 1 has modules of 0.3 mm, 1.8 dots).
TEST_F(PlacedSymbols, SmallSymbolsReadFromThePngWhereverTheyReadFromThePdf) {
  StartWithOrsel();
  struct Size {
    double height, factor;
  };
  const Size cases[] = {{10, 1}, {15, 1}, {20, 0.5}, {20, 1}, {25, 0.5}, {30, 0.5}};
  std::vector<std::string> pictures;
  int n = 0;
  for (const Size& c : cases) {
    const auto [png, raster] = RenderEverySymbology("SM" + std::to_string(++n), c.height, c.factor, 150);
    pictures.insert(pictures.end(), {png, raster});
  }
  EXPECT_TRUE(win::user::Mismatches().empty());
  auto read = DecodeEach(pictures);
  auto reads = [&](const std::string& picture, const char* text) {
    const auto& texts = read[picture];
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  };
  int from_pdf = 0;
  for (size_t k = 0; k < std::size(cases); ++k)
    for (const ShortSymbol& s : kShortSymbols) {
      if (!reads(pictures[2 * k + 1], s.decoded)) continue;
      ++from_pdf;
      EXPECT_TRUE(reads(pictures[2 * k], s.decoded))
          << s.type << " at " << cases[k].height << " mm, width factor " << cases[k].factor
          << ": read from the PDF at 150 dpi but not from the PNG";
    }
  // Code 128 at 15 mm, width factor 1: read from the PDF.
  EXPECT_TRUE(reads(pictures[3], "A128"));
  EXPECT_GT(from_pdf, 0);
}

// Whatever sizes the user types in the bar-code dialog and whatever symbol size global_configure.xml
// holds, a bar code is placed exactly when the dialog takes its sizes (a height of 1 to 10,000 mm, a
// width factor of 0.1 to 100), as tall as asked and as wide as its modules at that factor,
// "生成条形码成功" is told only then, and the drawing saved after each placement opens again with
// every bar code placed so far. Seeded; each round a new session on the drawing the last one saved.
TEST_F(PlacedSymbols, RandomSizesNeverMakeADrawingThatCannotBeOpenedAgain) {
  auto within = [](double v, double min, double max) { return std::isfinite(v) && v >= min && v <= max; };
  std::mt19937 rng(20260417);
  StartWithOrsel();
  const std::string work = (folder_.parent_path() / "BC.drw").string();
  std::string error;
  ASSERT_TRUE(host::SaveModel(NewDrawing("BC"), work, &error)) << error;
  size_t placed = 0;
  double width_per_factor = 0;  // the symbol's width over its width factor: the same for every round
  // Most sizes typed are taken, so that most rounds place a bar code.
  auto typed = [&](double min, double max) {
    return rng() % 3 ? test_support::RandomNumberTextWithin(rng, min, max)
                     : test_support::RandomNumberText(rng, min, max, true);
  };
  for (int round = 0; round < 24; ++round) {
    const std::string symbol_size = test_support::RandomNumberText(rng, 0.01, 100);
    const std::string height = typed(1, 10000);
    const std::string factor = typed(0.1, 100);
    SCOPED_TRACE("round " + std::to_string(round) + ": m_scale \"" + symbol_size + "\", height \"" + height +
                 "\", width factor \"" + factor + "\"");
    host::ResetSession();
    test_support::WriteFile(folder_ / "global_configure.xml", "<global_configure m_scale=\"" + symbol_size + "\"/>");
    Start();
    ProMdl drawing = host::OpenModel(work, &error);
    ASSERT_NE(drawing, nullptr) << error;
    host::Activate(drawing);
    ProMessageClear();

    const double h = test_support::NumberOfText(height);
    const float w = static_cast<float>(test_support::NumberOfText(factor));  // the dialog's float
    const bool taken = within(h, 1, 10000) && within(w, 0.1F, 100.0F);
    BarCode("pick", {"IDC_BAR_CODE_TYPE", "Code39"});
    BarCode("set_text", {"IDC_BAR_CODE_CONTENT", "C39"});
    BarCode("set_text", {"IDC_BAR_CODE_HEIGHT", height});
    BarCode("set_text", {"IDC_BAR_CODE_WIDTH", factor});
    BarCode("click", {"IDOK"});
    if (taken) {
      host::QueueMouse(1, std::uniform_real_distribution<double>(0, 200)(rng), 100);
    } else {
      win::test::User().msgbox(IDOK, "参数有误");
      BarCode("escape");
    }
    ASSERT_EQ(host::RunCommand("FormatBarCode", nullptr), host::RunStatus::kRan);
    EXPECT_TRUE(win::user::Mismatches().empty()) << win::user::Mismatches().front();
    EXPECT_TRUE(win::user::Pending().empty());
    const auto instances = host::Instances(drawing);
    if (taken) ++placed;
    ASSERT_EQ(instances.size(), placed);
    EXPECT_EQ(Shown("生成条形码成功"), taken);
    if (taken) {
      EXPECT_EQ(instances.back().scaled_height, h);
      double right = 0;
      for (const auto& e : host::DefinitionEntities(drawing, instances.back().definition))
        right = std::max({right, e.curve.d.line.end1[0], e.curve.d.line.end2[0]});
      if (width_per_factor == 0) width_per_factor = right / w;
      EXPECT_NEAR(right / w / width_per_factor, 1.0, 1e-9);
    }
    ASSERT_NE(test_support::SaveAndOpenAgain(drawing, work, &error), nullptr) << error;
  }
  EXPECT_GE(placed, 8u);
  EXPECT_TRUE(MessageBoxTexts().empty() || MessageBoxTexts().back() == "参数有误");
}

// A cancelled dialog places nothing and asks for no point; a pick with another button than the
// left one ends the command silently.
TEST_F(PlacedSymbols, CancelledDialogOrPickPlacesNothing) {
  StartWithOrsel();
  ProMdl drawing = NewDrawing("BC");
  ProMessageClear();
  host::RunCommand("FormatBarCode", nullptr);
  EXPECT_TRUE(host::MessageLines().empty());

  BarCode("set_text", {"IDC_BAR_CODE_CONTENT", "123"});
  BarCode("click", {"IDOK"});
  host::QueueMouse(2, 20, 100);
  host::RunCommand("FormatBarCode", nullptr);
  EXPECT_EQ(host::MessageLines(), std::vector<std::string>{"选择放置点："});
  EXPECT_TRUE(host::Instances(drawing).empty());
  EXPECT_TRUE(MessageBoxTexts().empty());
  EXPECT_TRUE(win::user::Mismatches().empty());
}

// A bar code that cannot be placed (the drawing was left while the dialog was open) is not
// reported as made.
TEST_F(PlacedSymbols, BarCodeThatCouldNotBePlacedIsNotReportedAsMade) {
  StartWithOrsel();
  NewDrawing("BC");
  ProMdl part = host::NewModel("BRACKET", KIT_MDL_PART);
  win::RegisterDialogAction("leave_drawing", [part](HWND, const win::user::Entry&) {
    host::Activate(part);
    return true;
  });
  ProMessageClear();
  BarCode("set_text", {"IDC_BAR_CODE_CONTENT", "123"});
  BarCode("leave_drawing");
  BarCode("click", {"IDOK"});
  host::QueueMouse(1, 20, 100);
  host::RunCommand("FormatBarCode", nullptr);
  EXPECT_EQ(MessageBoxTexts(), std::vector<std::string>{"创建符号失败"});
  EXPECT_FALSE(Shown("生成条形码成功"));
}

// An Orsel without the exports: each command names the export it misses and does nothing more.
TEST_F(PlacedSymbols, MissingExportsAreNamed) {
  fs::copy_file(fs::path(SUITE_STAGE_DIR) / "dravik" / "Curvon_64.dll", folder_ / "Orsel64_v120.dll");
  Start();
  NewDrawing("BC");
  ProMessageClear();
  host::RunCommand("FormatBarCode", nullptr);
  host::RunCommand("USER_SYM", nullptr);
  EXPECT_EQ(MessageBoxTexts(),
            (std::vector<std::string>{"函数FormatBarCode地址获取失败！", "函数SymbolManager地址获取失败！"}));
  EXPECT_TRUE(host::MessageLines().empty());
}

// A DXF drawn by ezdxf, imported in the symbol manager, given one arrow at its lower right
// corner and a size, saved into the library and inserted: the symbol hangs at the middle-button
// click by that corner, its leader to the picked line, and the sheet shows it there.
TEST_F(PlacedSymbols, LibrarySymbolFromADxfIsPlacedWithItsArrow) {
  StartWithOrsel();
  const fs::path dxf = folder_.parent_path() / "flag.dxf";
  auto made = test_support::RunCommand(
      "/usr/bin/python3 -c \"import ezdxf,sys; d=ezdxf.new('R2010'); m=d.modelspace(); "
      "m.add_line((0,0),(20,0)); m.add_line((20,0),(20,10)); m.add_line((20,10),(0,0)); d.saveas(sys.argv[1])\" " +
          test_support::ShellQuote(dxf.string()),
      test_support::Streams::kStdoutAndStderr);
  ASSERT_EQ(made.exit_code, 0) << made.output;
  std::string error;
  ProMdl drawing = host::OpenModel(std::string(SUITE_SOURCE_DIR) + "/examples/dravik/DRW0001.drw", &error);
  ASSERT_NE(drawing, nullptr) << error;
  host::Activate(drawing);

  Manager("click", {"IDC_DXF_MANAGER_DXF"});
  win::test::User().file(win::ToWindowsPath(dxf.string()));
  Manager("set_prop", {"IDC_DXF_MANAGER_GRID", "放置", "单箭头"});
  Manager("set_prop", {"IDC_DXF_MANAGER_GRID", "x", "1"});
  Manager("set_prop", {"IDC_DXF_MANAGER_GRID", "y", "0"});
  Manager("set_prop", {"IDC_DXF_MANAGER_GRID", "图形尺寸", "30"});
  Manager("click", {"IDC_DXF_MANAGER_SAVE"});
  win::test::User().file(win::ToWindowsPath((folder_ / "user_symbol" / "flag").string()));
  Manager("click", {"IDOK"});
  host::Pick line;
  line.kind = "draft_ent";
  line.id = 10;
  line.has_at = true;
  line.at[0] = 150;
  line.at[1] = 100;
  host::QueueSelect({line});
  host::QueueMouse(4, 250, 180);
  int result = -99;
  ASSERT_EQ(host::RunCommand("USER_SYM", &result), host::RunStatus::kRan);
  EXPECT_EQ(result, 0);
  for (const std::string& m : win::user::Mismatches()) ADD_FAILURE() << m;
  EXPECT_TRUE(fs::exists(folder_ / "user_symbol" / "flag.usf"));
  EXPECT_TRUE(fs::exists(folder_ / "current.usf"));

  const auto instances = host::Instances(drawing);
  ASSERT_EQ(instances.size(), 1u);
  ASSERT_EQ(instances[0].leaders.size(), 1u);
  EXPECT_EQ(instances[0].leaders[0].item_id, 10);
  EXPECT_DOUBLE_EQ(instances[0].attach.at[0], 250.0);
  EXPECT_DOUBLE_EQ(instances[0].attach.at[1], 180.0);
  EXPECT_DOUBLE_EQ(instances[0].scaled_height, 30.0);
  // The arrow corner is the symbol's origin: the bottom line ends there.
  const auto entities = host::DefinitionEntities(drawing, instances[0].definition);
  ASSERT_EQ(entities.size(), 3u);
  EXPECT_NEAR(entities[0].curve.d.line.end1[0], -1.0, 1e-12);
  EXPECT_NEAR(entities[0].curve.d.line.end2[0], 0.0, 1e-12);
  EXPECT_NEAR(entities[0].curve.d.line.end2[1], 0.0, 1e-12);

  // On the sheet (150 dots an inch) the symbol is 30 mm high and 60 mm wide, left of the click:
  // its bottom line and right edge are drawn, the space right of the click is not.
  const test_support::Picture sheet = test_support::ReadPng(Render(drawing, "flag.png").string());
  ASSERT_GT(sheet.w, 0);
  auto px = [&](double x_mm, double y_mm) {
    return sheet.Pixel(static_cast<int>(x_mm * 150 / 25.4 + 0.5), static_cast<int>((297 - y_mm) * 150 / 25.4 + 0.5));
  };
  const std::string white(3, '\xff');
  EXPECT_NE(px(220, 180), white);
  EXPECT_NE(px(250, 195), white);
  EXPECT_EQ(px(270, 190), white);
}

}  // namespace
