// A drawing of symbol instances and notes created through the C API, saved, loaded and rendered
// to PDF, at 500, 1,000 and 2,000 instances (and two and a half times as many notes). The load
// runs beside nlohmann-json parsing the same file, the render beside cairo drawing the same
// primitives directly (circles as arcs, the same glyphs at the same sizes); the save has no such
// reference and is printed alone. Prints the times, the time per 1,000 items, the ratios with
// their goals, and the growth from 500 to 2,000 instances.
#include <cairo-pdf.h>
#include <cairo.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/drawing_session.h"
#include "host/kit.h"
#include "host/session.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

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

struct Times {
  double create = 0, save = 0, load = 0, render = 0;
  double ref_load = 0, ref_render = 0;
  int items = 0;
};

// cairo drawing the same primitives directly, as the renderer draws this drawing to a PDF of the
// same paper: the paper and its outline, each balloon's circle as an arc and its index, each note's
// glyphs in the font's proportions (width factor 0.7), each font size set once.
double ReferenceRender(const std::string& path, int instances, int notes) {
  auto start = Clock::now();
  const double k = 72 / 25.4, paper_w = 297, paper_h = 210;
  cairo_surface_t* s = cairo_pdf_surface_create(path.c_str(), paper_w * k, paper_h * k);
  cairo_t* cr = cairo_create(s);
  cairo_select_font_face(cr, "WenQuanYi Zen Hei Mono", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_font_extents_t fe;
  cairo_set_font_size(cr, 1);
  cairo_font_extents(cr, &fe);
  const double em_per_height = 1 / (fe.ascent + fe.descent);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_line_width(cr, 0.18 * k);
  cairo_rectangle(cr, 0, 0, paper_w * k, paper_h * k);
  cairo_stroke(cr);
  // Balloons: a circle of radius 4 x 2.5 / 3.5 and the index 2.5 high, width factor 0.7.
  const double m = 2.5 / 3.5, balloon_h = 3.5 * m;
  cairo_matrix_t font;
  cairo_matrix_init_scale(&font, balloon_h * em_per_height * 0.7 * k, balloon_h * em_per_height * k);
  cairo_set_font_matrix(cr, &font);
  for (int i = 0; i < instances; ++i) {
    double x = 10.0 + (i % 60) * 4.8, y = 10.0 + (i / 60) % 40 * 4.8;
    cairo_new_sub_path(cr);
    cairo_arc(cr, x * k, (paper_h - y) * k, 4 * m * k, 0, 6.283185307179586);
    cairo_stroke(cr);
    cairo_move_to(cr, (x - 1.3 * m) * k, (paper_h - y + 1.75 * m) * k);
    cairo_show_text(cr, std::to_string(i + 1).c_str());
  }
  cairo_matrix_init_scale(&font, 2.5 * em_per_height * 0.7 * k, 2.5 * em_per_height * k);
  cairo_set_font_matrix(cr, &font);
  for (int i = 0; i < notes; ++i) {
    std::string text = u8"焊缝 " + std::to_string(i) + " GB/T 324";
    cairo_move_to(cr, (5.0 + (i % 40) * 7) * k, (paper_h - 5.0 - (i / 40) % 28 * 7) * k);
    cairo_show_text(cr, text.c_str());
  }
  cairo_destroy(cr);
  cairo_surface_finish(s);
  cairo_surface_destroy(s);
  return Ms(start);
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

  start = Clock::now();
  if (!host::RenderSheet(loaded, 1, (dir / "BENCH.pdf").string(), &error))
    std::fprintf(stderr, "render: %s\n", error.c_str());
  t.render = Ms(start);
  t.ref_render = ReferenceRender((dir / "reference.pdf").string(), instances, notes);
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path dir = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "bench_host";
  fs::create_directories(dir);
  std::printf("host drawing: instances, notes; times in ms (per 1,000 items); reference and ratio\n");
  Run(200, dir);  // warms up the font and the allocator
  std::vector<std::pair<int, Times>> runs;
  for (int instances : {500, 1000, 2000}) {
    // The best of three runs of each step (the machine is shared).
    Times t = Run(instances, dir);
    for (int rep = 0; rep < 2; ++rep) {
      Times u = Run(instances, dir);
      for (auto [best, now] : {std::pair{&t.create, u.create}, {&t.save, u.save}, {&t.load, u.load},
                               {&t.render, u.render}, {&t.ref_load, u.ref_load},
                               {&t.ref_render, u.ref_render}})
        *best = std::min(*best, now);
    }
    runs.emplace_back(instances, t);
    double k = 1000.0 / t.items;
    std::printf("%5d instances, %5d notes\n", instances, t.items - instances);
    std::printf("  create %8.1f (%5.1f)\n", t.create, t.create * k);
    std::printf("  save   %8.1f (%5.1f)\n", t.save, t.save * k);
    std::printf("  load   %8.1f (%5.1f)  nlohmann parse %8.1f  ratio %5.2f\n", t.load, t.load * k, t.ref_load,
                t.load / t.ref_load);
    std::printf("  render %8.1f (%5.1f, goal under 50)  cairo direct %8.1f  ratio %5.2f (goal at most 1.30)\n",
                t.render, t.render * k, t.ref_render, t.render / t.ref_render);
  }
  const Times& a = runs.front().second;
  const Times& b = runs.back().second;
  std::printf("growth from 500 to 2,000 instances (linear: 4.0): create %.2f, save %.2f, load %.2f, render %.2f\n",
              b.create / a.create, b.save / a.save, b.load / a.load, b.render / a.render);
  host::ResetSession();
  return 0;
}
