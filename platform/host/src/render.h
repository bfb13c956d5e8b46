// Sheet drawing shared by the renders and the sheet exports.
#pragma once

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

}  // namespace host::detail
