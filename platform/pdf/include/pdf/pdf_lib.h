// The PDF library layer: the document, page and page-import calls the merger makes, over qpdf.
// Paths are narrow GBK text in Windows form; handles are small integers, -1 meaning failure.
// No call throws: every failure of the library underneath is caught here, recorded as the text
// that PDF_get_errmsg answers, and turned into the call's failure value.
#pragma once

struct PDF;

// The library object. Null when it cannot be created.
PDF* PDF_new();
// Frees the object, its inputs and pages. A document begun and not ended successfully is
// abandoned: its output file is removed.
void PDF_delete(PDF* p);

// The text of the last error ("" when there was none). Valid until the next call on p.
const char* PDF_get_errmsg(PDF* p);

// Output document. len is the byte length of filename, 0 for a zero-terminated name. The file
// is created at once (so an unwritable path fails here) and completed by PDF_end_document.
// Answers 1, or -1 on failure.
int PDF_begin_document(PDF* p, const char* filename, int len, const char* optlist);
// Writes the document. Answers 1, or -1 on failure (no page, write error); on failure the
// output file is removed.
int PDF_end_document(PDF* p, const char* optlist);

// Output pages. Width and height in points, both greater than 0.
void PDF_begin_page_ext(PDF* p, double width, double height, const char* optlist);
void PDF_end_page_ext(PDF* p, const char* optlist);

// Input documents and pages (imported pages). Handles from 0; -1 on failure.
int PDF_open_pdi_document(PDF* p, const char* filename, int len, const char* optlist);
void PDF_close_pdi_document(PDF* p, int doc);
// path "length:pages": the page count of an open input document; -1 on failure.
double PDF_pcos_get_number(PDF* p, int doc, const char* path);
// pagenumber counts from 1.
int PDF_open_pdi_page(PDF* p, int doc, int pagenumber, const char* optlist);
void PDF_close_pdi_page(PDF* p, int page);
// keyword "pagewidth" or "pageheight": the size of the page as shown, in points; -1 on failure.
double PDF_info_pdi_page(PDF* p, int page, const char* keyword, const char* optlist);

// Places an imported page on the current output page with its lower left corner at (x, y).
// Options: "rotate=<0|90|180|270>" turns it counter-clockwise about (x, y); "scale=<s>" (s > 0)
// scales it about (x, y). Without options the page is placed at its own size.
void PDF_fit_pdi_page(PDF* p, int page, double x, double y, const char* optlist);
