// Matrices, component paths and view transforms, the text metric, and where an instance puts
// the points of its definition.
#include <algorithm>
#include <cmath>

#include "drawing_model.h"
#include "state.h"

namespace host::detail {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Scans the array stored under key and returns the first object whose integer "id" equals id. It
// returns null when the key is missing, when the value is not an array, or when nothing matches.
const json* FindById(const json& doc, const char* key, int id) {
  auto a = doc.find(key);
  if (a == doc.end() || !a->is_array()) return nullptr;
  for (const auto& x : *a)
    if (x.is_object() && x.contains("id") && x["id"].is_number_integer() && x["id"].get<int>() == id) return &x;
  return nullptr;
}

// Turns v counter-clockwise by angle_deg about the origin. For example, 90 degrees takes (1,0) to
// (0,1), give or take rounding in cos.
void Rotate(double angle_deg, const double v[2], double out[2]) {
  double a = angle_deg * kPi / 180.0, c = std::cos(a), s = std::sin(a);
  double x = v[0], y = v[1];
  out[0] = c * x - s * y;
  out[1] = s * x + c * y;
}

// The vertical extent of a curve.
void CurveYRange(const KitCurvedata& c, double* lo, double* hi) {
  // Widens the caller's running range. The caller must seed lo and hi so that the first value
  // taken replaces both.
  auto take = [&](double y) {
    *lo = std::min(*lo, y);
    *hi = std::max(*hi, y);
  };
  switch (c.type) {
    case KIT_CURVE_LINE:
      take(c.d.line.end1[1]);
      take(c.d.line.end2[1]);
      break;
    case KIT_CURVE_ARC: {
      const auto& a = c.d.arc;
      // When the span is zero or negative it wraps by a full turn, so an arc whose start equals
      // its end counts as a whole circle. For example, a start of 3π/2 and an end of π/2 give a
      // span of -π, which becomes π.
      double span = a.end_angle - a.start_angle;
      if (span <= 0) span += 2 * kPi;
      // Samples 65 points from start to end, both included. The range is the extreme y of those
      // samples, not an exact bound.
      for (int i = 0; i <= 64; ++i) {
        double t = a.start_angle + span * i / 64;
        take(a.origin[1] + a.radius * (std::cos(t) * a.vector1[1] + std::sin(t) * a.vector2[1]));
      }
      break;
    }
    case KIT_CURVE_CIRCLE:
      // Takes the range as center ± radius whatever the normal is, so the circle is treated as
      // lying in the drawing plane.
      take(c.d.circle.center[1] - c.d.circle.radius);
      take(c.d.circle.center[1] + c.d.circle.radius);
      break;
  }
}

// The direction (degrees) of a straight item in drawing coordinates, for attach type 5.
bool LineDirection(ProMdl drawing, const Attach& a, double* deg) {
  // A free attachment has no item to take a direction from.
  if (a.type == KIT_ATTACH_FREE) return false;
  double p1[3], p2[3];
  if (a.item.type == KIT_TYPE_DRAFT_ENTITY) {
    Drawing* d = DrawingOf(drawing);
    if (!d) return false;
    auto it = d->entities.find(a.item.id);
    if (it == d->entities.end() || it->second.curve.type != KIT_CURVE_LINE) return false;
    // Draft entity coordinates are used as they are, with no transform applied.
    std::copy_n(it->second.curve.d.line.end1, 3, p1);
    std::copy_n(it->second.curve.d.line.end2, 3, p2);
  } else if (a.item.type == KIT_TYPE_EDGE) {
    KitCurvedata c{};
    if (!a.item.owner || !EdgeCurve(a.item.owner, a.item.id, &c) || c.type != KIT_CURVE_LINE) return false;
    // The edge line is in part coordinates. It goes first through the component path to the top
    // model, then through the view to the drawing. In the row-vector convention used here,
    // Multiply(path, view) applies path first.
    KitMatrix path, view, m;
    KitViewObj* v = LiveView(a.view);
    if (!v || !PathTransform(v->kind == KitViewObj::kModel ? ResolveModelFile(v->model_file, drawing) : nullptr,
                             a.item.path, true, path))
      return false;
    ViewTransform(v, true, view);
    Multiply(path, view, m);
    ApplyPoint(m, c.d.line.end1, p1);
    ApplyPoint(m, c.d.line.end2, p2);
  } else {
    return false;
  }
  // Coincident ends in x and y give no direction, so the function fails rather than returning
  // atan2(0,0).
  if (p1[0] == p2[0] && p1[1] == p2[1]) return false;
  *deg = std::atan2(p2[1] - p1[1], p2[0] - p1[0]) * 180.0 / kPi;
  return true;
}

}  // namespace

// ---- matrices ------------------------------------------------------------------------------------

bool ReadMatrix(const json& j, KitMatrix out) {
  // Accepts only a 4x4 array of numbers. If the check fails partway, out may already hold some of
  // the values.
  if (!j.is_array() || j.size() != 4) return false;
  for (int r = 0; r < 4; ++r) {
    if (!j[r].is_array() || j[r].size() != 4) return false;
    for (int c = 0; c < 4; ++c) {
      if (!j[r][c].is_number()) return false;
      out[r][c] = j[r][c].get<double>();
    }
  }
  return true;
}

void Identity(KitMatrix m) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m[r][c] = r == c ? 1 : 0;
}

void Multiply(const KitMatrix a, const KitMatrix b, KitMatrix out) {
  // Builds the product in a temporary so out may be the same matrix as a or b. PathTransform
  // relies on this when it passes out as both an input and the result.
  KitMatrix t;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      double s = 0;
      for (int k = 0; k < 4; ++k) s += a[r][k] * b[k][c];
      t[r][c] = s;
    }
  std::copy(&t[0][0], &t[0][0] + 16, &out[0][0]);
}

// Assumes the row-vector affine layout: the linear part is the top-left 3x3, the translation is
// row 3, and the last column of m is ignored. The 1e-300 limit rejects only a determinant that is
// effectively exactly zero.
bool Invert(const KitMatrix m, KitMatrix out) {
  // Affine: the 3x3 part by cofactors, then the translation.
  const double a = m[0][0], b = m[0][1], c = m[0][2], d = m[1][0], e = m[1][1], f = m[1][2], g = m[2][0], h = m[2][1],
               i = m[2][2];
  double det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
  if (std::fabs(det) < 1e-300) return false;
  KitMatrix r;
  r[0][0] = (e * i - f * h) / det;
  r[0][1] = (c * h - b * i) / det;
  r[0][2] = (b * f - c * e) / det;
  r[1][0] = (f * g - d * i) / det;
  r[1][1] = (a * i - c * g) / det;
  r[1][2] = (c * d - a * f) / det;
  r[2][0] = (d * h - e * g) / det;
  r[2][1] = (b * g - a * h) / det;
  r[2][2] = (a * e - b * d) / det;
  for (int k = 0; k < 3; ++k) r[k][3] = 0;
  // With p' = p·A + t, the inverse is p = p'·A⁻¹ − t·A⁻¹, so the new translation row is −t·A⁻¹.
  for (int col = 0; col < 3; ++col) r[3][col] = -(m[3][0] * r[0][col] + m[3][1] * r[1][col] + m[3][2] * r[2][col]);
  r[3][3] = 1;
  std::copy(&r[0][0], &r[0][0] + 16, &out[0][0]);
  return true;
}

// Treats p as the row [x y z 1], so row 3 adds the translation. ApplyVector uses a 0 in that place
// and ignores the translation.
void ApplyPoint(const KitMatrix m, const double p[3], double out[3]) {
  double t[3];
  for (int c = 0; c < 3; ++c) t[c] = p[0] * m[0][c] + p[1] * m[1][c] + p[2] * m[2][c] + m[3][c];
  std::copy_n(t, 3, out);
}

void ApplyVector(const KitMatrix m, const double v[3], double out[3]) {
  double t[3];
  for (int c = 0; c < 3; ++c) t[c] = v[0] * m[0][c] + v[1] * m[1][c] + v[2] * m[2][c];
  std::copy_n(t, 3, out);
}

bool PathTransform(ProMdl top, const std::vector<int>& path, bool bottom_up, KitMatrix out) {
  // An empty path yields the identity even when top is not a live model.
  Identity(out);
  if (path.empty()) return true;
  if (!LiveModel(top)) return false;
  // Placements from the top down; the component-to-top transform applies the last one first.
  std::vector<const Feature*> placements;
  ProMdl level = top;
  // Each id is looked up in the model reached so far, and ComponentModel descends into that
  // feature's component. If level becomes null, the next id fails.
  for (int id : path) {
    Feature* f = level ? FindFeature(level, id) : nullptr;
    if (!f || !f->placement_ok) return false;
    placements.push_back(f);
    level = ComponentModel(level, f);
  }
  // For the path {5,9}, the result is P9·P5: feature 9's placement is applied first, then feature
  // 5's. That maps component coordinates to the top model. A bottom_up of false returns the
  // inverse instead.
  for (auto it = placements.rbegin(); it != placements.rend(); ++it) Multiply(out, (*it)->placement, out);
  return bottom_up ? true : Invert(out, out);
}

void ViewTransform(const KitViewObj* v, bool to_drawing, KitMatrix out) {
  Identity(out);
  // A null view or a non-model view gives the identity. A singular transform that cannot be
  // inverted also falls back to the identity.
  if (!v || v->kind != KitViewObj::kModel) return;
  std::copy(&v->transform[0][0], &v->transform[0][0] + 16, &out[0][0]);
  if (!to_drawing && !Invert(out, out)) Identity(out);
}

bool EdgeCurve(ProMdl part, int id, KitCurvedata* c) {
  Model* m = LiveModel(part);
  const json* e = m ? FindById(m->doc, "edges", id) : nullptr;
  const json* curve = e ? Find(*e, "curve") : nullptr;
  // True only when the part is live, the edge has a "curve", and ReadFields reports success for
  // the parse.
  return curve && ReadFields([&] { *c = ParseCurve(*curve); }, nullptr);
}

// For a line or an arc, t runs from 0 at the start to 1 at the end, using the same span wrap as
// CurveYRange. For a circle, t from 0 to 1 is one full turn. An unknown curve type yields the
// origin.
void CurvePoint(const KitCurvedata& c, double t, double out[3]) {
  switch (c.type) {
    case KIT_CURVE_LINE:
      for (int i = 0; i < 3; ++i) out[i] = c.d.line.end1[i] + t * (c.d.line.end2[i] - c.d.line.end1[i]);
      return;
    case KIT_CURVE_ARC: {
      const auto& a = c.d.arc;
      double span = a.end_angle - a.start_angle;
      if (span <= 0) span += 2 * kPi;
      double ang = a.start_angle + t * span;
      for (int i = 0; i < 3; ++i)
        out[i] = a.origin[i] + a.radius * (std::cos(ang) * a.vector1[i] + std::sin(ang) * a.vector2[i]);
      return;
    }
    case KIT_CURVE_CIRCLE: {
      // A circle in the plane normal to its normal, from a reference axis of that plane.
      const auto& ci = c.d.circle;
      double n[3] = {ci.normal[0], ci.normal[1], ci.normal[2]};
      double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
      // A zero normal is treated as +z.
      if (len == 0) n[2] = len = 1;
      for (double& x : n) x /= len;
      double u[3] = {1, 0, 0};
      // Uses the x axis as the reference unless the normal lies close to x, in which case it uses
      // y. This keeps the projected reference away from zero length. Then u is made orthogonal to
      // n, and v = n × u completes a right-handed frame.
      if (std::fabs(n[0]) > 0.9) u[0] = 0, u[1] = 1;
      double dot = u[0] * n[0] + u[1] * n[1] + u[2] * n[2];
      for (int i = 0; i < 3; ++i) u[i] -= dot * n[i];
      double ul = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
      for (double& x : u) x /= ul;
      double v[3] = {n[1] * u[2] - n[2] * u[1], n[2] * u[0] - n[0] * u[2], n[0] * u[1] - n[1] * u[0]};
      double ang = t * 2 * kPi;
      for (int i = 0; i < 3; ++i) out[i] = ci.center[i] + ci.radius * (std::cos(ang) * u[i] + std::sin(ang) * v[i]);
      return;
    }
  }
  out[0] = out[1] = out[2] = 0;
}

// ---- the text metric ---------------------------------------------------------------------------

double CharAdvance(wchar_t c, double height, double width_factor) {
  // Single when the character's GBK form is one byte: GBK's single bytes are ASCII.
  double unit = static_cast<unsigned long>(c) < 0x80 ? 0.9 : 1.8;
  // With height 3.5 and width factor 1, 'A' advances 3.15 and a non-ASCII character advances 6.3.
  return unit * height * width_factor;
}

std::vector<LineBox> LineBoxes(const std::vector<TextLine>& lines, double default_height) {
  std::vector<LineBox> boxes;
  LineBoxes(lines, default_height, &boxes);
  return boxes;
}

void LineBoxes(const std::vector<TextLine>& lines, double default_height, std::vector<LineBox>* out) {
  std::vector<LineBox>& boxes = *out;
  // Each line's width sums the advances of all its texts. A text whose height or width factor is
  // zero or negative uses the default height or 1.0. An empty line keeps the default height and
  // zero width.
  boxes.clear();
  for (size_t i = 0; i < lines.size(); ++i) {
    LineBox b;
    b.height = lines[i].empty() ? default_height : 0;
    for (const Text& t : lines[i]) {
      double h = t.height > 0 ? t.height : default_height;
      double w = t.width > 0 ? t.width : 1.0;
      for (wchar_t c : t.text) b.width += CharAdvance(c, h, w);
      b.height = std::max(b.height, h);
    }
    // Only the first box keeps LineBox's own baseline. Each later box sits 1.5 times the taller of
    // itself and the previous box below that box. For heights 2 and 3, the second baseline is the
    // first baseline minus 4.5.
    if (i > 0) b.baseline = boxes.back().baseline - 1.5 * std::max(boxes.back().height, b.height);
    boxes.push_back(b);
  }
}

// Returns only the stored point; the attach type and item play no part.
void AttachPoint(const Attach& a, double out[2]) {
  out[0] = a.at[0];
  out[1] = a.at[1];
}

void NoteLocation(const Note& n, double out[2]) { AttachPoint(n.attach, out); }

void LineEnvelope(const LineBox& box, double angle, const double origin[2], KitPoint3d env[4]) {
  // The corners are bottom-left, bottom-right, top-left and top-right, relative to the line's
  // baseline. They are rotated about the local origin, then shifted to origin with z set to 0.
  const double corners[4][2] = {{0, box.baseline},
                                {box.width, box.baseline},
                                {0, box.baseline + box.height},
                                {box.width, box.baseline + box.height}};
  for (int k = 0; k < 4; ++k) {
    double r[2];
    Rotate(angle, corners[k], r);
    env[k][0] = origin[0] + r[0];
    env[k][1] = origin[1] + r[1];
    env[k][2] = 0;
  }
}

// ---- instances -----------------------------------------------------------------------------------

double ReferenceHeight(const Drawing& d, const Definition& def) {
  // An explicit reference height wins. Next comes the height of the first text of the first line
  // of the first note in def.notes; a non-positive value there means the drawing's text height.
  // Next comes the vertical extent of the entities. The last resort is 1.0.
  if (def.ref_height) return *def.ref_height;
  if (!def.notes.empty()) {
    const Note& first = def.notes.begin()->second;
    if (!first.lines.empty() && !first.lines.front().empty()) {
      double h = first.lines.front().front().height;
      return h > 0 ? h : d.TextHeight();
    }
  }
  if (!def.entities.empty()) {
    // The extreme seeds make the first y taken replace both bounds. Since hi must exceed lo,
    // entities that are all at one y fall through to 1.0.
    double lo = 1e300, hi = -1e300;
    for (const auto& [id, e] : def.entities) CurveYRange(e.curve, &lo, &hi);
    if (hi > lo) return hi - lo;
  }
  return 1.0;
}

double ScaledHeightOf(const Drawing& d, const Definition& def, const Instance& in) {
  return in.scaled_height ? *in.scaled_height : ReferenceHeight(d, def);
}

double Magnification(const Drawing& d, const Definition& def, const Instance& in) {
  // Definitions that are not of the variable height type never scale. A variable one scales by
  // scaled over reference height: with 7 and 3.5 the magnification is 2.
  if (def.height_type != KIT_SYMDEF_VARIABLE) return 1.0;
  return ScaledHeightOf(d, def, in) / ReferenceHeight(d, def);
}

void Placement::Map(const double p[2], double out[2]) const {
  // Scales about the anchor, rotates, then moves to origin, so the anchor lands exactly on origin.
  // With anchor (1,1), magnification 2, angle 0 and origin (10,10), the point (2,1) maps to
  // (12,10).
  double v[2] = {magnification * (p[0] - anchor[0]), magnification * (p[1] - anchor[1])};
  double r[2];
  Rotate(angle_deg, v, r);
  out[0] = origin[0] + r[0];
  out[1] = origin[1] + r[1];
}

Placement PlacementOf(ProMdl mdl, const Drawing& d, const Definition& def, const Instance& in) {
  Placement p;
  AttachPoint(in.attach, p.origin);
  // The anchor comes from the option matching the instance's attach type. Failing that, it comes
  // from the left-leader option, then from the first option. With no options, p.anchor keeps
  // Placement's own value.
  const SymdefOption* chosen = nullptr;
  for (const auto& o : def.options)
    if (o.type == in.attach_type) {
      chosen = &o;
      break;
    }
  if (!chosen)
    for (const auto& o : def.options)
      if (o.type == KIT_SYMATTACH_LEFT_LEADER) {
        chosen = &o;
        break;
      }
  if (!chosen && !def.options.empty()) chosen = &def.options.front();
  if (chosen) {
    p.anchor[0] = chosen->at[0];
    p.anchor[1] = chosen->at[1];
  }
  p.angle_deg = in.angle;
  double dir = 0;
  // For a normal-to-item attachment, the item's direction is added to the instance angle. If no
  // direction can be found, the instance angle is used alone.
  if (in.attach_type == KIT_SYMATTACH_NORMAL_TO_ITEM && LineDirection(mdl, in.attach, &dir)) p.angle_deg += dir;
  p.magnification = Magnification(d, def, in);
  return p;
}

}  // namespace host::detail
