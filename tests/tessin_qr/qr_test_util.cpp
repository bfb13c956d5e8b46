/*
 * Helpers of the QR tests. MatrixOf turns the encoder's column-major modules into rows that
 * WritePbm frames in a quiet zone; Repeat builds inputs of exact byte length and TempPath names
 * files per test.
 */
#include "qr_test_util.h"

#include <gtest/gtest.h>

#include "test_support/pbm.h"

namespace qrtest {

Matrix MatrixOf(const QrEncoder& enc) {
  Matrix m(enc.m_size, std::vector<int>(enc.m_size));
  // m_modules is indexed [x][y], so it is transposed here into [row][column].
  for (int y = 0; y < enc.m_size; ++y)
    for (int x = 0; x < enc.m_size; ++x) m[y][x] = enc.m_modules[x][y];
  return m;
}

std::string Repeat(const std::string& pattern, size_t count) {
  std::string s;
  while (s.size() < count) s += pattern;
  // This trims the last partial copy: Repeat("ab", 5) gives "ababa".
  s.resize(count);
  return s;
}

void WritePbm(const Matrix& m, const std::string& path, int scale) {
  const int n = static_cast<int>(m.size());
  // The image is n + 8 modules wide, four on each side. Shifting by 4 leaves that margin blank.
  ASSERT_TRUE(test_support::WritePbm(path, n + 8, n + 8, scale, [&](int x, int y) {
    x -= 4;
    y -= 4;
    return x >= 0 && y >= 0 && x < n && y < n && m[y][x];
  })) << path;
}

std::string TempPath(const std::string& suffix) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "_" + info->name();
  // Parameterized names carry '/', as in Texts/QrDecoders, so it is replaced to keep a flat file
  // name.
  for (char& c : name)
    if (c == '/') c = '_';
  return name + suffix;
}

}  // namespace qrtest
