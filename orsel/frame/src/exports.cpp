// The 18 exports of Orsel. Nothing is thrown across the border: each export catches everything
// and answers false.
#define ORSEL_EXPORT __attribute__((visibility("default")))
#include "frame/orsel_exports.h"

#include <cmath>

#include "afx/afx.h"
#include "barcode/dlg_bar_code.h"
#include "pdfconf/pdf_conf.h"
#include "symmgr/dlg_dxf_manager.h"
#include "symcode/symbol_codes.h"
#include "tolerance/gc_update.h"
#include "win/debug.h"
#include "win/window.h"

namespace {

template <typename Body>
bool Guarded(Body body) noexcept {
  try {
    return body();
  } catch (...) {
    return false;
  }
}

// Frame of the preview: 1000 x 843.75.
constexpr double kFrameWidth = 1000.0;
constexpr double kFrameHeight = 843.75;

}  // namespace

extern "C" {

bool SetSymbolFile(const char* path) {
  return Guarded([&] { return symcode::LoadSymbolFile(path); });
}

bool TrsnslateSymbol(const char* code, std::string* translation) {
  return Guarded([&] { return symcode::TranslateSymbol(code, translation); });
}

bool TrsnslateText(const char* text, std::string* result) {
  return Guarded([&] {
    std::string out;
    if (!symcode::TranslateText(text, &out) || !result) return false;
    *result = std::move(out);
    return true;
  });
}

// The frame fitted to a width/height ratio: a wide ratio widens it equally on both sides, a
// narrow one heightens it equally above and below, so the box always has the ratio asked for.
bool GetLeftTopPos(double* left, double* top, double* right, double* bottom, double ratio) {
  return Guarded([&] {
    CString screen;
    screen.Format("sx=%d,sy=%d", GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    OutputDebugStringA(screen);
    double l = 0.0, t = kFrameHeight, r = kFrameWidth, b = 0.0;
    if (std::isfinite(ratio) && ratio >= 1.185185) {
      double widen = (ratio * kFrameHeight - kFrameWidth) / 2.0;
      l = -widen;
      r = kFrameWidth + widen;
    } else if (std::isfinite(ratio) && ratio > 0.0) {
      double heighten = (kFrameWidth / ratio - kFrameHeight) / 2.0;
      t = kFrameHeight + heighten;
      b = -heighten;
    }
    if (left) *left = l;
    if (top) *top = t;
    if (right) *right = r;
    if (bottom) *bottom = b;
    return true;
  });
}

bool GC_XWGC(double size, int grade, CString name, double* value) {
  return Guarded([&] { return value && orsel::GC_XWGC(size, grade, name, value); });
}

// The new text is set on every path: the line itself when it is not rewritten.
bool GC_UPDATE(CString folder, double size, CString line, CString* newText) {
  if (!newText) return false;
  bool rewritten = Guarded([&] { return orsel::GC_UPDATE(folder, size, line, newText); });
  if (!rewritten) Guarded([&] {
    *newText = line;
    return true;
  });
  return rewritten;
}

bool PDF_CONF_WRITE(CString outputPath, std::vector<CString> sheetFiles, CString paper, int continuousPaper,
                    CString configurePath) {
  return Guarded([&] {
    return PdfConfWrite(outputPath, std::move(sheetFiles), paper, continuousPaper, configurePath);
  });
}

bool PDF_CONF_READ(CString* outputPath, std::vector<CString>* sheetFiles, CString* paper, int* continuousPaper,
                   CString* configurePath) {
  return Guarded([&] { return PdfConfRead(outputPath, sheetFiles, paper, continuousPaper, configurePath); });
}

// Dialog exports: each answers false, leaving every value as it came, until its dialog is built.

bool FileEdit(const char*) { return false; }

bool SetDatumConfigure(CString*, double*, double*, int*, int*, int*, int*) { return false; }

bool GC_HoleConfigure(CString, double, int*, int*, double*, double*, CString*) { return false; }

bool GC_ShaftConfigure(CString, double, int*, int*, double*, double*, CString*) { return false; }

bool GC_BaseShaftHoleConfigure(bool, CString, double, int*, int*, int*, int*, double*, double*, double*, double*,
                               CString*, CString*) {
  return false;
}

bool GC_NoteItemEdit(CString*, CString*) { return false; }

bool NOTE_FONT_EDIT(std::vector<CString>*, std::vector<CString>*, bool*, CString*, int*, bool*, bool*, double*,
                    double*, CString*, double*, int*, int*) {
  return false;
}

bool HOLE_MARK_SET(int*, double*, double*) { return false; }

bool SymbolManager(UserSymbolResult* result) {
  return Guarded([&] {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CDlgDxfManager dialog;
    if (dialog.DoModal() != IDOK || !result) return false;
    return dialog.m_symbol.CopyOut(*result);
  });
}

bool FormatBarCode(std::vector<int>* colours, std::vector<int>* widths, double* widthFactor, double* height,
                   CString* content, int* symbologyIndex) {
  return Guarded([&] {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CDlgBarCode dialog;
    if (content) dialog.m_content = *content;
    if (symbologyIndex) dialog.m_symbology = *symbologyIndex;
    if (dialog.DoModal() != IDOK) return false;
    if (colours) *colours = dialog.m_colours;
    if (widths) *widths = dialog.m_widths;
    if (widthFactor) *widthFactor = dialog.m_width_factor;
    if (height) *height = dialog.m_height;
    if (content) *content = dialog.m_content;
    if (symbologyIndex) *symbologyIndex = dialog.m_symbology;
    return true;
  });
}

}  // extern "C"
