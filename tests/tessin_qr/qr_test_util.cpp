#include "qr_test_util.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace qrtest {

Matrix MatrixOf(const QrEncoder& enc)
{
    Matrix m(enc.m_size, std::vector<int>(enc.m_size));
    for (int y = 0; y < enc.m_size; ++y)
        for (int x = 0; x < enc.m_size; ++x) m[y][x] = enc.m_modules[x][y];
    return m;
}

std::string Repeat(const std::string& pattern, size_t count)
{
    std::string s;
    while (s.size() < count) s += pattern;
    s.resize(count);
    return s;
}

void WritePbm(const Matrix& m, const std::string& path, int scale)
{
    const int n = static_cast<int>(m.size());
    const int w = (n + 8) * scale;
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    std::fprintf(f, "P4\n%d %d\n", w, w);
    std::vector<unsigned char> row((w + 7) / 8);
    for (int py = 0; py < w; ++py) {
        std::fill(row.begin(), row.end(), 0);
        for (int px = 0; px < w; ++px) {
            const int x = px / scale - 4, y = py / scale - 4;
            if (x >= 0 && y >= 0 && x < n && y < n && m[y][x]) row[px / 8] |= 0x80 >> (px % 8);
        }
        std::fwrite(row.data(), 1, row.size(), f);
    }
    std::fclose(f);
}

std::string TempPath(const std::string& suffix)
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name)
        if (c == '/') c = '_';
    return name + suffix;
}

}  // namespace qrtest
