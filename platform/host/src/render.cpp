// Sheet renders: one sheet of a drawing drawn with cairo to SVG, PNG or PDF.
//
// Coordinates are mapped to the device by the renderer itself (sheet units, y up, to device
// units, y down), so cairo draws with an identity matrix and the SVG holds plain sheet
// coordinates. Text is drawn character by character in a CJK font found through fontconfig,
// each glyph fitted to the cell the text metric gives it.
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
#include "win/file.h"

namespace host::detail {

namespace {

constexpr double kPi = 3.14159265358979323846;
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
  };
  const Glyph& Lookup(wchar_t c) {
    auto it = glyphs_.find(c);
    if (it != glyphs_.end()) return it->second;
    Glyph g;
    std::string utf8 = WideToUtf8(std::wstring(1, c));
    cairo_glyph_t* glyphs = nullptr;
    int n = 0;
    if (cairo_scaled_font_text_to_glyphs(unit_, 0, 0, utf8.c_str(), static_cast<int>(utf8.size()), &glyphs, &n,
                                         nullptr, nullptr, nullptr) == CAIRO_STATUS_SUCCESS &&
        n == 1) {
      g.index = glyphs[0].index;
      cairo_text_extents_t ext;
      cairo_scaled_font_glyph_extents(unit_, glyphs, 1, &ext);
      if (ext.x_advance > 0) g.advance = ext.x_advance / kUnit;
    }
    cairo_glyph_free(glyphs);
    return glyphs_.emplace(c, g).first->second;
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
  static const Rgb kPalette[] = {{0, 0, 0}, {0.3, 0.3, 0.3}, {0, 0, 1}, {1, 0, 0},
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

class Painter {
 public:
  Painter(cairo_t* cr, ProMdl mdl, const Drawing& d, const Sheet& s, double k, Font* font)
      : cr_(cr), mdl_(mdl), d_(d), s_(s), k_(k), font_(font) {
    unit_mm_ = s.units == "inch" ? 25.4 : 1.0;
  }

  void Paint() {
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    // 1. the paper outline
    SetColor({0, 0, 0});
    cairo_set_line_width(cr_, DefaultWidth() * k_);
    cairo_rectangle(cr_, 0, 0, s_.width * k_, s_.height * k_);
    cairo_stroke(cr_);
    // 2. views and their model edges
    for (ProView v : s_.views) PaintView(*v);
    // 5. entities, then notes
    for (const auto& [id, e] : d_.entities)
      if (e.shown && e.sheet == s_.number) PaintEntity(e, Frame{});
    for (const auto& [id, n] : d_.notes)
      if (n.shown && n.sheet == s_.number) PaintNote(n, Frame{}, nullptr);
    // 6. instances
    for (const auto& [id, in] : d_.instances)
      if (in.shown && in.sheet == s_.number) PaintInstance(in);
    // 7. leaders
    for (const auto& [id, n] : d_.notes)
      if (n.shown && n.sheet == s_.number)
        for (const auto& l : n.leaders) PaintLeader(n.attach, 0, l, n.color);
    for (const auto& [id, in] : d_.instances)
      if (in.shown && in.sheet == s_.number) {
        double elbow = in.elbow_default ? DefaultArrow() : in.elbow_length;
        for (const auto& l : in.leaders) PaintLeader(in.attach, elbow, l, KitColor{0, 0});
      }
  }

 private:
  double DefaultWidth() const { return 0.18 / unit_mm_; }
  double DefaultArrow() const { return d_.TextHeight(); }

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
  void SetColor(const Rgb& c) { cairo_set_source_rgb(cr_, c.r, c.g, c.b); }
  void SetWidth(double w, double scale) { cairo_set_line_width(cr_, (w > 0 ? w * scale : DefaultWidth()) * k_); }

  // Points along a curve in its own coordinates (lines: the two ends; arcs and circles: 64 steps).
  static std::vector<std::array<double, 3>> Polyline(const KitCurvedata& c) {
    std::vector<std::array<double, 3>> pts;
    int steps = c.type == KIT_CURVE_LINE ? 1 : 64;
    for (int i = 0; i <= steps; ++i) {
      std::array<double, 3> p;
      CurvePoint(c, static_cast<double>(i) / steps, p.data());
      pts.push_back(p);
    }
    return pts;
  }

  void StrokePolyline(const std::vector<std::array<double, 2>>& pts) {
    if (pts.size() < 2) return;
    MoveTo(pts[0].data());
    for (size_t i = 1; i < pts.size(); ++i) LineTo(pts[i].data());
    cairo_stroke(cr_);
  }

  void PaintEntity(const Entity& e, const Frame& f) {
    std::vector<std::array<double, 2>> pts;
    for (const auto& p : Polyline(e.curve)) {
      std::array<double, 2> q;
      f.Map(p.data(), q.data());
      pts.push_back(q);
    }
    SetColor(ColorOf(e.color));
    SetWidth(e.width, f.Scale());
    // A line of its own width is a filled pen stroke: it covers exactly its length and its
    // width, unblended, so that strokes side by side (a QR symbol's runs of modules) touch
    // without a seam or an overlap. Lines of the default width keep round, smoothed ends.
    // Unblended, a stroke narrower than a pixel could miss every pixel centre and leave a gap
    // between strokes closer than a pixel (a bar code's bars): on pictures it is at least one
    // pixel wide.
    if (e.width > 0) {
      cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
      cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
      if (cairo_surface_get_type(cairo_get_target(cr_)) == CAIRO_SURFACE_TYPE_IMAGE) {
        double w = cairo_get_line_width(cr_), dx = w, dy = 0;
        cairo_user_to_device_distance(cr_, &dx, &dy);
        const double device = std::hypot(dx, dy);
        if (device > 0 && device < 1) cairo_set_line_width(cr_, w / device);
      }
    }
    StrokePolyline(pts);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_DEFAULT);
  }

  void PaintView(const KitViewObj& v) {
    SetColor({0.3, 0.3, 0.3});
    cairo_set_line_width(cr_, DefaultWidth() * 0.5 * k_);
    const double dash[2] = {3 / unit_mm_ * k_, 1.5 / unit_mm_ * k_};
    cairo_set_dash(cr_, dash, 2, 0);
    const double corners[5][2] = {{v.outline[0], v.outline[1]}, {v.outline[2], v.outline[1]},
                                  {v.outline[2], v.outline[3]}, {v.outline[0], v.outline[3]},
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
        if (!e.is_object() || !e.contains("id") || !EdgeCurve(mdl, e.value("id", 0), &c)) continue;
        std::vector<std::array<double, 2>> pts;
        for (const auto& p : Polyline(c)) {
          double q[3];
          ApplyPoint(to_drawing, p.data(), q);
          pts.push_back({q[0], q[1]});
        }
        StrokePolyline(pts);
      }
    if (auto features = m->doc.find("features"); features != m->doc.end() && features->is_array())
      for (const auto& f : *features) {
        if (!f.is_object() || !f.contains("model") || !f["model"].is_string()) continue;
        int status = f.value("status", 0);
        if ((status != 0 && status != 3) || !f.value("visible", true) || f.value("hidden", false)) continue;
        KitMatrix placement, next;
        if (!PathTransform(mdl, {f.value("id", 0)}, true, placement)) continue;
        Multiply(placement, to_drawing, next);
        PaintModelEdges(ResolveModelFile(f["model"].get<std::string>(), mdl), next, depth + 1);
      }
  }

  // The texts of a note, each character fitted to its metric cell. vartexts replace the
  // "\prompt\" texts of an instance's definition notes.
  void PaintNote(const Note& n, const Frame& f,
                 const std::vector<std::pair<std::wstring, std::wstring>>* vartexts) {
    std::vector<TextLine> lines = n.lines;
    if (vartexts)
      for (auto& line : lines)
        for (auto& t : line) {
          if (t.text.size() < 2 || t.text.front() != L'\\' || t.text.back() != L'\\') continue;
          std::wstring key;
          for (wchar_t c : t.text)
            if (c != L'\\') key += c;
          for (const auto& [p, v] : *vartexts)
            if (p == key) {
              t.text = v;
              break;
            }
        }
    double origin[2], location[2];
    NoteLocation(n, location);
    f.Map(location, origin);
    double scale = f.Scale();
    double angle = (n.angle + f.Angle()) * kPi / 180;
    double ca = std::cos(angle), sa = std::sin(angle);
    std::vector<LineBox> boxes = LineBoxes(lines, d_.TextHeight());
    SetColor(ColorOf(n.color));
    for (size_t i = 0; i < lines.size(); ++i) {
      double x = 0;
      for (const Text& t : lines[i]) {
        double h = t.height > 0 ? t.height : d_.TextHeight();
        double w = t.width > 0 ? t.width : 1.0;
        run_.clear();
        for (wchar_t c : t.text) {
          double cell = CharAdvance(c, h, w);
          const Font::Glyph& g = font_->Lookup(c);
          // Characters whose glyphs scale alike share one show.
          if (!run_.empty() && cell / g.advance != run_sx_) PaintRun(origin, ca, sa, scale, boxes[i].baseline, h);
          if (run_.empty()) run_sx_ = cell / g.advance;
          if (c != L' ') run_.push_back(RunChar{c, g.index, x});
          x += cell;
        }
        PaintRun(origin, ca, sa, scale, boxes[i].baseline, h);
      }
    }
  }

  struct RunChar {
    wchar_t c;
    unsigned long index;
    double x;  // in the line, from its left end
  };

  // Glyphs of one run: font space scaled to the cells (advance to cell width, ascent plus
  // descent to the text height), turned with the note, the baseline lifted by the descent so
  // that the glyphs stay inside the line's envelope.
  void PaintRun(const double origin[2], double ca, double sa, double scale, double baseline, double h) {
    if (run_.empty()) return;
    double sx = run_sx_ * scale, sy = h / (font_->ascent() + font_->descent()) * scale;
    cairo_matrix_t m;
    cairo_matrix_init(&m, k_ * sx * ca, -k_ * sx * sa, k_ * sy * sa, k_ * sy * ca, 0, 0);
    cairo_set_font_matrix(cr_, &m);
    glyphs_.clear();
    clusters_.clear();
    std::wstring text;
    double ly = baseline * scale + font_->descent() * sy;
    for (const RunChar& rc : run_) {
      double lx = rc.x * scale;
      double p[2] = {origin[0] + ca * lx - sa * ly, origin[1] + sa * lx + ca * ly};
      cairo_glyph_t g;
      g.index = rc.index;
      Device(p, &g.x, &g.y);
      glyphs_.push_back(g);
      std::string one = WideToUtf8(std::wstring(1, rc.c));
      clusters_.push_back(cairo_text_cluster_t{static_cast<int>(one.size()), 1});
      text += rc.c;
    }
    std::string utf8 = WideToUtf8(text);
    cairo_show_text_glyphs(cr_, utf8.c_str(), static_cast<int>(utf8.size()), glyphs_.data(),
                           static_cast<int>(glyphs_.size()), clusters_.data(), static_cast<int>(clusters_.size()),
                           static_cast<cairo_text_cluster_flags_t>(0));
    run_.clear();
  }

  void PaintInstance(const Instance& in) {
    auto def = d_.definitions.find(in.def);
    if (def == d_.definitions.end()) return;
    Placement placement = PlacementOf(mdl_, d_, def->second, in);
    Frame f{&placement};
    for (const auto& [id, e] : def->second.entities) PaintEntity(e, f);
    for (const auto& [id, n] : def->second.notes) PaintNote(n, f, &in.vartexts);
  }

  // A leader: from the location along the elbow toward the end's side, then to the end, with
  // an arrowhead or a filled dot there.
  void PaintLeader(const Attach& from, double elbow, const Attach& to, const KitColor& color) {
    double a[2], b[2];
    AttachPoint(from, a);
    AttachPoint(to, b);
    double e[2] = {a[0] + (b[0] >= a[0] ? elbow : -elbow), a[1]};
    SetColor(ColorOf(color));
    SetWidth(-1, 1);
    MoveTo(a);
    if (elbow > 0) LineTo(e);
    LineTo(b);
    cairo_stroke(cr_);
    double size = DefaultArrow() * 0.8;
    double dx = b[0] - (elbow > 0 ? e[0] : a[0]), dy = b[1] - (elbow > 0 ? e[1] : a[1]);
    double len = std::hypot(dx, dy);
    if (to.end == "filled_dot") {
      double x, y;
      Device(b, &x, &y);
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
  double unit_mm_ = 1;
  std::vector<RunChar> run_;
  double run_sx_ = 1;
  std::vector<cairo_glyph_t> glyphs_;
  std::vector<cairo_text_cluster_t> clusters_;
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

bool RenderSheet(ProMdl drawing, int sheet, const std::string& path_utf8, std::string* error) {
  double w = 0, h = 0, unit = 1;
  if (!SheetPaperSize(drawing, sheet, &w, &h, &unit)) {
    if (error) *error = "no sheet " + std::to_string(sheet) + " in that model";
    return false;
  }
  const bool svg = EndsWith(path_utf8, ".svg"), pdf = EndsWith(path_utf8, ".pdf"),
             png = EndsWith(path_utf8, ".png");
  if (!svg && !pdf && !png) {
    if (error) *error = "the file must end in .svg, .png or .pdf";
    return false;
  }
  const double k = svg ? 1 : pdf ? 72.0 / 25.4 * unit : kRenderDpi / 25.4 * unit;
  int pw = 0, ph = 0;
  std::string why;
  if (png && !ExportPixelSize(w, h, k, &pw, &ph, &why)) {
    if (error) *error = path_utf8 + ": " + why;
    return false;
  }
  // The picture replaces an older one only when drawn and written whole.
  bool drawn = true;
  bool ok = ReplaceThroughCairo(path_utf8, [&](cairo_write_func_t write, void* stream) {
    cairo_surface_t* surface = CheckedSurface(
        svg   ? cairo_svg_surface_create_for_stream(write, stream, w, h)
        : pdf ? cairo_pdf_surface_create_for_stream(write, stream, w * k, h * k)
              : cairo_image_surface_create(CAIRO_FORMAT_RGB24, pw, ph),
        &why);
    if (!surface) return false;
    if (svg) cairo_svg_surface_restrict_to_version(surface, CAIRO_SVG_VERSION_1_1);
    cairo_t* cr = cairo_create(surface);
    if (png) {
      cairo_set_source_rgb(cr, 1, 1, 1);
      cairo_paint(cr);
    }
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
    if (why.empty()) why = std::strerror(errno);
    *error = drawn ? path_utf8 + ": " + why : why;
  }
  return ok;
}

}  // namespace host
