// QR_CODE in the host beside Dravik: the about box and the QR dialog driven by the scripted user,
// the code placed as a symbol of lines, and the rendered sheet and the preview bitmap read back
// by zbarimg and ZXingReader; the refusals of the dialog and its files.
#include <cmath>
#include <cstdio>
#include <random>

#include "host/drawing_session.h"
#include "tessin_fixture.h"
#include "test_support/command.h"
#include "test_support/number_texts.h"
#include "test_support/qr_decode.h"
#include "test_support/reopen.h"
#include "test_support/write_limit.h"

namespace {

constexpr double kPickX = 140, kPickY = 120;

class QrCommand : public TessinSession {
 protected:
  void SetUp() override {
    TessinSession::SetUp();
    StartBoth();
    drawing_ = OpenFixture("QR.drw");
  }

  // The about box closed with its button, then the QR dialog's actions.
  void QueueDialog(const std::vector<std::vector<std::string>>& actions) {
    Act("IDD_QR_ABOUT", "click", {"IDOK"});
    for (const auto& a : actions) Act("IDD_QR", a[0], std::vector<std::string>(a.begin() + 1, a.end()));
  }

  void RunQr() {
    int result = -1;
    ASSERT_EQ(host::RunCommand("QR_CODE", &result), host::RunStatus::kRan);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(win::test::User().mismatches().empty()) << win::test::User().mismatches().front();
    EXPECT_EQ(win::test::User().pending(), 0u);
  }

  std::vector<host::InstanceInfo> Instances() { return host::Instances(drawing_); }

  // The sheet rendered to PNG and read back.
  test_support::QrReadings ReadSheet() {
    const std::string png = (folder_.parent_path() / "sheet.png").string();
    std::string error;
    EXPECT_TRUE(host::RenderSheet(drawing_, 1, png, &error)) << error;
    return test_support::ReadQr(png);
  }

  std::vector<fs::path> Bitmaps() {
    std::vector<fs::path> out;
    if (fs::is_directory(tessin_ / "temp"))
      for (const auto& e : fs::directory_iterator(tessin_ / "temp")) out.push_back(e.path());
    return out;
  }

  bool MessageShown(const std::string& text) {
    for (const std::string& line : host::MessageHistory())
      if (line == text) return true;
    return false;
  }

  ProMdl drawing_ = nullptr;
};

struct ContentCase {
  const char* label;
  std::vector<std::vector<std::string>> actions;
  std::string bytes;  // what the decoders must read (GBK, no ECI)
};

void PrintTo(const ContentCase& c, std::ostream* os) { *os << c.label; }

class QrContent : public QrCommand, public ::testing::WithParamInterface<ContentCase> {};

TEST_P(QrContent, PlacedSymbolDecodesToTheExactBytes) {
  const ContentCase& c = GetParam();
  std::vector<std::vector<std::string>> actions = {{"set_text", "IDC_QR_SIZE", "40"}};
  actions.insert(actions.end(), c.actions.begin(), c.actions.end());
  actions.push_back({"click", "IDOK"});
  QueueDialog(actions);
  host::QueueMouse(1, kPickX, kPickY);
  RunQr();

  EXPECT_TRUE(MessageShown("选择放置点："));
  EXPECT_TRUE(MessageShown("生成二维码成功"));
  const auto instances = Instances();
  ASSERT_EQ(instances.size(), 1u);
  const host::InstanceInfo& qr = instances[0];
  EXPECT_NEAR(qr.scaled_height, 40.0, 1e-9);
  EXPECT_EQ(qr.attach.type, 1);
  EXPECT_NEAR(qr.attach.at[0], kPickX, 1e-9);
  EXPECT_NEAR(qr.attach.at[1], kPickY, 1e-9);
  // Only vertical lines, one per run of dark modules, none left drawn on the sheet.
  const auto lines = host::DefinitionEntities(drawing_, qr.definition);
  ASSERT_FALSE(lines.empty());
  for (const auto& e : lines) {
    ASSERT_EQ(e.curve.type, KIT_CURVE_LINE);
    EXPECT_DOUBLE_EQ(e.curve.d.line.end1[0], e.curve.d.line.end2[0]);
    EXPECT_DOUBLE_EQ(e.width, 0.5);  // the module size
  }
  EXPECT_TRUE(host::DefinitionNotes(drawing_, qr.definition).empty());
  for (const host::DefinitionInfo& def : host::Definitions(drawing_)) {
    if (def.id != qr.definition) continue;
    std::vector<int> types;
    for (const auto& o : def.options) {
      types.push_back(o.type);
      EXPECT_EQ(o.entity, 0);
    }
    EXPECT_EQ(types, (std::vector<int>{1, 5, 4}));
  }
  EXPECT_TRUE(host::Entities(drawing_).empty());

  const test_support::QrReadings read = ReadSheet();
  ASSERT_EQ(read.zbar_exit, 0) << "zbarimg found no symbol on the sheet";
  EXPECT_EQ(test_support::Hex(read.zbar_bytes), test_support::Hex(c.bytes));
  ASSERT_EQ(read.zxing_exit, 0) << read.zxing_report;
  EXPECT_EQ(read.zxing_bytes, test_support::Hex(c.bytes)) << read.zxing_report;

  // The bitmap of the encoding and the settings are written at "生成二维码".
  const auto bitmaps = Bitmaps();
  ASSERT_EQ(bitmaps.size(), 1u);
  EXPECT_EQ(test_support::Hex(test_support::ReadQr(bitmaps[0].string()).zbar_bytes), test_support::Hex(c.bytes));
  const std::string settings = test_support::ReadFile(SettingsFile());
  EXPECT_NE(settings.find("m_qr_size=\"40.000000\""), std::string::npos) << settings;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, QrContent,
    ::testing::Values(
        ContentCase{"ascii",
                    {{"set_text", "IDC_QR_CONTENT", "https://example.com/dwg?id=QR-0042"}},
                    "https://example.com/dwg?id=QR-0042"},
        ContentCase{"gbk", {{"set_text", "IDC_QR_CONTENT", "二维码 图号A-1024 数量12"}}, "二维码 图号A-1024 数量12"},
        ContentCase{
            "parameter", {{"check", "IDC_QR_USE_PARAM"}, {"pick", "IDC_QR_PARAM_NAME", "DRAWING_NO"}}, "图号 QR-0042"},
        ContentCase{"name_of_no_parameter",
                    {{"check", "IDC_QR_USE_PARAM"}, {"set_text", "IDC_QR_PARAM_NAME", "NO_SUCH"}},
                    "NO_SUCH"}),
    [](const ::testing::TestParamInfo<ContentCase>& info) { return std::string(info.param.label); });

TEST_F(QrCommand, ParameterListHoldsTheTextParametersInNameOrder) {
  // APPROVED and DRAWING_NO hold texts; MASS, a real, is not offered.
  QueueDialog({{"set_text", "IDC_QR_SIZE", "40"},
               {"check", "IDC_QR_USE_PARAM"},
               {"pick", "IDC_QR_PARAM_NAME", "#0"},
               {"click", "IDOK"}});
  host::QueueMouse(1, kPickX, kPickY);
  RunQr();
  EXPECT_EQ(ReadSheet().zbar_bytes, "李工");
  const std::string settings = test_support::ReadFile(SettingsFile());
  EXPECT_NE(settings.find("m_qr_param_name=\"APPROVED\""), std::string::npos) << settings;
  EXPECT_NE(settings.find("m_qr_use_param=\"1\""), std::string::npos) << settings;
}

TEST_F(QrCommand, AParameterHoldingNoTextIsRefused) {
  QueueDialog({{"check", "IDC_QR_USE_PARAM"}, {"set_text", "IDC_QR_PARAM_NAME", "MASS"}, {"click", "IDOK"}});
  win::test::User().msgbox(IDOK, "参数有误");
  Act("IDD_QR", "escape");
  RunQr();
  EXPECT_TRUE(Instances().empty());
}

// The about box's picture is a QR Code that scans.
TEST_F(QrCommand, AboutBoxShowsACodeThatReadsTessin) {
  const std::string png = (folder_.parent_path() / "about.png").string();
  Act("IDD_QR_ABOUT", "snapshot", {png});
  Act("IDD_QR_ABOUT", "click", {"IDOK"});
  Act("IDD_QR", "escape");
  RunQr();
  const test_support::QrReadings read = test_support::ReadQr(png);
  EXPECT_EQ(read.zbar_bytes, "Tessin");
  EXPECT_EQ(read.zxing_exit, 0) << read.zxing_report;
}

TEST_F(QrCommand, PreviewOpensABitmapThatDecodesAndEscapePlacesNothing) {
  QueueDialog({{"set_text", "IDC_QR_CONTENT", "01234567"}, {"click", "IDC_QR_PREVIEW"}, {"escape"}});
  RunQr();
  const auto shell = win::test::User().log("shell");
  ASSERT_EQ(shell.size(), 1u);
  EXPECT_EQ(shell[0].Get("verb"), "open");
  const auto bitmaps = Bitmaps();  // the folder "temp" was made for it
  ASSERT_EQ(bitmaps.size(), 1u);
  EXPECT_EQ(shell[0].Get("file"), host::AddinFolder(tessin_addin_) + "temp\\" + bitmaps[0].filename().string());
  EXPECT_EQ(fs::file_size(bitmaps[0]), 526u);
  EXPECT_EQ(test_support::ReadQr(bitmaps[0].string()).zbar_bytes, "01234567");
  EXPECT_TRUE(Instances().empty());
  EXPECT_FALSE(fs::exists(SettingsFile()));  // written by "生成二维码" and at teardown only
}

TEST_F(QrCommand, EncodingFailureKeepsTheDialogOpenAndNeverPlacesTheOlderCode) {
  const std::string too_long(2954, 'a');
  QueueDialog({{"set_text", "IDC_QR_CONTENT", "OLD"},
               {"click", "IDC_QR_PREVIEW"},
               {"set_text", "IDC_QR_CONTENT", too_long},
               {"click", "IDOK"}});
  win::test::User().msgbox(IDOK, "转换错误");
  Act("IDD_QR", "escape");
  RunQr();
  EXPECT_TRUE(Instances().empty());
  EXPECT_FALSE(MessageShown("选择放置点："));
}

TEST_F(QrCommand, BitmapThatCannotBeWrittenIsOnlyAWarning) {
  test_support::WriteFile(tessin_ / "temp", "a file where the folder would be");
  QueueDialog({{"set_text", "IDC_QR_SIZE", "40"}, {"set_text", "IDC_QR_CONTENT", "WARNED"}, {"click", "IDOK"}});
  win::test::User().msgbox(IDOK, "二维码预览图片无法保存");
  host::QueueMouse(1, kPickX, kPickY);
  RunQr();
  ASSERT_EQ(Instances().size(), 1u);
  EXPECT_EQ(ReadSheet().zbar_bytes, "WARNED");
}

// Sizes outside 1 to 10,000 mm are refused at both buttons, as a size of 0 or less is.
TEST_F(QrCommand, SizesOutsideTheirRangeAreRefused) {
  QueueDialog({{"set_text", "IDC_QR_CONTENT", "X"}, {"set_text", "IDC_QR_SIZE", "0"}, {"click", "IDOK"}});
  win::test::User().msgbox(IDOK, "参数有误");
  Act("IDD_QR", "set_text", {"IDC_QR_SIZE", "-2"});
  Act("IDD_QR", "click", {"IDC_QR_PREVIEW"});
  win::test::User().msgbox(IDOK, "参数有误");
  Act("IDD_QR", "set_text", {"IDC_QR_SIZE", "1e999"});  // read as infinity
  Act("IDD_QR", "click", {"IDOK"});
  win::test::User().msgbox(IDOK, "参数有误");
  for (const char* size : {"0.99", "10000.01", "1e308"}) {
    Act("IDD_QR", "set_text", {"IDC_QR_SIZE", size});
    Act("IDD_QR", "click", {"IDC_QR_PREVIEW"});
    win::test::User().msgbox(IDOK, "参数有误");
    Act("IDD_QR", "click", {"IDOK"});
    win::test::User().msgbox(IDOK, "参数有误");
  }
  Act("IDD_QR", "escape");
  RunQr();
  EXPECT_TRUE(Instances().empty());
  EXPECT_TRUE(Bitmaps().empty());
}

// The sizes of each end of the ranges are taken: the code is placed at the size asked and reads.
TEST_F(QrCommand, SizesAtTheEndsOfTheirRangeArePlaced) {
  for (const char* size : {"1", "10000"}) {
    SCOPED_TRACE(size);
    QueueDialog({{"set_text", "IDC_QR_SIZE", size}, {"set_text", "IDC_QR_CONTENT", "END"}, {"click", "IDOK"}});
    host::QueueMouse(1, kPickX, kPickY);
    RunQr();
    ASSERT_FALSE(Instances().empty());
    EXPECT_EQ(Instances().back().scaled_height, std::stod(size));
  }
  EXPECT_TRUE(MessageShown("生成二维码成功"));
}

// The settings file's sizes outside their ranges (a module of 1e308 made a code that was placed,
// told "生成二维码成功", and saved into a drawing that could not be opened again): each takes its
// default, the code is placed at it and reads, and the file keeps what it held for the sizes the
// session did not change, beside the content it did change.
TEST_F(TessinSession, SettingsSizesOutsideTheirRangesAreDrawnAtTheirDefaultsAndStayInTheFile) {
  struct Case {
    const char* dot;
    const char* size;
    double dot_used, size_used;
    const char *dot_written, *size_written;
    bool read;  // the sheet rendered and the code read back
  };
  const Case cases[] = {
      {"1e308", "25", 0.5, 25, "1e308", "25.000000", true},
      {"-1e308", "1e308", 0.5, 10, "-1e308", "1e308", false},
      {"inf", "nan", 0.5, 10, "inf", "nan", false},
      {"1e-300", "0.5", 0.5, 10, "1e-300", "0.5", false},
      {"0.01", "10000.5", 0.01, 10, "0.010000", "10000.5", true},
      {"100", "abc", 100, 10, "100.000000", "abc", true},
      {"100.01", "1", 0.5, 1, "100.01", "1.000000", false},  // 1 mm: no picture of the sheet reads it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.dot) + " " + c.size);
    host::ResetSession();
    test_support::WriteFile(SettingsFile(), "<global_configure><tessin m_qr_dot_size=\"" + std::string(c.dot) +
                                                "\" m_qr_size=\"" + c.size + "\"/></global_configure>");
    StartBoth();
    ProMdl drawing = OpenFixture("QR.drw");
    Act("IDD_QR_ABOUT", "click", {"IDOK"});
    Act("IDD_QR", "set_text", {"IDC_QR_CONTENT", "KEPT"});
    Act("IDD_QR", "click", {"IDOK"});
    host::QueueMouse(1, 100, 150);
    ASSERT_EQ(host::RunCommand("QR_CODE", nullptr), host::RunStatus::kRan);
    const auto instances = host::Instances(drawing);
    ASSERT_EQ(instances.size(), 1u);
    EXPECT_EQ(instances[0].scaled_height, c.size_used);
    const auto lines = host::DefinitionEntities(drawing, instances[0].definition);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].width, c.dot_used);
    if (c.read) {
      const std::string png = (folder_.parent_path() / "kept.png").string();
      std::string error;
      ASSERT_TRUE(host::RenderSheet(drawing, 1, png, &error)) << error;
      EXPECT_EQ(test_support::ReadQr(png).zbar_bytes, "KEPT");
    }
    StopTessin();
    const std::string written = test_support::ReadFile(SettingsFile());
    EXPECT_NE(written.find("m_qr_dot_size=\"" + std::string(c.dot_written) + "\" m_qr_size=\"" + c.size_written +
                           "\" m_qr_use_param=\"0\" m_qr_caption=\"KEPT\""),
              std::string::npos)
        << written;
  }
}

// Whatever sizes the settings file holds and the user types, a code is placed only at sizes the
// ranges take (the file's outside them at their defaults), "生成二维码成功" is told only for a code
// placed, and the drawing saved after each placement opens again with every code placed so far.
// Seeded: sizes of every kind (within the ranges, at their ends, just beyond, of any size and sign,
// past the largest double, not finite, no number), each round a new session on the drawing the
// last one saved.
TEST_F(TessinSession, RandomSettingsNeverMakeADrawingThatCannotBeOpenedAgain) {
  constexpr double kMinSize = 1, kMaxSize = 10000, kMinDot = 0.01, kMaxDot = 100;
  std::mt19937 rng(20260415);
  const fs::path work = folder_.parent_path() / "QR.drw";
  fs::copy_file(fs::path(TEST_FIXTURE_DIR) / "fixtures" / "QR.drw", work);
  auto within = [](double v, double min, double max) { return std::isfinite(v) && v >= min && v <= max; };
  std::size_t placed = 0;
  for (int round = 0; round < 40; ++round) {
    const std::string dot = test_support::RandomNumberText(rng, kMinDot, kMaxDot);
    const std::string size = test_support::RandomNumberText(rng, kMinSize, kMaxSize);
    const bool typed = rng() % 2 == 0;
    const std::string typed_size = test_support::RandomNumberText(rng, kMinSize, kMaxSize, true);
    SCOPED_TRACE("round " + std::to_string(round) + ": file dot \"" + dot + "\", size \"" + size + "\"" +
                 (typed ? ", typed \"" + typed_size + "\"" : std::string()));
    host::ResetSession();
    test_support::WriteFile(SettingsFile(), "<global_configure><tessin m_qr_dot_size=\"" + dot + "\" m_qr_size=\"" +
                                                size + "\"/></global_configure>");
    StartBoth();
    std::string error;
    ProMdl drawing = host::OpenModel(work.string(), &error);
    ASSERT_NE(drawing, nullptr) << error;
    host::Activate(drawing);

    const double dot_read = test_support::NumberOfText(dot), size_read = test_support::NumberOfText(size);
    const double dot_used = within(dot_read, kMinDot, kMaxDot) ? dot_read : 0.5;
    // The dialog shows the size in force with 15 digits, and takes what it shows.
    double size_used = within(size_read, kMinSize, kMaxSize) ? size_read : 10;
    char shown[32];
    std::snprintf(shown, sizeof shown, "%.15g", size_used);
    size_used = test_support::NumberOfText(shown);
    const bool refused = typed && !within(test_support::NumberOfText(typed_size), kMinSize, kMaxSize);
    if (typed) size_used = test_support::NumberOfText(typed_size);
    Act("IDD_QR_ABOUT", "click", {"IDOK"});
    if (typed) Act("IDD_QR", "set_text", {"IDC_QR_SIZE", typed_size});
    Act("IDD_QR", "set_text", {"IDC_QR_CONTENT", "R" + std::to_string(round)});
    Act("IDD_QR", "click", {"IDOK"});
    if (refused) {
      win::test::User().msgbox(IDOK, "参数有误");
      Act("IDD_QR", "escape");
    } else {
      host::QueueMouse(1, std::uniform_real_distribution<double>(0, 297)(rng),
                       std::uniform_real_distribution<double>(0, 210)(rng));
    }
    ProMessageClear();
    ASSERT_EQ(host::RunCommand("QR_CODE", nullptr), host::RunStatus::kRan);
    EXPECT_TRUE(win::test::User().mismatches().empty()) << win::test::User().mismatches().front();
    EXPECT_EQ(win::test::User().pending(), 0u);

    const auto instances = host::Instances(drawing);
    if (!refused) ++placed;
    ASSERT_EQ(instances.size(), placed);
    bool told = false;
    for (const std::string& line : host::MessageLines()) told = told || line == "生成二维码成功";
    EXPECT_EQ(told, !refused);
    if (!refused) {
      EXPECT_EQ(instances.back().scaled_height, size_used);
      const auto lines = host::DefinitionEntities(drawing, instances.back().definition);
      ASSERT_FALSE(lines.empty());
      for (const auto& line : lines) EXPECT_EQ(line.width, dot_used);
    }
    ASSERT_NE(test_support::SaveAndOpenAgain(drawing, work.string(), &error), nullptr) << error;
    StopTessin();
  }
}

TEST_F(QrCommand, APickWithAnotherButtonPlacesNothing) {
  QueueDialog({{"set_text", "IDC_QR_CONTENT", "X"}, {"click", "IDOK"}});
  host::QueueMouse(2, kPickX, kPickY);
  RunQr();
  EXPECT_TRUE(Instances().empty());
  EXPECT_FALSE(MessageShown("创建二维码...."));
}

// "生成二维码" writes the settings it changed; at teardown this session has changed nothing since,
// so what another session wrote after it stays.
TEST_F(QrCommand, SettingsWrittenAtGenerateAreNotWrittenAgainOverAnotherSession) {
  QueueDialog({{"set_text", "IDC_QR_SIZE", "40"}, {"set_text", "IDC_QR_CONTENT", "MINE"}, {"click", "IDOK"}});
  host::QueueMouse(1, kPickX, kPickY);
  RunQr();
  const std::string mine = test_support::ReadFile(SettingsFile());
  EXPECT_NE(mine.find("m_qr_caption=\"MINE\""), std::string::npos) << mine;
  const std::string other =
      "<global_configure>\r\n<tessin m_qr_size=\"25\" m_qr_caption=\"OTHER\"/>\r\n</global_configure>\r\n";
  test_support::WriteFile(SettingsFile(), other);
  StopTessin();
  EXPECT_EQ(test_support::ReadFile(SettingsFile()), other);
}

// A full disk: the settings that cannot be written at "生成二维码" and again at teardown are told
// each time in the message area, naming the file; the code is still placed.
TEST_F(QrCommand, SettingsThatCannotBeWrittenAreTold) {
  const std::string told = "global_configure_other.xml无法写入（";
  const std::string before = "<global_configure>\r\n<tessin m_qr_size=\"25\"/>\r\n</global_configure>\r\n";
  test_support::WriteFile(SettingsFile(), before);
  {
    test_support::WriteLimit full(16);
    QueueDialog({{"set_text", "IDC_QR_SIZE", "40"}, {"set_text", "IDC_QR_CONTENT", "FULL"}, {"click", "IDOK"}});
    win::test::User().msgbox(IDOK, "二维码预览图片无法保存");
    host::QueueMouse(1, kPickX, kPickY);
    RunQr();
    ASSERT_EQ(Instances().size(), 1u);
    int n = 0;
    for (const std::string& line : host::MessageHistory())
      if (line.rfind(told, 0) == 0) {
        ++n;
        EXPECT_NE(line.find("），所做的更改未保存"), std::string::npos) << line;
      }
    EXPECT_EQ(n, 1);
    EXPECT_TRUE(MessageShown("生成二维码成功"));
    StopTessin();
  }
  int n = 0;
  for (const std::string& line : host::MessageHistory()) n += line.rfind(told, 0) == 0;
  EXPECT_EQ(n, 2);
  EXPECT_EQ(test_support::ReadFile(SettingsFile()), before);
  EXPECT_EQ(MessageBoxTexts().size(), 1u);  // the bitmap's warning only
}

}  // namespace
