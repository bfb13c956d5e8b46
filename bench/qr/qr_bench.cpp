// Encodes a fixed set of texts with QrEncoder and with libqrencode and prints both times and their ratio.
// Usage: qr_bench [iterations-scale]
#include <qrencode.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "QrEncoder.h"

namespace {

std::string Repeat(const std::string& pattern, size_t count)
{
    std::string s;
    while (s.size() < count) s += pattern;
    s.resize(count);
    return s;
}

struct Case {
    const char* name;
    std::string text;
    int iterations;
};

template <typename F>
double MicrosecondsPerCall(int iterations, F&& f)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < iterations; ++i) f();
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::micro>(end - start).count() / iterations;
}

}  // namespace

int main(int argc, char** argv)
{
    const int scale = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
    const Case cases[] = {
        {"short", "二维码 QR-1024", 2000},
        {"medium", "https://example.com/drawings/A0-1234?rev=7&sheet=2 图纸编号 GB/T 1804-m 数量 12", 1000},
        {"version-40 bytes", Repeat("qr code bench 图纸 ", 2953), 50},
        {"version-40 digits", Repeat("0123456789", 7089), 50},
    };
    auto enc = std::make_unique<QrEncoder>();
    std::printf("%-20s %8s %14s %14s %8s\n", "text", "bytes", "QrEncoder us", "libqrencode us", "ratio");
    for (const Case& c : cases) {
        const int n = c.iterations * scale;
        int version = 0, lib_version = 0;
        const double ours = MicrosecondsPerCall(n, [&] {
            if (!enc->Encode(c.text.c_str())) std::abort();
            version = enc->m_version;
        });
        const double theirs = MicrosecondsPerCall(n, [&] {
            QRcode* code = QRcode_encodeString(c.text.c_str(), 0, QR_ECLEVEL_L, QR_MODE_8, 1);
            if (!code) std::abort();
            lib_version = code->version;
            QRcode_free(code);
        });
        std::printf("%-20s %8zu %14.1f %14.1f %8.2f   (versions %d / %d)\n", c.name, c.text.size(), ours, theirs,
                    ours / theirs, version, lib_version);
    }
    return 0;
}
