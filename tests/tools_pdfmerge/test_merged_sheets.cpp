// The sheets a merged PDF holds, counted by the merge road's reader: on the merger's real outputs
// (against the merger's own record and qpdf's reading), on the same files in the other forms a
// PDF writer gives them, and on small files written here to show one rule each.
#include "pdfmerge/merged_sheets.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "folvir/merger.h"
#include "pdf_check.h"
#include "test_support/command.h"
#include "test_support/files.h"

namespace {

using test_support::ShellQuote;

// A PDF of the given objects (numbered from 1), with a cross-reference table, and the trailer's
// other entries. Each object is the text between "n 0 obj" and "endobj".
std::string Pdf(const std::vector<std::string>& objects, const std::string& trailer = "/Root 1 0 R") {
  std::string out = "%PDF-1.4\n";
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(out.size());
    out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const std::size_t xref = out.size();
  out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (std::size_t o : offsets) {
    char entry[32];
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", o);
    out += entry;
  }
  out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " " + trailer + " >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return out;
}

std::string Stream(const std::string& dict, const std::string& data) {
  return "<< " + dict + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

// Objects 1 to 4: catalog, pages, one page drawing content 4 with resources res; forms and
// images follow from 5.
std::vector<std::string> OnePage(const std::string& content, const std::string& res,
                                 const std::string& pages_extra = "") {
  return {"<< /Type /Catalog /Pages 2 0 R >>",
          "<< /Type /Pages /Kids [3 0 R] /Count 1 " + pages_extra + " >>",
          "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 4 0 R " + res + " >>",
          Stream("", content),
          Stream("/Type /XObject /Subtype /Form /BBox [0 0 10 10]", "0 0 m 10 10 l S"),
          Stream("/Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8",
                 std::string(1, '\x80'))};
}

const std::string kForms = "/Resources << /XObject << /Fx0 5 0 R /Fx1 5 0 R /Im0 6 0 R >> >>";

// A rule each: the forms that page content draws count, each time it draws them; nothing else does,
// and what cannot be read whole is not counted at all.
TEST(MergedSheets, CountsEachFormThePagesDraw) {
  struct Case {
    const char* what;
    std::string pdf;
    long sheets;
  };
  const Case cases[] = {
      {"two forms, one drawn twice", Pdf(OnePage("q /Fx0 Do Q q 1 0 0 1 5 5 cm /Fx1 Do Q /Fx0 Do", kForms)), 3},
      {"an image is no sheet", Pdf(OnePage("/Im0 Do /Fx0 Do", kForms)), 1},
      {"a name not among the resources", Pdf(OnePage("/Fx9 Do /Fx0 Do", kForms)), 1},
      {"a name written with # escapes", Pdf(OnePage("/F#780 Do", kForms)), 1},
      {"the operand just before Do", Pdf(OnePage("/Fx0 1 Do /Fx0 [/Fx1] Do (x) /Fx1 Do", kForms)), 1},
      {"resources of the pages node", Pdf(OnePage("/Fx0 Do /Fx1 Do", "", kForms)), 2},
      {"Do in a string or a comment", Pdf(OnePage("(/Fx0 Do) Tj % /Fx0 Do\n<2F46> Tj", kForms)), 0},
      {"no content",
       Pdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 1 1] >>"}),
       0},
      {"not a PDF", "%!PS-Adobe\n", pdfmerge::kUnreadable},
      {"an inline image", Pdf(OnePage("BI /W 1 /H 1 /BPC 8 /CS /G ID \x80 EI /Fx0 Do", kForms)), pdfmerge::kUnreadable},
      {"a control character within a name", Pdf(OnePage("/Fx0\vDo /Fx0 Do", kForms)), pdfmerge::kUnreadable},
      {"a string not ended", Pdf(OnePage("/Fx0 Do (abc", kForms)), pdfmerge::kUnreadable},
      {"a key given twice", Pdf(OnePage("/Fx0 Do", "/Resources << /XObject << /Fx0 5 0 R /Fx0 6 0 R >> >>")),
       pdfmerge::kUnreadable},
      {"a reference to no object", Pdf(OnePage("/Fx0 Do", "/Resources << /XObject << /Fx0 9 0 R >> >>")),
       pdfmerge::kUnreadable},
      {"a page tree that loops",
       Pdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 2 0 R] /Count 2 >>",
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 1 1] >>"}),
       pdfmerge::kUnreadable},
      {"a filter it does not decode",
       Pdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
            "<< /Type /Page /Parent 2 0 R /Contents 4 0 R " + kForms + " >>", Stream("/Filter /LZWDecode", "/Fx0 Do"),
            OnePage("", "")[4]}),
       pdfmerge::kUnreadable},
  };
  for (const Case& c : cases) EXPECT_EQ(pdfmerge::CountPlacedSheets(c.pdf), c.sheets) << c.what;
}

// Damage that changes what the file says is never read as the sheets it held: a stream's length or
// an object's offset that is off, a stream not ended by "endobj", a cross-reference entry not in its
// fixed form, "xref" or a subsection's header not on a line of its own, a trailer without /Size, an object at offset 0
// (where the header's comment lies before it), a header without its version, a file cut short.
TEST(MergedSheets, DamagedFilesAreNotCounted) {
  const std::string content = "q /Fx0 Do Q q /Fx1 Do Q";
  const std::string whole = Pdf(OnePage(content, kForms));
  ASSERT_EQ(pdfmerge::CountPlacedSheets(whole), 2);
  const std::string stated = "/Length " + std::to_string(content.size());
  std::string length = whole;
  length.replace(length.find(stated), stated.size(), "/Length " + std::to_string(content.size() - 1));
  std::string offset = whole;
  offset.replace(offset.find(" 00000 n \n", offset.find("xref")) - 10, 10, "0000000010");
  // Forms qpdf reads only by repairing the file, and so reads otherwise (found by the harness).
  std::string no_endobj = whole;
  no_endobj.replace(no_endobj.find("endobj", no_endobj.find("endstream")), 6, "xndobj");
  std::string entry = whole;
  entry.replace(entry.find(" 00000 n \n", entry.find("xref")) + 8, 2, std::string(2, '\0'));
  std::string no_size = whole;
  no_size.replace(no_size.find("/Size"), 5, "/Sise");
  std::string keyword = whole;
  keyword.replace(keyword.find("xref\n"), 5, std::string("xref\0", 5));
  std::string header = whole;
  header.replace(header.find("xref\n0 ") + 6, 1, std::string(1, '\0'));
  std::string early = whole;
  const std::size_t stated_xref = early.rfind("startxref\n") + 10;
  early.replace(stated_xref, early.find('\n', stated_xref) - stated_xref,
                std::to_string(std::stoul(early.substr(stated_xref)) - 1));
  std::string stream_trailer = whole;
  stream_trailer.replace(stream_trailer.rfind(">>\nstartxref"), 12, ">>\nstream\nstartxref");
  std::string zero = whole;
  zero.replace(zero.find(" 00000 n \n", zero.find("xref")) - 10, 10, "0000000000");
  std::string version = whole;
  version.replace(5, 1, "x");
  std::vector<std::string> damaged = {length, offset, no_endobj,      entry, no_size, keyword,
                                      header, early,  stream_trailer, zero,  version};
  for (std::size_t cut : {whole.size() - 30, whole.size() / 2, std::size_t{9}}) damaged.push_back(whole.substr(0, cut));
  for (const std::string& pdf : damaged) EXPECT_EQ(pdfmerge::CountPlacedSheets(pdf), pdfmerge::kUnreadable);
}

// An update appended to a file: the newest section of the cross-reference gives each object, so
// the page's new content, with one form fewer, is what counts.
TEST(MergedSheets, AnAppendedUpdateGivesTheNewestObjects) {
  const std::string base = Pdf(OnePage("/Fx0 Do /Fx1 Do", kForms), "/Root 1 0 R");
  const std::size_t base_xref = std::stoul(base.substr(base.rfind("startxref") + 10));
  const std::string content = Stream("", "/Fx0 Do");
  std::string updated = base;
  const std::size_t at = updated.size();
  updated += "4 0 obj\n" + content + "\nendobj\n";
  const std::size_t xref = updated.size();
  char entry[32];
  std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", at);
  updated += std::string("xref\n4 1\n") + entry + "trailer\n<< /Size 7 /Root 1 0 R /Prev " + std::to_string(base_xref) +
             " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  EXPECT_EQ(pdfmerge::CountPlacedSheets(base), 2);
  EXPECT_EQ(pdfmerge::CountPlacedSheets(updated), 1);
  // An update whose section has no subsection is no cross-reference section.
  std::string empty = updated;
  empty.replace(empty.rfind("xref\n4 1\n"), 29, "xref\n");
  EXPECT_EQ(pdfmerge::CountPlacedSheets(empty), pdfmerge::kUnreadable);
}

// The merger's outputs of random mixes: the reader counts the pages the merger placed, as qpdf
// reads them; and so it does after qpdf rewrites each file in the other forms a writer may give it
// (object and cross-reference streams, uncompressed, linearized), read from memory and from the
// file alike.
TEST(MergedSheets, TheMergersOutputsInEveryFormHoldTheirSheets) {
  const std::string dir = pdfcheck::TempDir();
  std::mt19937 rng(53);
  const char* const forms[] = {"--object-streams=generate", "--qdf --object-streams=disable",
                               "--linearize --object-streams=generate", "--compress-streams=n"};
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::vector<std::string> inputs;
    std::size_t count = 0;
    for (std::size_t f = 0, files = 1 + rng() % 3; f < files; ++f) {
      std::vector<pdfcheck::PageSpec> pages;
      for (std::size_t p = 0, n = 1 + rng() % 4; p < n; ++p) {
        const auto [w, h] = pdfcheck::RandomSheetSize(rng);
        pages.push_back({w, h, "R" + std::to_string(round) + "P" + std::to_string(count++)});
      }
      inputs.push_back(dir + "/in" + std::to_string(round) + "_" + std::to_string(f) + ".pdf");
      pdfcheck::MakePdf(inputs.back(), pages);
    }
    const std::string out = dir + "/out" + std::to_string(round) + ".pdf";
    folvir::PdfMerger merger;
    merger.SetOutputPath(out);
    merger.SetContinuousPaper(rng() % 3 == 0);
    for (const std::string& in : inputs) merger.AddInput(in);
    ASSERT_TRUE(merger.Merge());
    std::size_t forms_read = 0;
    for (const pdfcheck::PlacedForms& page : pdfcheck::ReadPlacedForms(out)) forms_read += page.forms.size();
    ASSERT_EQ(forms_read, count);
    EXPECT_EQ(pdfmerge::CountPlacedSheetsInFile(out.c_str()), static_cast<long>(count));
    for (const char* form : forms) {
      const std::string rewritten = out + ".rewritten.pdf";
      const auto r =
          test_support::RunCommand(std::string("qpdf ") + form + " " + ShellQuote(out) + " " + ShellQuote(rewritten),
                                   test_support::Streams::kStdoutAndStderr);
      ASSERT_EQ(r.exit_code, 0) << r.output;
      EXPECT_EQ(pdfmerge::CountPlacedSheets(test_support::ReadFile(rewritten)), static_cast<long>(count)) << form;
      EXPECT_EQ(pdfmerge::CountPlacedSheetsInFile(rewritten.c_str()), static_cast<long>(count)) << form;
    }
  }
}

}  // namespace
