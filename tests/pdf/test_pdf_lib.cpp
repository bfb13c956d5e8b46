// The PDF layer against real files: inputs drawn with cairo (and changed with qpdf), outputs
// checked with qpdf, pdftotext and pdftoppm.
#include "pdf/pdf_lib.h"

#include "pdf_check.h"
#include "test_support/files.h"

#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using pdfcheck::PageSpec;

namespace {

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// Sets keys on the pages of a PDF with qpdf: /Rotate, and /CropBox when crop has four numbers.
struct PageEdit {
  int rotate;
  std::vector<double> crop;
};
void EditPages(const std::string& in, const std::string& out, const std::vector<PageEdit>& edits) {
  QPDF q;
  q.processFile(in.c_str());
  auto pages = QPDFPageDocumentHelper(q).getAllPages();
  for (size_t i = 0; i < edits.size() && i < pages.size(); ++i) {
    QPDFObjectHandle page = pages[i].getObjectHandle();
    if (edits[i].rotate) page.replaceKey("/Rotate", QPDFObjectHandle::newInteger(edits[i].rotate));
    if (edits[i].crop.size() == 4) {
      std::vector<QPDFObjectHandle> box;
      for (double v : edits[i].crop) box.push_back(QPDFObjectHandle::newReal(v, 2));
      page.replaceKey("/CropBox", QPDFObjectHandle::newArray(box));
    }
  }
  QPDFWriter w(q, out.c_str());
  w.write();
}

class PdfLayer : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = pdfcheck::TempDir();
    p_ = PDF_new();
    ASSERT_NE(p_, nullptr);
  }
  void TearDown() override { PDF_delete(p_); }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  // Opens every page of a file; their handles in order.
  std::vector<int> OpenAll(const std::string& file) {
    int doc = PDF_open_pdi_document(p_, file.c_str(), 0, "");
    EXPECT_NE(doc, -1) << PDF_get_errmsg(p_);
    std::vector<int> pages;
    int n = static_cast<int>(PDF_pcos_get_number(p_, doc, "length:pages"));
    for (int i = 1; i <= n; ++i) pages.push_back(PDF_open_pdi_page(p_, doc, i, ""));
    return pages;
  }

  std::string dir_;
  PDF* p_ = nullptr;
};

// The size of a page is the size shown: the visible box, with /Rotate applied.
TEST_F(PdfLayer, PageSizeIsTheShownSize) {
  std::string raw = Path("raw.pdf"), in = Path("in.pdf");
  pdfcheck::MakePdf(raw, {{595.28, 841.89, "P1"},
                          {842, 595, "P2"},
                          {200, 400, "P3"},
                          {200, 400, "P4"},
                          {400, 500, "P5"},
                          {300, 300, "P6"}});
  EditPages(raw, in, {{0, {}}, {0, {}}, {90, {}}, {-90, {}}, {0, {50, 60, 350, 460}}, {180, {}}});
  struct Case {
    double w, h;
  } cases[] = {{595.28, 841.89}, {842, 595}, {400, 200}, {400, 200}, {300, 400}, {300, 300}};
  std::vector<int> pages = OpenAll(in);
  ASSERT_EQ(pages.size(), 6u);
  for (size_t i = 0; i < pages.size(); ++i) {
    ASSERT_NE(pages[i], -1) << PDF_get_errmsg(p_);
    EXPECT_NEAR(PDF_info_pdi_page(p_, pages[i], "pagewidth", nullptr), cases[i].w, 0.01) << i;
    EXPECT_NEAR(PDF_info_pdi_page(p_, pages[i], "pageheight", nullptr), cases[i].h, 0.01) << i;
  }
  EXPECT_EQ(PDF_info_pdi_page(p_, pages[0], "pagecount", nullptr), -1);
  EXPECT_NE(std::string(PDF_get_errmsg(p_)).find("pagecount"), std::string::npos);
  EXPECT_EQ(PDF_open_pdi_page(p_, 0, 7, ""), -1);
  EXPECT_EQ(PDF_open_pdi_page(p_, 0, 0, ""), -1);
  EXPECT_EQ(PDF_pcos_get_number(p_, 0, "length:fonts"), -1);
}

// Placement: lower left corner at (x, y), scaled and turned about that point.
TEST_F(PdfLayer, PlacesPagesWhereAsked) {
  std::string in = Path("in.pdf"), out = Path("out.pdf");
  pdfcheck::MakePdf(in, {{200, 100, "MARKA"}, {200, 100, "MARKB"}, {200, 100, "MARKC"}});
  std::vector<int> pg = OpenAll(in);
  ASSERT_EQ(PDF_begin_document(p_, out.c_str(), 0, ""), 1) << PDF_get_errmsg(p_);
  PDF_begin_page_ext(p_, 1000, 1000, "");
  PDF_fit_pdi_page(p_, pg[0], 100, 300, "");
  PDF_fit_pdi_page(p_, pg[1], 600, 600, "scale=0.5");
  PDF_fit_pdi_page(p_, pg[2], 400, 100, "rotate=90");
  PDF_end_page_ext(p_, "");
  ASSERT_EQ(PDF_end_document(p_, ""), 1) << PDF_get_errmsg(p_);

  std::string report;
  EXPECT_TRUE(pdfcheck::QpdfCheck(out, &report)) << report;
  auto text = pdfcheck::ReadWords(out);
  ASSERT_EQ(text.size(), 1u);
  struct Expect {
    const char* marker;
    double cx, cy;
  } expects[] = {{"MARKA", 200, 350}, {"MARKB", 650, 625}, {"MARKC", 350, 200}};
  for (const Expect& e : expects) {
    const pdfcheck::Word* w = pdfcheck::FindWord(text[0], e.marker);
    ASSERT_NE(w, nullptr) << e.marker;
    EXPECT_NEAR((w->x_min + w->x_max) / 2, e.cx, 6) << e.marker;
    EXPECT_NEAR((w->y_min + w->y_max) / 2, e.cy, 6) << e.marker;
  }
}

// A page turned with rotate=90, and an input page with /Rotate, read upright once the output is
// turned back: checked on the rendered corner square.
TEST_F(PdfLayer, TurnedPagesKeepTheirOrientation) {
  std::string raw = Path("raw.pdf"), in = Path("in.pdf"), out = Path("out.pdf");
  // Page 1: landscape 400 x 200. Page 2: portrait 200 x 400 shown turned clockwise (/Rotate 90).
  pdfcheck::MakePdf(raw, {{400, 200, "L"}, {200, 400, "R"}});
  EditPages(raw, in, {{0, {}}, {90, {}}});
  std::vector<int> pg = OpenAll(in);
  ASSERT_EQ(PDF_begin_document(p_, out.c_str(), 0, ""), 1) << PDF_get_errmsg(p_);
  PDF_begin_page_ext(p_, 1000, 1000, "");
  PDF_fit_pdi_page(p_, pg[0], 300, 100, "rotate=90");  // covers [100, 300] x [100, 500]
  PDF_fit_pdi_page(p_, pg[1], 500, 500, "");           // covers [500, 900] x [500, 700]
  PDF_end_page_ext(p_, "");
  ASSERT_EQ(PDF_end_document(p_, ""), 1) << PDF_get_errmsg(p_);

  pdfcheck::Raster img = pdfcheck::Render(out, 1, 36);
  // Page 1 turned counter-clockwise: its top left corner lies at the bottom left of the tile.
  EXPECT_LT(img.MeanGrey(104, 104, 136, 136), 60);
  EXPECT_GT(img.MeanGrey(104, 464, 136, 496), 200);
  EXPECT_GT(img.MeanGrey(264, 104, 296, 136), 200);
  // Page 2 as a viewer shows it: its drawn top left corner is at the top right.
  EXPECT_LT(img.MeanGrey(864, 664, 896, 696), 60);
  EXPECT_GT(img.MeanGrey(504, 664, 536, 696), 200);
  EXPECT_GT(img.MeanGrey(864, 504, 896, 536), 200);
  // Nothing outside the two tiles.
  EXPECT_GT(img.MeanGrey(0, 0, 90, 1000), 250);
  EXPECT_GT(img.MeanGrey(310, 0, 490, 1000), 250);
}

// A rotation is taken modulo a full turn, however large: 90 x 2^960 is a whole number of turns
// and -270 is a quarter turn, so both pages land as in TurnedPagesKeepTheirOrientation.
TEST_F(PdfLayer, RotationsOfAnySizeAreWholeTurns) {
  std::string raw = Path("raw.pdf"), in = Path("in.pdf"), out = Path("out.pdf");
  pdfcheck::MakePdf(raw, {{400, 200, "L"}, {200, 400, "R"}});
  EditPages(raw, in, {{0, {}}, {90, {}}});
  std::vector<int> pg = OpenAll(in);
  char huge[64];
  std::snprintf(huge, sizeof huge, "rotate=%.17g", std::ldexp(90.0, 960));
  ASSERT_EQ(PDF_begin_document(p_, out.c_str(), 0, ""), 1) << PDF_get_errmsg(p_);
  PDF_begin_page_ext(p_, 1000, 1000, "");
  PDF_fit_pdi_page(p_, pg[0], 300, 100, "rotate=-270");
  ASSERT_STREQ(PDF_get_errmsg(p_), "");
  PDF_fit_pdi_page(p_, pg[1], 500, 500, huge);
  ASSERT_STREQ(PDF_get_errmsg(p_), "") << huge;
  PDF_end_page_ext(p_, "");
  ASSERT_EQ(PDF_end_document(p_, ""), 1) << PDF_get_errmsg(p_);

  pdfcheck::Raster img = pdfcheck::Render(out, 1, 36);
  EXPECT_LT(img.MeanGrey(104, 104, 136, 136), 60);
  EXPECT_GT(img.MeanGrey(104, 464, 136, 496), 200);
  EXPECT_LT(img.MeanGrey(864, 664, 896, 696), 60);
  EXPECT_GT(img.MeanGrey(504, 664, 536, 696), 200);
}

// Only the visible box is drawn: content outside the CropBox stays hidden.
TEST_F(PdfLayer, DrawsOnlyTheVisibleBox) {
  std::string raw = Path("raw.pdf"), in = Path("in.pdf"), out = Path("out.pdf");
  pdfcheck::MakePdf(raw, {{400, 400, "C"}});
  // Crop away the corner square (top 80 points).
  EditPages(raw, in, {{0, {0, 0, 400, 300}}});
  std::vector<int> pg = OpenAll(in);
  ASSERT_EQ(PDF_begin_document(p_, out.c_str(), 0, ""), 1);
  PDF_begin_page_ext(p_, 500, 500, "");
  PDF_fit_pdi_page(p_, pg[0], 0, 0, "");
  PDF_end_page_ext(p_, "");
  ASSERT_EQ(PDF_end_document(p_, ""), 1) << PDF_get_errmsg(p_);
  pdfcheck::Raster img = pdfcheck::Render(out, 1, 36);
  EXPECT_GT(img.MeanGrey(0, 300, 500, 500), 250);
}

// Inputs closed before the document ends are still read when it is written.
TEST_F(PdfLayer, ClosedInputsAreReadAtTheEnd) {
  std::string in = Path("in.pdf"), out = Path("out.pdf");
  pdfcheck::MakePdf(in, {{300, 300, "KEEP"}});
  ASSERT_EQ(PDF_begin_document(p_, out.c_str(), 0, ""), 1);
  int doc = PDF_open_pdi_document(p_, in.c_str(), 0, "");
  int page = PDF_open_pdi_page(p_, doc, 1, "");
  PDF_begin_page_ext(p_, 400, 400, "");
  PDF_fit_pdi_page(p_, page, 50, 50, "");
  PDF_end_page_ext(p_, "");
  PDF_close_pdi_page(p_, page);
  PDF_close_pdi_document(p_, doc);
  EXPECT_EQ(PDF_open_pdi_page(p_, doc, 1, ""), -1);
  ASSERT_EQ(PDF_end_document(p_, ""), 1) << PDF_get_errmsg(p_);
  EXPECT_TRUE(pdfcheck::QpdfCheck(out));
  auto text = pdfcheck::ReadWords(out);
  ASSERT_EQ(text.size(), 1u);
  EXPECT_NE(pdfcheck::FindWord(text[0], "KEEP"), nullptr);
}

// The output's version is at least that of each input, opened before or after the document
// began.
TEST_F(PdfLayer, OutputVersionCoversTheInputs) {
  std::string raw = Path("raw.pdf"), in = Path("in17.pdf"), out = Path("out.pdf");
  pdfcheck::MakePdf(raw, {{300, 300, "V"}});
  {
    QPDF q;
    q.processFile(raw.c_str());
    QPDFWriter w(q, in.c_str());
    w.setMinimumPDFVersion("1.7");
    w.write();
  }
  for (bool before : {true, false}) {
    SCOPED_TRACE(before ? "opened before" : "opened after");
    std::vector<int> pg;
    if (before) pg = OpenAll(in);
    ASSERT_EQ(PDF_begin_document(p_, out.c_str(), 0, ""), 1);
    if (!before) pg = OpenAll(in);
    PDF_begin_page_ext(p_, 400, 400, "");
    PDF_fit_pdi_page(p_, pg[0], 50, 50, "");
    PDF_end_page_ext(p_, "");
    ASSERT_EQ(PDF_end_document(p_, ""), 1) << PDF_get_errmsg(p_);
    std::ifstream f(out, std::ios::binary);
    std::string header(8, '\0');
    f.read(&header[0], 8);
    EXPECT_EQ(header, "%PDF-1.7");
  }
}

// More inputs than the process may hold open: those beyond the budget are opened for each read,
// and every page still reaches the output.
TEST_F(PdfLayer, InputsBeyondTheOpenFileLimit) {
  const int kInputs = 100;
  std::vector<std::string> inputs;
  for (int i = 0; i < kInputs; ++i) {
    inputs.push_back(Path("in" + std::to_string(i) + ".pdf"));
    pdfcheck::MakePdf(inputs.back(), {{200, 200, "F" + std::to_string(i)}});
  }
  struct rlimit saved {};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  struct rlimit low = saved;
  low.rlim_cur = 64 + 8;  // room for 8 held inputs
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
  PDF_delete(p_);
  p_ = PDF_new();
  std::string out = Path("out.pdf");
  int result = -1;
  if (PDF_begin_document(p_, out.c_str(), 0, "") == 1) {
    PDF_begin_page_ext(p_, 2000, 2000, "");
    for (int i = 0; i < kInputs; ++i) {
      int doc = PDF_open_pdi_document(p_, inputs[i].c_str(), 0, "");
      EXPECT_NE(doc, -1) << i << " " << PDF_get_errmsg(p_);
      int page = PDF_open_pdi_page(p_, doc, 1, "");
      PDF_fit_pdi_page(p_, page, (i % 10) * 200, (i / 10) * 200, "");
    }
    PDF_end_page_ext(p_, "");
    result = PDF_end_document(p_, "");
  }
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
  ASSERT_EQ(result, 1) << PDF_get_errmsg(p_);
  EXPECT_TRUE(pdfcheck::QpdfCheck(out));
  auto text = pdfcheck::ReadWords(out);
  ASSERT_EQ(text.size(), 1u);
  for (int i = 0; i < kInputs; ++i) EXPECT_NE(pdfcheck::FindWord(text[0], "F" + std::to_string(i)), nullptr) << i;
}

// Damaged inputs are read through qpdf's recovery: a wrong offset of the cross-reference table,
// a file cut off before "startxref", and one without its cross-reference table.
TEST_F(PdfLayer, DamagedInputsAreRecovered) {
  std::string good = Path("good.pdf");
  pdfcheck::MakePdf(good, {{300, 300, "FIRST"}, {300, 300, "SECOND"}});
  std::string bytes = test_support::ReadFile(good);
  size_t startxref = bytes.rfind("startxref");
  ASSERT_NE(startxref, std::string::npos);
  std::string wrong_offset = bytes;
  size_t digits = wrong_offset.find_first_of("0123456789", startxref);
  wrong_offset[digits] = wrong_offset[digits] == '1' ? '2' : '1';
  std::string cut = bytes.substr(0, startxref);
  size_t xref = bytes.rfind("xref\n0 "), trailer = bytes.rfind("trailer");
  ASSERT_TRUE(xref != std::string::npos && trailer != std::string::npos && xref < trailer);
  std::string no_xref = bytes.substr(0, xref) + bytes.substr(trailer);
  for (const auto& [name, text] : {std::make_pair("wrong xref offset", wrong_offset), std::make_pair("cut", cut),
                                   std::make_pair("no xref", no_xref)}) {
    SCOPED_TRACE(name);
    std::string in = Path("damaged.pdf"), out = Path("out.pdf");
    test_support::WriteFile(in, text);
    std::vector<int> pg = OpenAll(in);
    ASSERT_EQ(pg.size(), 2u);
    ASSERT_EQ(PDF_begin_document(p_, out.c_str(), 0, ""), 1);
    PDF_begin_page_ext(p_, 700, 400, "");
    PDF_fit_pdi_page(p_, pg[0], 50, 50, "");
    PDF_fit_pdi_page(p_, pg[1], 350, 50, "");
    PDF_end_page_ext(p_, "");
    ASSERT_EQ(PDF_end_document(p_, ""), 1) << PDF_get_errmsg(p_);
    EXPECT_TRUE(pdfcheck::QpdfCheck(out));
    auto words = pdfcheck::ReadWords(out);
    ASSERT_EQ(words.size(), 1u);
    EXPECT_NE(pdfcheck::FindWord(words[0], "FIRST"), nullptr);
    EXPECT_NE(pdfcheck::FindWord(words[0], "SECOND"), nullptr);
  }
}

// A page drawn by several content streams, and a page placed twice.
TEST_F(PdfLayer, PagesWithSeveralContentStreams) {
  std::string raw = Path("raw.pdf"), in = Path("in.pdf"), out = Path("out.pdf");
  pdfcheck::MakePdf(raw, {{300, 200, "SPLIT"}, {300, 200, "TWICE"}});
  {
    QPDF q;
    q.processFile(raw.c_str());
    QPDFObjectHandle page = QPDFPageDocumentHelper(q).getAllPages()[0].getObjectHandle();
    page.replaceKey("/Contents", QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{
                                     q.newStream("q"), page.getKey("/Contents"), q.newStream("Q")}));
    QPDFWriter w(q, in.c_str());
    w.write();
  }
  std::vector<int> pg = OpenAll(in);
  ASSERT_EQ(PDF_begin_document(p_, out.c_str(), 0, ""), 1);
  PDF_begin_page_ext(p_, 400, 700, "");
  PDF_fit_pdi_page(p_, pg[0], 50, 450, "");
  PDF_fit_pdi_page(p_, pg[1], 50, 250, "");
  PDF_fit_pdi_page(p_, pg[1], 50, 0, "scale=0.5");
  PDF_end_page_ext(p_, "");
  ASSERT_EQ(PDF_end_document(p_, ""), 1) << PDF_get_errmsg(p_);
  EXPECT_TRUE(pdfcheck::QpdfCheck(out));
  auto text = pdfcheck::ReadWords(out);
  ASSERT_EQ(text.size(), 1u);
  const pdfcheck::Word* split = pdfcheck::FindWord(text[0], "SPLIT");
  ASSERT_NE(split, nullptr);
  EXPECT_NEAR((split->y_min + split->y_max) / 2, 550, 6);
  int twice = 0;
  for (const pdfcheck::Word& w : text[0].words) twice += w.text == "TWICE";
  EXPECT_EQ(twice, 2);
}

// Failures answer -1 with a message and leave no output behind.
TEST_F(PdfLayer, FailuresLeaveNoOutput) {
  std::string good = Path("good.pdf"), junk = Path("junk.pdf"), out = Path("out.pdf");
  pdfcheck::MakePdf(good, {{300, 300, "X"}});
  std::ofstream(junk) << "this is not a PDF file\n";

  struct OpenCase {
    std::string path;
  } opens[] = {{Path("missing.pdf")}, {junk}, {dir_}};
  for (const OpenCase& c : opens) {
    EXPECT_EQ(PDF_open_pdi_document(p_, c.path.c_str(), 0, ""), -1) << c.path;
    EXPECT_STRNE(PDF_get_errmsg(p_), "") << c.path;
  }
  EXPECT_NE(std::string(PDF_get_errmsg(p_)).find(dir_), std::string::npos);

  EXPECT_EQ(PDF_begin_document(p_, (dir_ + "/no/such/dir/out.pdf").c_str(), 0, ""), -1);
  EXPECT_NE(std::string(PDF_get_errmsg(p_)).find("/no/such/dir/out.pdf"), std::string::npos);
  EXPECT_EQ(PDF_begin_document(p_, dir_.c_str(), 0, ""), -1);

  // Ended without a page: refused, nothing written; an older file of that name stays as it was
  // (the document goes to a temporary file until it is whole).
  std::ofstream(out) << "an older file";
  ASSERT_EQ(PDF_begin_document(p_, out.c_str(), 0, ""), 1);
  EXPECT_EQ(PDF_end_document(p_, ""), -1);
  std::ifstream older(out);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(older), {}), "an older file");
  std::remove(out.c_str());
  ASSERT_EQ(PDF_begin_document(p_, out.c_str(), 0, ""), 1);
  EXPECT_FALSE(Exists(out));
  EXPECT_EQ(PDF_end_document(p_, ""), -1);
  EXPECT_FALSE(Exists(out));

  // Abandoned: the object deleted while the document is open.
  ASSERT_EQ(PDF_begin_document(p_, out.c_str(), 0, ""), 1);
  PDF_begin_page_ext(p_, 100, 100, "");
  PDF_fit_pdi_page(p_, 12345, 0, 0, "");
  EXPECT_NE(std::string(PDF_get_errmsg(p_)).find("12345"), std::string::npos);
  PDF_end_page_ext(p_, "");
  PDF_delete(p_);
  p_ = nullptr;
  EXPECT_FALSE(Exists(out));
}

// Calls out of order and bad options are refused with a message; nothing throws.
TEST_F(PdfLayer, RefusesCallsOutOfOrderAndBadOptions) {
  std::string in = Path("in.pdf"), out = Path("out.pdf");
  pdfcheck::MakePdf(in, {{300, 300, "X"}});
  std::vector<int> pg = OpenAll(in);
  PDF_begin_page_ext(p_, 100, 100, "");
  EXPECT_NE(std::string(PDF_get_errmsg(p_)), "");
  ASSERT_EQ(PDF_begin_document(p_, out.c_str(), 0, ""), 1);
  EXPECT_EQ(PDF_begin_document(p_, out.c_str(), 0, ""), -1);
  PDF_fit_pdi_page(p_, pg[0], 0, 0, "");  // no page open
  EXPECT_NE(std::string(PDF_get_errmsg(p_)).find("page"), std::string::npos);
  PDF_begin_page_ext(p_, 0, 100, "");
  EXPECT_NE(std::string(PDF_get_errmsg(p_)).find("not positive"), std::string::npos);
  PDF_begin_page_ext(p_, 400, 400, "");
  for (const char* bad : {"rotate=45", "scale=0", "scale=x", "position=center", "rotate"}) {
    PDF_fit_pdi_page(p_, pg[0], 0, 0, bad);
    EXPECT_STRNE(PDF_get_errmsg(p_), "") << bad;
  }
  PDF_fit_pdi_page(p_, pg[0], 0, 0, "rotate=270 scale=0.25");
  PDF_end_page_ext(p_, "");
  ASSERT_EQ(PDF_end_document(p_, ""), 1) << PDF_get_errmsg(p_);
  EXPECT_TRUE(pdfcheck::QpdfCheck(out));
  pdfcheck::PdfInfo info = pdfcheck::ReadInfo(out);
  EXPECT_EQ(info.pages, 1);
}

}  // namespace
