// FormatBarCode: the bar-code dialog driven by the scripted user, its preview read back by a real
// decoder, and what OK hands to the add-in.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "barcode/barcode.h"
#include "frame/orsel_exports.h"
#include "test_support/command.h"
#include "win/actions.h"
#include "win/library.h"
#include "win/ui.h"
#include "win/user.h"
#include "xml/xml_values.h"

namespace fs = std::filesystem;

namespace {

class BarCodeDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    win::Reset();
    module_ = LoadLibraryA((std::string(SUITE_STAGE_DIR) + "/dravik/Orsel64_v120.dll").c_str());
    ASSERT_NE(module_, nullptr) << win::LastLoadError();
    format_ = reinterpret_cast<PFN_FormatBarCode>(GetProcAddress(module_, "FormatBarCode"));
    ASSERT_NE(format_, nullptr);
    scratch_ = fs::path(SUITE_BINARY_DIR) / "scratch" / "orsel_bar_code" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(scratch_);
    fs::create_directories(scratch_);
  }

  static void Act(const std::string& action, std::vector<std::string> args = {}) {
    win::test::User().dialog("IDD_BAR_CODE", action, std::move(args));
  }

  struct Result {
    bool ok = false;
    std::vector<int> colours{-1}, widths{-1};
    double width_factor = -1, height = -1;
    CString content = "in";
    int index = 0;
  };
  Result Run(int index = 0) {
    Result r;
    r.index = index;
    r.ok = format_(&r.colours, &r.widths, &r.width_factor, &r.height, &r.content, &r.index);
    return r;
  }

  static std::vector<std::string> MessageTexts() {
    std::vector<std::string> texts;
    for (const auto& r : win::user::Records("msgbox")) texts.push_back(r.Get("text"));
    return texts;
  }

  HMODULE module_ = nullptr;
  PFN_FormatBarCode format_ = nullptr;
  fs::path scratch_;
};

// What the encoder itself makes of a content, as run vectors.
void Expected(const char* symbology, const char* content, std::vector<int>* colours, std::vector<int>* widths) {
  auto buffer = std::make_unique<BarRunBuffer>();
  ResetBarRunBuffer(buffer.get());
  ASSERT_EQ(EncodeBySymbology(buffer.get(), symbology, content), 1) << symbology << " " << content;
  ExportBarRuns(*buffer, colours, widths);
}

struct SymbologyCase {
  int index;
  const char* name;
  const char* content;
  const char* zbar_options;
  const char* decoded;
};

const SymbologyCase kSymbologies[] = {
    {0, "Code39", "CODE-39 A", "-Scode39.enable", "CODE-39 A"},
    {1, "Code93", "Test 93", "-Scode93.enable", "Test 93"},
    {2, "Code128A", "HELLO 128", "-Scode128.enable", "HELLO 128"},
    {3, "Code128B", "Hello, World!", "-Scode128.enable", "Hello, World!"},
    {4, "Code128C", "123456", "-Scode128.enable", "123456"},
    {5, "CodeI2of5", "0123456789", "-Si25.enable -Si25.min-length=2", "0123456789"},
    {6, "CodeEan13", "690123456789", "-Sean13.enable", "6901234567892"},
};

// Each symbology picked and typed by the person: the preview on screen decodes to the content,
// and OK hands back that pattern with the values shown.
TEST_F(BarCodeDialog, EachSymbologyPreviewsAndHandsBackWhatADecoderReads) {
  for (const SymbologyCase& c : kSymbologies) {
    SCOPED_TRACE(c.name);
    win::Reset();
    const std::string png = (scratch_ / (std::string(c.name) + ".png")).string();
    Act("pick", {"IDC_BAR_CODE_TYPE", c.name});
    Act("set_text", {"IDC_BAR_CODE_CONTENT", c.content});
    Act("set_text", {"IDC_BAR_CODE_WIDTH", "2.5"});
    Act("snapshot", {png});
    Act("click", {"IDOK"});
    Result r = Run(c.index == 0 ? 6 : 0);
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(win::user::Mismatches().empty());
    EXPECT_TRUE(MessageTexts().empty());
    EXPECT_EQ(r.index, c.index);
    EXPECT_EQ(std::string(r.content), c.content);
    EXPECT_EQ(r.width_factor, 2.5);
    EXPECT_EQ(r.height, 10.0);
    std::vector<int> colours, widths;
    Expected(c.name, c.content, &colours, &widths);
    EXPECT_EQ(r.colours, colours);
    EXPECT_EQ(r.widths, widths);

    // One pixel per module is at the edge of what zbar reads: magnify the screen three times.
    const std::string pnm = (scratch_ / (std::string(c.name) + ".pnm")).string();
    auto scale = test_support::RunCommand("pngtopnm " + test_support::ShellQuote(png) + " | pnmscale 3 > " +
                                          test_support::ShellQuote(pnm));
    ASSERT_EQ(scale.exit_code, 0) << scale.output;
    auto zbar = test_support::RunCommand(std::string("zbarimg --raw -q -Sdisable ") + c.zbar_options + " " +
                                         test_support::ShellQuote(pnm));
    ASSERT_EQ(zbar.exit_code, 0) << zbar.output;
    EXPECT_EQ(zbar.output, std::string(c.decoded) + "\n");
  }
}

// OK encodes the symbology and content shown at that moment, even when no paint came between the
// last change and the click.
TEST_F(BarCodeDialog, OkEncodesTheFinalChoiceNotTheLastPreview) {
  Act("pick", {"IDC_BAR_CODE_TYPE", "Code128C"});
  Act("set_text", {"IDC_BAR_CODE_CONTENT", "1234"});
  win::user::Queue(
      win::Batch("IDD_BAR_CODE", {win::user::Dialog("IDD_BAR_CODE", "pick", {"IDC_BAR_CODE_TYPE", "Code39"}),
                                  win::user::Dialog("IDD_BAR_CODE", "set_text", {"IDC_BAR_CODE_CONTENT", "AB"}),
                                  win::user::Dialog("IDD_BAR_CODE", "click", {"IDOK"})}));
  Result r = Run();
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(win::user::Mismatches().empty());
  std::vector<int> colours, widths;
  Expected("Code39", "AB", &colours, &widths);
  EXPECT_EQ(r.colours, colours);
  EXPECT_EQ(r.widths, widths);
  EXPECT_EQ(r.index, 0);
}

// Contents the symbology cannot encode and sizes that are not positive keep the dialog open with
// a message; a half-typed size does not raise one while the preview paints; Cancel hands nothing.
TEST_F(BarCodeDialog, RefusalsKeepTheDialogOpen) {
  Act("pick", {"IDC_BAR_CODE_TYPE", "CodeI2of5"});
  Act("set_text", {"IDC_BAR_CODE_CONTENT", "123"});  // odd length: no runs
  Act("set_text", {"IDC_BAR_CODE_WIDTH", "-"});      // half-typed: the preview paints quietly
  Act("snapshot", {(scratch_ / "typing.png").string()});
  Act("set_text", {"IDC_BAR_CODE_WIDTH", "1"});
  Act("click", {"IDOK"});
  win::test::User().msgbox(IDOK);
  Act("set_text", {"IDC_BAR_CODE_CONTENT", "1234"});
  Act("set_text", {"IDC_BAR_CODE_HEIGHT", "0"});
  Act("click", {"IDOK"});
  win::test::User().msgbox(IDOK, "参数有误");
  Act("escape");
  Result r = Run();
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(win::user::Mismatches().empty());
  ASSERT_EQ(MessageTexts().size(), 2u);
  EXPECT_EQ(MessageTexts()[1], "参数有误");
  // Untouched outputs.
  EXPECT_EQ(r.colours, std::vector<int>{-1});
  EXPECT_EQ(r.width_factor, -1);
  EXPECT_EQ(std::string(r.content), "in");
  EXPECT_EQ(r.index, 0);
}

// Factors and heights that are infinite or beyond any sheet are refused like a zero (the
// framework itself refuses the texts "inf" and "nan"): the dialog stays open and only the
// corrected values are handed over.
TEST_F(BarCodeDialog, NonFiniteAndAbsurdSizesAreRefused) {
  struct Case {
    const char* control;
    const char* text;
  };
  const Case refused[] = {
      {"IDC_BAR_CODE_WIDTH", "1e40"},  // beyond a float: infinite
      {"IDC_BAR_CODE_WIDTH", "100.5"},
      {"IDC_BAR_CODE_HEIGHT", "1e400"},  // beyond a double: infinite
      {"IDC_BAR_CODE_HEIGHT", "10001"},
  };
  Act("pick", {"IDC_BAR_CODE_TYPE", "Code39"});
  Act("set_text", {"IDC_BAR_CODE_CONTENT", "A"});
  for (const Case& c : refused) {
    Act("set_text", {"IDC_BAR_CODE_WIDTH", "1"});
    Act("set_text", {"IDC_BAR_CODE_HEIGHT", "10"});
    Act("set_text", {c.control, c.text});
    Act("click", {"IDOK"});
    win::test::User().msgbox(IDOK, "参数有误");
  }
  Act("set_text", {"IDC_BAR_CODE_WIDTH", "100"});
  Act("set_text", {"IDC_BAR_CODE_HEIGHT", "10000"});
  Act("click", {"IDOK"});
  Result r = Run();
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(win::user::Mismatches().empty());
  EXPECT_EQ(MessageTexts(), std::vector<std::string>(std::size(refused), "参数有误"));
  EXPECT_EQ(r.width_factor, 100.0);
  EXPECT_EQ(r.height, 10000.0);
}

// Sizes below the smallest taken (a factor of 0.1, a height of 1 mm) are refused: a height of
// 1e-9 made an invisible symbol and was stored as "0.000000", which the dialog refuses. Every size
// taken, written as the settings write it, is taken again.
TEST_F(BarCodeDialog, TinySizesAreRefusedAndTakenOnesAreTakenAgainAsStored) {
  struct Case {
    const char* width;
    const char* height;
  };
  const Case refused[] = {{"1", "1e-9"},    {"1", "1e-320"}, {"1", "0.9999996"},
                          {"0.0999", "10"}, {"1e-9", "10"},  {"1e-50", "10"}};
  const Case taken[] = {{"0.1", "1"}, {"0.1000004", "1.0000004"}, {"99.9999996", "9999.9999996"}, {"100", "10000"}};
  Act("pick", {"IDC_BAR_CODE_TYPE", "Code39"});
  Act("set_text", {"IDC_BAR_CODE_CONTENT", "A"});
  for (const Case& c : refused) {
    Act("set_text", {"IDC_BAR_CODE_WIDTH", c.width});
    Act("set_text", {"IDC_BAR_CODE_HEIGHT", c.height});
    Act("click", {"IDOK"});
    win::test::User().msgbox(IDOK, "参数有误");
  }
  Act("set_text", {"IDC_BAR_CODE_WIDTH", "1"});
  Act("set_text", {"IDC_BAR_CODE_HEIGHT", "10"});
  Act("click", {"IDOK"});
  ASSERT_TRUE(Run().ok);
  EXPECT_TRUE(win::user::Mismatches().empty());
  EXPECT_EQ(MessageTexts(), std::vector<std::string>(std::size(refused), "参数有误"));

  for (const Case& c : taken) {
    SCOPED_TRACE(std::string(c.width) + " " + c.height);
    win::Reset();
    Act("pick", {"IDC_BAR_CODE_TYPE", "Code39"});
    Act("set_text", {"IDC_BAR_CODE_CONTENT", "A"});
    Act("set_text", {"IDC_BAR_CODE_WIDTH", c.width});
    Act("set_text", {"IDC_BAR_CODE_HEIGHT", c.height});
    Act("click", {"IDOK"});
    const Result first = Run();
    ASSERT_TRUE(first.ok);
    const std::string width = static_cast<const char*>(XmlRealText(first.width_factor));
    const std::string height = static_cast<const char*>(XmlRealText(first.height));
    Act("pick", {"IDC_BAR_CODE_TYPE", "Code39"});
    Act("set_text", {"IDC_BAR_CODE_CONTENT", "A"});
    Act("set_text", {"IDC_BAR_CODE_WIDTH", width});
    Act("set_text", {"IDC_BAR_CODE_HEIGHT", height});
    Act("click", {"IDOK"});
    const Result again = Run();
    EXPECT_TRUE(again.ok) << width << " " << height;
    EXPECT_TRUE(win::user::Mismatches().empty());
    EXPECT_TRUE(MessageTexts().empty());
    EXPECT_EQ(again.height, XmlToReal(height.c_str()));
  }
}

}  // namespace
