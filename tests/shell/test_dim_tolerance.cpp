// The tolerance texts of dimensions after a regeneration: a resized dimension's deviations follow
// ISO 286-2 (the published limit deviations of H7, g6 and js6 over 30 up to 50 mm), the rest of
// its first line and its other lines stay exactly (characters outside GBK too), a rewrite longer
// than one host line leaves the old text, reference and part dimensions are updated too, and a
// missing GC_UPDATE is reported once per notification.
#include <algorithm>

#include "dravik_fixture.h"
#include "host/dimension_session.h"
#include "host/dimensions.h"
#include "host/drawing.h"
#include "host/relation_eval.h"
#include "test_support/files.h"
#include "win/debug.h"

namespace {

// The part: a shaft of 25 with a js6 zone; the drawing shows it, with a hole dimension of two
// lines, another whose second line holds a character outside GBK, a reference dimension with a
// g6 zone inside brackets and a plain one.
constexpr const char* kPart = R"J({"format":"host-model","version":1,"type":"part","name":"SHAFT",
  "dimensions":[{"id":7,"value":25,"text":["@D js6(@++0.007@#@--0.007@#)"]}]})J";
constexpr const char* kDrawing = R"J({"format":"host-model","version":1,"type":"drawing","name":"SHAFT_DRW",
  "solids":["SHAFT.prt"],"sheets":[{"number":1,"size":5}],
  "dimensions":[{"id":10,"value":25,"text":["@D H7(@++0.021@#@-+0.000@#)","2 holes"]},
                {"id":11,"type":28,"value":25,"text":["(@D g6(@+-0.007@#@--0.020@#))"]},
                {"id":12,"value":25,"text":["@D"]},{"id":13,"value":25,"text":["LONG"]},
                {"id":14,"value":25,"text":["@D H7(@++0.021@#@-+0.000@#)","\u2300 note"]}]})J";

class DimensionTolerances : public DravikSession {
 protected:
  void Install(const fs::path& orsel) {
    const fs::path stage = fs::path(SUITE_STAGE_DIR) / "dravik";
    fs::copy_file(orsel, folder_ / "Orsel64_v120.dll");
    fs::copy_file(stage / "symbol_asscii.txt", folder_ / "symbol_asscii.txt");
    fs::copy(stage / "iso", folder_ / "iso");
    test_support::WriteFile(folder_.parent_path() / "SHAFT.prt", kPart);
    // Dimension 13: 64 wide characters (JSON escapes) and a zone with short deviations, 80 in all.
    std::string drawing = kDrawing, long_line;
    for (int i = 0; i < 64; ++i) long_line += "\\u6c49";
    drawing.replace(drawing.find("LONG"), 4, long_line + "H7(@+00@#@-00@#)");
    test_support::WriteFile(folder_.parent_path() / "SHAFT_DRW.drw", drawing);
    Start();
    std::string error;
    drawing_ = host::OpenModel((folder_.parent_path() / "SHAFT_DRW.drw").string(), &error);
    ASSERT_NE(drawing_, nullptr) << error;
    part_ = host::FindModel("SHAFT");
    ASSERT_NE(part_, nullptr);
  }

  // Every dimension resized to 40 (45 for the reference one), then the part regenerated.
  void ResizeAndRegenerate() {
    for (auto [model, id, value] : {std::tuple{drawing_, 10, 40.0},
                                    {drawing_, 11, 45.0},
                                    {drawing_, 12, 40.0},
                                    {drawing_, 13, 40.0},
                                    {drawing_, 14, 40.0},
                                    {part_, 7, 40.0}})
      ASSERT_TRUE(host::SetDimensionValue(model, id, value));
    host::Regenerate(part_);
  }

  host::DimensionInfo Dim(ProMdl model, int id) {
    host::DimensionInfo d;
    EXPECT_TRUE(host::FindDimension(model, id, &d));
    return d;
  }

  // The lines as the host holds them, wide.
  std::vector<std::wstring> WideText(ProMdl model, int id) {
    ProModelitem item;
    EXPECT_EQ(ProModelitemInit(model, id, 8, &item), PRO_TK_NO_ERROR);
    wchar_t** lines = nullptr;
    EXPECT_EQ(ProDimensionTextWstringsGet(&item, &lines), PRO_TK_NO_ERROR);
    int count = 0;
    ProArraySizeGet(lines, &count);
    std::vector<std::wstring> text(lines, lines + count);
    ProWstringproarrayFree(lines);
    return text;
  }

  ProMdl drawing_ = nullptr;
  ProMdl part_ = nullptr;
};

TEST_F(DimensionTolerances, DeviationsFollowTheNewSizeAndTheRestOfTheTextStays) {
  Install(fs::path(SUITE_STAGE_DIR) / "dravik" / "Orsel64_v120.dll");
  ASSERT_TRUE(host::Activate(drawing_));
  ResizeAndRegenerate();
  EXPECT_EQ(Dim(drawing_, 10).text, (std::vector<std::string>{"@D H7(@++0.025@#@-+0.000@#)", "2 holes"}));
  const host::DimensionInfo ref = Dim(drawing_, 11);
  EXPECT_EQ(ref.type, 28);
  EXPECT_EQ(ref.text, (std::vector<std::string>{"(@D g6(@+-0.009@#@--0.025@#))"}));
  EXPECT_EQ(Dim(drawing_, 12).text, (std::vector<std::string>{"@D"}));
  EXPECT_EQ(Dim(part_, 7).text, (std::vector<std::string>{"@D js6(@++0.008@#@--0.008@#)"}));
  EXPECT_EQ(WideText(drawing_, 14), (std::vector<std::wstring>{L"@D H7(@++0.025@#@-+0.000@#)", L"\u2300 note"}));
  // 64 characters and a short zone make 80; rewritten, the line would not fit one host line,
  // and cut it would end inside its deviations: the old text stays, and that is traced.
  std::wstring wide_chars(64, L'\u6c49');
  EXPECT_EQ(WideText(drawing_, 13), (std::vector<std::wstring>{wide_chars + L"H7(@+00@#@-00@#)"}));
  const std::vector<std::string> traces = win::DebugTraces();
  EXPECT_TRUE(std::any_of(traces.begin(), traces.end(), [](const std::string& t) {
    return t.find("does not fit one host line") != std::string::npos;
  }));
  // Every dimension is redisplayed once, rewritten or not.
  for (auto [model, id] : {std::pair{drawing_, 10}, {drawing_, 11}, {drawing_, 12}, {drawing_, 13}, {part_, 7}})
    EXPECT_EQ(Dim(model, id).display_updates, 1) << id;
  EXPECT_TRUE(MessageBoxTexts().empty());
}

TEST_F(DimensionTolerances, WithAPartCurrentNothingChanges) {
  Install(fs::path(SUITE_STAGE_DIR) / "dravik" / "Orsel64_v120.dll");
  ASSERT_TRUE(host::Activate(part_));
  ResizeAndRegenerate();
  EXPECT_EQ(Dim(drawing_, 10).text, (std::vector<std::string>{"@D H7(@++0.021@#@-+0.000@#)", "2 holes"}));
  EXPECT_EQ(Dim(part_, 7).text, (std::vector<std::string>{"@D js6(@++0.007@#@--0.007@#)"}));
  EXPECT_EQ(Dim(part_, 7).display_updates, 0);
}

TEST_F(DimensionTolerances, AMissingExportIsReportedOncePerNotification) {
  Install(PARTIAL_ORSEL_LIBRARY);
  ASSERT_TRUE(host::Activate(drawing_));
  ResizeAndRegenerate();
  host::Regenerate(part_);
  EXPECT_EQ(MessageBoxTexts(), (std::vector<std::string>(2, "函数GC_UPDATE地址获取失败！")));
  EXPECT_EQ(Dim(drawing_, 10).text, (std::vector<std::string>{"@D H7(@++0.021@#@-+0.000@#)", "2 holes"}));
  EXPECT_EQ(Dim(drawing_, 10).display_updates, 2);
}

}  // namespace
