// Files the host writes replace the old ones only when whole; files it reads nest no deeper than
// it can copy and write; sheet images stay within their pixel bound.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "helpers.h"
#include "host/drawing.h"
#include "host/drawing_session.h"
#include "host/relation_eval.h"
#include "host/session.h"
#include "host/sheet_export.h"
#include "test_support/small_stack.h"
#include "test_support/write_limit.h"

namespace {

std::string Nested(int levels) { return std::string(levels, '[') + std::string(levels, ']'); }

std::wstring Wide(const fs::path& p) {
  std::string s = p.string();
  return std::wstring(s.begin(), s.end());
}

// The older model file M.drw that a save which fails must leave as it is.
const std::string kOldModel = R"({"format":"host-model","version":1,"type":"part","name":"OLD"})";

// FRAME.drw opened (null on failure, with the reason as a test failure), beside an old M.drw.
ProMdl OpenFrameBesideAnOldModel(const fs::path& dir) {
  std::string error;
  ProMdl d = host::OpenModel(std::string(TEST_FIXTURE_DIR) + "/fixtures/drawing/FRAME.drw", &error);
  EXPECT_TRUE(d) << error;
  WriteFile(dir / "M.drw", kOldModel);
  return d;
}

TEST(SavedFiles, ModelSaveOnAFullDiskLeavesTheOldFileByteIdentical) {
  fs::path dir = ScratchDir();
  std::string error;
  ProMdl d = OpenFrameBesideAnOldModel(dir);
  ASSERT_TRUE(d);
  {
    test_support::WriteLimit full(1024);
    EXPECT_FALSE(host::SaveModel(d, (dir / "M.drw").string(), &error));
  }
  EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
  EXPECT_EQ(ReadFile(dir / "M.drw"), kOldModel);
  ASSERT_TRUE(host::SaveModel(d, (dir / "M.drw").string(), &error)) << error;
  host::ResetSession();
  EXPECT_TRUE(host::OpenModel((dir / "M.drw").string(), &error)) << error;
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

// A model holding a number that is not finite where no call refuses one (a parameter a relation
// set): such a file could not be opened again, so it is not written; the old file stays and the
// error names where the number is. Once the number is finite the model saves and opens again.
TEST(SavedFiles, AModelHoldingANumberThatIsNotFiniteIsNotSaved) {
  fs::path dir = ScratchDir();
  std::string error;
  ProMdl d = OpenFrameBesideAnOldModel(dir);
  ASSERT_TRUE(d);
  for (double v : {HUGE_VAL, -HUGE_VAL, std::nan("")}) {
    ASSERT_TRUE(host::SetParameterValue(d, "RATIO", host::DoubleValue(v)));
    EXPECT_FALSE(host::SaveModel(d, (dir / "M.drw").string(), &error)) << v;
    EXPECT_NE(error.find("cannot write model file (a number that is not finite at /parameters/"), std::string::npos)
        << error;
    EXPECT_NE(error.find("/value)"), std::string::npos) << error;
    EXPECT_EQ(ReadFile(dir / "M.drw"), kOldModel);
  }
  ASSERT_TRUE(host::SetParameterValue(d, "RATIO", host::DoubleValue(1e308)));
  ASSERT_TRUE(host::SaveModel(d, (dir / "M.drw").string(), &error)) << error;
  host::ResetSession();
  ProMdl again = host::OpenModel((dir / "M.drw").string(), &error);
  ASSERT_TRUE(again) << error;
  KitParamvalue value{};
  ASSERT_TRUE(host::ParameterValue(again, "RATIO", &value));
  EXPECT_EQ(value.v.d, 1e308);
}

TEST(SavedFiles, RenderOnAFullDiskLeavesTheOldPictureByteIdentical) {
  fs::path dir = ScratchDir();
  std::string error;
  ProMdl d = host::OpenModel(std::string(TEST_FIXTURE_DIR) + "/fixtures/drawing/FRAME.drw", &error);
  ASSERT_TRUE(d) << error;
  for (const char* name : {"frame.svg", "frame.png", "frame.pdf"}) {
    SCOPED_TRACE(name);
    const std::string old_picture = "an earlier picture";
    WriteFile(dir / name, old_picture);
    {
      test_support::WriteLimit full(1024);
      EXPECT_FALSE(host::RenderSheet(d, 1, (dir / name).string(), &error));
    }
    EXPECT_EQ(ReadFile(dir / name), old_picture);
    EXPECT_TRUE(host::RenderSheet(d, 1, (dir / name).string(), &error)) << error;
    EXPECT_NE(ReadFile(dir / name), old_picture);
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 3);
}

// Models and .sym files nesting deeper than 100 levels are refused with the reason, also on a
// small stack; 100 levels still open.
TEST(SavedFiles, NestingDeeperThanTheStatedDepthIsRefused) {
  fs::path dir = ScratchDir();
  struct Case {
    const char* file;
    std::string text;
    bool opens;
  };
  const std::string part = R"({"format":"host-model","version":1,"type":"part","name":"P","x":)";
  const std::string drawing =
      R"({"format":"host-model","version":1,"type":"drawing","name":"D","sheets":[{"number":1,"x":)";
  const Case cases[] = {{"deepest.prt", part + Nested(99) + "}", true},
                        {"deeper.prt", part + Nested(100) + "}", false},
                        {"nested.prt", part + Nested(10000) + "}", false},
                        {"nested.drw", drawing + Nested(10000) + "}]}", false},
                        {"million.drw", drawing + Nested(1000000) + "}]}", false},
                        {"in_text.prt", part + "\"" + std::string(10000, '[') + "\"}", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    WriteFile(dir / c.file, c.text);
    ProMdl m = nullptr;
    std::string error;
    ASSERT_TRUE(test_support::RunWithStack(test_support::kSmallStack, [&] {
      m = host::OpenModel((dir / c.file).string(), &error);
      if (m) {
        EXPECT_TRUE(host::SaveModel(m, (dir / "saved").string(), &error)) << error;
      }
    }));
    EXPECT_EQ(m != nullptr, c.opens) << error;
    if (!c.opens) {
      EXPECT_NE(error.find("nested deeper than 100 levels"), std::string::npos) << error;
    }
    host::ResetSession();
  }

  WriteFile(dir / "sym" / "nested.sym", R"({"height_type":0,"x":)" + Nested(10000) + "}");
  ProMdl d = nullptr;
  ASSERT_EQ(ProMdlLoad(Wide(std::string(TEST_FIXTURE_DIR) + "/fixtures/drawing/FRAME.drw").c_str(), 0, 0, &d),
            PRO_TK_NO_ERROR);
  std::wstring folder;
  for (char c : (dir / "sym").string() + "/") folder += c == '/' ? L'\\' : wchar_t(c);
  ProDtlsymdef def{};
  ProError status = PRO_TK_NO_ERROR;
  ASSERT_TRUE(test_support::RunWithStack(test_support::kSmallStack, [&] {
    status = ProDrawingDtlsymdefRetrieve(d, folder.c_str(), L"nested", -1, PRO_B_FALSE, &def);
  }));
  EXPECT_EQ(status, KIT_E_GENERAL);
}

// Pixel images of a sheet hold at most 100 million pixels and 32767 a side (TIFF at 100 dots an
// inch, PNG at 150): larger sheets are refused and leave no file.
TEST(SavedFiles, SheetImagesBeyondThePixelBoundAreRefused) {
  fs::path dir = ScratchDir();
  struct Case {
    double width_mm, height_mm;
    bool tiff, png;
  };
  const Case cases[] = {{10000, 300, false, false},  // 39,371 px wide: over cairo's limit
                        {8300, 8300, false, false},  // 32,678 px a side: over a billion pixels
                        {2600, 2600, false, false},  // 105 million pixels in TIFF
                        {297, 210, true, true}};     // A4
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width_mm);
    const std::string text = R"({"format":"host-model","version":1,"type":"drawing","name":"WIDE","sheets":[)"
                             R"({"number":1,"size":10,"width":)" +
                             std::to_string(c.width_mm) + R"(,"height":)" + std::to_string(c.height_mm) + "}]}";
    WriteFile(dir / "wide.drw", text);
    std::string error;
    ProMdl d = host::OpenModel((dir / "wide.drw").string(), &error);
    ASSERT_TRUE(d) << error;
    fs::remove(dir / "wide.tif");
    EXPECT_EQ(Pro2dExport(KIT_EXPORT_TIFF, Wide(dir / "wide.tif").c_str(), d, nullptr),
              c.tiff ? PRO_TK_NO_ERROR : KIT_E_GENERAL);
    EXPECT_EQ(fs::exists(dir / "wide.tif"), c.tiff);
    fs::remove(dir / "wide.png");
    EXPECT_EQ(host::RenderSheet(d, 1, (dir / "wide.png").string(), &error), c.png);
    if (!c.png) {
      EXPECT_NE(error.find("too large for an image"), std::string::npos) << error;
    }
    EXPECT_EQ(fs::exists(dir / "wide.png"), c.png);
    host::ResetSession();
  }
}

}  // namespace
