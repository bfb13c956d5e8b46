// Folvir merging sheet PDFs of mixed sizes (A4 to A1), beside qpdf copying the same pages into
// one file with every input kept open (`qpdf --keep-files-open=y --empty --pages`). For 50, 200
// (qpdf's own keep-open threshold) and 1,000 pages: the runs alternate in one process, and the
// median wall time, the ratio and the peak memory of each are printed.
//
//   bench_folvir [rounds] [pages...]
#include "pdfconf/pdf_conf.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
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
const Size kSizes[] = {{595.28, 841.89},   {841.89, 595.28},   {841.89, 1190.55},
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
  double cpu_seconds = 0;  // user and system time of the child
  long peak_kib = 0;
  int exit_code = -1;
};

// Runs a program with its output discarded; wall time, processor time and peak resident memory
// of the child.
Run Measure(const std::vector<std::string>& argv) {
  Run r;
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::fflush(stdout);  // else the child's freopen writes the parent's pending output again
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
  r.cpu_seconds =
      usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
  r.peak_kib = usage.ru_maxrss;
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Folvir's goal for both time and peak memory: at most qpdf's.
constexpr double kGoal = 1.0;

// One page count: the inputs, the configuration, then the two programs in turn.
bool Compare(const std::string& dir, int pages, int rounds) {
  std::vector<CString> files;
  std::vector<std::string> qpdf = {"qpdf", "--keep-files-open=y", "--empty", "--pages"};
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
    return false;
  }

  std::vector<double> ours, theirs, ratios, cpu_ratios;
  long ours_peak = 0, theirs_peak = 0;
  for (int i = 0; i < rounds; ++i) {
    // Alternate which program goes first, so that neither always meets a warm cache.
    Run f, q;
    if (i % 2 == 0) {
      f = Measure({FOLVIR_EXE, conf});
      q = Measure(qpdf);
    } else {
      q = Measure(qpdf);
      f = Measure({FOLVIR_EXE, conf});
    }
    if (f.exit_code != 1 || q.exit_code != 0) {
      std::fprintf(stderr, "run failed: Folvir %d, qpdf %d\n", f.exit_code, q.exit_code);
      return false;
    }
    ours.push_back(f.seconds);
    theirs.push_back(q.seconds);
    ratios.push_back(f.seconds / q.seconds);
    cpu_ratios.push_back(f.cpu_seconds / q.cpu_seconds);
    ours_peak = std::max(ours_peak, f.peak_kib);
    theirs_peak = std::max(theirs_peak, q.peak_kib);
  }
  const double time_ratio = Median(ratios), memory_ratio = static_cast<double>(ours_peak) / theirs_peak;
  std::printf("%6d  %9.3f  %9.3f  %6.2f  %6.2f  %10ld  %10ld  %6.2f  %9.0f  %9.0f\n", pages, Median(ours),
              Median(theirs), time_ratio, Median(cpu_ratios), ours_peak, theirs_peak, memory_ratio,
              std::filesystem::file_size(dir + "/merged.pdf") / 1024.0,
              std::filesystem::file_size(dir + "/qpdf_out.pdf") / 1024.0);
  std::printf("        time %.2fx qpdf (goal at most %.1fx: %s), peak memory %.2fx qpdf (goal at most %.1fx: %s)\n",
              time_ratio, kGoal, time_ratio <= kGoal ? "met" : "MISSED", memory_ratio, kGoal,
              memory_ratio <= kGoal ? "met" : "MISSED");
  std::fflush(stdout);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  std::vector<int> counts;
  for (int i = 2; i < argc; ++i) counts.push_back(std::max(1, std::atoi(argv[i])));
  if (counts.empty()) counts = {50, 200, 1000};

  std::printf("Folvir beside qpdf --keep-files-open=y --empty --pages (median of %d alternating runs)\n", rounds);
  // Times are medians of wall time; "cpu" is the median ratio of processor time (user and
  // system), steadier on a busy machine. Memory is the peak resident size, the largest of the runs.
  std::printf("%6s  %9s  %9s  %6s  %6s  %10s  %10s  %6s  %9s  %9s\n", "pages", "Folvir s", "qpdf s", "ratio", "cpu",
              "Folvir KiB", "qpdf KiB", "ratio", "out KiB", "qpdf KiB");
  bool ok = true;
  for (int pages : counts) {
    char tmpl[] = "/tmp/bench_folvir.XXXXXX";
    if (!mkdtemp(tmpl)) return 1;
    std::string dir = tmpl;
    ok = Compare(dir, pages, rounds) && ok;
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  return ok ? 0 : 1;
}
