// Points, affine maps and the object coordinate systems of DXF entities, and the drawing of
// curves into the 2-D lines, arcs and circles a drawing holds.
#pragma once

#include <functional>
#include <vector>

#include "dxf/curvon.h"

namespace curvon {

struct Vec3 {
  double x = 0, y = 0, z = 0;
};

inline Vec3 operator+(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(const Vec3& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double Length(const Vec3& v);
Vec3 Cross(const Vec3& a, const Vec3& b);

// p -> x_axis * p.x + y_axis * p.y + z_axis * p.z + origin.
struct Affine {
  Vec3 x_axis{1, 0, 0};
  Vec3 y_axis{0, 1, 0};
  Vec3 z_axis{0, 0, 1};
  Vec3 origin{0, 0, 0};

  Vec3 Point(const Vec3& p) const { return Direction(p) + origin; }
  Vec3 Direction(const Vec3& d) const { return x_axis * d.x + y_axis * d.y + z_axis * d.z; }
  // This map after the inner one.
  Affine operator*(const Affine& inner) const;

  static Affine Translation(const Vec3& t);
  static Affine Scaling(double sx, double sy, double sz);
  static Affine RotationZ(double degrees);
};

// The arbitrary-axis rule: the object coordinate system of an extrusion direction, as a map
// into the world. The identity for (0, 0, 1) and for a zero vector.
Affine OcsToWorld(const Vec3& extrusion);

// What a curve becomes in the drawing: lines, arcs and circles in the XY plane of the world.
class Sketch {
 public:
  virtual ~Sketch() = default;
  virtual void Line(DrwPoint a, DrwPoint b) = 0;
  virtual void Arc(DrwPoint center, double radius, double start_deg, double end_deg) = 0;
  virtual void Circle(DrwPoint center, double radius) = 0;
  // True when nothing more is taken: long curves stop drawing.
  virtual bool Full() const { return false; }
};

// The curve center + u cos t + v sin t (u, v and center in the world) for t from start to end
// (degrees, counter-clockwise; full draws the whole curve). Seen from above it is a circle or
// an arc when u and v stay perpendicular and of one length, else a chain of lines.
void DrawConic(Sketch& out, const Vec3& center, const Vec3& u, const Vec3& v, double start_deg, double end_deg,
               bool full);

// A B-spline of the given degree (control points in the world, weights empty or one per point,
// knots empty or control points + degree + 1 of them) as a chain of lines through points on it.
// A degree outside 1..kMaxSplineDegree draws nothing.
void DrawSpline(Sketch& out, int degree, const std::vector<Vec3>& control, const std::vector<double>& weights,
                std::vector<double> knots);

// A polyline segment from a to b that bulges by the given factor (tan of a quarter of the
// included angle, positive counter-clockwise), in a plane mapped by ocs: an arc, or a line for
// no bulge.
void DrawBulge(Sketch& out, const Affine& ocs, const Vec3& a, const Vec3& b, double bulge);

// Segments per full turn of a curve that is not a circle when seen from above.
constexpr int kSegmentsPerTurn = 72;
// Segments per knot span of a spline, and the highest degree drawn (CAD programs stop at 11).
constexpr int kSegmentsPerSpan = 16;
constexpr int kMaxSplineDegree = 25;

}  // namespace curvon
