// Folvir on 200 sheet PDFs of mixed sizes (A4 to A1), beside qpdf copying the same pages into
// one file: wall time of each, their ratio, and the peak memory of each process.
//
//   bench_folvir [pages]
#include "pdfconf/pdf_conf.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct Size {
  double w, h;
};
const Size kSizes[] = {{595.28, 841.89}, {841.89, 595.28}, {841.89, 1190.55},
                       {1683.78, 1190.55}, {1190.55, 1683.78}, {2383.94, 1683.78}};

// A sheet-like page: a frame, a grid of lines, a title block with text.
void MakeSheet(const std::string& path, Size s, int n) {
  cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), s.w, s.h);
  cairo_t* cr = cairo_create(surface);
  cairo_set_line_width(cr, 0.5);
  cairo_rectangle(cr, 20, 20, s.w - 40, s.h - 40);
  for (double x = 40; x < s.w - 40; x += 25) {
    cairo_move_to(cr, x, 40);
    cairo_line_to(cr, x + 10, s.h - 40);
  }
  for (double y = 40; y < s.h - 40; y += 25) {
    cairo_move_to(cr, 40, y);
    cairo_line_to(cr, s.w - 40, y + 5);
  }
  cairo_stroke(cr);
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 14);
  for (int i = 0; i < 20; ++i) {
    cairo_move_to(cr, s.w - 300, s.h - 200 + i * 8);
    std::string t = "Sheet " + std::to_string(n) + " row " + std::to_string(i);
    cairo_show_text(cr, t.c_str());
  }
  cairo_show_page(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

struct Run {
  double seconds = 0;
  long peak_kib = 0;
  int exit_code = -1;
};

// Runs a program with its output discarded; wall time and peak resident memory of the child.
Run Measure(const std::vector<std::string>& argv) {
  Run r;
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    if (!freopen("/dev/null", "w", stdout)) _exit(127);
    execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  struct rusage usage {};
  wait4(pid, &status, 0, &usage);
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  r.peak_kib = usage.ru_maxrss;
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  int pages = argc > 1 ? std::atoi(argv[1]) : 200;
  char tmpl[] = "/tmp/bench_folvir.XXXXXX";
  if (!mkdtemp(tmpl)) return 1;
  std::string dir = tmpl;

  std::vector<CString> files;
  std::vector<std::string> qpdf = {"qpdf", "--empty", "--pages"};
  for (int i = 0; i < pages; ++i) {
    std::string path = dir + "/out" + std::to_string(i + 1) + ".pdf";
    MakeSheet(path, kSizes[i % (sizeof kSizes / sizeof kSizes[0])], i + 1);
    files.push_back(path.c_str());
    qpdf.push_back(path);
  }
  qpdf.push_back("--");
  qpdf.push_back(dir + "/qpdf_out.pdf");

  std::string conf = dir + "/pdf_conf.xml";
  if (!PdfConfWrite((dir + "/merged.pdf").c_str(), files, "A0", 0, conf.c_str())) {
    std::fprintf(stderr, "cannot write %s\n", conf.c_str());
    return 1;
  }

  // Best of three runs each.
  Run folvir, copy;
  for (int i = 0; i < 3; ++i) {
    Run f = Measure({FOLVIR_EXE, conf});
    Run q = Measure(qpdf);
    if (f.exit_code != 1 || q.exit_code != 0) {
      std::fprintf(stderr, "run failed: Folvir %d, qpdf %d\n", f.exit_code, q.exit_code);
      return 1;
    }
    if (i == 0 || f.seconds < folvir.seconds) folvir = f;
    if (i == 0 || q.seconds < copy.seconds) copy = q;
  }

  std::printf("pages: %d (A4 to A1)\n", pages);
  std::printf("Folvir merge:        %8.3f s   peak %7ld KiB   output %8.0f KiB\n", folvir.seconds,
              folvir.peak_kib,
              std::filesystem::file_size(dir + "/merged.pdf") / 1024.0);
  std::printf("qpdf --empty --pages %8.3f s   peak %7ld KiB   output %8.0f KiB\n", copy.seconds,
              copy.peak_kib,
              std::filesystem::file_size(dir + "/qpdf_out.pdf") / 1024.0);
  std::printf("ratio Folvir / qpdf: %.2f\n", folvir.seconds / copy.seconds);

  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return 0;
}
