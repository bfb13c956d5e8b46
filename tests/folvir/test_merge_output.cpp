// The merger on real PDFs: the output checked with qpdf, pdfinfo, pdftotext and pdftoppm.
#include "folvir/merger.h"
#include "folvir/tiling.h"

#include "pdf_check.h"
#include "test_support/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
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

// Where a page must land: its output page (from 1) and the point its lower left corner is
// placed at before the job's factor is applied; a turned page is anchored at the right edge of
// its slot and turned counter-clockwise about that point. On an output page where a turned page
// reaches past the left edge of its slot at x = 0, every point lies that far to the right.

// ISO A0 and A1 sheets are 2383.94 points wide in slots of 2380: a job that holds one at an edge
// of its output page prints at this factor.
const double kIsoFactor = 2380 / 2383.94;
struct Tile {
  std::string marker;
  int sheet;
  double x, y;
  bool turned;
};

// A word's box on an input page and the page's size.
struct InputWord {
  pdfcheck::Word box;
  double width, height;
};

class MergeOutput : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = pdfcheck::TempDir(); }

  // Writes one input file per group of pages.
  std::vector<std::string> MakeInputs(const std::vector<std::vector<PageSpec>>& files) {
    std::vector<std::string> paths;
    for (size_t i = 0; i < files.size(); ++i) {
      paths.push_back(dir_ + "/in" + std::to_string(files_++) + ".pdf");
      pdfcheck::MakePdf(paths.back(), files[i]);
      // The marker's box as pdftotext reads it on the input.
      auto pages = pdfcheck::ReadWords(paths.back());
      EXPECT_EQ(pages.size(), files[i].size());
      for (size_t k = 0; k < pages.size() && k < files[i].size(); ++k) {
        const pdfcheck::Word* w = pdfcheck::FindWord(pages[k], files[i][k].marker);
        EXPECT_NE(w, nullptr) << files[i][k].marker;
        if (w) inputs_[files[i][k].marker] = {*w, pages[k].width, pages[k].height};
      }
    }
    return paths;
  }

  // The output's path; pages receives the pages the merger read.
  std::string Merge(const std::vector<std::string>& inputs, bool continuous, double gap,
                    std::vector<folvir::PageRecord>* pages = nullptr) {
    std::string out = dir_ + "/out" + std::to_string(files_++) + ".pdf";
    folvir::g_paper_gap = gap;
    folvir::PdfMerger m;
    m.SetOutputPath(out);
    m.SetContinuousPaper(continuous);
    for (const std::string& in : inputs) m.AddInput(in);
    EXPECT_TRUE(m.Merge());
    if (pages) *pages = m.Pages();
    return out;
  }

  // Each marker lies where its tile, scaled by the job's factor, puts it, and is scaled by that
  // factor: the same for every tile of the output.
  void ExpectTiles(const std::string& out, const std::vector<Tile>& tiles, double factor) {
    auto text = pdfcheck::ReadWords(out);
    for (const Tile& t : tiles) {
      SCOPED_TRACE(t.marker);
      ASSERT_TRUE(inputs_.count(t.marker));
      const InputWord& in = inputs_[t.marker];
      ASSERT_LE(t.sheet, static_cast<int>(text.size()));
      const pdfcheck::Word* w = pdfcheck::FindWord(text[t.sheet - 1], t.marker);
      ASSERT_NE(w, nullptr) << "not on output page " << t.sheet;
      double in_cx = (in.box.x_min + in.box.x_max) / 2, in_cy = (in.box.y_min + in.box.y_max) / 2;
      double in_len = in.box.x_max - in.box.x_min;
      double cx = (w->x_min + w->x_max) / 2, cy = (w->y_min + w->y_max) / 2;
      if (!t.turned) {
        EXPECT_NEAR(cx, (t.x + in_cx) * factor, 0.05);
        EXPECT_NEAR(cy, (t.y + in_cy) * factor, 0.05);
        EXPECT_NEAR((w->x_max - w->x_min) / in_len, factor, 1e-4);
      } else {
        EXPECT_NEAR(cx, (t.x - in_cy) * factor, 0.05);
        EXPECT_NEAR(cy, (t.y + in_cx) * factor, 0.05);
        EXPECT_NEAR((w->y_max - w->y_min) / in_len, factor, 1e-4);
      }
    }
  }

  // Every placed sheet of the output lies inside its page and inside its own cell, and no two
  // sheets nor two cells overlap: the sheets as qpdf reads them (each form's box under its
  // matrices), the cells the tiling gave them at the job's factor, tile by tile in the order they
  // are drawn. Each sheet keeps its shape at the job's factor.
  void ExpectApart(const std::string& out, const std::vector<folvir::PageRecord>& records, bool continuous,
                   double gap) {
    std::vector<folvir::TilePage> pages;
    for (const folvir::PageRecord& r : records) pages.push_back({r.size_class, r.width, r.height, r.rotate});
    const folvir::JobLayout job = folvir::LayoutPages(pages, continuous, gap);
    const std::vector<pdfcheck::PlacedForms> placed = pdfcheck::ReadPlacedForms(out);
    ASSERT_EQ(placed.size(), job.pages.size());
    const double k = job.scale, tol = 1e-4;  // the numbers of the file carry nine decimals
    for (size_t p = 0; p < placed.size(); ++p) {
      const folvir::OutputPage& pg = job.pages[p];
      SCOPED_TRACE("output page " + std::to_string(p + 1));
      ASSERT_EQ(placed[p].forms.size(), pg.tiles.size());
      std::vector<pdfcheck::Box> cells;
      for (size_t i = 0; i < pg.tiles.size(); ++i) {
        const folvir::Placement& t = pg.tiles[i];
        const pdfcheck::Box& b = placed[p].forms[i];
        cells.push_back({(t.slot_x - pg.shift_x) * k, (t.slot_y - pg.shift_y) * k,
                         (t.slot_x + t.slot_width - pg.shift_x) * k, (t.slot_y + t.slot_height - pg.shift_y) * k});
        const folvir::TilePage& page = pages[t.page];
        EXPECT_NEAR(b.right - b.left, (page.rotate ? page.height : page.width) * k, tol);
        EXPECT_NEAR(b.top - b.bottom, (page.rotate ? page.width : page.height) * k, tol);
      }
      EXPECT_EQ(pdfcheck::PlacementFaults(placed[p].media, placed[p].forms, cells, tol), "");
    }
  }

  std::string dir_;
  int files_ = 0;
  std::map<std::string, InputWord> inputs_;
};

// Configured with a gap of 10: the gap gives way so that the tiles abut, and as the A0 and A1
// sheets are wider than their slots even without it, the job prints at their factor. Positions
// are those of the cells without gaps: a cell of A4 or A5 is as wide as an ISO A4 (595.28), one
// of A3 as two of them.
TEST_F(MergeOutput, MixedSizesOnA0Sheets) {
  auto inputs = MakeInputs({
      {Portrait(kA4, "M01"), Landscape(kA4, "M02"), Portrait(kA3, "M03")},
      {Landscape(kA1, "M04"), Portrait(kA2, "M05"), Landscape(kA2, "M06")},
      {Portrait(kA0, "M07"), Portrait(kA6, "M08"), Landscape(kA5, "M09"), Portrait(kA5, "M10")},
  });
  std::vector<folvir::PageRecord> pages;
  std::string out = Merge(inputs, false, 10, &pages);
  std::string report;
  EXPECT_TRUE(pdfcheck::QpdfCheck(out, &report)) << report;
  pdfcheck::PdfInfo info = pdfcheck::ReadInfo(out);
  EXPECT_EQ(info.pages, 3);
  ASSERT_EQ(info.sizes.size(), 3u);
  for (auto [w, h] : info.sizes) {
    EXPECT_DOUBLE_EQ(w, 2380);
    EXPECT_DOUBLE_EQ(h, 3368);
  }
  const double a4 = kA4[0], a3 = 2 * a4;
  ExpectTiles(out,
              {
                  {"M07", 1, 0, 0, false},
                  {"M04", 2, 0, 1684, false},
                  {"M05", 2, 0, 0, false},
                  {"M06", 2, 2 * a3, 0, true},
                  {"M03", 3, a3, 2526, true},
                  {"M01", 3, 0, 1684, false},
                  {"M02", 3, a3, 1684, true},
                  {"M09", 3, a3, 2526 + 421, false},
                  {"M10", 3, a3 + a4, 2526, true},
                  {"M08", 3, a3 + a4, 2526 + 421, false},
              },
              kIsoFactor);
  ExpectApart(out, pages, false, 10);
}

// A job of A1 sheets, each pair on one sheet: the tiles of neighbouring halves abut, measured
// between the origins of the two pages (the markers' offsets within their pages taken off).
TEST_F(MergeOutput, A1SheetsAbut) {
  auto inputs = MakeInputs({{Landscape(kA1, "U1"), Landscape(kA1, "U2"), Landscape(kA1, "U3")}});
  std::string out = Merge(inputs, false, 10);
  ExpectTiles(out, {{"U1", 1, 0, 1684, false}, {"U2", 1, 0, 0, false}, {"U3", 2, 0, 1684, false}}, kIsoFactor);
  auto text = pdfcheck::ReadWords(out);
  ASSERT_EQ(text.size(), 2u);
  const pdfcheck::Word* upper = pdfcheck::FindWord(text[0], "U1");
  const pdfcheck::Word* lower = pdfcheck::FindWord(text[0], "U2");
  ASSERT_TRUE(upper && lower);
  // The upper page's origin lies one slot (1684) above the lower one's: no gap between them.
  const double upper_origin = upper->y_min - inputs_["U1"].box.y_min;
  const double lower_origin = lower->y_min - inputs_["U2"].box.y_min;
  EXPECT_NEAR(upper_origin - lower_origin, 1684 * kIsoFactor, 0.05);
}

// Only tiles that do not fit without a gap scale the job: one page larger than A0 sets the
// factor for every sheet, with no gap; on continuous paper the same.
TEST_F(MergeOutput, FactorOfTheJob) {
  const double g = 10;
  {
    SCOPED_TRACE("no gap");
    auto inputs =
        MakeInputs({{Portrait(kA0, "N1"), Landscape(kA0, "N2"), Portrait(kA4, "N3")}, {Landscape(kA6, "N4")}});
    std::string out = Merge(inputs, false, 0);
    // N2 turned in the level-0 cell of sheet 2, as wide as it is high; on sheet 3 N3 in the
    // first A4 cell and N4 turned in the first A6 cell of the upper A5 cell of the A4 cell beside
    // it, the A4 cells as wide as N3 and the A6 cells as N4 is high. The A0 sheets set the factor.
    ExpectTiles(out,
                {{"N1", 1, 0, 0, false},
                 {"N2", 2, kA0[0], 0, true},
                 {"N3", 3, 0, 2526, false},
                 {"N4", 3, kA4[0] + kA6[0], 2526 + 421, true}},
                kIsoFactor);
  }
  {
    SCOPED_TRACE("larger than A0");
    auto inputs = MakeInputs({{{5000, 8000, "BIG"}, Portrait(kA4, "SMALL")}});
    std::string out = Merge(inputs, false, g);
    ExpectTiles(out, {{"BIG", 1, 0, 0, false}, {"SMALL", 2, 0, 2526, false}}, 3368.0 / 8000);
  }
  {
    SCOPED_TRACE("one A4");
    auto inputs = MakeInputs({{Portrait(kA4, "ONLY")}});
    std::string out = Merge(inputs, false, g);
    ExpectTiles(out, {{"ONLY", 1, 0, 2526, false}}, 1.0);
  }
}

TEST_F(MergeOutput, ContinuousPaperIsOneTallPage) {
  auto inputs = MakeInputs({{Portrait(kA0, "S1"), Portrait(kA0, "S2")}, {Portrait(kA0, "S3")}});
  std::string out = Merge(inputs, true, 10);
  EXPECT_TRUE(pdfcheck::QpdfCheck(out));
  pdfcheck::PdfInfo info = pdfcheck::ReadInfo(out);
  EXPECT_EQ(info.pages, 1);
  ASSERT_EQ(info.sizes.size(), 1u);
  EXPECT_DOUBLE_EQ(info.sizes[0].first, 2380);
  EXPECT_DOUBLE_EQ(info.sizes[0].second, 10104);
  // The first sheet on top, the sheets abut in cells as high as they are, at the factor of the
  // A0 sheets' width.
  ExpectTiles(out, {{"S1", 1, 0, 2 * kA0[1], false}, {"S2", 1, 0, kA0[1], false}, {"S3", 1, 0, 0, false}}, kIsoFactor);
}

// Turned pages read upright once the sheet is turned a quarter clockwise: the corner square of
// each landscape page in a portrait slot lies at the bottom left of its tile.
TEST_F(MergeOutput, TurnedPagesReadUpright) {
  auto inputs = MakeInputs({{Landscape(kA4, "T1"), Portrait(kA1, "T2")}});
  std::string out = Merge(inputs, false, 10);
  const double factor = kIsoFactor;
  // T2 turned in the upper half, a cell as wide as T2 is high; T1 turned in the upper left A4
  // cell of the lower half, as wide as T1 is high.
  const std::vector<Tile> tiles = {{"T2", 1, kA1[1], 1684, true}, {"T1", 1, kA4[0], 842, true}};
  ExpectTiles(out, tiles, factor);
  pdfcheck::Raster img = pdfcheck::Render(out, 1, 18);
  const std::pair<PageSpec, const Tile*> pages[] = {{Landscape(kA4, "T1"), &tiles[1]},
                                                    {Portrait(kA1, "T2"), &tiles[0]}};
  for (const auto& [p, t] : pages) {
    // Turned, the page covers x - height to x and y to y + width.
    double side = std::min(p.width, p.height) / 5 * factor;  // the corner square
    double l = (t->x - p.height) * factor, r = t->x * factor;
    double b = t->y * factor, tp = (t->y + p.width) * factor;
    double in = side * 0.2;
    EXPECT_LT(img.MeanGrey(l + in, b + in, l + side - in, b + side - in), 60) << t->marker;
    EXPECT_GT(img.MeanGrey(l + in, tp - side + in, l + side - in, tp - in), 200) << t->marker;
    EXPECT_GT(img.MeanGrey(r - side + in, b + in, r - in, b + side - in), 200) << t->marker;
  }
}

// Every placed page lies within its output page, as qpdf reads the file (each form's bounding
// box under the transformation that draws it): exported sheets are a little larger than their
// slots, so two A1 sheets on A0 print at 2380 / 2383.94 instead of losing 3.94 points of their
// right edges, and so does an A0 sheet; the example's job (A3, A4 and A2 landscape sheets) keeps
// its turned A2 from reaching past the left edge. The factor is the one that brings the farthest
// edge onto the page, no smaller.
TEST_F(MergeOutput, NoPlacedPageReachesBeyondItsOutputPage) {
  auto mm = [](double w, double h) { return std::pair<double, double>{w / 25.4 * 72, h / 25.4 * 72}; };
  const auto a0 = mm(841, 1189), a1 = mm(841, 594), a2 = mm(594, 420), a3 = mm(420, 297), a4 = mm(297, 210);
  struct Job {
    const char* name;
    std::vector<std::pair<double, double>> sheets;
    double gap;
    double factor;  // 0: the job needs none
  } jobs[] = {
      {"two A1 on A0", {a1, a1}, 10, 2380 / a1.first},
      {"A0 on A0", {a0}, 10, std::min(2380 / a0.first, 3368 / a0.second)},
      {"the example's A3, A4 and A2", {a3, a4, a2}, 10, 0},
      {"the example's A3, A4 and A2 without a gap", {a3, a4, a2}, 0, 0},
  };
  for (const Job& job : jobs) {
    SCOPED_TRACE(job.name);
    std::vector<PageSpec> pages;
    for (const auto& [w, h] : job.sheets) pages.push_back({w, h, "S" + std::to_string(pages.size() + 1)});
    const std::string out = Merge(MakeInputs({pages}), false, job.gap);
    const std::vector<pdfcheck::PlacedForms> placed = pdfcheck::ReadPlacedForms(out);
    ASSERT_FALSE(placed.empty());
    size_t forms = 0;
    double widest = 0, rightmost = 0;
    for (const pdfcheck::PlacedForms& page : placed) {
      EXPECT_DOUBLE_EQ(page.media.right - page.media.left, 2380);
      EXPECT_DOUBLE_EQ(page.media.top - page.media.bottom, 3368);
      for (const pdfcheck::Box& b : page.forms) {
        // The numbers of the file carry nine decimals.
        EXPECT_GE(b.left, page.media.left - 1e-4);
        EXPECT_GE(b.bottom, page.media.bottom - 1e-4);
        EXPECT_LE(b.right, page.media.right + 1e-4);
        EXPECT_LE(b.top, page.media.top + 1e-4);
        widest = std::max(widest, b.right - b.left);
        rightmost = std::max(rightmost, b.right);
      }
      forms += page.forms.size();
    }
    EXPECT_EQ(forms, job.sheets.size());
    if (job.factor != 0) {
      double sheet_widest = 0;
      for (const auto& s : job.sheets) sheet_widest = std::max(sheet_widest, s.first);
      EXPECT_NEAR(widest, sheet_widest * job.factor, 1e-4);
      EXPECT_NEAR(rightmost, 2380, 1e-4);
    }
  }
}

// Sheets a little larger than their slots, side by side: an A0, an A1, an A2 (portrait) and an A3
// sheet exported from one drawing, where the A3's page covered a strip 0.56 points wide of the A2
// beside it; two A2 sheets; a row of A4 sheets within the tolerance of their class.
TEST_F(MergeOutput, SheetsLargerThanTheirSlotsNeverOverlap) {
  auto mm = [](double w, double h) { return std::pair<double, double>{w / 25.4 * 72, h / 25.4 * 72}; };
  struct Job {
    const char* name;
    std::vector<std::pair<double, double>> sheets;
    bool continuous;
  } jobs[] = {
      {"A0, A1, A2 and A3", {mm(1189, 841), mm(841, 594), mm(420, 594), mm(420, 297)}, false},
      {"A0, A1, A2 and A3 on continuous paper", {mm(1189, 841), mm(841, 594), mm(420, 594), mm(420, 297)}, true},
      {"two A2", {mm(420, 594), mm(594, 420)}, false},
      {"A4 within the tolerance", {{600, 847}, {600, 847}, {847, 600}, {600, 847}, {596, 843}}, false},
  };
  std::vector<std::string> outs;
  for (const Job& job : jobs) {
    SCOPED_TRACE(job.name);
    std::vector<PageSpec> pages;
    for (const auto& [w, h] : job.sheets) pages.push_back({w, h, "S" + std::to_string(pages.size() + 1)});
    std::vector<folvir::PageRecord> records;
    const std::string out = outs.emplace_back(Merge(MakeInputs({pages}), job.continuous, 10, &records));
    EXPECT_TRUE(pdfcheck::QpdfCheck(out));
    ExpectApart(out, records, job.continuous, 10);
  }
  // The drawing's second sheet: the A1 above, the A2 and the A3 side by side below, the A3 from
  // the A2's right edge on.
  const std::vector<pdfcheck::PlacedForms> placed = pdfcheck::ReadPlacedForms(outs[0]);
  ASSERT_EQ(placed.size(), 2u);
  ASSERT_EQ(placed[1].forms.size(), 3u);
  const pdfcheck::Box &a2 = placed[1].forms[1], &a3 = placed[1].forms[2];
  EXPECT_NEAR(a2.left, 0, 1e-4);
  EXPECT_GE(a3.left, a2.right - 1e-4);
}

// Random mixes of sheet sizes and orientations in one to three files, on A0 sheets and on
// continuous paper, at any gap: the written sheets never overlap.
TEST_F(MergeOutput, RandomMixesNeverOverlap) {
  std::mt19937 rng(2026);
  const double gaps[] = {0, 10, 25};
  for (int round = 0; round < 30; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::vector<std::vector<PageSpec>> files(1 + rng() % 3);
    const size_t count = 1 + rng() % 10;
    for (size_t i = 0; i < count; ++i) {
      const auto [w, h] = pdfcheck::RandomSheetSize(rng);
      files[i % files.size()].push_back({w, h, "R" + std::to_string(round) + "P" + std::to_string(i)});
    }
    while (files.back().empty()) files.pop_back();
    std::vector<std::string> inputs;
    for (const std::vector<PageSpec>& pages : files) {
      inputs.push_back(dir_ + "/in" + std::to_string(files_++) + ".pdf");
      pdfcheck::MakePdf(inputs.back(), pages);
    }
    const bool continuous = rng() % 4 == 0;
    const double gap = gaps[rng() % 3];
    std::vector<folvir::PageRecord> records;
    const std::string out = Merge(inputs, continuous, gap, &records);
    ASSERT_EQ(records.size(), count);
    ExpectApart(out, records, continuous, gap);
  }
}

// Nothing to place, or a paper other than A0: no output file, and a file already at the output
// path is left as it is.
TEST_F(MergeOutput, NoOutputWithoutPagesOrForOtherPapers) {
  auto inputs = MakeInputs({{Portrait(kA4, "X")}});
  std::string junk = dir_ + "/junk.pdf";
  test_support::WriteFile(junk, "not a pdf");
  std::string out = dir_ + "/out.pdf";
  for (bool existing : {false, true}) {
    SCOPED_TRACE(existing ? "output exists" : "no output");
    std::remove(out.c_str());
    if (existing) test_support::WriteFile(out, "an earlier output");
    auto expect_untouched = [&] {
      if (existing)
        EXPECT_EQ(test_support::ReadFile(out), "an earlier output");
      else
        EXPECT_FALSE(Exists(out));
    };
    {
      folvir::PdfMerger m;
      m.SetOutputPath(out);
      m.AddInput(junk);
      m.AddInput(dir_ + "/missing.pdf");
      EXPECT_FALSE(m.Merge());
      expect_untouched();
    }
    for (int paper : {1, 2, 3, 4, -1, 7}) {
      folvir::PdfMerger m;
      m.SetOutputPath(out);
      m.SetPaperCode(paper);
      m.AddInput(inputs[0]);
      EXPECT_FALSE(m.Merge()) << paper;
      expect_untouched();
    }
  }
}

}  // namespace
