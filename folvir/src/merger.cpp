/*
 * Turns a list of input PDF paths into one tiled output PDF: Merge checks the paper code, creates
 * the PDF object, opens every input through PDI, then begins the output document. Opening records
 * each readable page's size, size class and rotation in m_pages, in input order. Tile passes those
 * sizes to LayoutPages, fits each page onto its output sheet, and closes the inputs before Merge
 * ends the document.
 */
#include "folvir/merger.h"

#include "folvir/tiling.h"
#include "pdf/pdf_lib.h"

#include <cstdio>
#include <string>

namespace folvir {

double g_paper_gap = 10.0;
double g_paper_margin = 10.0;

PdfMerger::~PdfMerger() {
  if (m_pdf) PDF_delete(m_pdf);
}

// Dropping the PDF object here means the next Merge creates a new one for the new path.
void PdfMerger::SetOutputPath(const std::string& path) {
  if (m_pdf) {
    PDF_delete(m_pdf);
    m_pdf = nullptr;
  }
  m_output = path;
}

bool PdfMerger::AddInput(const std::string& path) {
  InputRecord in;
  in.path = path;
  m_inputs.push_back(in);
  return true;
}

void PdfMerger::OpenInputs() {
  for (InputRecord& in : m_inputs) {
    in.doc = PDF_open_pdi_document(m_pdf, in.path.c_str(), 0, "");
    // A file that fails to open keeps doc -1, adds no pages, and CloseInputs skips it.
    if (in.doc == -1) continue;
    int count = static_cast<int>(PDF_pcos_get_number(m_pdf, in.doc, "length:pages"));
    for (int i = 1; i <= count; ++i) {
      PageRecord pg;
      pg.page = PDF_open_pdi_page(m_pdf, in.doc, i, "");
      if (pg.page == -1) continue;
      pg.doc = in.doc;
      pg.width = PDF_info_pdi_page(m_pdf, pg.page, "pagewidth", nullptr);
      pg.height = PDF_info_pdi_page(m_pdf, pg.page, "pageheight", nullptr);
      pg.size_class = ClassifyPage(pg.width, pg.height);
      pg.rotate = NeedsRotation(pg.size_class, pg.width, pg.height);
      // m_pages order is the tiling order: Placement::page indexes this vector when Tile fits the
      // page.
      m_pages.push_back(pg);
      in.pages.push_back(pg);
    }
  }
}

void PdfMerger::CloseInputs() {
  for (InputRecord& in : m_inputs) {
    for (const PageRecord& pg : in.pages) PDF_close_pdi_page(m_pdf, pg.page);
    if (in.doc != -1) PDF_close_pdi_document(m_pdf, in.doc);
    in.doc = -1;
    in.pages.clear();
  }
}

void PdfMerger::Tile() {
  std::vector<TilePage> pages;
  pages.reserve(m_pages.size());
  for (const PageRecord& pg : m_pages) pages.push_back({pg.size_class, pg.width, pg.height, pg.rotate});
  JobLayout job = LayoutPages(pages, m_continuous, g_paper_gap);
  // One factor for the whole job, so that every sheet prints at the same scale.
  char options[64];
  for (const OutputPage& out : job.pages) {
    PDF_begin_page_ext(m_pdf, out.width, out.height, "");
    for (const Placement& t : out.tiles) {
      // At scale 1 only a rotation is passed; at 0.8 a turned tile gets "scale=0.800000000
      // rotate=90".
      if (job.scale == 1.0)
        std::snprintf(options, sizeof options, "%s", t.rotate ? "rotate=90" : "");
      else
        std::snprintf(options, sizeof options, "scale=%.9f%s", job.scale, t.rotate ? " rotate=90" : "");
      // The anchor is shifted by its output page's origin, then scaled: x 10, shift 0, scale 0.5
      // gives 5.
      PDF_fit_pdi_page(m_pdf, m_pages[t.page].page, (t.x - out.shift_x) * job.scale, (t.y - out.shift_y) * job.scale,
                       options);
    }
    PDF_end_page_ext(m_pdf, "");
  }
  // Inputs close only after every output page is fitted, because fitting needs the open page
  // handles.
  CloseInputs();
}

bool PdfMerger::Merge() {
  // Only code 0 (A0) is tiled; the driver's -1 for a short paper text reaches the invalid-paper
  // message.
  if (m_paper >= 1 && m_paper <= 4) {
    std::printf("纸张A%d不拼图，未生成输出文件\n", m_paper);
    return false;
  }
  if (m_paper != 0) {
    std::printf("配置文件中的纸张无效，未生成输出文件\n");
    return false;
  }
  if (!m_pdf) {
    m_pdf = PDF_new();
    if (!m_pdf) return false;
  }
  // The inputs are read before the output is created, so that a job without a page leaves a
  // file at the output path as it is.
  OpenInputs();
  if (m_pages.empty()) {
    std::printf("没有可读取的PDF页面，未生成输出文件\n");
    CloseInputs();
    return false;
  }
  if (PDF_begin_document(m_pdf, m_output.c_str(), 0, "") == -1) {
    std::printf("Error: %s\n", PDF_get_errmsg(m_pdf));
    CloseInputs();
    return false;
  }
  Tile();
  // Tile has already closed the inputs, so this failure path only reports.
  if (PDF_end_document(m_pdf, "") == -1) {
    std::printf("Error: %s\n", PDF_get_errmsg(m_pdf));
    return false;
  }
  return true;
}

}  // namespace folvir
