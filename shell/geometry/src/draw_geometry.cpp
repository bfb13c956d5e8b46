/*
 * Moves pick coordinates from a component's model into the current drawing, and supplies the
 * vector normalisation and the polar angle that the selection and balloon code use.
 * TransformToDrawing applies up to two kit matrices in turn: first the assembly path transform,
 * then the drawing view transform. The other two functions are standalone numeric helpers.
 */
#include "geometry/draw_geometry.h"

#include <algorithm>
#include <cmath>

namespace sym_def {

void TransformToDrawing(ProSelection selection, double xyz[3], bool is_point) {
  // Each matrix writes into a temporary first, so the evaluation never reads a partly overwritten
  // input. Points and vectors go through separate evaluation calls.
  auto apply = [&](KitMatrix m) {
    double out[3];
    if (is_point)
      ProPntTrfEval(xyz, m, out);
    else
      ProVectorTrfEval(xyz, m, out);
    std::copy_n(out, 3, xyz);
  };
  ProModelitem item{};
  ProView view = nullptr;
  ProAsmcomppath path{};
  ProSelectionModelitemGet(selection, &item);
  ProSelectionViewGet(selection, &view);
  KitMatrix m;
  // Only a non-empty path gives a component transform. A pick in the top model itself goes
  // straight to the view step.
  if (ProSelectionAsmcomppathGet(selection, &path) == PRO_TK_NO_ERROR && path.table_num > 0 &&
      ProAsmcomppathTrfGet(&path, PRO_B_TRUE, m) == PRO_TK_NO_ERROR)
    apply(m);
  ProMdl drawing = nullptr;
  if (ProMdlCurrentGet(&drawing) == PRO_TK_NO_ERROR &&
      ProDrawingViewTransformGet(drawing, view, PRO_B_TRUE, m) == PRO_TK_NO_ERROR)
    apply(m);
  xyz[2] = 0.0;
}

void PointToDrawing(ProSelection selection, double xyz[3]) { TransformToDrawing(selection, xyz, true); }

}  // namespace sym_def

bool NormalizeFromOrigin(double v[3]) {
  float length = std::sqrt(static_cast<float>(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]));
  if (length < 0.001f) return false;
  for (int i = 0; i < 3; ++i) v[i] /= length;
  return true;
}

double PolarAngleDeg(double cx, double cy, double x, double y) {
  double dx = x - cx, dy = y - cy;
  double r = std::sqrt(dx * dx + dy * dy);
  if (r == 0.0) return 0.0;
  // dy / r can leave [-1, 1] by a rounding step when dx is tiny.
  double s = std::clamp(dy / r, -1.0, 1.0);
  double a;
  // In the right half, asin gives -90..90 degrees, and a negative dy adds a turn: (1, -1) from the
  // origin gives about 315. In the left half the angle is pi minus asin: (-1, 1) gives about 135.
  if (cx <= x) {
    a = std::asin(s);
    if (dy < 0) a += 6.2831852;
  } else {
    a = 3.1415926 - std::asin(s);
  }
  double degrees = a * 57.295780490442965;
  // Just below the positive x direction the sum rounds to a full turn.
  return degrees >= 360.0 ? 0.0 : degrees;
}
