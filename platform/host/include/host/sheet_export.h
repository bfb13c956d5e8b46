// Sheet export: sheet queries, the current sheet, loading and opening drawings, window activation,
// PDF and TIFF exports of sheets. Included by host/drawing.h.
#pragma once

#include "host/kit.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef ProMdl ProDrawing;

// ---- sheets ---------------------------------------------------------------------------------
ProError ProDrawingSheetsCount(ProDrawing drawing, int* count);
// BI for a sheet the drawing does not have.
ProError ProDrawingSheetNameGet(ProDrawing drawing, int sheet, KitName name);
// The size code (5 A4 ... 9 A0; other codes for ANSI and custom papers) and the paper in sheet units.
ProError ProDrawingSheetSizeGet(ProDrawing drawing, int sheet, int* size_code, double* width, double* height);
ProError ProDrawingCurrentSheetSet(ProDrawing drawing, int sheet);

// ---- models, files, windows -----------------------------------------------------------------
// Reads the model file at path (Windows form) with its references; the model already in session
// when one of that name is. NF: no file; GE: malformed. type and prompt are not used.
ProError ProMdlLoad(const wchar_t* path, ProMdlType type, ProBoolean prompt, ProMdl* mdl);
// The scripted user's next file answer (Windows form). UA when cancelled or when none is queued.
ProError ProFileOpen(const wchar_t* title, const wchar_t* filter, void* shortcut_paths, void* shortcut_names,
                     const wchar_t* default_path, const wchar_t* default_name, KitPath chosen);
// Opens a window for the model when it has none and makes it current.
ProError ProMdlDisplay(ProMdl mdl);
// NF when the model has no window.
ProError ProMdlWindowGet(ProMdl mdl, int* window_id);
// NF for a window that does not exist.
ProError ProWindowCurrentSet(int window_id);

// ---- exports --------------------------------------------------------------------------------
typedef struct KitPDFoptionsObj* ProPDFOptions;
enum { KIT_PDFOPT_SHEETS = 28 };  // 0: the current sheet, 1: all sheets (default)

ProError ProPDFoptionsAlloc(ProPDFOptions* options);
// BI for a property other than KIT_PDFOPT_SHEETS.
ProError ProPDFoptionsIntpropertySet(ProPDFOptions options, int property, int value);
ProError KitPDFoptionsFree(ProPDFOptions options);
// One page a sheet, at the paper size in points. GE when the file cannot be written.
ProError ProPDFExport(ProMdl mdl, const wchar_t* file, ProPDFOptions options);

enum { KIT_EXPORT_TIFF = 41 };
// The current sheet as a TIFF: 8-bit grey, 100 dpi, LZW. NV for any type but KIT_EXPORT_TIFF.
ProError Pro2dExport(int type, const wchar_t* file, ProMdl mdl, void* options);

#ifdef __cplusplus
}
#endif
