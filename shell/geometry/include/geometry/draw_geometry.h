// Geometry the wrappers, the selection collector and the balloon tools share: a selection's
// points and vectors in drawing coordinates, vector normalisation, and the polar angle of a point
// about a centre.
#pragma once

#include "host/kit.h"

namespace sym_def {

// Turns a point (is_point true) or a vector (false) given in the coordinates of the selected
// item's model into drawing coordinates: through the selection's component path to the top
// assembly, then through the view's transform in the current drawing; the third coordinate
// becomes 0. A step whose data cannot be read is left out.
void TransformToDrawing(ProSelection selection, double xyz[3], bool is_point);
// The same for a point.
void PointToDrawing(ProSelection selection, double xyz[3]);

}  // namespace sym_def

// Divides the vector by its length (taken in single precision) and answers true; false, with the
// vector unchanged, when the length is below 0.001.
bool NormalizeFromOrigin(double v[3]);

// The direction of (x, y) seen from (cx, cy) in degrees, counter-clockwise from the positive x
// direction, 0 up to but not including 360 (a result that rounds to 360 is 0); 0 for the centre.
// Computed with the truncated constants 3.1415926 and 6.2831852, so that straight up is
// 90.0000015352345.
double PolarAngleDeg(double cx, double cy, double x, double y);
