// The 18 exports of Orsel. Nothing is thrown across the border: each export catches everything
// and answers false.
#define ORSEL_EXPORT __attribute__((visibility("default")))
#include "frame/orsel_exports.h"

#include <cmath>

#include "afx/afx.h"
#include "barcode/dlg_bar_code.h"
#include "dialogs/dialogs.h"
#include "pdfconf/pdf_conf.h"
#include "resources/orsel/resource.h"
#include "symmgr/dlg_dxf_manager.h"
#include "symcode/symbol_codes.h"
#include "tolerance/gc_update.h"
#include "win/debug.h"
#include "win/window.h"

namespace {

// Runs body and turns any exception into false. It is noexcept, so nothing escapes to a caller on
// the other side of the library border. body must return something convertible to bool.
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
// The ratio of this frame, 1000 / 843.75 = 1.185185..., is the threshold GetLeftTopPos uses to
// choose between widening and heightening.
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
    // A null result answers false even after a successful translation. Only a full success
    // replaces *result.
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
    // The screen size only goes to the debug output; it does not change the frame.
    screen.Format("sx=%d,sy=%d", GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    OutputDebugStringA(screen);
    double l = 0.0, t = kFrameHeight, r = kFrameWidth, b = 0.0;
    // Worked ratio 2: widen = (2 * 843.75 - 1000) / 2 = 343.75, so the box runs from -343.75 to
    // 1343.75. That is 1687.5 wide and 843.75 high, which is ratio 2.
    if (std::isfinite(ratio) && ratio >= 1.185185) {
      double widen = (ratio * kFrameHeight - kFrameWidth) / 2.0;
      l = -widen;
      r = kFrameWidth + widen;
    } else if (std::isfinite(ratio) && ratio > 0.0) {
      double heighten = (kFrameWidth / ratio - kFrameHeight) / 2.0;
      t = kFrameHeight + heighten;
      b = -heighten;
    }
    // A non-finite or non-positive ratio reaches here with the plain 1000 x 843.75 frame.
    if (left) *left = l;
    if (top) *top = t;
    if (right) *right = r;
    if (bottom) *bottom = b;
    return true;
  });
}

bool GC_XWGC(double size, int grade, CString name, double* value) {
  // The null check comes first, so a null value never reaches the tolerance lookup.
  return Guarded([&] { return value && orsel::GC_XWGC(size, grade, name, value); });
}

// The new text is set on every path: the line itself when it is not rewritten.
bool GC_UPDATE(CString folder, double size, CString line, CString* newText) {
  // Checked outside the guard, so a null newText answers false before anything runs.
  if (!newText) return false;
  bool rewritten = Guarded([&] { return orsel::GC_UPDATE(folder, size, line, newText); });
  // The fallback copy is guarded separately, so a throwing assignment still cannot escape.
  if (!rewritten)
    Guarded([&] {
      *newText = line;
      return true;
    });
  return rewritten;
}

bool PDF_CONF_WRITE(CString outputPath, std::vector<CString> sheetFiles, CString paper, int continuousPaper,
                    CString configurePath) {
  // The by-value sheetFiles is moved into the writer instead of being copied again.
  return Guarded(
      [&] { return PdfConfWrite(outputPath, std::move(sheetFiles), paper, continuousPaper, configurePath); });
}

bool PDF_CONF_READ(CString* outputPath, std::vector<CString>* sheetFiles, CString* paper, int* continuousPaper,
                   CString* configurePath) {
  return Guarded([&] { return PdfConfRead(outputPath, sheetFiles, paper, continuousPaper, configurePath); });
}

// Dialog exports: each runs its dialog under Orsel's module state and copies the values out only
// when the dialog's result counts as success.

bool FileEdit(const char* path) {
  // The module state is switched before the dialog is built, so its resources come from this
  // library. It is restored when the function returns.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return Guarded([&] {
    CDlgTextEdit dialog(path);
    // A file that was not written is no success, whatever the dialog answered.
    return dialog.DoModal() == IDOK && dialog.m_written;
  });
}

bool SetDatumConfigure(CString* letter, double* leaderFactor, double* lineGap, int* frameShape, int* fill,
                       int* placement, int* textMirror) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return Guarded([&] {
    // A null pointer answers false before the dialog is built or any member is seeded.
    if (!letter || !leaderFactor || !lineGap || !frameShape || !fill || !placement || !textMirror) return false;
    CDlgDatumConfigure dialog;
    dialog.m_letter = *letter;
    dialog.m_leaderFactor = *leaderFactor;
    dialog.m_lineGap = *lineGap;
    dialog.m_frameShape = *frameShape;
    dialog.m_fill = *fill;
    dialog.m_placement = *placement;
    dialog.m_textMirror = *textMirror;
    // The place button 1010 counts as success; its posted close makes DoModal answer IDCANCEL.
    const INT_PTR result = dialog.DoModal();
    // Any of the three success signs is enough. On failure none of the seven pointers is written.
    if (result != IDOK && result != IDC_DATUM_PLACE && !dialog.m_placeChosen) return false;
    *letter = dialog.m_letter;
    *leaderFactor = dialog.m_leaderFactor;
    *lineGap = dialog.m_lineGap;
    *frameShape = dialog.m_frameShape;
    *fill = dialog.m_fill;
    *placement = dialog.m_placement;
    *textMirror = dialog.m_textMirror;
    return true;
  });
}

namespace {

// Case-insensitive search for "js" anywhere in the code: "JS7" and "js6" both match.
bool HasJs(const CString& code) {
  CString lower = code;
  lower.MakeLower();
  return lower.Find("js") >= 0;
}

// A js zone is symmetric: the table's single value v (the lower deviation) gives +v and -v.
void Symmetric(const CString& code, double* lower, double* upper) {
  // Worked value: a table value of 0.0125 gives lower -0.0125 and upper 0.0125. The upper value
  // from the table is dropped.
  if (!HasJs(code)) return;
  *upper = *lower;
  *lower = -*lower;
}

// Takes the zone dialog by its base type, so the hole and the shaft exports share this seeding and
// copy-out. m_lower and m_upper are not seeded; only the dialog's OnOK sets them.
bool ZoneConfigure(CDlgZoneGC& dialog, const CString& folder, double size, int* displayForm, int* grade, double* lower,
                   double* upper, CString* zoneCode) {
  if (!displayForm || !grade || !lower || !upper || !zoneCode) return false;
  dialog.m_folder = folder;
  dialog.m_size = size;
  dialog.m_displayForm = *displayForm;
  dialog.m_grade = *grade;
  dialog.m_zoneCode = *zoneCode;
  // Cancel, including a failed table lookup, returns false and leaves every pointer unchanged.
  if (dialog.DoModal() != IDOK) return false;
  *displayForm = dialog.m_displayForm;
  *grade = dialog.m_grade;
  *lower = dialog.m_lower;
  *upper = dialog.m_upper;
  *zoneCode = dialog.m_zoneCode;
  // Applied to the code the dialog returned, after the copy-out, so the caller receives the
  // symmetric pair.
  Symmetric(*zoneCode, lower, upper);
  return true;
}

}  // namespace

bool GC_HoleConfigure(CString folder, double size, int* displayForm, int* grade, double* lower, double* upper,
                      CString* zoneCode) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return Guarded([&] {
    // Passed to ZoneConfigure as a CDlgZoneGC.
    CDlgHoleGC dialog;
    return ZoneConfigure(dialog, folder, size, displayForm, grade, lower, upper, zoneCode);
  });
}

bool GC_ShaftConfigure(CString folder, double size, int* displayForm, int* grade, double* lower, double* upper,
                       CString* zoneCode) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return Guarded([&] {
    // Same path as the hole export, with the shaft dialog.
    CDlgShaftGC dialog;
    return ZoneConfigure(dialog, folder, size, displayForm, grade, lower, upper, zoneCode);
  });
}

bool GC_BaseShaftHoleConfigure(bool shaftBasis, CString folder, double size, int* showHole, int* showShaft,
                               int* holeGrade, int* shaftGrade, double* holeLower, double* shaftLower,
                               double* holeUpper, double* shaftUpper, CString* holeZone, CString* shaftZone) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return Guarded([&] {
    if (!showHole || !showShaft || !holeGrade || !shaftGrade || !holeLower || !shaftLower || !holeUpper ||
        !shaftUpper || !holeZone || !shaftZone) {
      return false;
    }
    // Both dialogs are built, but only the one chosen through the base reference is shown.
    CDlgBaseShaft shaftDialog;
    CDlgBaseHole holeDialog;
    CDlgFitGC& dialog = shaftBasis ? static_cast<CDlgFitGC&>(shaftDialog) : static_cast<CDlgFitGC&>(holeDialog);
    dialog.m_folder = folder;
    dialog.m_size = size;
    dialog.m_showHole = *showHole;
    dialog.m_showShaft = *showShaft;
    dialog.m_holeGrade = *holeGrade;
    dialog.m_shaftGrade = *shaftGrade;
    dialog.m_holeLower = *holeLower;
    dialog.m_shaftLower = *shaftLower;
    dialog.m_holeUpper = *holeUpper;
    dialog.m_shaftUpper = *shaftUpper;
    dialog.m_holeCode = *holeZone;
    dialog.m_shaftCode = *shaftZone;
    // On cancel, including a failed hole or shaft lookup, none of the ten pointers is written.
    if (dialog.DoModal() != IDOK) return false;
    *showHole = dialog.m_showHole;
    *showShaft = dialog.m_showShaft;
    *holeGrade = dialog.m_holeGrade;
    *shaftGrade = dialog.m_shaftGrade;
    *holeLower = dialog.m_holeLower;
    *shaftLower = dialog.m_shaftLower;
    *holeUpper = dialog.m_holeUpper;
    *shaftUpper = dialog.m_shaftUpper;
    *holeZone = dialog.m_holeCode;
    *shaftZone = dialog.m_shaftCode;
    // The two sides are made symmetric independently; only the side whose code contains js
    // changes.
    Symmetric(*holeZone, holeLower, holeUpper);
    Symmetric(*shaftZone, shaftLower, shaftUpper);
    return true;
  });
}

bool GC_NoteItemEdit(CString* title, CString* content) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return Guarded([&] {
    if (!title || !content) return false;
    CDlgNoteItemEdit dialog;
    dialog.m_title = *title;
    dialog.m_content = *content;
    // Title and content are written back only on OK.
    if (dialog.DoModal() != IDOK) return false;
    *title = dialog.m_title;
    *content = dialog.m_content;
    return true;
  });
}

bool NOTE_FONT_EDIT(std::vector<CString>* colourNames, std::vector<CString>* fontNames, bool* useSystemColour,
                    CString* colourName, int* colour, bool* bold, bool* underline, double* height, double* widthFactor,
                    CString* fontName, double* angle, int* verticalAlign, int* horizontalAlign) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return Guarded([&] {
    if (!colourNames || !fontNames || !useSystemColour || !colourName || !colour || !bold || !underline || !height ||
        !widthFactor || !fontName || !angle || !verticalAlign || !horizontalAlign) {
      return false;
    }
    CDlgFontEditor dialog;
    dialog.m_colourNames = *colourNames;
    dialog.m_fontNames = *fontNames;
    // The dialog keeps these flags as 0 or 1 integers; they are turned back into bool after OK.
    dialog.m_useSystemColour = *useSystemColour ? 1 : 0;
    dialog.m_colourName = *colourName;
    dialog.m_colour = *colour;
    dialog.m_bold = *bold ? 1 : 0;
    dialog.m_underline = *underline ? 1 : 0;
    dialog.m_height = *height;
    dialog.m_widthFactor = *widthFactor;
    dialog.m_fontName = *fontName;
    dialog.m_angle = *angle;
    dialog.m_verticalAlign = *verticalAlign;
    dialog.m_horizontalAlign = *horizontalAlign;
    if (dialog.DoModal() != IDOK) return false;
    *useSystemColour = dialog.m_useSystemColour != 0;
    // One of the two comes back: the name of a system colour, or the picked colour.
    if (dialog.m_useSystemColour)
      *colourName = dialog.m_colourName;
    else
      *colour = dialog.m_colour;
    *bold = dialog.m_bold != 0;
    *underline = dialog.m_underline != 0;
    *height = dialog.m_height;
    *widthFactor = dialog.m_widthFactor;
    *fontName = dialog.m_fontName;
    *angle = dialog.m_angle;
    *verticalAlign = dialog.m_verticalAlign;
    *horizontalAlign = dialog.m_horizontalAlign;
    return true;
  });
}

// The dialog has no Cancel button: any end but a missing dialog (-1) counts, the close box too.
bool HOLE_MARK_SET(int* layout, double* angle, double* radius) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return Guarded([&] {
    if (!layout || !angle || !radius) return false;
    CDlgHoleSet dialog;
    dialog.m_layout = *layout;
    dialog.m_angle = *angle;
    dialog.m_radius = *radius;
    const INT_PTR result = dialog.DoModal();
    // Results 0 and -1 answer false and leave the three values unchanged.
    if (result == 0 || result == -1) return false;
    *layout = dialog.m_layout;
    *angle = dialog.m_angle;
    *radius = dialog.m_radius;
    return true;
  });
}

bool SymbolManager(UserSymbolResult* result) {
  return Guarded([&] {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CDlgDxfManager dialog;
    // The dialog is shown even when result is null; only afterwards does a null result answer
    // false.
    if (dialog.DoModal() != IDOK || !result) return false;
    // The answer is whether CopyOut succeeds, not just whether the dialog ended with OK.
    return dialog.m_symbol.CopyOut(*result);
  });
}

bool FormatBarCode(std::vector<int>* colours, std::vector<int>* widths, double* widthFactor, double* height,
                   CString* content, int* symbologyIndex) {
  return Guarded([&] {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CDlgBarCode dialog;
    // Null pointers skip both the seeding here and the copy-out after OK.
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
