// Sheet drawing shared by the renders and the sheet exports.
#pragma once

#include <functional>
#include <string>

#include <cairo.h>

#include "host/kit.h"

namespace host::detail {

// PNG renders: dots per inch by default, and the most a call may ask for.
constexpr double kRenderDpi = 150;
constexpr double kMaxRenderDpi = 2400;

// Draws one sheet on white paper on cr, with device_per_unit device units a sheet unit (y turned
// down).
bool DrawSheet(cairo_t* cr, ProMdl drawing, int sheet, double device_per_unit, std::string* error);
// The paper of a sheet, in sheet units, and the length of a sheet unit in millimetres.
bool SheetPaperSize(ProMdl drawing, int sheet, double* width, double* height, double* unit_mm);

// Pixel images of a sheet (PNG renders, TIFF exports) hold at most this many pixels.
constexpr double kMaxExportPixels = 100e6;
// The pixel size of a sheet of width x height units at device_per_unit pixels a unit; false with
// the reason when it has no pixel or more than kMaxExportPixels (or 32767 a side, cairo's limit).
bool ExportPixelSize(double width, double height, double device_per_unit, int* w, int* h, std::string* error);
// The surface when cairo made it; else null (the error surface destroyed) with cairo's reason.
cairo_surface_t* CheckedSurface(cairo_surface_t* surface, std::string* error);
// Replaces the file at path with what write writes through cairo's stream interface (the write
// function and its closure, for the *_for_stream calls): a failed write turns the surface's
// status to an error, which write answers false for; the file is replaced only when write and
// the close succeeded.
bool ReplaceThroughCairo(const std::string& path, const std::function<bool(cairo_write_func_t, void*)>& write);

}  // namespace host::detail
