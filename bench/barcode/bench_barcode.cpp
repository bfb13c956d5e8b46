// Encodes a fixed set of contents per symbology with our encoders and with libzint, and prints
// the time per encoding of each and their ratio.
#include <zint.h>

#include <chrono>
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

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = argc > 1 ? std::atoi(argv[1]) : 20000;
  if (rounds <= 0) rounds = 20000;

  const std::vector<Symbology> symbologies = {
      {"Code39", BARCODE_CODE39, {"A", "CODE39", "HELLO WORLD", "0123456789", "PART-2024/07 +5%", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"}},
      {"Code93", BARCODE_CODE93, {"A", "TEST93", "Hello World", "0123456789", "part-2024/07 +5%", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"}},
      {"Code128A", BARCODE_CODE128, {"A", "CODE128", "HELLO WORLD", "PART-2024/07 +5%", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"}},
      {"Code128B", BARCODE_CODE128B, {"A", "Code128", "Hello World", "part-2024/07 +5%", "abcdefghijklmnopqrstuvwxyz"}},
      {"Code128C", BARCODE_CODE128, {"00", "123456", "0123456789", "99887766554433221100", "12345678901234567890123456789012"}},
      {"CodeI2of5", BARCODE_C25INTER, {"12", "1234", "0123456789", "99887766554433221100", "12345678901234567890123456789012"}},
      {"CodeEan13", BARCODE_EANX, {"690123456789", "400638133393", "012345678901", "978020137962", "123456789012"}},
  };

  std::printf("%-10s %8s %14s %14s %8s\n", "symbology", "encodes", "ours ns/enc", "zint ns/enc", "zint/ours");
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
    const long encodes = static_cast<long>(rounds) * static_cast<long>(s.contents.size());

    Clock::time_point start = Clock::now();
    for (int r = 0; r < rounds; ++r)
      for (const char* content : s.contents) {
        buffer.wide_width = 3;
        sink += EncodeBySymbology(&buffer, s.name, content) + buffer.length;
      }
    double ours = Seconds(start);

    start = Clock::now();
    for (int r = 0; r < rounds; ++r)
      for (const char* content : s.contents) {
        ZBarcode_Clear(symbol);
        symbol->symbology = s.zint_type;
        sink += ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char*>(content),
                                static_cast<int>(std::strlen(content))) + symbol->width;
      }
    double zint = Seconds(start);

    total_ours += ours;
    total_zint += zint;
    std::printf("%-10s %8ld %14.1f %14.1f %8.2f\n", s.name, encodes, ours * 1e9 / encodes,
                zint * 1e9 / encodes, zint / ours);
  }
  ZBarcode_Delete(symbol);
  std::printf("total: ours %.3f s, zint %.3f s, zint/ours %.2f (checksum %ld)\n", total_ours, total_zint,
              total_zint / total_ours, sink);
  return 0;
}
