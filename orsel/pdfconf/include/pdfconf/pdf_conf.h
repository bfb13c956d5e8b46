// The PDF-merge configuration file pdf\pdf_conf.xml (root element pdf_configure): the job that
// the merge road hands to the merger. Written and read by Orsel, read by Folvir.
#pragma once

#include <vector>

#include "afx/cstring.h"

// The PDF-merge record.
struct pdf_configure {
  CString m_output_path;              // the merged PDF to create
  std::vector<CString> m_file_paths;  // the sheet PDFs, in order
  CString m_paper_size = "A0";        // "A0" to "A4"
  int m_bPaperExtend = 0;             // non-zero: all sheets on one tall page
  CString m_configure_path;           // the path of the file itself
  double m_side_width = 10.0;         // margin
  double m_paper_deta = 10.0;         // spacing: the gap between tiles, in points
};

// A file that announces more sheets than this is refused: the sheet list is built from the
// count before any entry is read.
constexpr int kMaxPdfConfSheets = 100000;

// Writes rec to path. True when the file was created and the whole text written. False, with
// nothing written, when the tag of papers would be longer than the XML class reads back
// (CXmlDoc::kMaxStartTag bytes: some 30,000 sheets of short paths).
bool WritePdfConfigure(const pdf_configure& rec, const char* path);

// Reads path into rec (printing the output path and the sheet count as it goes). False, with
// rec untouched, when the file cannot be read or parsed, has no pdf_configure element, or
// announces more than kMaxPdfConfSheets sheets.
bool ReadPdfConfigure(const char* path, pdf_configure* rec);

// The bodies of the exports PDF_CONF_WRITE and PDF_CONF_READ. The margin and the spacing are
// not carried: the file always holds 10.000000 for both.
bool PdfConfWrite(CString output_path, std::vector<CString> file_paths, CString paper_size, int paper_extend,
                  const CString& configure_path);
bool PdfConfRead(CString* output_path, std::vector<CString>* file_paths, CString* paper_size, int* paper_extend,
                 CString* configure_path);
