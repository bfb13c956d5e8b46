// A drawing of symbol instances and notes created through the C API, saved, loaded and rendered
// to PDF, at 500, 1,000 and 2,000 instances (and two and a half times as many notes). The load
// runs beside nlohmann-json parsing the same file, the render beside cairo drawing the same
// primitives directly (circles as arcs, the same glyphs in the same places, each text one
// cluster); the save has no such reference and is printed alone. Prints the processor times, the
// time per 1,000 items, the ratios with their goals, and the growth from 500 to 2,000 instances.
#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "bench/cpu_clock.h"
#include "host/drawing_session.h"
#include "host/kit.h"
#include "host/session.h"

namespace fs = std::filesystem;

namespace {

using Clock = bench::CpuClock;

double Ms(Clock::time_point from) { return std::chrono::duration<double, std::milli>(Clock::now() - from).count(); }

ProDtlnoteline* Lines(const std::wstring& text, double height) {
  ProDtlnoteline* lines = nullptr;
  ProArrayAlloc(0, sizeof(ProDtlnoteline), 1, reinterpret_cast<ProArray*>(&lines));
  ProDtlnoteline line = nullptr;
  ProDtlnotetext t = nullptr;
  ProDtlnotelineAlloc(&line);
  ProDtlnotetextAlloc(&t);
  ProDtlnotetextStringSet(t, text.c_str());
  ProDtlnotetextHeightSet(t, height);
  ProDtlnotetextWidthSet(t, 0.7);
  ProDtlnotelineTextAdd(line, t);
  KitDtlnotetextFree(t);
  ProArrayObjectAdd(reinterpret_cast<ProArray*>(&lines), -1, 1, &line);
  return lines;
}

void FreeLines(ProDtlnoteline* lines) {
  KitDtlnotelineFree(lines[0]);
  ProArrayFree(reinterpret_cast<ProArray*>(&lines));
}

ProDtlnote Note(ProMdl d, ProDtlsymdef* def, double x, double y, const std::wstring& text, double height) {
  ProDtlnotedata nd = nullptr;
  ProDtlattach at = nullptr;
  const double p[3] = {x, y, 0};
  ProDtlnotedataAlloc(d, &nd);
  ProDtlattachAlloc(KIT_ATTACH_FREE, nullptr, p, nullptr, &at);
  ProDtlnotedataAttachmentSet(nd, at);
  ProDtlattachFree(at);
  ProDtlnoteline* lines = Lines(text, height);
  ProDtlnoteldataLinesSet(nd, lines);
  FreeLines(lines);
  ProDtlnote note{};
  ProDtlnoteCreate(d, def, nd, &note);
  ProDtlnotedataFree(nd);
  if (!def) ProDtlnoteShow(&note);
  return note;
}

// A balloon definition: a circle and the variable text "\index\".
ProDtlsymdef Balloon(ProMdl d) {
  ProDtlsymdefdata sd = nullptr;
  ProDtlsymdefattach opt = nullptr;
  const double origin[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
  ProDtlsymdefdataAlloc(d, &sd);
  ProDtlsymdefdataPathSet(sd, L"ball_note");
  ProDtlsymdefdataHeighttypeSet(sd, KIT_SYMDEF_VARIABLE);
  ProDtlsymdefattachAlloc(KIT_SYMATTACH_LEFT_LEADER, 0, 0, origin, &opt);
  ProDtlsymdefdataAttachAdd(sd, opt);
  ProDtlsymdef def{};
  ProDtlsymdefCreate(d, sd, &def);
  ProDtlsymdefattachFree(opt);
  ProDtlsymdefdataFree(sd);
  ProDtlentitydata ed = nullptr;
  ProCurvedata c = nullptr;
  ProDtlentitydataAlloc(d, &ed);
  ProCurvedataAlloc(&c);
  KitCurveArcInit(c, x, y, origin, 0, 6.283185307179586, 4);
  ProDtlentitydataCurveSet(ed, c);
  ProDtlentity e{};
  ProDtlentityCreate(d, &def, ed, &e);
  KitCurvedataFree(c);
  ProDtlentitydataFree(ed);
  Note(d, &def, -1.3, -1.75, L"\\index\\", 3.5);
  return def;
}

constexpr int kRenderPairs = 4;  // a round's

struct Times {
  double create = 0, save = 0, load = 0, render = 0;
  double ref_load = 0, ref_render = 0;
  std::vector<double> render_ratios;  // of each pair of renders
  int items = 0;
};

// The family's FreeType face (cairo matches it through fontconfig), held for the process as the
// renderer holds its own.
cairo_font_face_t* Face() {
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("WenQuanYi Zen Hei Mono"));
  cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(pattern);
  FcPatternDestroy(pattern);
  return face;
}

// The glyph of a character and its advance at size 1, looked up once a character.
struct Glyph {
  unsigned long index = 0;
  double advance = 1;
};

// Texts drawn as the renderer draws them: each character in the cell of the text metric (0.9 h w
// when single, 1.8 h w when double), its glyph in the font's proportions (as tall as the text,
// narrowed when wider than its cell) centred in the cell on the baseline lifted by the descent;
// blanks hold cells but no glyph; the text is one cluster of its glyphs.
class CellText {
 public:
  // Metrics come from the font at kUnit on the PDF surface, whose font options leave them unhinted.
  CellText(cairo_t* cr, double k, double paper_h) : cr_(cr), k_(k), paper_h_(paper_h) {
    cairo_set_font_size(cr_, kUnit);
    cairo_font_extents_t fe;
    cairo_font_extents(cr_, &fe);
    ascent_ = fe.ascent / kUnit;
    descent_ = fe.descent / kUnit;
  }

  // UTF-8 text from (x, y) in sheet millimetres, y up, h high with width factor w.
  void Show(double x, double y, const std::string& text, double h, double w) {
    const double tall = h / (ascent_ + descent_);
    w_ = w;
    for (size_t i = 0, n = 1; i < text.size(); i += n) {
      const unsigned char lead = text[i];
      n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
      const std::string_view c(text.data() + i, std::min(n, text.size() - i));
      const double cell = (n == 1 ? 0.9 : 1.8) * h * w;
      if (c == " ") {
        if (!glyphs_.empty()) utf8_ += ' ';
      } else {
        const Glyph& g = Lookup(c);
        const double size = std::min(tall, cell / (g.advance * w));
        if (!glyphs_.empty() && size != size_) Flush();
        size_ = size;
        utf8_ += c;
        glyphs_.push_back(
            {g.index, (x + (cell - g.advance * size * w) / 2) * k_, (paper_h_ - y - descent_ * size) * k_});
      }
      x += cell;
    }
    Flush();
  }

 private:
  static constexpr double kUnit = 1000;

  const Glyph& Lookup(std::string_view c) {
    auto it = cache_.find(c);
    if (it != cache_.end()) return it->second;
    const std::string text(c);
    cairo_set_font_size(cr_, kUnit);
    set_size_ = 0;
    Glyph g;
    cairo_text_extents_t ext;
    cairo_text_extents(cr_, text.c_str(), &ext);
    if (ext.x_advance > 0) g.advance = ext.x_advance / kUnit;
    cairo_glyph_t* glyphs = nullptr;
    int n = 0;
    cairo_scaled_font_text_to_glyphs(cairo_get_scaled_font(cr_), 0, 0, text.data(), static_cast<int>(text.size()),
                                     &glyphs, &n, nullptr, nullptr, nullptr);
    if (n == 1) g.index = glyphs[0].index;
    cairo_glyph_free(glyphs);
    return cache_.emplace(text, g).first->second;
  }

  void Flush() {
    if (glyphs_.empty()) return;
    while (!utf8_.empty() && utf8_.back() == ' ') utf8_.pop_back();
    if (size_ != set_size_ || w_ != set_w_) {
      cairo_matrix_t m;
      cairo_matrix_init_scale(&m, size_ * w_ * k_, size_ * k_);
      cairo_set_font_matrix(cr_, &m);
      set_size_ = size_;
      set_w_ = w_;
    }
    const cairo_text_cluster_t cluster{static_cast<int>(utf8_.size()), static_cast<int>(glyphs_.size())};
    cairo_show_text_glyphs(cr_, utf8_.data(), static_cast<int>(utf8_.size()), glyphs_.data(),
                           static_cast<int>(glyphs_.size()), &cluster, 1, static_cast<cairo_text_cluster_flags_t>(0));
    glyphs_.clear();
    utf8_.clear();
  }

  cairo_t* cr_;
  double k_, paper_h_;
  double ascent_ = 0.8, descent_ = 0.2, size_ = 1, w_ = 1, set_size_ = 0, set_w_ = 0;
  std::map<std::string, Glyph, std::less<>> cache_;
  std::vector<cairo_glyph_t> glyphs_;
  std::string utf8_;
};
// cairo drawing the same primitives directly, as the renderer draws this drawing to a PDF of the
// same paper: the paper filled white and outlined (round caps and joins), the notes, then each
// balloon's circle as an arc and its index, the texts as CellText draws them.
double ReferenceRender(const std::string& path, int instances, int notes) {
  auto start = Clock::now();
  const double k = 72 / 25.4, paper_w = 297, paper_h = 210;
  cairo_surface_t* s = cairo_pdf_surface_create(path.c_str(), paper_w * k, paper_h * k);
  cairo_t* cr = cairo_create(s);
  static cairo_font_face_t* face = Face();
  cairo_set_font_face(cr, face);
  {
    CellText text(cr, k, paper_h);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, 0, 0, paper_w * k, paper_h * k);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 0.18 * k);
    cairo_rectangle(cr, 0, 0, paper_w * k, paper_h * k);
    cairo_stroke(cr);
    for (int i = 0; i < notes; ++i)
      text.Show(5.0 + (i % 40) * 7, 5.0 + (i / 40) % 28 * 7, u8"焊缝 " + std::to_string(i) + " GB/T 324", 2.5, 0.7);
    // Balloons: a circle of radius 4 and the index 3.5 high at (-1.3, -1.75), magnified 2.5 / 3.5.
    const double m = 2.5 / 3.5;
    for (int i = 0; i < instances; ++i) {
      double x = 10.0 + (i % 60) * 4.8, y = 10.0 + (i / 60) % 40 * 4.8;
      cairo_new_sub_path(cr);
      cairo_arc_negative(cr, x * k, (paper_h - y) * k, 4 * m * k, 0, -6.283185307179586);  // y points down
      cairo_stroke(cr);
      text.Show(x - 1.3 * m, y - 1.75 * m, std::to_string(i + 1), 3.5 * m, 0.7);
    }
  }
  cairo_destroy(cr);
  cairo_surface_finish(s);
  cairo_surface_destroy(s);
  return Ms(start);
}

// Whether two PDFs hold the same bytes apart from their dates.
bool SameApartFromDates(const fs::path& a, const fs::path& b) {
  auto read = [](const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::string pdf = bytes.str();
    for (const char* key : {"/CreationDate (", "/ModDate ("})
      for (size_t at = pdf.find(key); at != std::string::npos; at = pdf.find(key, at + 1))
        for (size_t i = at + std::strlen(key); i < pdf.size() && pdf[i] != ')'; ++i) pdf[i] = '0';
    return pdf;
  };
  return read(a) == read(b);
}

Times Run(int instances, const fs::path& dir) {
  host::ResetSession();
  Times t;
  int notes = instances * 5 / 2;
  t.items = instances + notes;
  auto start = Clock::now();
  ProMdl d = host::NewModel("BENCH", KIT_MDL_DRAWING);
  host::Activate(d);
  ProDtlsymdef def = Balloon(d);
  for (int i = 0; i < instances; ++i) {
    ProDtlsyminstdata data = nullptr;
    ProDtlattach at = nullptr;
    ProDtlvartext vt = nullptr;
    const double p[3] = {10.0 + (i % 60) * 4.8, 10.0 + (i / 60) % 40 * 4.8, 0};
    ProDtlsyminstdataAlloc(d, &data);
    ProDtlsyminstdataDefSet(data, &def);
    ProDtlattachAlloc(KIT_ATTACH_FREE, nullptr, p, nullptr, &at);
    ProDtlsyminstdataAttachmentSet(data, at);
    ProDtlattachFree(at);
    std::wstring index = std::to_wstring(i + 1);
    ProDtlvartextAlloc(L"index", index.c_str(), &vt);
    ProDtlsyminstdataVartextAdd(data, vt);
    KitDtlvartextFree(vt);
    ProDtlsyminstdataScaledheightSet(data, 2.5);
    ProDtlsyminst inst{};
    ProDtlsyminstCreate(d, data, &inst);
    ProDtlsyminstShow(&inst);
    ProDtlsyminstdataFree(data);
  }
  for (int i = 0; i < notes; ++i) {
    std::wstring text = L"焊缝 " + std::to_wstring(i) + L" GB/T 324";
    Note(d, nullptr, 5.0 + (i % 40) * 7, 5.0 + (i / 40) % 28 * 7, text, 2.5);
  }
  t.create = Ms(start);

  std::string error;
  fs::path file = dir / "BENCH.drw";
  start = Clock::now();
  if (!host::SaveModel(d, file.string(), &error)) std::fprintf(stderr, "save: %s\n", error.c_str());
  t.save = Ms(start);

  host::ResetSession();
  start = Clock::now();
  ProMdl loaded = host::OpenModel(file.string(), &error);
  t.load = Ms(start);
  if (!loaded) std::fprintf(stderr, "load: %s\n", error.c_str());
  start = Clock::now();
  {
    std::ifstream again(file, std::ios::binary);
    std::stringstream bytes;
    bytes << again.rdbuf();
    volatile size_t n = nlohmann::ordered_json::parse(bytes.str()).size();
    (void)n;
  }
  t.ref_load = Ms(start);

  // Pairs of renders, ours and the reference one after the other, first one then the other going
  // first, so that neither gains from its place; each side's best, and the ratio of each pair.
  auto render = [&] {
    start = Clock::now();
    if (!host::RenderSheet(loaded, 1, (dir / "BENCH.pdf").string(), &error))
      std::fprintf(stderr, "render: %s\n", error.c_str());
    return Ms(start);
  };
  const std::string reference = (dir / "reference.pdf").string();
  for (int pair = 0; pair < kRenderPairs; ++pair) {
    double ours = 0, direct = 0;
    if (pair % 2 == 0) {
      ours = render();
      direct = ReferenceRender(reference, instances, notes);
    } else {
      direct = ReferenceRender(reference, instances, notes);
      ours = render();
    }
    t.render = pair == 0 ? ours : std::min(t.render, ours);
    t.ref_render = pair == 0 ? direct : std::min(t.ref_render, direct);
    t.render_ratios.push_back(ours / direct);
  }
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path dir = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "bench_host";
  fs::create_directories(dir);
  std::printf("host drawing: instances, notes; processor ms (per 1,000 items); reference and ratio\n");
  Run(200, dir);  // warms up the font and the allocator
  std::vector<std::pair<int, Times>> runs;
  for (int instances : {500, 1000, 2000}) {
    // The best of three rounds for each step's time (the machine is shared); the render's ratio
    // is the median of its pairs' ratios, four pairs a round.
    Times t = Run(instances, dir);
    for (int rep = 0; rep < 2; ++rep) {
      Times u = Run(instances, dir);
      t.render_ratios.insert(t.render_ratios.end(), u.render_ratios.begin(), u.render_ratios.end());
      for (auto [best, now] : {std::pair{&t.create, u.create},
                               {&t.save, u.save},
                               {&t.load, u.load},
                               {&t.render, u.render},
                               {&t.ref_load, u.ref_load},
                               {&t.ref_render, u.ref_render}})
        *best = std::min(*best, now);
    }
    std::sort(t.render_ratios.begin(), t.render_ratios.end());
    const size_t n = t.render_ratios.size();
    const double ratio = (t.render_ratios[(n - 1) / 2] + t.render_ratios[n / 2]) / 2;
    runs.emplace_back(instances, t);
    double k = 1000.0 / t.items;
    std::printf("%5d instances, %5d notes\n", instances, t.items - instances);
    std::printf("  create %8.1f (%5.1f)\n", t.create, t.create * k);
    std::printf("  save   %8.1f (%5.1f)\n", t.save, t.save * k);
    std::printf("  load   %8.1f (%5.1f)  nlohmann parse %8.1f  ratio %5.2f\n", t.load, t.load * k, t.ref_load,
                t.load / t.ref_load);
    std::printf(
        "  render %8.1f (%5.1f, goal under 50, %s)  cairo direct %8.1f  ratio %5.2f (median of %zu pairs, goal at most "
        "1.30, %s)\n",
        t.render, t.render * k, t.render * k < 50 ? "met" : "missed", t.ref_render, ratio, n,
        ratio <= 1.30 ? "met" : "missed");
    std::printf("  the direct drawing's PDF is the renderer's, dates aside: %s\n",
                SameApartFromDates(dir / "BENCH.pdf", dir / "reference.pdf") ? "yes" : "NO (not like for like)");
  }
  const Times& a = runs.front().second;
  const Times& b = runs.back().second;
  std::printf("growth from 500 to 2,000 instances (linear: 4.0): create %.2f, save %.2f, load %.2f, render %.2f\n",
              b.create / a.create, b.save / a.save, b.load / a.load, b.render / a.render);
  host::ResetSession();
  return 0;
}
