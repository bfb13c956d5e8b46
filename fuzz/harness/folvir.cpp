// The merger on PDFs: the input is one sheet PDF, merged on A0 paper with the default spacing.
// When an output is written, the PDF layer opens it again and finds at least one page in it;
// when none is, no file is left at the output path.
#include <filesystem>

#include "folvir/merger.h"
#include "fuzz_support.h"
#include "pdf/pdf_lib.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input = fuzz::WriteScratch("sheet.pdf", data, size);
  const std::string output = fuzz::WriteScratch("merged.pdf", "");
  std::filesystem::remove(fuzz::ScratchPath("merged.pdf"));
  bool merged;
  {
    folvir::PdfMerger merger;
    merger.SetOutputPath(output);
    merger.AddInput(input);
    merged = merger.Merge();
  }
  FUZZ_CHECK(merged == std::filesystem::exists(fuzz::ScratchPath("merged.pdf")));
  if (!merged) return 0;
  PDF* pdf = PDF_new();
  const int doc = PDF_open_pdi_document(pdf, output.c_str(), 0, "");
  FUZZ_CHECK(doc != -1);
  FUZZ_CHECK(PDF_pcos_get_number(pdf, doc, "length:pages") >= 1);
  PDF_close_pdi_document(pdf, doc);
  PDF_delete(pdf);
  return 0;
}
