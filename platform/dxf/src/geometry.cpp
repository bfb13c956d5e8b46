/*
 * Vector and affine-map arithmetic, plus the flattening of conics, splines and bulged polyline
 * segments into a Sketch. Callers first map entity geometry into world coordinates with Affine and
 * OcsToWorld. DrawConic, DrawSpline or DrawBulge then drop z and emit circles, arcs or chains of
 * lines. DrawBulge turns a bulge into a centre and radius and hands the arc to DrawConic, which
 * decides whether the curve seen from above is still circular. All angles are in degrees.
 */
#include "geometry.h"

#include <algorithm>
#include <cmath>

namespace curvon {
namespace {

DrwPoint Flat(const Vec3& p) { return {p.x, p.y}; }

// Direction of (x, y) in degrees; the axes exactly.
double Degrees(double x, double y) {
  // The exact axis cases avoid atan2 rounding, so (0, 1) gives exactly 90; (0, 0) gives 0.
  if (y == 0) return x < 0 ? 180 : 0;
  if (x == 0) return y > 0 ? 90 : 270;
  return std::atan2(y, x) * 180 / M_PI;
}

// Into [0, 360).
double Normalized(double degrees) {
  // fmod keeps the sign of its input, so -30 stays -30 here and then becomes 330.
  double a = std::fmod(degrees, 360.0);
  if (a < 0) a += 360;
  // Covers a tiny negative input such as -1e-20, for which adding 360 rounds to exactly 360.
  return a >= 360 ? a - 360 : a;
}

// Counter-clockwise sweep from start to end: (0, 360]; equal ends make a full turn.
double Sweep(double start_deg, double end_deg) {
  // Examples: start 350 and end 10 give fmod -340 and so a sweep of 20; start 90 and end 90 give 0
  // and so 360.
  double s = std::fmod(end_deg - start_deg, 360.0);
  return s <= 0 ? s + 360 : s;
}

void Chain(Sketch& out, const std::vector<Vec3>& points) {
  for (size_t i = 1; i < points.size(); ++i) out.Line(Flat(points[i - 1]), Flat(points[i]));
}

}  // namespace

double Length(const Vec3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

Vec3 Cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The inner map's axes go through Direction and its origin through Point, since only the origin
// takes the translation. Hence (A * B).Point(p) equals A.Point(B.Point(p)).
Affine Affine::operator*(const Affine& inner) const {
  Affine m;
  m.x_axis = Direction(inner.x_axis);
  m.y_axis = Direction(inner.y_axis);
  m.z_axis = Direction(inner.z_axis);
  m.origin = Point(inner.origin);
  return m;
}

Affine Affine::Translation(const Vec3& t) {
  Affine m;
  m.origin = t;
  return m;
}

Affine Affine::Scaling(double sx, double sy, double sz) {
  Affine m;
  m.x_axis = {sx, 0, 0};
  m.y_axis = {0, sy, 0};
  m.z_axis = {0, 0, sz};
  return m;
}

Affine Affine::RotationZ(double degrees) {
  Affine m;
  // A zero turn returns the exact identity, with no sine or cosine rounding.
  if (degrees == 0) return m;
  const double r = degrees * M_PI / 180;
  const double c = std::cos(r), s = std::sin(r);
  m.x_axis = {c, s, 0};
  m.y_axis = {-s, c, 0};
  return m;
}

Affine OcsToWorld(const Vec3& extrusion) {
  const double len = Length(extrusion);
  // The !(len > 0) form also catches NaN components.
  if (!(len > 0)) return Affine();
  const Vec3 n = extrusion * (1 / len);
  // An extrusion pointing straight up needs no rotation, so the identity is returned exactly.
  if (n.x == 0 && n.y == 0 && n.z > 0) return Affine();
  // The object's x axis: the world's y (or, for an extrusion near the y axis, z) crossed
  // with the extrusion.
  const double limit = 1.0 / 64;
  // Example: n = (1, 0, 0) is far from the z axis, so ax = Z x n = (0, 1, 0), and below ay = n x
  // ax = (0, 0, 1).
  Vec3 ax = std::fabs(n.x) < limit && std::fabs(n.y) < limit ? Cross({0, 1, 0}, n) : Cross({0, 0, 1}, n);
  ax = ax * (1 / Length(ax));
  Vec3 ay = Cross(n, ax);
  ay = ay * (1 / Length(ay));
  Affine m;
  m.x_axis = ax;
  m.y_axis = ay;
  m.z_axis = n;
  return m;
}

void DrawConic(Sketch& out, const Vec3& center, const Vec3& u, const Vec3& v, double start_deg, double end_deg,
               bool full) {
  // Only the x and y parts of u and v count, because the result is drawn in the world XY plane.
  const double lu = std::hypot(u.x, u.y), lv = std::hypot(v.x, v.y);
  const double size = std::max(lu, lv);
  if (!(size > 0)) return;
  const double cross = u.x * v.y - u.y * v.x;
  const double dot = u.x * v.x + u.y * v.y;
  const double sweep = full ? 360 : Sweep(start_deg, end_deg);
  // The curve is circular when the projected axes have equal lengths and are perpendicular, each
  // within a tolerance scaled by the curve's size.
  const bool circular = std::fabs(lu - lv) <= 1e-9 * size && std::fabs(dot) <= 1e-9 * size * size;
  if (circular) {
    if (full) {
      out.Circle(Flat(center), lu);
      return;
    }
    const double theta = Degrees(u.x, u.y);
    // cross > 0 means that u turns counter-clockwise into v, seen from above.
    if (theta == 0 && cross > 0) {
      out.Arc(Flat(center), lu, start_deg, end_deg);  // unturned: the angles as they were
      return;
    }
    // Turned by theta; mirrored (clockwise seen from above) the arc runs from the far end.
    const double from = Normalized(cross > 0 ? start_deg + theta : theta - end_deg);
    // A full sweep keeps from + 360 unnormalised; normalising it would make to equal from.
    const double to = sweep >= 360 ? from + 360 : Normalized(from + sweep);
    out.Arc(Flat(center), lu, from, to);
    return;
  }
  // One segment per 5 degrees, and at least one. The 1e-9 keeps a 90-degree sweep at exactly 18
  // segments instead of 19 after rounding.
  const int n = std::max(1, static_cast<int>(std::ceil(sweep / (360.0 / kSegmentsPerTurn) - 1e-9)));
  std::vector<Vec3> points;
  points.reserve(n + 1);
  for (int i = 0; i <= n; ++i) {
    // Points run counter-clockwise from start_deg by the sweep, so an end angle below the start
    // wraps through 360.
    const double t = (start_deg + sweep * i / n) * M_PI / 180;
    points.push_back(center + u * std::cos(t) + v * std::sin(t));
  }
  Chain(out, points);
}

void DrawSpline(Sketch& out, int degree, const std::vector<Vec3>& control, const std::vector<double>& weights,
                std::vector<double> knots) {
  const int n = static_cast<int>(control.size());
  // Fewer than two control points, or a degree outside the range, draw nothing.
  if (n < 2 || degree < 1 || degree > kMaxSplineDegree) return;
  // The degree is lowered to the control point count minus 1: three points with degree 5 become
  // degree 2.
  const int p = std::min(degree, n - 1);
  // The given knots are kept only when there are n + p + 1 of them, they do not decrease, and the
  // usable range knots[p]..knots[n] is not empty.
  bool knots_ok = static_cast<int>(knots.size()) == n + p + 1 && knots[p] < knots[n];
  for (size_t i = 1; knots_ok && i < knots.size(); ++i) knots_ok = knots[i - 1] <= knots[i];
  if (!knots_ok) {  // clamped and uniform
    knots.assign(n + p + 1, 0);
    // Example: n = 4 and p = 2 give the knots 0, 0, 0, 1, 2, 2, 2.
    for (int i = p + 1; i < n + p + 1; ++i) knots[i] = std::min(i - p, n - p);
  }
  // Weights are used only when there is one per control point and all are positive; otherwise
  // every weight is 1.
  bool weighted = static_cast<int>(weights.size()) == n;
  for (double w : weights) weighted = weighted && w > 0;

  // De Boor's algorithm on homogeneous points in the span [knots[k], knots[k + 1]).
  struct H {
    double x, y, z, w;
  };
  auto eval = [&](int k, double t) {
    std::vector<H> d(p + 1);
    for (int j = 0; j <= p; ++j) {
      const Vec3& c = control[j + k - p];
      const double w = weighted ? weights[j + k - p] : 1.0;
      d[j] = {c.x * w, c.y * w, c.z * w, w};
    }
    for (int r = 1; r <= p; ++r)
      for (int j = p; j >= r; --j) {
        const double lo = knots[j + k - p], hi = knots[j + 1 + k - r];
        // A zero-length knot interval gives a = 0 instead of a division by zero.
        const double a = hi > lo ? (t - lo) / (hi - lo) : 0;
        d[j] = {(1 - a) * d[j - 1].x + a * d[j].x, (1 - a) * d[j - 1].y + a * d[j].y, (1 - a) * d[j - 1].z + a * d[j].z,
                (1 - a) * d[j - 1].w + a * d[j].w};
      }
    return Vec3{d[p].x / d[p].w, d[p].y / d[p].w, d[p].z / d[p].w};
  };

  // A degree-1 span is straight, so one segment per span is enough.
  const int steps = p == 1 ? 1 : kSegmentsPerSpan;
  bool first = true;
  Vec3 last;
  // Checks between spans whether the sketch is full, and skips spans of zero length.
  for (int k = p; k < n && !out.Full(); ++k) {
    const double lo = knots[k], hi = knots[k + 1];
    if (!(hi > lo)) continue;
    // After the first point, each span starts at j = 1, because its start equals the previous
    // span's end.
    for (int j = first ? 0 : 1; j <= steps; ++j) {
      // The end of a span is evaluated in the span itself, so the last point is the curve's end.
      const Vec3 point = eval(k, j == steps ? hi : lo + (hi - lo) * j / steps);
      if (!first) out.Line(Flat(last), Flat(point));
      first = false;
      last = point;
    }
  }
}

void DrawBulge(Sketch& out, const Affine& ocs, const Vec3& a, const Vec3& b, double bulge) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double chord = std::hypot(dx, dy);
  // A zero, infinite or NaN bulge, or ends that coincide in the plane, give a straight segment.
  if (bulge == 0 || !std::isfinite(bulge) || !(chord > 0)) {
    out.Line(Flat(ocs.Point(a)), Flat(ocs.Point(b)));
    return;
  }
  // The centre lies on the chord's perpendicular bisector; the radius follows from the bulge.
  const double off = (1 - bulge * bulge) / (4 * bulge);
  const Vec3 center{(a.x + b.x) / 2 - dy * off, (a.y + b.y) / 2 + dx * off, a.z};
  const double radius = chord * (1 + bulge * bulge) / (4 * std::fabs(bulge));
  const double at_a = Normalized(Degrees(a.x - center.x, a.y - center.y));
  const double at_b = Normalized(Degrees(b.x - center.x, b.y - center.y));
  // A negative bulge turns clockwise, so the ends are swapped to keep the arc counter-clockwise
  // from start to end.
  const double start = bulge > 0 ? at_a : at_b;
  const double end = bulge > 0 ? at_b : at_a;
  // The radius vectors go through ocs, so in a tilted plane DrawConic sees unequal or skewed axes
  // and draws a chain of lines instead of an arc.
  DrawConic(out, ocs.Point(center), ocs.Direction({radius, 0, 0}), ocs.Direction({0, radius, 0}), start, end, false);
}

}  // namespace curvon
