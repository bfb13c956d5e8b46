// The merger on real PDFs: the output checked with qpdf, pdfinfo, pdftotext and pdftoppm.
#include "folvir/merger.h"
#include "folvir/tiling.h"

#include "pdf_check.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

using pdfcheck::PageSpec;

namespace {

// ISO sizes in points, portrait.
const double kA0[2] = {2383.94, 3370.39}, kA1[2] = {1683.78, 2383.94}, kA2[2] = {1190.55, 1683.78},
             kA3[2] = {841.89, 1190.55}, kA4[2] = {595.28, 841.89}, kA5[2] = {419.53, 595.28},
             kA6[2] = {297.64, 419.53};

PageSpec Portrait(const double s[2], const char* marker) { return {s[0], s[1], marker}; }
PageSpec Landscape(const double s[2], const char* marker) { return {s[1], s[0], marker}; }

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

class MergeOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = pdfcheck::TempDir();
    folvir::g_paper_gap = 10;
  }

  // Writes one input file per group of pages; all pages in input order.
  std::vector<std::string> MakeInputs(const std::vector<std::vector<PageSpec>>& files) {
    std::vector<std::string> paths;
    for (size_t i = 0; i < files.size(); ++i) {
      paths.push_back(dir_ + "/in" + std::to_string(i) + ".pdf");
      pdfcheck::MakePdf(paths.back(), files[i]);
      for (const PageSpec& p : files[i]) all_.push_back(p);
    }
    return paths;
  }

  // The layout the merger should produce for all_.
  std::vector<folvir::OutputPage> Expected(bool continuous) const {
    std::vector<folvir::TilePage> pages;
    for (const PageSpec& p : all_) {
      int k = folvir::ClassifyPage(p.width, p.height);
      pages.push_back({k, p.width, p.height, folvir::NeedsRotation(k, p.width, p.height)});
    }
    return folvir::LayoutPages(pages, continuous, folvir::g_paper_gap);
  }

  // Each marker is found on the output page of its tile, at the centre of its scaled tile.
  void ExpectMarkersInTheirSlots(const std::string& out, bool continuous) {
    auto expected = Expected(continuous);
    auto text = pdfcheck::ReadWords(out);
    ASSERT_EQ(text.size(), expected.size());
    for (size_t s = 0; s < expected.size(); ++s) {
      const folvir::OutputPage& pg = expected[s];
      for (const folvir::Placement& t : pg.tiles) {
        const std::string& marker = all_[t.page].marker;
        const pdfcheck::Word* w = pdfcheck::FindWord(text[s], marker);
        ASSERT_NE(w, nullptr) << marker << " not on output page " << s + 1;
        double cx = ((t.left + t.right) / 2 - pg.shift_x) * pg.scale;
        double cy = ((t.bottom + t.top) / 2 - pg.shift_y) * pg.scale;
        EXPECT_NEAR((w->x_min + w->x_max) / 2, cx, 4) << marker;
        EXPECT_NEAR((w->y_min + w->y_max) / 2, cy, 4) << marker;
      }
    }
  }

  std::string dir_;
  std::vector<PageSpec> all_;
};

TEST_F(MergeOutput, MixedSizesOnA0Sheets) {
  auto inputs = MakeInputs({
      {Portrait(kA4, "M01"), Landscape(kA4, "M02"), Portrait(kA3, "M03")},
      {Landscape(kA1, "M04"), Portrait(kA2, "M05"), Landscape(kA2, "M06")},
      {Portrait(kA0, "M07"), Portrait(kA6, "M08"), Landscape(kA5, "M09"), Portrait(kA5, "M10")},
  });
  std::string out = dir_ + "/out.pdf";
  folvir::PdfMerger m;
  m.SetOutputPath(out);
  for (const std::string& in : inputs) m.AddInput(in);
  ASSERT_TRUE(m.Merge());

  std::string report;
  EXPECT_TRUE(pdfcheck::QpdfCheck(out, &report)) << report;
  pdfcheck::PdfInfo info = pdfcheck::ReadInfo(out);
  size_t sheets = Expected(false).size();
  EXPECT_EQ(info.pages, static_cast<int>(sheets));
  ASSERT_EQ(info.sizes.size(), sheets);
  for (auto [w, h] : info.sizes) {
    EXPECT_DOUBLE_EQ(w, 2380);
    EXPECT_DOUBLE_EQ(h, 3368);
  }
  ExpectMarkersInTheirSlots(out, false);
}

TEST_F(MergeOutput, OneA4LandsInItsSlotScaled) {
  auto inputs = MakeInputs({{Portrait(kA4, "ONLY")}});
  std::string out = dir_ + "/out.pdf";
  folvir::PdfMerger m;
  m.SetOutputPath(out);
  m.AddInput(inputs[0]);
  ASSERT_TRUE(m.Merge());
  auto text = pdfcheck::ReadWords(out);
  ASSERT_EQ(text.size(), 1u);
  const pdfcheck::Word* w = pdfcheck::FindWord(text[0], "ONLY");
  ASSERT_NE(w, nullptr);
  // Slot (10, 2556); the layout reaches 2556 + 841.89 + 10 and is scaled to 3368.
  double s = 3368 / (2556 + 841.89 + 10);
  EXPECT_NEAR((w->x_min + w->x_max) / 2, (10 + 595.28 / 2) * s, 3);
  EXPECT_NEAR((w->y_min + w->y_max) / 2, (2556 + 841.89 / 2) * s, 3);
}

// Turned pages read upright once the sheet is turned a quarter clockwise: the corner square of
// each landscape page in a portrait slot lies at the bottom left of its tile.
TEST_F(MergeOutput, TurnedPagesReadUpright) {
  auto inputs = MakeInputs({{Landscape(kA4, "T1"), Portrait(kA1, "T2")}});
  std::string out = dir_ + "/out.pdf";
  folvir::PdfMerger m;
  m.SetOutputPath(out);
  m.AddInput(inputs[0]);
  ASSERT_TRUE(m.Merge());
  auto expected = Expected(false);
  ASSERT_EQ(expected.size(), 1u);
  pdfcheck::Raster img = pdfcheck::Render(out, 1, 18);
  const folvir::OutputPage& pg = expected[0];
  ASSERT_EQ(pg.tiles.size(), 2u);
  for (const folvir::Placement& t : pg.tiles) {
    ASSERT_TRUE(t.rotate);
    const PageSpec& p = all_[t.page];
    double side = std::min(p.width, p.height) / 5 * pg.scale;  // the corner square
    double l = (t.left - pg.shift_x) * pg.scale, r = (t.right - pg.shift_x) * pg.scale;
    double b = (t.bottom - pg.shift_y) * pg.scale, tp = (t.top - pg.shift_y) * pg.scale;
    double in = side * 0.2;
    EXPECT_LT(img.MeanGrey(l + in, b + in, l + side - in, b + side - in), 60) << p.marker;
    EXPECT_GT(img.MeanGrey(l + in, tp - side + in, l + side - in, tp - in), 200) << p.marker;
    EXPECT_GT(img.MeanGrey(r - side + in, b + in, r - in, b + side - in), 200) << p.marker;
  }
}

TEST_F(MergeOutput, ContinuousPaperIsOneTallPage) {
  auto inputs = MakeInputs({{Portrait(kA0, "S1"), Portrait(kA0, "S2")}, {Portrait(kA0, "S3")}});
  std::string out = dir_ + "/out.pdf";
  folvir::PdfMerger m;
  m.SetOutputPath(out);
  m.SetContinuousPaper(true);
  for (const std::string& in : inputs) m.AddInput(in);
  ASSERT_TRUE(m.Merge());
  EXPECT_TRUE(pdfcheck::QpdfCheck(out));
  pdfcheck::PdfInfo info = pdfcheck::ReadInfo(out);
  EXPECT_EQ(info.pages, 1);
  ASSERT_EQ(info.sizes.size(), 1u);
  EXPECT_DOUBLE_EQ(info.sizes[0].first, 2380);
  EXPECT_DOUBLE_EQ(info.sizes[0].second, 10104);
  ExpectMarkersInTheirSlots(out, true);
  auto text = pdfcheck::ReadWords(out);
  EXPECT_GT(pdfcheck::FindWord(text[0], "S1")->y_min, pdfcheck::FindWord(text[0], "S2")->y_max);
  EXPECT_GT(pdfcheck::FindWord(text[0], "S2")->y_min, pdfcheck::FindWord(text[0], "S3")->y_max);
}

// Nothing to place, or a paper other than A0: no output file.
TEST_F(MergeOutput, NoOutputWithoutPagesOrForOtherPapers) {
  auto inputs = MakeInputs({{Portrait(kA4, "X")}});
  std::string junk = dir_ + "/junk.pdf";
  FILE* f = fopen(junk.c_str(), "w");
  fputs("not a pdf", f);
  fclose(f);
  std::string out = dir_ + "/out.pdf";
  {
    folvir::PdfMerger m;
    m.SetOutputPath(out);
    m.AddInput(junk);
    m.AddInput(dir_ + "/missing.pdf");
    EXPECT_FALSE(m.Merge());
    EXPECT_FALSE(Exists(out));
  }
  for (int paper : {1, 2, 3, 4, -1, 7}) {
    folvir::PdfMerger m;
    m.SetOutputPath(out);
    m.SetPaperCode(paper);
    m.AddInput(inputs[0]);
    EXPECT_FALSE(m.Merge()) << paper;
    EXPECT_FALSE(Exists(out)) << paper;
  }
}

}  // namespace
