// Encodes a fixed set of contents per symbology with our encoders and with libzint, the two sides
// alternating in slices of one run, and prints the CPU time per encoding of each (median of the
// slices) and the ratio ours/zint against its goal. The buffer is reset once, as the dialog's
// buffer is; each encoding then writes over the previous one.
#include <time.h>
#include <zint.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "barcode/barcode.h"

namespace {

struct Symbology {
  const char* name;  // ours
  int zint_type;     // zint's nearest (zint has no forced set A; it chooses the sets itself)
  std::vector<const char*> contents;
};

const double kGoal = 0.5;  // ours/zint at most
const int kSlices = 7;

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = argc > 1 ? std::atoi(argv[1]) : 20000;
  if (rounds <= 0) rounds = 20000;

  const std::vector<Symbology> symbologies = {
      {"Code39",
       BARCODE_CODE39,
       {"A", "CODE39", "HELLO WORLD", "0123456789", "PART-2024/07 +5%", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"}},
      {"Code93",
       BARCODE_CODE93,
       {"A", "TEST93", "Hello World", "0123456789", "part-2024/07 +5%", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"}},
      {"Code128A", BARCODE_CODE128, {"A", "CODE128", "HELLO WORLD", "PART-2024/07 +5%", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"}},
      {"Code128B", BARCODE_CODE128B, {"A", "Code128", "Hello World", "part-2024/07 +5%", "abcdefghijklmnopqrstuvwxyz"}},
      {"Code128C",
       BARCODE_CODE128,
       {"00", "123456", "0123456789", "99887766554433221100", "12345678901234567890123456789012"}},
      {"CodeI2of5",
       BARCODE_C25INTER,
       {"12", "1234", "0123456789", "99887766554433221100", "12345678901234567890123456789012"}},
      {"CodeEan13", BARCODE_EANX, {"690123456789", "400638133393", "012345678901", "978020137962", "123456789012"}},
  };

  std::printf("%-10s %8s %14s %14s %10s\n", "symbology", "encodes", "ours ns/enc", "zint ns/enc", "ours/zint");
  double total_ours = 0, total_zint = 0;
  long sink = 0;
  BarRunBuffer buffer;
  zint_symbol* symbol = ZBarcode_Create();
  if (!symbol) return 1;

  for (const Symbology& s : symbologies) {
    // Every content must encode with both before it is timed.
    for (const char* content : s.contents) {
      ResetBarRunBuffer(&buffer);
      ZBarcode_Clear(symbol);
      symbol->symbology = s.zint_type;
      if (EncodeBySymbology(&buffer, s.name, content) != 1 ||
          ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char*>(content),
                          static_cast<int>(std::strlen(content))) >= ZINT_ERROR) {
        std::fprintf(stderr, "%s: cannot encode %s\n", s.name, content);
        return 1;
      }
    }
    const int slice_rounds = std::max(1, rounds / kSlices);
    const long slice_encodes = static_cast<long>(slice_rounds) * static_cast<long>(s.contents.size());

    auto ours_slice = [&] {
      double start = CpuSeconds();
      for (int r = 0; r < slice_rounds; ++r)
        for (const char* content : s.contents) {
          buffer.wide_width = 3;
          sink += EncodeBySymbology(&buffer, s.name, content) + buffer.length;
        }
      return (CpuSeconds() - start) / static_cast<double>(slice_encodes);
    };
    auto zint_slice = [&] {
      double start = CpuSeconds();
      for (int r = 0; r < slice_rounds; ++r)
        for (const char* content : s.contents) {
          ZBarcode_Clear(symbol);
          symbol->symbology = s.zint_type;
          sink += ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char*>(content),
                                  static_cast<int>(std::strlen(content))) +
                  symbol->width;
        }
      return (CpuSeconds() - start) / static_cast<double>(slice_encodes);
    };
    std::vector<double> ours_times, zint_times;
    for (int slice = 0; slice < kSlices; ++slice) {
      if (slice % 2 == 0) {
        ours_times.push_back(ours_slice());
        zint_times.push_back(zint_slice());
      } else {
        zint_times.push_back(zint_slice());
        ours_times.push_back(ours_slice());
      }
    }
    double ours = Median(ours_times), zint = Median(zint_times);
    total_ours += ours;
    total_zint += zint;
    std::printf("%-10s %8ld %14.1f %14.1f %10.2f\n", s.name, slice_encodes * kSlices, ours * 1e9, zint * 1e9,
                ours / zint);
  }
  ZBarcode_Delete(symbol);
  std::printf("total (CPU time, sum of the medians per encoding): ours %.1f ns, zint %.1f ns (checksum %ld)\n",
              total_ours * 1e9, total_zint * 1e9, sink);
  std::printf("ours/zint %.2f (goal: at most %.2f) %s\n", total_ours / total_zint, kGoal,
              total_ours / total_zint <= kGoal ? "met" : "MISSED");
  return 0;
}
