// The tolerance-text update of dimensions (notification 22) on a drawing of 5,000 toleranced
// dimensions: Dravik and Orsel loaded into the host as in a session, every dimension's zone looked
// up in its table, kept parsed between lookups. Beside it, the same 5,000 lookups alone, and the
// bare reads of the same files (what every lookup cost when each read its file again),
// alternating over the rounds. Prints the times, the update's processor time per 1,000
// dimensions against its goal (wall time beside it) and the share of the table work.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <time.h>
#include <unistd.h>

#include "host/dimension_session.h"
#include "host/session.h"
#include "tolerance/tolerance_table.h"
#include "win/file.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point from) { return std::chrono::duration<double, std::milli>(Clock::now() - from).count(); }

// Processor time of the process in milliseconds: steadier than wall time on a busy machine.
double CpuMs() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

constexpr int kDimensions = 5000;
constexpr int kRounds = 5;

struct Zone {
  const char* table;  // file in iso
  int grade;
  const char* text;  // the dimension's first line
};
const Zone kZones[] = {
    {"hole_h.ttl", 7, "@D H7(@++0.021@#@-+0.000@#)"},
    {"shaft_g.ttl", 6, "@D g6(@+-0.007@#@--0.020@#)"},
    {"shaft_js.ttl", 6, "@D js6(@++0.007@#@--0.007@#)"},
    {"shaft_h.ttl", 9, "@D h9(@++0.000@#@--0.052@#)"},
};

double Size(int i) { return 3.5 + (i * 37) % 390; }

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main() {
  const fs::path stage = fs::path(SUITE_STAGE_DIR) / "dravik";
  const fs::path folder = fs::temp_directory_path() / ("bench_dimensions_" + std::to_string(::getpid())) / "dravik";
  fs::create_directories(folder);
  fs::copy(stage, folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  // The tables keep their installation times, as in an installed add-in (a table modified within
  // the last two seconds is read again at every lookup).
  for (const auto& entry : fs::directory_iterator(stage / "iso"))
    fs::last_write_time(folder / "iso" / entry.path().filename(), fs::last_write_time(entry.path()));

  std::string error;
  int addin = host::LoadAddin(DRAVIK_LIBRARY, folder.string(), &error);
  int result = 0;
  if (!addin || !host::StartAddin(addin, &result, &error)) {
    std::fprintf(stderr, "bench_dimensions: %s\n", error.c_str());
    return 1;
  }
  ProMdl drawing = host::NewModel("BENCH", KIT_MDL_DRAWING);
  for (int i = 0; i < kDimensions; ++i) {
    host::DimensionInfo d;
    d.value = Size(i);
    d.text = {kZones[i % 4].text, "second line"};
    host::AddDimension(drawing, d);
  }
  host::Activate(drawing);

  const std::string iso = (folder / "iso").string();
  std::vector<double> update, update_cpu, lookups, reads;
  for (int round = 0; round < kRounds; ++round) {
    auto t0 = Clock::now();
    const double c0 = CpuMs();
    host::FireVoid(22);
    update_cpu.push_back(CpuMs() - c0);
    update.push_back(Ms(t0));

    t0 = Clock::now();
    int found = 0;
    for (int i = 0; i < kDimensions; ++i) {
      const Zone& z = kZones[i % 4];
      orsel::ToleranceRowEntry e;
      found += orsel::LookupTolerance(CString((folder.string() + "/iso/" + z.table).c_str()), Size(i), z.grade, &e);
    }
    lookups.push_back(Ms(t0));
    if (found != kDimensions) std::fprintf(stderr, "bench_dimensions: %d of %d lookups found\n", found, kDimensions);

    t0 = Clock::now();
    size_t bytes = 0;
    for (int i = 0; i < kDimensions; ++i) {
      FILE* f = win::OpenFile(CString((folder.string() + "/iso/" + kZones[i % 4].table).c_str()), "rb");
      char buffer[4096];
      for (size_t n; f && (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes += n;
      if (f) std::fclose(f);
    }
    reads.push_back(Ms(t0));
  }
  host::DimensionInfo first;
  host::FindDimension(drawing, 1, &first);
  host::StopAddin(addin, &error);
  host::UnloadAddin(addin);
  fs::remove_all(folder.parent_path());

  const double u = Median(update), l = Median(lookups), r = Median(reads);
  const double per1000 = 1000.0 / kDimensions, goal = 50;
  std::printf("tolerance-text update of %d dimensions (median of %d rounds)\n", kDimensions, kRounds);
  const double uc = Median(update_cpu);
  std::printf("  update (notification 22):  %8.1f ms  %6.1f ms per 1,000 (wall)\n", u, u * per1000);
  std::printf(
      "  update, processor time:    %8.1f ms  %6.1f ms per 1,000  goal < %.0f ms per 1,000: %.2fx the goal, %s\n", uc,
      uc * per1000, goal, uc * per1000 / goal, uc * per1000 < goal ? "met" : "MISSED");
  std::printf("  table lookups alone:       %8.1f ms  %5.1f%% of the update\n", l, 100 * l / u);
  std::printf(
      "  bare file reads alone:     %8.1f ms  (%.1f ms per 1,000: what reading each table at every lookup cost)\n", r,
      r * per1000);
  std::printf("  first dimension now: %s\n", first.text.empty() ? "" : first.text[0].c_str());
  std::printf("There is no reference library for this work.\n");
  return 0;
}
