// Sheet export: sheet queries, the current sheet, loading and opening drawings, window
// activation, and the PDF and TIFF exports of sheets (drawn by the renderer).
#include "host/sheet_export.h"

#include <cmath>
#include <cwchar>
#include <vector>

#include <cairo-pdf.h>
#include <cairo.h>
#include <tiffio.h>

#include "drawing_objects.h"
#include "host/session.h"
#include "render.h"
#include "win/file.h"
#include "win/user.h"

using namespace host::detail;

// Options object made by ProPDFoptionsAlloc. ProPDFExport reads sheets as 0 for the current sheet
// only, and any other value, including the default 1, as all sheets.
struct KitPDFoptionsObj : host::detail::KitObjBase {
  int sheets = 1;
};

namespace {

// Resolution of the TIFF export in dots per inch. It sets the millimetre-to-pixel scale and is
// also written into the file's resolution tags.
constexpr double kTiffDpi = 100;

// Null when the handle is not a live drawing or the drawing has no sheet with that number. The
// call name goes to LiveDrawing for its messages.
Sheet* LiveSheet(ProDrawing drawing, int sheet, const char* call) {
  Drawing* d = LiveDrawing(drawing, call);
  return d ? d->FindSheet(sheet) : nullptr;
}

// Copies text and its terminator into a buffer of cap wide characters, so at most cap - 1
// characters fit; with cap 32, a 31-character name fits and a 32-character one does not. On
// overflow dst becomes an empty string and the result is false.
bool CopyOut(wchar_t* dst, const std::wstring& text, size_t cap) {
  if (text.size() >= cap) {
    dst[0] = L'\0';
    return false;
  }
  std::wmemcpy(dst, text.c_str(), text.size() + 1);
  return true;
}

// The Linux path of a wide Windows-form path; empty for a null or unconvertible one.
std::string LinuxFile(const wchar_t* file) {
  if (!file || !*file) return {};
  std::string gbk = WideToGbk(file);
  return gbk.empty() ? std::string() : LinuxPath(gbk);
}

// Draws one PDF page per sheet, in the order given. The surface is created at the first sheet's
// size; each later page is resized with cairo_pdf_surface_set_size before anything is drawn on it.
// The lambda's result is what ReplaceThroughCairo returns.
bool WritePdf(ProMdl mdl, const std::vector<int>& sheets, const std::string& path) {
  return ReplaceThroughCairo(path, [&](cairo_write_func_t write, void* stream) {
    cairo_surface_t* surface = nullptr;
    bool ok = true;
    std::string error;
    for (int n : sheets) {
      double w = 0, h = 0, unit = 1;
      // A sheet without a paper size ends the loop. Pages already emitted stay in the stream, but
      // the result is false.
      if (!SheetPaperSize(mdl, n, &w, &h, &unit)) ok = false;
      if (!ok) break;
      // Points per paper unit: 72 points per inch over 25.4 mm per inch, times unit. With unit 1,
      // a sheet 210 wide becomes 210 × 72 / 25.4 ≈ 595.3 points.
      double k = 72.0 / 25.4 * unit;
      if (!surface)
        surface = CheckedSurface(cairo_pdf_surface_create_for_stream(write, stream, w * k, h * k), &error);
      else
        cairo_pdf_surface_set_size(surface, w * k, h * k);
      // Surface creation failed; error holds the reason and is warned below.
      if (!surface) break;
      cairo_t* cr = cairo_create(surface);
      // After one failed draw, later sheets are still paged but left blank, and the export reports
      // failure.
      ok = ok && DrawSheet(cr, mdl, n, k, &error);
      cairo_show_page(cr);
      cairo_destroy(cr);
    }
    if (!error.empty()) Warn("ProPDFExport: " + error);
    if (!surface) return false;
    // Finishing flushes the document through the write function, so stream write errors only show
    // in the status checked next.
    cairo_surface_finish(surface);
    ok = ok && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
  });
}

// Renders one sheet into an RGB24 image at kTiffDpi. It then writes the image as an 8-bit
// grayscale LZW TIFF to the temporary path that win::ReplaceFileWith supplies.
bool WriteTiff(ProMdl mdl, int sheet, const std::string& path) {
  double w = 0, h = 0, unit = 1;
  if (!SheetPaperSize(mdl, sheet, &w, &h, &unit)) return false;
  // Pixels per paper unit. With unit 1 this is 100 / 25.4 ≈ 3.94 per millimetre, so a 297 × 210
  // sheet is about 1169 × 827 pixels.
  double k = kTiffDpi / 25.4 * unit;
  int width = 0, height = 0;
  std::string error;
  cairo_surface_t* surface = nullptr;
  // ExportPixelSize may refuse the size with a reason in error. The surface then stays null,
  // nothing is drawn and no file is written.
  if (ExportPixelSize(w, h, k, &width, &height, &error))
    surface = CheckedSurface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height), &error);
  bool ok = surface != nullptr;
  if (ok) {
    cairo_t* cr = cairo_create(surface);
    // A new cairo image surface starts as all zero bits, which is black in RGB24, so the page is
    // painted white first.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    ok = DrawSheet(cr, mdl, sheet, k, &error);
    cairo_destroy(cr);
    // Flushing is required before the pixel data is read directly below.
    cairo_surface_flush(surface);
  }
  // The file is replaced only when rendering succeeded.
  ok = ok && win::ReplaceFileWith(path, [&](const std::string& temporary) {
         TIFF* tif = TIFFOpen(temporary.c_str(), "w");
         if (!tif) return false;
         TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
         TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
         TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
         TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
         TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
         TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
         TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
         TIFFSetField(tif, TIFFTAG_XRESOLUTION, static_cast<float>(kTiffDpi));
         TIFFSetField(tif, TIFFTAG_YRESOLUTION, static_cast<float>(kTiffDpi));
         TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
         // A request of 0 lets libtiff pick the number of rows per strip.
         TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));
         const unsigned char* data = cairo_image_surface_get_data(surface);
         int stride = cairo_image_surface_get_stride(surface);
         std::vector<unsigned char> row(width);
         bool written = true;
         for (int y = 0; written && y < height; ++y) {
           // Each RGB24 pixel is a native 32-bit word with red in bits 16–23, green in 8–15 and
           // blue in 0–7. Rows lie stride bytes apart, which can exceed width × 4.
           const uint32_t* px = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
           for (int x = 0; x < width; ++x) {
             uint32_t p = px[x];
             // Luma with integer weights over 1000. Pure red (255, 0, 0) gives 255 × 299 / 1000 =
             // 76, and white gives 255.
             row[x] = static_cast<unsigned char>(
                 (((p >> 16) & 0xFF) * 299 + ((p >> 8) & 0xFF) * 587 + (p & 0xFF) * 114) / 1000);
           }
           // TIFFWriteScanline returns -1 on error, which stops the loop at the first failed row.
           written = TIFFWriteScanline(tif, row.data(), y, 0) >= 0;
         }
         // TIFFClose writes the directory: a failure there shows only in TIFFFlush.
         written = written && TIFFFlush(tif) == 1;
         TIFFClose(tif);
         return written;
       });
  // Warns about any rendering error, even when the file was still written.
  if (!error.empty()) Warn("Pro2dExport: " + error);
  // The surface is destroyed only here, after the file callback has read its pixels.
  if (surface) cairo_surface_destroy(surface);
  return ok;
}

}  // namespace

extern "C" {

// The count is the length of the drawing's sheet list.
ProError ProDrawingSheetsCount(ProDrawing drawing, int* count) {
  Drawing* d = LiveDrawing(drawing, __func__);
  if (!d || !count) return KIT_E_BAD_INPUTS;
  *count = static_cast<int>(d->sheets.size());
  return PRO_TK_NO_ERROR;
}

// KitName holds 32 wide characters. A name of 32 or more characters fails with bad inputs and
// leaves name empty.
ProError ProDrawingSheetNameGet(ProDrawing drawing, int sheet, KitName name) {
  Sheet* s = LiveSheet(drawing, sheet, __func__);
  if (!s || !name) return KIT_E_BAD_INPUTS;
  return CopyOut(name, Utf8ToWide(s->name), 32) ? PRO_TK_NO_ERROR : KIT_E_BAD_INPUTS;
}

// Returns the stored size code and dimensions without converting them.
ProError ProDrawingSheetSizeGet(ProDrawing drawing, int sheet, int* size_code, double* width, double* height) {
  Sheet* s = LiveSheet(drawing, sheet, __func__);
  if (!s || !size_code || !width || !height) return KIT_E_BAD_INPUTS;
  *size_code = s->size;
  *width = s->width;
  *height = s->height;
  return PRO_TK_NO_ERROR;
}

// The current sheet chosen here is the one Pro2dExport writes, and the one ProPDFExport writes
// when the sheets option is 0.
ProError ProDrawingCurrentSheetSet(ProDrawing drawing, int sheet) {
  Drawing* d = LiveDrawing(drawing, __func__);
  if (!d || !d->FindSheet(sheet)) return KIT_E_BAD_INPUTS;
  d->current_sheet = sheet;
  Call("ProDrawingCurrentSheetSet " + std::to_string(sheet));
  return PRO_TK_NO_ERROR;
}

// The type and flag arguments are ignored. The open test sets a missing or unreadable file (not
// found) apart from a file that OpenModel refuses (general error, with a warning).
ProError ProMdlLoad(const wchar_t* path, ProMdlType, ProBoolean, ProMdl* mdl) {
  if (!path || !mdl) return KIT_E_BAD_INPUTS;
  std::string file = LinuxFile(path);
  if (file.empty()) return KIT_E_BAD_INPUTS;
  if (FILE* f = std::fopen(file.c_str(), "rb"))
    std::fclose(f);
  else
    return KIT_E_NOT_FOUND;
  std::string error;
  ProMdl m = host::OpenModel(file, &error);
  if (!m) {
    Warn("ProMdlLoad: " + error);
    return KIT_E_GENERAL;
  }
  *mdl = m;
  return PRO_TK_NO_ERROR;
}

// All dialog arguments are ignored. The answer is the next queued File entry; a missing entry or
// one marked none reads as the user cancelling. 261 is the KitPath capacity.
ProError ProFileOpen(const wchar_t*, const wchar_t*, void*, void*, const wchar_t*, const wchar_t*, KitPath chosen) {
  if (!chosen) return KIT_E_BAD_INPUTS;
  std::optional<win::user::Entry> e = win::user::Take(win::user::Kind::File, "ProFileOpen");
  if (!e || e->none) return KIT_E_USER_ABORT;
  return KitStringToWide(chosen, e->text.c_str(), 261);
}

// A model that cannot be activated is reported as bad input.
ProError ProMdlDisplay(ProMdl mdl) { return host::Activate(mdl) ? PRO_TK_NO_ERROR : KIT_E_BAD_INPUTS; }

// Returns the id of the first session window showing the model.
ProError ProMdlWindowGet(ProMdl mdl, int* window_id) {
  if (!LiveModel(mdl) || !window_id) return KIT_E_BAD_INPUTS;
  for (const auto& w : S().windows)
    if (w.mdl == mdl) {
      *window_id = w.id;
      return PRO_TK_NO_ERROR;
    }
  return KIT_E_NOT_FOUND;
}

// An unknown id is not found; a known window whose model fails to activate is a general error.
ProError ProWindowCurrentSet(int window_id) {
  for (const auto& w : S().windows)
    if (w.id == window_id) return host::Activate(w.mdl) ? PRO_TK_NO_ERROR : KIT_E_GENERAL;
  return KIT_E_NOT_FOUND;
}

ProError ProPDFoptionsAlloc(ProPDFOptions* options) {
  if (!options) return KIT_E_BAD_INPUTS;
  *options = NewObject<KitPDFoptionsObj>();
  return PRO_TK_NO_ERROR;
}

// Only KIT_PDFOPT_SHEETS is accepted. The value is stored unchecked.
ProError ProPDFoptionsIntpropertySet(ProPDFOptions options, int property, int value) {
  KitPDFoptionsObj* o = LiveObject<KitPDFoptionsObj>(options, __func__);
  if (!o || property != KIT_PDFOPT_SHEETS) return KIT_E_BAD_INPUTS;
  o->sheets = value;
  return PRO_TK_NO_ERROR;
}

ProError KitPDFoptionsFree(ProPDFOptions options) { return FreeObject<KitPDFoptionsObj>(options, __func__); }

// Null options are allowed and export every sheet, but a non-null handle that is not a live
// options object is bad input.
ProError ProPDFExport(ProMdl mdl, const wchar_t* file, ProPDFOptions options) {
  Drawing* d = LiveDrawing(mdl, __func__);
  KitPDFoptionsObj* o = options ? LiveObject<KitPDFoptionsObj>(options, __func__) : nullptr;
  std::string path = LinuxFile(file);
  if (!d || (options && !o) || path.empty()) return KIT_E_BAD_INPUTS;
  std::vector<int> sheets;
  if (o && o->sheets == 0)
    sheets.push_back(d->current_sheet);
  else
    for (const auto& s : d->sheets) sheets.push_back(s.number);
  Call("ProPDFExport " + path);
  return WritePdf(mdl, sheets, path) ? PRO_TK_NO_ERROR : KIT_E_GENERAL;
}

// Any type other than TIFF is refused before the handle is checked. Only the drawing's current
// sheet is written.
ProError Pro2dExport(int type, const wchar_t* file, ProMdl mdl, void*) {
  if (type != KIT_EXPORT_TIFF) return KIT_E_NOT_VALID;
  Drawing* d = LiveDrawing(mdl, __func__);
  std::string path = LinuxFile(file);
  if (!d || path.empty()) return KIT_E_BAD_INPUTS;
  return WriteTiff(mdl, d->current_sheet, path) ? PRO_TK_NO_ERROR : KIT_E_GENERAL;
}

}  // extern "C"
