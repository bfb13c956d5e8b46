// Painting a drawing into a device context of the GDI layer.
#pragma once

#include "drawing.h"

namespace curvon {

// Fills the view's window black and draws lines, arcs, circles and texts in white through the
// view; texts stand on their insertion point in the font "TIMES.TTF".
void Paint(Drawing& drawing, HDC dc);

}  // namespace curvon
