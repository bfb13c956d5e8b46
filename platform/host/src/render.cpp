// Sheet renders: one sheet of a drawing drawn with cairo to SVG, PNG or PDF.
//
// Coordinates are mapped to the device by the renderer itself (sheet units, y up, to device
// units, y down), so cairo draws with an identity matrix and the SVG holds plain sheet
// coordinates. Text is drawn character by character in a CJK font found through fontconfig,
// each glyph in its font's proportions within the cell the text metric gives it.
#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

#include "drawing_objects.h"
#include "host/drawing_session.h"
#include "render.h"
#include "tables_model.h"
#include "win/codepage.h"
#include "win/file.h"

namespace host::detail {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kChords = 64;  // of a circle, in the outlines that leaders leave
const char kFontFamily[] = "WenQuanYi Zen Hei Mono";

// The CJK font and the unit metrics of its glyphs, loaded once per process.
class Font {
 public:
  static Font* Get(std::string* error) {
    static Font font;
    if (!font.face_) {
      if (error) *error = font.error_;
      return nullptr;
    }
    return &font;
  }

  cairo_font_face_t* face() const { return face_; }
  double ascent() const { return ascent_; }
  double descent() const { return descent_; }

  struct Glyph {
    unsigned long index = 0;
    double advance = 1;  // at size 1
    std::string utf8;    // the character
  };
  const Glyph& Lookup(wchar_t c) {
    auto it = glyphs_.find(c);
    if (it != glyphs_.end()) return it->second;
    Glyph g;
    g.utf8 = WideToUtf8(std::wstring(1, c));
    const std::string& utf8 = g.utf8;
    cairo_glyph_t* glyphs = nullptr;
    int n = 0;
    if (cairo_scaled_font_text_to_glyphs(unit_, 0, 0, utf8.c_str(), static_cast<int>(utf8.size()), &glyphs, &n, nullptr,
                                         nullptr, nullptr) == CAIRO_STATUS_SUCCESS &&
        n == 1) {
      g.index = glyphs[0].index;
      cairo_text_extents_t ext;
      cairo_scaled_font_glyph_extents(unit_, glyphs, 1, &ext);
      if (ext.x_advance > 0) g.advance = ext.x_advance / kUnit;
    }
    cairo_glyph_free(glyphs);
    return glyphs_.emplace(c, std::move(g)).first->second;
  }

 private:
  static constexpr double kUnit = 1000;

  Font() {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(kFontFamily));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    FcChar8* family = nullptr;
    if (!match || FcPatternGetString(match, FC_FAMILY, 0, &family) != FcResultMatch ||
        std::string(reinterpret_cast<const char*>(family)) != kFontFamily) {
      error_ = std::string("the font \"") + kFontFamily + "\" (fonts-wqy-zenhei) is not installed";
      if (match) FcPatternDestroy(match);
      return;
    }
    face_ = cairo_ft_font_face_create_for_pattern(match);
    FcPatternDestroy(match);
    cairo_matrix_t m, ctm;
    cairo_matrix_init_scale(&m, kUnit, kUnit);
    cairo_matrix_init_identity(&ctm);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    unit_ = cairo_scaled_font_create(face_, &m, &ctm, options);
    cairo_font_options_destroy(options);
    cairo_font_extents_t ext;
    cairo_scaled_font_extents(unit_, &ext);
    ascent_ = ext.ascent / kUnit;
    descent_ = ext.descent / kUnit;
  }

  cairo_font_face_t* face_ = nullptr;
  cairo_scaled_font_t* unit_ = nullptr;
  double ascent_ = 0.8, descent_ = 0.2;
  std::string error_;
  std::map<wchar_t, Glyph> glyphs_;
};

struct Rgb {
  double r, g, b;
};

Rgb ColorOf(const KitColor& c) {
  static const Rgb kPalette[] = {{0, 0, 0},   {0.3, 0.3, 0.3}, {0, 0, 1},     {1, 0, 0},
                                 {0, 0.6, 0}, {0.85, 0.75, 0}, {0, 0.7, 0.7}, {0.8, 0, 0.8}};
  if (c.method == KIT_COLOR_INDEX && c.value >= 0 && c.value < 8) return kPalette[c.value];
  if (c.method == KIT_COLOR_RGB)
    return {((c.value >> 16) & 0xFF) / 255.0, ((c.value >> 8) & 0xFF) / 255.0, (c.value & 0xFF) / 255.0};
  return kPalette[0];
}

// A map of drawing points; the identity for sheet items, an instance's placement for the items
// of its definition.
struct Frame {
  const Placement* placement = nullptr;
  void Map(const double p[2], double out[2]) const {
    if (placement) {
      placement->Map(p, out);
    } else {
      out[0] = p[0];
      out[1] = p[1];
    }
  }
  double Scale() const { return placement ? placement->magnification : 1; }
  double Angle() const { return placement ? placement->angle_deg : 0; }
};

// A similarity of the plane that texts are laid out in: a point (x, y) of the text frame lands
// at origin + scale R (x, y), R turning by the angle whose cosine and sine are ca and sa.
struct TextFrame {
  double origin[2] = {0, 0};
  double ca = 1, sa = 0;
  double scale = 1;
  void Map(double x, double y, double out[2]) const {
    out[0] = origin[0] + scale * (ca * x - sa * y);
    out[1] = origin[1] + scale * (sa * x + ca * y);
  }
};

// A closed outline of an item that a leader may leave, in drawing coordinates: pieces (polylines)
// joined at numbered ends, closing one loop or more. A circle is one piece closed on itself (its
// chords), a note's text box one such piece a line, and the lines and arcs of an instance that
// close loops are the pieces of one block. slack is how far outside its chords a point still lies
// on it (chords cut inside an arc).
using Point = std::array<double, 2>;
using Segment = std::array<double, 4>;
struct ClosedOutline {
  struct Piece {
    std::vector<Point> points;  // from end `from` to end `to`; the same point twice when they are one
    int from = 0, to = 0;
  };
  std::vector<Piece> pieces;
  int ends = 0;  // numbered from 0
  double slack = 0;

  void AddPolygon(std::vector<Point> corners) {
    if (corners.empty()) return;
    corners.push_back(corners.front());
    pieces.push_back({std::move(corners), ends, ends});
    ++ends;
  }
};

// The parameter (0..1) along p->q where it crosses the segment s, or -1.
double Crossing(const double p[2], const double q[2], const Segment& s) {
  const double rx = q[0] - p[0], ry = q[1] - p[1];
  const double sx = s[2] - s[0], sy = s[3] - s[1];
  const double den = rx * sy - ry * sx;
  if (std::fabs(den) < 1e-12) return -1;
  const double wx = s[0] - p[0], wy = s[1] - p[1];
  const double t = (wx * sy - wy * sx) / den, u = (wx * ry - wy * rx) / den;
  return t >= 0 && t <= 1 && u >= 0 && u <= 1 ? t : -1;
}

double DistanceToSegment(const double p[2], const Point& a, const Point& b) {
  const double dx = b[0] - a[0], dy = b[1] - a[1], len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p[0] - a[0] - t * dx, p[1] - a[1] - t * dy);
}

// Whether the outline holds p: on a piece within the slack, or inside a loop. A ray from p to the
// right crosses a loop that holds p an odd number of times. The crossings are counted a piece at
// a time and summed around the loops the pieces close: a union-find of the ends keeps each end's
// parity of crossings to its root, and a piece joining two ends already joined closes a loop.
bool Holds(const ClosedOutline& o, const double p[2]) {
  std::vector<int> parent(o.ends), parity(o.ends, 0), size(o.ends, 1);
  for (int e = 0; e < o.ends; ++e) parent[e] = e;
  auto root = [&](int e, int* to_root) {
    *to_root = 0;
    for (; parent[e] != e; e = parent[e]) *to_root ^= parity[e];
    return e;
  };
  for (const ClosedOutline::Piece& piece : o.pieces) {
    int crossings = 0;
    for (size_t k = 0; k + 1 < piece.points.size(); ++k) {
      const Point &a = piece.points[k], &b = piece.points[k + 1];
      const double scale = std::max({1.0, std::fabs(a[0]), std::fabs(a[1])});
      if (DistanceToSegment(p, a, b) <= o.slack + 1e-9 * scale) return true;
      if ((a[1] > p[1]) != (b[1] > p[1]) && p[0] < a[0] + (p[1] - a[1]) * (b[0] - a[0]) / (b[1] - a[1])) crossings ^= 1;
    }
    int from_parity, to_parity;
    int from = root(piece.from, &from_parity), to = root(piece.to, &to_parity);
    if (from == to) {
      if ((from_parity ^ to_parity ^ crossings) != 0) return true;
      continue;
    }
    if (size[from] > size[to]) std::swap(from, to);
    parent[from] = to;
    parity[from] = from_parity ^ to_parity ^ crossings;
    size[to] += size[from];
  }
  return false;
}

// The blocks (biconnected components) of a graph of vertices points and edges between two of them:
// sets of edges any two of which lie on a common cycle, each a list of edge indices. Found by a
// depth-first search (Tarjan's): edges are stacked as they are walked, and a block is complete when
// the search returns to a point that nothing below it reaches above.
std::vector<std::vector<int>> Blocks(int vertices, const std::vector<std::pair<int, int>>& edges) {
  std::vector<std::vector<std::pair<int, int>>> adjacent(vertices);  // edge, other end
  for (size_t k = 0; k < edges.size(); ++k) {
    adjacent[edges[k].first].push_back({static_cast<int>(k), edges[k].second});
    adjacent[edges[k].second].push_back({static_cast<int>(k), edges[k].first});
  }
  struct Step {
    int vertex, via;  // the edge it was reached by, -1 at a root
    size_t next = 0;
  };
  std::vector<std::vector<int>> blocks;
  std::vector<int> found(vertices, -1), low(vertices, 0), walked;
  int clock = 0;
  for (int start = 0; start < vertices; ++start) {
    if (found[start] >= 0) continue;
    found[start] = low[start] = clock++;
    std::vector<Step> path{{start, -1}};
    while (!path.empty()) {
      Step& top = path.back();
      const int v = top.vertex;
      if (top.next < adjacent[v].size()) {
        const auto [edge, w] = adjacent[v][top.next++];
        if (edge == top.via) continue;
        if (found[w] < 0) {
          walked.push_back(edge);
          found[w] = low[w] = clock++;
          path.push_back({w, edge});
        } else if (found[w] < found[v]) {
          walked.push_back(edge);
          low[v] = std::min(low[v], found[w]);
        }
        continue;
      }
      const Step done = top;
      path.pop_back();
      if (path.empty()) break;
      const int u = path.back().vertex;
      low[u] = std::min(low[u], low[done.vertex]);
      if (low[done.vertex] < found[u]) continue;
      std::vector<int> block;
      do {
        block.push_back(walked.back());
        walked.pop_back();
      } while (block.back() != done.via);
      blocks.push_back(std::move(block));
    }
  }
  return blocks;
}

class Painter {
 public:
  Painter(cairo_t* cr, ProMdl mdl, const Drawing& d, const Sheet& s, double k, Font* font)
      : cr_(cr), mdl_(mdl), d_(d), s_(s), k_(k), font_(font), text_height_(d.TextHeight()) {
    unit_mm_ = s.units == "inch" ? 25.4 : 1.0;
    image_ = cairo_surface_get_type(cairo_get_target(cr_)) == CAIRO_SURFACE_TYPE_IMAGE;
  }

  void Paint() {
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    // the paper, white, and its outline
    SetColor({1, 1, 1});
    cairo_rectangle(cr_, 0, 0, s_.width * k_, s_.height * k_);
    cairo_fill(cr_);
    SetColor({0, 0, 0});
    cairo_set_line_width(cr_, DefaultWidth() * k_);
    cairo_rectangle(cr_, 0, 0, s_.width * k_, s_.height * k_);
    cairo_stroke(cr_);
    // views and their model edges
    for (ProView v : s_.views) PaintView(*v);
    // tables
    for (const auto& [id, t] : d_.tables)
      if (t.sheet == s_.number) PaintTable(t);
    // dimensions
    PaintDimensions();
    // entities, then notes
    PaintEntities(d_.entities, Frame{}, s_.number);
    std::vector<const Note*> led_notes;
    for (const auto& [id, n] : d_.notes)
      if (n.shown && n.sheet == s_.number) {
        PaintNote(n, Frame{}, nullptr);
        if (!n.leaders.empty()) led_notes.push_back(&n);
      }
    // instances
    std::vector<const Instance*> led_instances;
    for (const auto& [id, in] : d_.instances)
      if (in.shown && in.sheet == s_.number) {
        PaintInstance(in);
        if (!in.leaders.empty()) led_instances.push_back(&in);
      }
    // leaders, from where they leave the closed outline that holds their start
    for (const Note* n : led_notes) {
      std::vector<ClosedOutline> outline(1);
      NoteOutline(*n, Frame{}, &outline[0]);
      for (const auto& l : n->leaders) PaintLeader(n->attach, 0, l, n->color, outline);
    }
    for (const Instance* in : led_instances) {
      std::vector<ClosedOutline> outline;
      InstanceOutline(*in, &outline);
      double elbow = in->elbow_default ? DefaultArrow() : in->elbow_length;
      for (const auto& l : in->leaders) PaintLeader(in->attach, elbow, l, KitColor{0, 0}, outline);
    }
  }

 private:
  double DefaultWidth() const { return 0.18 / unit_mm_; }
  double DefaultArrow() const { return text_height_; }

  void Device(const double p[2], double* x, double* y) const {
    *x = p[0] * k_;
    *y = (s_.height - p[1]) * k_;
  }
  void MoveTo(const double p[2]) {
    double x, y;
    Device(p, &x, &y);
    cairo_move_to(cr_, x, y);
  }
  void LineTo(const double p[2]) {
    double x, y;
    Device(p, &x, &y);
    cairo_line_to(cr_, x, y);
  }
  void Line(const double a[2], const double b[2]) {
    MoveTo(a);
    LineTo(b);
  }
  // The source colour, set only when it changes (each set makes cairo a new pattern).
  void SetColor(const Rgb& c) {
    if (color_set_ && c.r == color_.r && c.g == color_.g && c.b == color_.b) return;
    cairo_set_source_rgb(cr_, c.r, c.g, c.b);
    color_ = c;
    color_set_ = true;
  }
  void SetWidth(double w, double scale) { cairo_set_line_width(cr_, (w > 0 ? w * scale : DefaultWidth()) * k_); }

  // Adds a curve to the path, its points taken to drawing points by map (affine: a frame's
  // placement, or a view's transform with z dropped). Arcs and circles go in as arcs: an arc is
  // the image of a unit circle's arc under the affine map of its centre and two radii, so
  // projected circles come out as ellipses; one seen edge-on goes in as points along it.
  template <class Map>
  void AddCurve(const KitCurvedata& c, const Map& map) {
    if (c.type == KIT_CURVE_LINE) {
      double a[2], b[2];
      map(c.d.line.end1, a);
      map(c.d.line.end2, b);
      Line(a, b);
      return;
    }
    double centre[3], ra[3], rb[3], from = 0, to = 2 * kPi;
    if (c.type == KIT_CURVE_ARC) {
      const auto& a = c.d.arc;
      for (int i = 0; i < 3; ++i) {
        centre[i] = a.origin[i];
        ra[i] = a.origin[i] + a.radius * a.vector1[i];
        rb[i] = a.origin[i] + a.radius * a.vector2[i];
      }
      double span = a.end_angle - a.start_angle;
      if (span <= 0) span += 2 * kPi;
      from = a.start_angle;
      to = from + span;
    } else {
      double half[3];
      CurvePoint(c, 0, ra);
      CurvePoint(c, 0.25, rb);
      CurvePoint(c, 0.5, half);
      for (int i = 0; i < 3; ++i) centre[i] = (ra[i] + half[i]) / 2;
    }
    double o[2], pa[2], pb[2];
    map(centre, o);
    map(ra, pa);
    map(rb, pb);
    double ox, oy, ax, ay, bx, by;
    Device(o, &ox, &oy);
    Device(pa, &ax, &ay);
    Device(pb, &bx, &by);
    ax -= ox, ay -= oy, bx -= ox, by -= oy;
    const double size = std::max(std::hypot(ax, ay), std::hypot(bx, by));
    if (size > 0 && std::fabs(ax * by - ay * bx) > 1e-6 * size * size) {
      cairo_matrix_t m;
      cairo_matrix_init(&m, ax, ay, bx, by, ox, oy);
      cairo_new_sub_path(cr_);
      cairo_set_matrix(cr_, &m);
      cairo_arc(cr_, 0, 0, 1, from, to);
      cairo_identity_matrix(cr_);
      return;
    }
    constexpr int kSteps = 64;
    for (int i = 0; i <= kSteps; ++i) {
      double p[3], q[2];
      CurvePoint(c, static_cast<double>(i) / kSteps, p);
      map(p, q);
      if (i == 0)
        MoveTo(q);
      else
        LineTo(q);
    }
  }

  // Entities of a sheet or of an instance's definition. Straight lines of their own width are
  // pen strokes: consecutive ones of one colour are filled together as one shape of their
  // outlines (ends cut square at the end points), so strokes side by side (a bar's lines, a QR
  // symbol's runs of modules) meet without a seam in any rasteriser; in pictures they are
  // filled as a PDF viewer fills them (FillAsAViewer).
  template <class Entities>
  void PaintEntities(const Entities& entities, const Frame& f, int sheet) {
    bool pending = false;
    Rgb pen{0, 0, 0};
    auto flush = [&] {
      if (!pending) return;
      SetColor(pen);
      if (image_)
        FillAsAViewer();
      else
        cairo_fill(cr_);
      pending = false;
    };
    for (const auto& [id, e] : entities) {
      if (sheet && (!e.shown || e.sheet != sheet)) continue;  // a definition's are drawn with its instance
      if (e.width <= 0 || e.curve.type != KIT_CURVE_LINE) {
        flush();
        PaintEntity(e, f);
        continue;
      }
      const Rgb c = ColorOf(e.color);
      if (pending && (c.r != pen.r || c.g != pen.g || c.b != pen.b)) flush();
      pen = c;
      pending |= AddPenStroke(e, f);
    }
    flush();
  }

  // Fills the current path on a picture as a PDF viewer's rasteriser does (pdftoppm's): each
  // pixel is 4 x 4 samples, a sample is covered when a span of the shape touches it, and the
  // pixel takes the covered share to the power 1.5. Thin bars then read as they do from the PDF
  // rasterised at the same resolution. Shapes of more than kMaxSamples samples are filled by
  // cairo's own smoothing.
  void FillAsAViewer() {
    constexpr double kMaxSamples = 64e6;
    double x0, y0, x1, y1;
    cairo_fill_extents(cr_, &x0, &y0, &x1, &y1);
    cairo_surface_t* target = cairo_get_target(cr_);
    const int left = std::max(0, static_cast<int>(std::floor(x0)) - 1);
    const int top = std::max(0, static_cast<int>(std::floor(y0)) - 1);
    const int right = std::min(cairo_image_surface_get_width(target), static_cast<int>(std::ceil(x1)) + 1);
    const int bottom = std::min(cairo_image_surface_get_height(target), static_cast<int>(std::ceil(y1)) + 1);
    const int w = right - left, h = bottom - top;
    if (w <= 0 || h <= 0) {
      cairo_new_path(cr_);
      return;
    }
    if (16.0 * w * h > kMaxSamples) {
      cairo_fill(cr_);
      return;
    }
    cairo_path_t* path = cairo_copy_path(cr_);
    cairo_new_path(cr_);
    cairo_surface_t* samples = cairo_image_surface_create(CAIRO_FORMAT_A8, 4 * w, 4 * h);
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    if (cairo_surface_status(samples) == CAIRO_STATUS_SUCCESS && cairo_surface_status(mask) == CAIRO_STATUS_SUCCESS) {
      // Sampled at sample centres, the shape grown by half a sample: every sample a span touches.
      cairo_t* s = cairo_create(samples);
      cairo_scale(s, 4, 4);
      cairo_translate(s, -left, -top);
      cairo_append_path(s, path);
      cairo_set_antialias(s, CAIRO_ANTIALIAS_NONE);
      cairo_set_line_width(s, 0.25);
      cairo_set_line_join(s, CAIRO_LINE_JOIN_MITER);
      cairo_fill_preserve(s);
      cairo_stroke(s);
      cairo_destroy(s);
      cairo_surface_flush(samples);
      cairo_surface_flush(mask);
      static const std::array<unsigned char, 17> kShade = [] {
        std::array<unsigned char, 17> shade{};
        for (int i = 0; i <= 16; ++i) shade[i] = static_cast<unsigned char>(std::lround(255 * std::pow(i / 16.0, 1.5)));
        return shade;
      }();
      const unsigned char* in = cairo_image_surface_get_data(samples);
      const int in_stride = cairo_image_surface_get_stride(samples);
      unsigned char* out = cairo_image_surface_get_data(mask);
      const int out_stride = cairo_image_surface_get_stride(mask);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          int covered = 0;
          for (int sy = 0; sy < 4; ++sy) {
            const unsigned char* row =
                in + static_cast<size_t>(4 * y + sy) * static_cast<size_t>(in_stride) + static_cast<size_t>(4 * x);
            for (int sx = 0; sx < 4; ++sx) covered += row[sx] >= 128;
          }
          out[static_cast<size_t>(y) * static_cast<size_t>(out_stride) + static_cast<size_t>(x)] = kShade[covered];
        }
      cairo_surface_mark_dirty(mask);
      cairo_mask_surface(cr_, mask, left, top);
    }
    cairo_surface_destroy(samples);
    cairo_surface_destroy(mask);
    cairo_path_destroy(path);
  }

  // The outline of a straight pen stroke, added to the path, always turning the same way so that
  // overlapping outlines fill as one; false for a stroke of no length.
  bool AddPenStroke(const Entity& e, const Frame& f) {
    double a[2], b[2], ax, ay, bx, by;
    f.Map(e.curve.d.line.end1, a);
    f.Map(e.curve.d.line.end2, b);
    Device(a, &ax, &ay);
    Device(b, &bx, &by);
    const double len = std::hypot(bx - ax, by - ay);
    if (len == 0) return false;
    const double half = e.width * f.Scale() * k_ / 2;
    const double nx = -(by - ay) / len * half, ny = (bx - ax) / len * half;
    cairo_move_to(cr_, ax + nx, ay + ny);
    cairo_line_to(cr_, bx + nx, by + ny);
    cairo_line_to(cr_, bx - nx, by - ny);
    cairo_line_to(cr_, ax - nx, ay - ny);
    cairo_close_path(cr_);
    return true;
  }

  void PaintEntity(const Entity& e, const Frame& f) {
    SetColor(ColorOf(e.color));
    SetWidth(e.width, f.Scale());
    // A curve of its own width ends square; lines of the default width keep round ends.
    if (e.width > 0) cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
    AddCurve(e.curve, [&f](const double p[3], double out[2]) { f.Map(p, out); });
    cairo_stroke(cr_);
    if (e.width > 0) cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
  }

  void PaintView(const KitViewObj& v) {
    SetColor({0.3, 0.3, 0.3});
    cairo_set_line_width(cr_, DefaultWidth() * 0.5 * k_);
    const double dash[2] = {3 / unit_mm_ * k_, 1.5 / unit_mm_ * k_};
    cairo_set_dash(cr_, dash, 2, 0);
    const double corners[5][2] = {{v.outline[0], v.outline[1]},
                                  {v.outline[2], v.outline[1]},
                                  {v.outline[2], v.outline[3]},
                                  {v.outline[0], v.outline[3]},
                                  {v.outline[0], v.outline[1]}};
    if (v.outline[2] > v.outline[0] && v.outline[3] > v.outline[1]) {
      MoveTo(corners[0]);
      for (int i = 1; i < 5; ++i) LineTo(corners[i]);
      cairo_stroke(cr_);
    }
    cairo_set_dash(cr_, nullptr, 0, 0);
    ProMdl top = v.model_file.empty() ? nullptr : ResolveModelFile(v.model_file, mdl_);
    KitMatrix view;
    ViewTransform(&v, true, view);
    SetColor({0, 0, 0});
    SetWidth(-1, 1);
    PaintModelEdges(top, view, 0);
  }

  // Edges of a part, or of the components of an assembly, through the placement to_drawing.
  void PaintModelEdges(ProMdl mdl, const KitMatrix to_drawing, int depth) {
    Model* m = LiveModel(mdl);
    if (!m || depth > 16) return;
    if (auto edges = m->doc.find("edges"); edges != m->doc.end() && edges->is_array())
      for (const auto& e : *edges) {
        KitCurvedata c{};
        if (!Find(e, "id") || !EdgeCurve(mdl, Int(e, "id", 0), &c)) continue;
        AddCurve(c, [&to_drawing](const double p[3], double out[2]) {
          double q[3];
          ApplyPoint(to_drawing, p, q);
          out[0] = q[0];
          out[1] = q[1];
        });
        cairo_stroke(cr_);
      }
    if (auto features = m->doc.find("features"); features != m->doc.end() && features->is_array())
      for (const auto& f : *features) {
        const std::string model = Str(f, "model");
        if (model.empty()) continue;
        int status = Int(f, "status", 0);
        if ((status != 0 && status != 3) || !Bool(f, "visible", true) || Bool(f, "hidden", false)) continue;
        KitMatrix placement, next;
        if (!PathTransform(mdl, {Int(f, "id", 0)}, true, placement)) continue;
        Multiply(placement, to_drawing, next);
        PaintModelEdges(ResolveModelFile(model, mdl), next, depth + 1);
      }
  }

  // The frame a note's texts are laid out in: its location through the item's frame, turned by
  // the note's angle and the frame's.
  static TextFrame NoteFrame(const Note& n, const Frame& f) {
    TextFrame tf;
    double location[2];
    NoteLocation(n, location);
    f.Map(location, tf.origin);
    tf.scale = f.Scale();
    const double angle = (n.angle + f.Angle()) * kPi / 180;
    if (angle != 0) {
      tf.ca = std::cos(angle);
      tf.sa = std::sin(angle);
    }
    return tf;
  }

  // The texts of a note, line by line. vartexts replace the "\prompt\" texts of an instance's
  // definition notes.
  void PaintNote(const Note& n, const Frame& f, const std::vector<std::pair<std::wstring, std::wstring>>* vartexts) {
    if (vartexts) FillPrompts(n.lines, *vartexts, &filled_);
    const std::vector<TextLine>& lines = vartexts ? filled_ : n.lines;
    const TextFrame tf = NoteFrame(n, f);
    LineBoxes(lines, text_height_, &boxes_);
    SetColor(ColorOf(n.color));
    for (size_t i = 0; i < lines.size(); ++i) {
      double x = 0;
      for (const Text& t : lines[i])
        x += PaintText(tf, x, boxes_[i].baseline, t.text, t.height > 0 ? t.height : text_height_,
                       t.width > 0 ? t.width : 1.0);
    }
  }

  // The texts of lines as they are drawn (each one's text, height and width) into the buffers of
  // *out, the "\prompt\" texts replaced by their vartexts.
  static void FillPrompts(const std::vector<TextLine>& lines,
                          const std::vector<std::pair<std::wstring, std::wstring>>& vartexts,
                          std::vector<TextLine>* out) {
    out->resize(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
      (*out)[i].resize(lines[i].size());
      for (size_t j = 0; j < lines[i].size(); ++j) {
        const Text& from = lines[i][j];
        Text& t = (*out)[i][j];
        t.height = from.height;
        t.width = from.width;
        const std::wstring* shown = &from.text;
        if (from.text.size() >= 2 && from.text.front() == L'\\' && from.text.back() == L'\\')
          for (const auto& [p, v] : vartexts)
            if (IsPrompt(from.text, p)) {
              shown = &v;
              break;
            }
        t.text = *shown;
      }
    }
  }

  // Whether text without its backslashes is the prompt p.
  static bool IsPrompt(const std::wstring& text, const std::wstring& p) {
    size_t k = 0;
    for (wchar_t c : text) {
      if (c == L'\\') continue;
      if (k == p.size() || p[k] != c) return false;
      ++k;
    }
    return k == p.size();
  }

  // One text from x on the baseline of a text frame, h high with width factor w: each character
  // in its font's proportions, its width times w, as tall as the text (ascent plus descent) or
  // smaller when that would not fit its metric cell, centred in the cell and standing on the
  // baseline (lifted by the descent). Returns the text's advance.
  double PaintText(const TextFrame& tf, double x, double baseline, const std::wstring& text, double h, double w) {
    const double tall = h / (font_->ascent() + font_->descent());
    const double start = x;
    run_.clear();
    for (wchar_t c : text) {
      const double cell = CharAdvance(c, h, w);
      if (c == L' ') {
        if (!run_.empty()) run_.push_back(RunChar{nullptr, x});
      } else {
        const Font::Glyph& g = font_->Lookup(c);
        const double size = std::min(tall, cell / (g.advance * w));
        if (!run_.empty() && size != run_size_) PaintRun(tf, baseline, w);
        run_size_ = size;
        run_.push_back(RunChar{&g, x + (cell - g.advance * size * w) / 2});
      }
      x += cell;
    }
    PaintRun(tf, baseline, w);
    return x - start;
  }

  struct RunChar {
    const Font::Glyph* glyph;  // null for a blank: text without a glyph
    double x;                  // the glyph's origin in the text frame
  };

  void SetFontMatrix(const cairo_matrix_t& m) {
    // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison): a cache; equal values in other bits only set it again
    if (font_set_ && std::memcmp(&m, &font_matrix_, sizeof m) == 0) return;
    cairo_set_font_matrix(cr_, &m);
    font_matrix_ = m;
    font_set_ = true;
  }

  // Glyphs of one size shown together, turned with the text frame.
  void PaintRun(const TextFrame& tf, double baseline, double w) {
    if (run_.empty()) return;
    const double sx = run_size_ * w * tf.scale, sy = run_size_ * tf.scale;
    cairo_matrix_t m;
    cairo_matrix_init(&m, k_ * sx * tf.ca, -k_ * sx * tf.sa, k_ * sy * tf.sa, k_ * sy * tf.ca, 0, 0);
    SetFontMatrix(m);
    glyphs_.clear();
    utf8_.clear();
    const double ly = baseline + font_->descent() * run_size_;
    while (!run_.empty() && !run_.back().glyph) run_.pop_back();
    for (const RunChar& rc : run_) {
      if (!rc.glyph) {
        utf8_ += ' ';
        continue;
      }
      utf8_ += rc.glyph->utf8;
      double p[2];
      tf.Map(rc.x, ly, p);
      cairo_glyph_t g;
      g.index = rc.glyph->index;
      Device(p, &g.x, &g.y);
      glyphs_.push_back(g);
    }
    // One cluster for the run: its characters stand apart in their cells, and a PDF reader takes
    // them as one piece of text rather than as letters with spaces between them.
    const cairo_text_cluster_t cluster{static_cast<int>(utf8_.size()), static_cast<int>(glyphs_.size())};
    cairo_show_text_glyphs(cr_, utf8_.data(), static_cast<int>(utf8_.size()), glyphs_.data(),
                           static_cast<int>(glyphs_.size()), &cluster, 1, static_cast<cairo_text_cluster_flags_t>(0));
    run_.clear();
  }

  void PaintInstance(const Instance& in) {
    auto def = d_.definitions.find(in.def);
    if (def == d_.definitions.end()) return;
    Placement placement = PlacementOf(mdl_, d_, def->second, in);
    Frame f{&placement};
    PaintEntities(def->second.entities, f, 0);
    for (const auto& [id, n] : def->second.notes) PaintNote(n, f, &in.vartexts);
  }

  // A table: its grid, row by row from the upper-left corner, and each cell's text centred in
  // its cell at the drawing's text height, narrowed to fit the column.
  void PaintTable(const Table& t) {
    const int rows = TableRows(t), columns = TableColumns(t);
    if (rows == 0 || columns == 0) return;
    const double row_height = RowHeight(d_), h = text_height_;
    std::vector<double> xs{t.at[0]};
    for (int c = 1; c <= columns; ++c)
      xs.push_back(xs.back() + (c <= static_cast<int>(t.col_widths.size()) ? t.col_widths[c - 1] : 20.0));
    const double top = t.at[1], bottom = t.at[1] - rows * row_height;
    SetColor({0, 0, 0});
    SetWidth(-1, 1);
    for (int r = 0; r <= rows; ++r) {
      const double a[2] = {xs.front(), top - r * row_height}, b[2] = {xs.back(), top - r * row_height};
      Line(a, b);
    }
    for (double x : xs) {
      const double a[2] = {x, top}, b[2] = {x, bottom};
      Line(a, b);
    }
    cairo_stroke(cr_);
    TextFrame tf;
    for (int r = 1; r <= rows; ++r)
      for (int c = 1; c <= columns; ++c) {
        const std::wstring text = win::GbkToWide(CellText(t, r, c));
        if (text.empty()) continue;
        double natural = 0;
        for (wchar_t ch : text) natural += CharAdvance(ch, h, 1.0);
        const double room = xs[c] - xs[c - 1] - h / 2;
        const double w = natural > room && room > 0 ? room / natural : 1.0;
        double centre[2];
        CellCentre(d_, t, r, c, centre);
        PaintText(tf, centre[0] - natural * w / 2, centre[1] - h / 2, text, h, w);
      }
  }

  // Dimensions shown on this sheet: the drawing's own, on the sheet of the view they name (the
  // first sheet without one), and those of the models the sheet's views show, in the view they
  // name.
  void PaintDimensions() {
    Model* m = LiveModel(mdl_);
    if (!m) return;
    for (const auto& [id, dim] : m->dimensions.items) {
      const std::string view = DimensionView(dim);
      int sheet = 1;
      for (const Sheet& other : d_.sheets)
        for (ProView v : other.views)
          if (!view.empty() && v->name == view) sheet = other.number;
      if (sheet == s_.number) PaintDimension(dim);
    }
    for (ProView v : s_.views) {
      ProMdl shown = v->model_file.empty() ? nullptr : ResolveModelFile(v->model_file, mdl_);
      Model* solid = shown == mdl_ ? nullptr : LiveModel(shown);
      if (!solid) continue;
      for (const auto& [id, dim] : solid->dimensions.items)
        if (DimensionView(dim) == v->name) PaintDimension(dim);
    }
  }

  static std::string DimensionView(const Dimension& dim) {
    auto v = dim.raw.find("view");
    return v != dim.raw.end() && v->is_string() ? v->get<std::string>() : std::string();
  }

  // A dimension's text lines from its position down, as a note's: "@D" shows the value (or the
  // override) with its decimals, and "@+...@#" and "@-...@#" stand at half height, the upper
  // above the lower, after the text before them. The model holds no witness or dimension lines.
  void PaintDimension(const Dimension& dim) {
    if (!dim.shown) return;
    auto at = dim.raw.find("at");
    if (at == dim.raw.end() || !at->is_array() || at->size() < 2 || !(*at)[0].is_number() || !(*at)[1].is_number())
      return;
    TextFrame tf;
    tf.origin[0] = (*at)[0].get<double>();
    tf.origin[1] = (*at)[1].get<double>();
    char value[64];
    std::snprintf(value, sizeof value, "%.*f", std::clamp(dim.decimals, 0, 12),
                  dim.display == 1 ? dim.override_value : dim.value);
    const std::wstring shown = Utf8ToWide(value);
    const double h = text_height_;
    SetColor({0, 0, 0});
    double baseline = 0;
    for (const std::wstring& line : dim.text) {
      double x = 0, upper = 0, lower = 0;  // the advances of the stack being built
      std::wstring plain;
      auto flush_plain = [&] {
        x += PaintText(tf, x, baseline, plain, h, 1.0);
        plain.clear();
      };
      auto close_stack = [&] {
        x += std::max(upper, lower);
        upper = lower = 0;
      };
      for (size_t i = 0; i < line.size();) {
        if (line.compare(i, 2, L"@D") == 0) {
          close_stack();
          plain += shown;
          i += 2;
        } else if (line.compare(i, 2, L"@+") == 0 || line.compare(i, 2, L"@-") == 0) {
          flush_plain();
          const bool up = line[i + 1] == L'+';
          size_t end = line.find(L"@#", i + 2);
          if (end == std::wstring::npos) end = line.size();
          double& advance = up ? upper : lower;
          advance = std::max(
              advance, PaintText(tf, x, baseline + (up ? h / 2 : 0), line.substr(i + 2, end - i - 2), h / 2, 1.0));
          i = std::min(line.size(), end + 2);
        } else {
          close_stack();
          plain += line[i++];
        }
      }
      close_stack();
      flush_plain();
      baseline -= 1.5 * h;
    }
  }

  // ---- leaders ------------------------------------------------------------------------------

  // The text box of a note: the rectangle of each line, as drawn (vartexts in place of an
  // instance's prompts).
  void NoteOutline(const Note& n, const Frame& f, ClosedOutline* out,
                   const std::vector<std::pair<std::wstring, std::wstring>>* vartexts = nullptr) const {
    const TextFrame tf = NoteFrame(n, f);
    std::vector<TextLine> filled;
    if (vartexts) FillPrompts(n.lines, *vartexts, &filled);
    for (const LineBox& b : LineBoxes(vartexts ? filled : n.lines, text_height_)) {
      std::vector<Point> corners(4);
      tf.Map(0, b.baseline, corners[0].data());
      tf.Map(b.width, b.baseline, corners[1].data());
      tf.Map(b.width, b.baseline + b.height, corners[2].data());
      tf.Map(0, b.baseline + b.height, corners[3].data());
      out->AddPolygon(std::move(corners));
    }
  }

  // The closed outlines of an instance: its circles (as 64 chords), the loops its lines and arcs
  // close, and the text box of each of its notes. Its other entities (a line or an open arc that
  // closes no loop: a weld's reference line, tail or flag pole) are open to a leader.
  void InstanceOutline(const Instance& in, std::vector<ClosedOutline>* out) const {
    auto def = d_.definitions.find(in.def);
    if (def == d_.definitions.end()) return;
    Placement placement = PlacementOf(mdl_, d_, def->second, in);
    Frame f{&placement};
    for (const auto& [id, e] : def->second.entities) {
      if (!IsFullCircle(e.curve)) continue;
      std::vector<Point> chords;
      double centre[2] = {0, 0};
      for (int i = 0; i < kChords; ++i) {
        double p[3], q[2];
        CurvePoint(e.curve, static_cast<double>(i) / kChords, p);
        f.Map(p, q);
        chords.push_back({q[0], q[1]});
        centre[0] += q[0] / kChords;
        centre[1] += q[1] / kChords;
      }
      ClosedOutline o;
      o.slack = std::hypot(chords[0][0] - centre[0], chords[0][1] - centre[1]) * (1 - std::cos(kPi / kChords));
      o.AddPolygon(std::move(chords));
      out->push_back(std::move(o));
    }
    LoopOutlines(def->second, f, out);
    for (const auto& [id, n] : def->second.notes) {
      out->emplace_back();
      NoteOutline(n, f, &out->back(), &in.vartexts);
    }
  }

  // The loops that a definition's lines and open arcs close, placed by f: one outline a block.
  // Ends that meet on paper (closer than half the thinner pen) are joined, whatever the order and
  // direction of the pieces. A block is a set of pieces any two of which lie on a common loop (a
  // biconnected component of the pieces), so a line that only touches a loop (a tail, a pole) is
  // no part of it, and loops joined by a line or at one point are blocks of their own. An arc
  // whose own ends meet is a loop by itself.
  void LoopOutlines(const Definition& def, const Frame& f, std::vector<ClosedOutline>* out) const {
    struct Piece {
      std::vector<Point> points;
      double reach = 0;  // half its pen
      double slack = 0;  // of its chords
      int from = 0, to = 0;
    };
    std::vector<Piece> pieces;
    for (const auto& [id, e] : def.entities) {
      const KitCurvedata& c = e.curve;
      const bool arc = c.type == KIT_CURVE_ARC && c.d.arc.radius > 0 && !IsFullCircle(c);
      if (c.type != KIT_CURVE_LINE && !arc) continue;
      Piece piece;
      int steps = 1;
      if (arc) {
        double span = c.d.arc.end_angle - c.d.arc.start_angle;
        if (span <= 0) span += 2 * kPi;
        steps = std::max(1, static_cast<int>(std::ceil(kChords * span / (2 * kPi))));
        const double radius = c.d.arc.radius * f.Scale() *
                              std::max(std::hypot(c.d.arc.vector1[0], c.d.arc.vector1[1]),
                                       std::hypot(c.d.arc.vector2[0], c.d.arc.vector2[1]));
        piece.slack = radius * (1 - std::cos(span / steps / 2));
      }
      bool finite = true;
      for (int i = 0; i <= steps; ++i) {
        double p[3], q[2];
        CurvePoint(c, static_cast<double>(i) / steps, p);
        f.Map(p, q);
        finite = finite && std::isfinite(q[0]) && std::isfinite(q[1]);
        piece.points.push_back({q[0], q[1]});
      }
      piece.reach = (e.width > 0 ? e.width * f.Scale() : DefaultWidth()) / 2;
      if (finite && std::isfinite(piece.reach) && std::isfinite(piece.slack)) pieces.push_back(std::move(piece));
    }
    if (pieces.empty()) return;

    // Ends 2k and 2k + 1 are piece k's; those that meet are joined (a union-find), swept in
    // the order of x.
    const size_t n = 2 * pieces.size();
    auto end_point = [&](size_t k) -> Point& {
      return k % 2 ? pieces[k / 2].points.back() : pieces[k / 2].points.front();
    };
    std::vector<size_t> joined(n), order(n);
    double widest = 0;
    for (size_t k = 0; k < n; ++k) joined[k] = order[k] = k;
    for (const Piece& piece : pieces) widest = std::max(widest, piece.reach);
    auto find = [&](size_t k) {
      while (joined[k] != k) k = joined[k] = joined[joined[k]];
      return k;
    };
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return end_point(a)[0] < end_point(b)[0]; });
    for (size_t i = 0; i < n; ++i) {
      const Point& a = end_point(order[i]);
      const double rounding = 1e-9 * std::max({1.0, std::fabs(a[0]), std::fabs(a[1])});
      for (size_t j = i + 1; j < n && end_point(order[j])[0] - a[0] <= widest + rounding; ++j) {
        const Point& b = end_point(order[j]);
        const double meet = std::min(pieces[order[i] / 2].reach, pieces[order[j] / 2].reach) + rounding;
        if (std::hypot(b[0] - a[0], b[1] - a[1]) <= meet) joined[find(order[i])] = find(order[j]);
      }
    }
    // Each joined end becomes one point, so the pieces meet exactly.
    std::vector<int> vertex(n, -1);
    int vertices = 0;
    for (size_t k = 0; k < n; ++k) {
      const size_t r = find(k);
      if (vertex[r] < 0) vertex[r] = vertices++;
      end_point(k) = end_point(r);
      (k % 2 ? pieces[k / 2].to : pieces[k / 2].from) = vertex[r];
    }

    auto add_block = [&](const std::vector<int>& block) {
      ClosedOutline o;
      std::map<int, int> local;
      for (int k : block) {
        const Piece& piece = pieces[k];
        const int from = local.emplace(piece.from, static_cast<int>(local.size())).first->second;
        const int to = local.emplace(piece.to, static_cast<int>(local.size())).first->second;
        o.pieces.push_back({piece.points, from, to});
        o.slack = std::max(o.slack, piece.slack);
      }
      o.ends = static_cast<int>(local.size());
      out->push_back(std::move(o));
    };
    std::vector<std::pair<int, int>> edges;  // the pieces between two points
    std::vector<int> edge_piece;
    for (size_t k = 0; k < pieces.size(); ++k) {
      const Piece& piece = pieces[k];
      if (piece.from == piece.to) {
        if (piece.points.size() > 2) add_block({static_cast<int>(k)});  // an arc closed on itself
        continue;
      }
      edges.push_back({piece.from, piece.to});
      edge_piece.push_back(static_cast<int>(k));
    }
    for (const std::vector<int>& block : Blocks(vertices, edges)) {
      if (block.size() < 2) continue;  // a lone line closes nothing
      std::vector<int> of_pieces;
      of_pieces.reserve(block.size());
      for (int edge : block) of_pieces.push_back(edge_piece[edge]);
      add_block(of_pieces);
    }
  }

  // A circle, or an arc round the whole circle: symbols store 360 degrees as an end angle of
  // 6.28318, so a gap of less than a thousandth of a radian counts as none.
  static bool IsFullCircle(const KitCurvedata& c) {
    if (c.type == KIT_CURVE_CIRCLE) return c.d.circle.radius > 0;
    if (c.type != KIT_CURVE_ARC || c.d.arc.radius <= 0) return false;
    double span = c.d.arc.end_angle - c.d.arc.start_angle;
    if (span <= 0) span += 2 * kPi;
    return span >= 2 * kPi - 1e-3;
  }

  // A leader: from the location along the elbow toward the end's side, then to the end, with
  // an arrowhead or a filled dot there. It is drawn from the last point where that path crosses
  // the closed outlines that hold the location (a balloon's circle or the loop of its lines, a
  // weld's all-round circle, a note's text box), so it never runs through the texts inside; other
  // parts of the item do not cut it.
  void PaintLeader(const Attach& from, double elbow, const Attach& to, const KitColor& color,
                   const std::vector<ClosedOutline>& outlines) {
    double a[2], b[2];
    AttachPoint(from, a);
    AttachPoint(to, b);
    std::vector<std::array<double, 2>> path{{a[0], a[1]}};
    if (elbow > 0) path.push_back({a[0] + (b[0] >= a[0] ? elbow : -elbow), a[1]});
    path.push_back({b[0], b[1]});
    double last = 0;  // along the path: the leg's index plus the parameter along it
    for (const ClosedOutline& o : outlines) {
      if (!Holds(o, a)) continue;
      for (const ClosedOutline::Piece& piece : o.pieces)
        for (size_t k = 0; k + 1 < piece.points.size(); ++k) {
          const Point &p = piece.points[k], &q = piece.points[k + 1];
          const Segment s{p[0], p[1], q[0], q[1]};
          for (size_t i = 0; i + 1 < path.size(); ++i) {
            const double t = Crossing(path[i].data(), path[i + 1].data(), s);
            if (t >= 0) last = std::max(last, i + t);
          }
        }
    }
    const size_t leg = std::min(static_cast<size_t>(last), path.size() - 2);
    double start[2];
    for (int j = 0; j < 2; ++j) start[j] = path[leg][j] + (last - leg) * (path[leg + 1][j] - path[leg][j]);
    SetColor(ColorOf(color));
    SetWidth(-1, 1);
    MoveTo(start);
    for (size_t i = leg + 1; i < path.size(); ++i) LineTo(path[i].data());
    cairo_stroke(cr_);
    double size = DefaultArrow() * 0.8;
    const auto& before = path[path.size() - 2];
    double dx = b[0] - before[0], dy = b[1] - before[1];
    double len = std::hypot(dx, dy);
    if (to.end == "filled_dot") {
      double x, y;
      Device(b, &x, &y);
      cairo_new_sub_path(cr_);
      cairo_arc(cr_, x, y, size * 0.25 * k_, 0, 2 * kPi);
      cairo_fill(cr_);
    } else if (len > 0) {
      double ux = dx / len, uy = dy / len;
      double base[2] = {b[0] - ux * size, b[1] - uy * size};
      double l[2] = {base[0] - uy * size / 6, base[1] + ux * size / 6};
      double r[2] = {base[0] + uy * size / 6, base[1] - ux * size / 6};
      MoveTo(b);
      LineTo(l);
      LineTo(r);
      cairo_close_path(cr_);
      cairo_fill(cr_);
    }
  }

  cairo_t* cr_;
  ProMdl mdl_;
  const Drawing& d_;
  const Sheet& s_;
  double k_;
  Font* font_;
  const double text_height_;  // the drawing's, for texts without a height
  double unit_mm_ = 1;
  bool image_ = false;  // a picture: pen strokes filled as a PDF viewer fills them
  Rgb color_{0, 0, 0};
  bool color_set_ = false;
  std::vector<RunChar> run_;
  std::vector<TextLine> filled_;  // an instance's note with its prompts filled
  std::vector<LineBox> boxes_;    // of the note being drawn
  double run_size_ = 1;
  std::vector<cairo_glyph_t> glyphs_;
  std::string utf8_;  // the run's text
  cairo_matrix_t font_matrix_{};
  bool font_set_ = false;
};

bool EndsWith(const std::string& s, const char* ext) {
  std::string e = ext;
  if (s.size() < e.size()) return false;
  std::string tail = s.substr(s.size() - e.size());
  std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return std::tolower(c); });
  return tail == e;
}

}  // namespace

bool DrawSheet(cairo_t* cr, ProMdl mdl, int sheet, double device_per_unit, std::string* error) {
  Model* m = LiveModel(mdl);
  Drawing* d = m ? m->drawing.get() : nullptr;
  Sheet* s = d ? d->FindSheet(sheet) : nullptr;
  if (!s) {
    if (error) *error = d ? "no sheet " + std::to_string(sheet) : "not a drawing";
    return false;
  }
  Font* font = Font::Get(error);
  if (!font) return false;
  cairo_set_font_face(cr, font->face());
  Painter(cr, mdl, *d, *s, device_per_unit, font).Paint();
  return true;
}

bool SheetPaperSize(ProMdl mdl, int sheet, double* width, double* height, double* unit_mm) {
  Drawing* d = DrawingOf(mdl);
  Sheet* s = d ? d->FindSheet(sheet) : nullptr;
  if (!s) return false;
  *width = s->width;
  *height = s->height;
  *unit_mm = s->units == "inch" ? 25.4 : 1.0;
  return true;
}

bool ExportPixelSize(double width, double height, double device_per_unit, int* w, int* h, std::string* error) {
  const double pw = std::ceil(width * device_per_unit), ph = std::ceil(height * device_per_unit);
  if (!(pw >= 1 && ph >= 1 && pw <= 32767 && ph <= 32767 && pw * ph <= kMaxExportPixels)) {
    if (error)
      *error = "the sheet (" + std::to_string(width) + " x " + std::to_string(height) +
               ") is too large for an image: at most " + std::to_string(static_cast<long>(kMaxExportPixels)) +
               " pixels and 32767 a side";
    return false;
  }
  *w = static_cast<int>(pw);
  *h = static_cast<int>(ph);
  return true;
}

namespace {

// The stream of ReplaceThroughCairo: cairo does not always carry a failed write into the
// surface's status (a PDF surface finishes with success), so the failure is kept here.
struct CairoFile {
  FILE* file;
  bool failed;
};

cairo_status_t WriteToStdio(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<CairoFile*>(closure);
  if (!out->failed && std::fwrite(data, 1, length, out->file) == length) return CAIRO_STATUS_SUCCESS;
  out->failed = true;
  return CAIRO_STATUS_WRITE_ERROR;
}

}  // namespace

bool ReplaceThroughCairo(const std::string& path, const std::function<bool(cairo_write_func_t, void*)>& write) {
  return win::ReplaceFileWith(path, [&](const std::string& temporary) {
    CairoFile out{std::fopen(temporary.c_str(), "wb"), false};
    if (!out.file) return false;
    const bool written = write(WriteToStdio, &out);
    const bool flushed = std::fflush(out.file) == 0 && !std::ferror(out.file);
    return std::fclose(out.file) == 0 && flushed && written && !out.failed;
  });
}

cairo_surface_t* CheckedSurface(cairo_surface_t* surface, std::string* error) {
  const cairo_status_t status = cairo_surface_status(surface);
  if (status == CAIRO_STATUS_SUCCESS) return surface;
  if (error) *error = cairo_status_to_string(status);
  cairo_surface_destroy(surface);
  return nullptr;
}

}  // namespace host::detail

namespace host {

using namespace host::detail;

bool RenderSheet(ProMdl drawing, int sheet, const std::string& path_utf8, std::string* error, double dpi) {
  double w = 0, h = 0, unit = 1;
  if (!SheetPaperSize(drawing, sheet, &w, &h, &unit)) {
    if (error) *error = "no sheet " + std::to_string(sheet) + " in that model";
    return false;
  }
  const bool svg = EndsWith(path_utf8, ".svg"), pdf = EndsWith(path_utf8, ".pdf"), png = EndsWith(path_utf8, ".png");
  if (!svg && !pdf && !png) {
    if (error) *error = "the file must end in .svg, .png or .pdf";
    return false;
  }
  if (png && !(dpi > 0 && dpi <= kMaxRenderDpi)) {
    if (error) *error = "the resolution must be above 0 and at most " + std::to_string(int(kMaxRenderDpi)) + " dpi";
    return false;
  }
  const double k = svg ? 1 : pdf ? 72.0 / 25.4 * unit : dpi / 25.4 * unit;
  int pw = 0, ph = 0;
  std::string why;
  if (png && !ExportPixelSize(w, h, k, &pw, &ph, &why)) {
    if (error) *error = path_utf8 + ": " + why;
    return false;
  }
  // The picture replaces an older one only when drawn and written whole.
  bool drawn = true;
  bool ok = ReplaceThroughCairo(path_utf8, [&](cairo_write_func_t write, void* stream) {
    cairo_surface_t* surface = CheckedSurface(svg   ? cairo_svg_surface_create_for_stream(write, stream, w, h)
                                              : pdf ? cairo_pdf_surface_create_for_stream(write, stream, w * k, h * k)
                                                    : cairo_image_surface_create(CAIRO_FORMAT_RGB24, pw, ph),
                                              &why);
    if (!surface) return false;
    if (svg) {
      // Sheet units are the SVG's user units and its document unit: the sheet opens at its size.
      cairo_svg_surface_restrict_to_version(surface, CAIRO_SVG_VERSION_1_1);
      cairo_svg_surface_set_document_unit(surface, unit == 1.0 ? CAIRO_SVG_UNIT_MM : CAIRO_SVG_UNIT_IN);
    }
    cairo_t* cr = cairo_create(surface);
    drawn = DrawSheet(cr, drawing, sheet, k, &why);
    cairo_destroy(cr);
    bool written = drawn;
    if (written && png && cairo_surface_write_to_png_stream(surface, write, stream) != CAIRO_STATUS_SUCCESS) {
      why = "cannot write the PNG file";
      written = false;
    }
    cairo_surface_finish(surface);
    if (written && cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
      why = cairo_status_to_string(cairo_surface_status(surface));
      written = false;
    }
    cairo_surface_destroy(surface);
    return written;
  });
  if (!ok && error) {
    if (why.empty()) why = win::FileErrorText(path_utf8, errno);
    *error = drawn ? path_utf8 + ": " + why : why;
  }
  return ok;
}

}  // namespace host
