// Encodes a fixed set of texts with QrEncoder and with libqrencode and prints the CPU time per encoding of each
// and their ratio. The two sides run in alternating batches (the order swapped every round), so that both see
// the same machine load; the times are the thread's CPU time.
// Usage: qr_bench [iterations-scale]
#include <qrencode.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "QrEncoder.h"

namespace {

std::string Repeat(const std::string& pattern, size_t count) {
  std::string s;
  while (s.size() < count) s += pattern;
  s.resize(count);
  return s;
}

struct Case {
  const char* name;
  std::string text;
  int batch;  // encodings per batch
};

double CpuSeconds() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec + ts.tv_nsec * 1e-9;
}

template <typename F>
double BatchSeconds(int count, F&& encode) {
  const double start = CpuSeconds();
  for (int i = 0; i < count; ++i) encode();
  return CpuSeconds() - start;
}

}  // namespace

int main(int argc, char** argv) {
  const int scale = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
  const int kRounds = 20;
  const Case cases[] = {
      {"short", "二维码 QR-1024", 200},
      {"medium", "https://example.com/drawings/A0-1234?rev=7&sheet=2 图纸编号 GB/T 1804-m 数量 12", 100},
      {"version-40 bytes", Repeat("qr code bench 图纸 ", 2953), 5},
      {"version-40 digits", Repeat("0123456789", 7089), 5},
  };
  auto enc = std::make_unique<QrEncoder>();
  std::printf("%-20s %8s %14s %14s %8s %8s\n", "text", "bytes", "QrEncoder us", "libqrencode us", "ratio", "worst");
  for (const Case& c : cases) {
    const int n = c.batch * scale;
    int version = 0, lib_version = 0;
    auto ours = [&] {
      if (!enc->Encode(c.text.c_str())) std::abort();
      version = enc->m_version;
    };
    auto theirs = [&] {
      QRcode* code = QRcode_encodeString(c.text.c_str(), 0, QR_ECLEVEL_L, QR_MODE_8, 1);
      if (!code) std::abort();
      lib_version = code->version;
      QRcode_free(code);
    };
    ours();  // warm both up before timing
    theirs();
    double our_total = 0, their_total = 0, worst = 0;
    for (int round = 0; round < kRounds; ++round) {
      double a, b;
      if (round % 2 == 0) {
        a = BatchSeconds(n, ours);
        b = BatchSeconds(n, theirs);
      } else {
        b = BatchSeconds(n, theirs);
        a = BatchSeconds(n, ours);
      }
      our_total += a;
      their_total += b;
      if (b > 0) worst = std::max(worst, a / b);
    }
    const double calls = static_cast<double>(n) * kRounds;
    std::printf("%-20s %8zu %14.1f %14.1f %8.2f %8.2f   (versions %d / %d)\n", c.name, c.text.size(),
                our_total / calls * 1e6, their_total / calls * 1e6, our_total / their_total, worst, version,
                lib_version);
  }
  return 0;
}
