// The merger on PDFs: the input is one sheet PDF, merged on A0 paper with the default spacing.
// When an output is written, the PDF layer opens it again and finds at least one page in it, and
// the layout of the pages read, on A0 sheets and on continuous paper, puts every page inside its
// output page and its own cell with no two pages or cells overlapping; when none is, no file is
// left at the output path. The merge road's reader counts one placed sheet a page read.
#include <filesystem>

#include "folvir/merger.h"
#include "folvir/tiling.h"
#include "fuzz_support.h"
#include "pdf/pdf_lib.h"
#include "pdfmerge/merged_sheets.h"
#include "test_support/boxes.h"

namespace {

void CheckLayout(const std::vector<folvir::PageRecord>& records, bool continuous) {
  std::vector<folvir::TilePage> pages;
  for (const folvir::PageRecord& r : records) pages.push_back({r.size_class, r.width, r.height, r.rotate});
  const folvir::JobLayout job = folvir::LayoutPages(pages, continuous, folvir::g_paper_gap);
  FUZZ_CHECK(job.scale > 0 && job.scale <= 1);
  std::size_t tiles = 0;
  for (const folvir::OutputPage& pg : job.pages) {
    const double k = job.scale, x0 = pg.shift_x, y0 = pg.shift_y;
    std::vector<test_support::Box> sheets, cells;
    for (const folvir::Placement& t : pg.tiles) {
      sheets.push_back({(t.left - x0) * k, (t.bottom - y0) * k, (t.right - x0) * k, (t.top - y0) * k});
      cells.push_back({(t.slot_x - x0) * k, (t.slot_y - y0) * k, (t.slot_x + t.slot_width - x0) * k,
                       (t.slot_y + t.slot_height - y0) * k});
    }
    tiles += pg.tiles.size();
    FUZZ_CHECK(test_support::PlacementFaults({0, 0, pg.width, pg.height}, sheets, cells, 1e-6).empty());
  }
  FUZZ_CHECK(tiles == pages.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input = fuzz::WriteScratch("sheet.pdf", data, size);
  const std::string output = fuzz::WriteScratch("merged.pdf", "");
  std::filesystem::remove(fuzz::ScratchPath("merged.pdf"));
  bool merged;
  std::size_t pages = 0;
  {
    folvir::PdfMerger merger;
    merger.SetOutputPath(output);
    merger.AddInput(input);
    merged = merger.Merge();
    pages = merger.Pages().size();
    if (merged)
      for (bool continuous : {false, true}) CheckLayout(merger.Pages(), continuous);
  }
  FUZZ_CHECK(merged == std::filesystem::exists(fuzz::ScratchPath("merged.pdf")));
  if (!merged) return 0;
  FUZZ_CHECK(pdfmerge::CountPlacedSheetsInFile(output.c_str()) == static_cast<long>(pages));
  PDF* pdf = PDF_new();
  const int doc = PDF_open_pdi_document(pdf, output.c_str(), 0, "");
  FUZZ_CHECK(doc != -1);
  FUZZ_CHECK(PDF_pcos_get_number(pdf, doc, "length:pages") >= 1);
  PDF_close_pdi_document(pdf, doc);
  PDF_delete(pdf);
  return 0;
}
