// Comparison with libqrencode fed the same segments at the same version. libqrencode picks its mask by
// the ISO/IEC 18004 rule; the encoder picks by its own penalty. The matrix of the chosen mask is derived
// from libqrencode's symbol by changing its mask, and must equal the encoder's module for module.
#include <gtest/gtest.h>
#include <qrencode.h>

#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "QrEncoder.h"
#include "qr_test_util.h"

using qrtest::Matrix;
using qrtest::Repeat;

namespace {

// Format information at level L for masks 0..7 (the standard's table).
const int kFormatL[8] = {0x77C4, 0x72F3, 0x7DAA, 0x789D, 0x662F, 0x6318, 0x6C41, 0x6976};

// True where the mask inverts a module at row i, column j. Any mask above 6 falls to the last
// formula, so callers pass 0..7. Example: mask 4 at row 3, column 5 gives 3/2 + 5/3 = 1 + 1 = 2,
// which is even, so the module is inverted.
bool MaskCondition(int mask, int i, int j)  // i = row, j = column
{
  switch (mask) {
    case 0: return (i + j) % 2 == 0;
    case 1: return i % 2 == 0;
    case 2: return j % 3 == 0;
    case 3: return (i + j) % 3 == 0;
    case 4: return (i / 2 + j / 3) % 2 == 0;
    case 5: return (i * j) % 2 + (i * j) % 3 == 0;
    case 6: return ((i * j) % 2 + (i * j) % 3) % 2 == 0;
    default: return ((i * j) % 3 + (i + j) % 2) % 2 == 0;
  }
}

// Positions (column, row) of format bit k (0 = least significant) in both copies.
std::pair<std::pair<int, int>, std::pair<int, int>> FormatPositions(int k, int n) {
  // The first copy runs up column 8 (k = 6 skips row 6 to row 7), then along row 8 leftwards, with
  // column 14 - k for k >= 9 (k = 14 gives column 0). The second copy runs along row 8 from the
  // right edge for k < 8, then down column 8 to the bottom edge: for n = 21, k = 8 gives row 14
  // and k = 14 gives row 20.
  std::pair<int, int> a, b;
  if (k < 6)
    a = {8, k};
  else if (k == 6)
    a = {8, 7};
  else if (k == 7)
    a = {8, 8};
  else if (k == 8)
    a = {7, 8};
  else
    a = {14 - k, 8};
  if (k < 8)
    b = {n - 1 - k, 8};
  else
    b = {8, n - 15 + k};
  return {a, b};
}

// The penalty rule the encoder's mask choice follows.
int Penalty(const Matrix& m) {
  const int n = static_cast<int>(m.size());
  int total = 0;
  // Pass 0 reads each column (line[b] = m[b][a]); pass 1 reads each row.
  for (int pass = 0; pass < 2; ++pass) {
    for (int a = 0; a < n; ++a) {
      std::vector<int> line(n);
      for (int b = 0; b < n; ++b) line[b] = pass ? m[a][b] : m[b][a];
      for (int b = 0; b < n;) {
        int e = b;
        while (e < n && line[e] == line[b]) ++e;
        // A run of five or more same-coloured modules scores its length minus 2, so a run of 5
        // scores 3 and a run of 7 scores 5.
        if (e - b >= 5) total += e - b - 2;
        b = e;
      }
      // Modules outside the symbol count as light, so a pattern touching the edge can still score.
      auto light = [&](int b) { return b < 0 || b >= n || line[b] == 0; };
      static const int pattern[7] = {1, 0, 1, 1, 1, 0, 1};
      for (int l = 0; l + 7 <= n; ++l) {
        bool match = true;
        for (int k = 0; k < 7; ++k) match = match && line[l + k] == pattern[k];
        if (!match || !light(l - 1) || !light(l + 7)) continue;
        // A 1011101 pattern scores 40 when it has four light modules on at least one side (the
        // adjacent one plus three more).
        if ((light(l - 2) && light(l - 3) && light(l - 4)) || (light(l + 8) && light(l + 9) && light(l + 10)))
          total += 40;
      }
    }
  }
  // Each 2x2 block of one colour scores 3, and overlapping blocks are each counted.
  for (int y = 0; y + 1 < n; ++y)
    for (int x = 0; x + 1 < n; ++x)
      if (m[y][x] == m[y][x + 1] && m[y][x] == m[y + 1][x] && m[y][x] == m[y + 1][x + 1]) total += 3;
  int light = 0;
  for (const auto& row : m)
    for (int v : row) light += v == 0;
  // The light percentage is truncated before the 5-point steps. For n = 21 with 200 light modules,
  // 20000/441 = 45, |50 - 45| / 5 * 10 = 10. With 210 light modules, 47 gives 0.
  total += std::abs(50 - light * 100 / (n * n)) / 5 * 10;
  return total;
}

// Version 0 and mask -1 remain when libqrencode refuses the input or its format bits match no
// level-L mask; masked is then left empty.
struct Reference {
  int version = 0;
  int mask = -1;
  Matrix masked[8];  // libqrencode's symbol under each mask
};

// Encodes the encoder's segments with libqrencode at the encoder's version and derives all eight masks.
Reference LibqrencodeReference(const QrEncoder& enc, const std::string& text) {
  Reference ref;
  // Afterwards the version is compared with the encoder's, since libqrencode's symbol may come out
  // at another version.
  QRinput* input = QRinput_new2(enc.m_version, QR_ECLEVEL_L);
  if (!input) return ref;
  // Indexed by the encoder's mode numbers 0..3. Segments take the text in order, each consuming
  // m_segment_lengths[s] bytes from pos.
  static const QRencodeMode kModes[4] = {QR_MODE_NUM, QR_MODE_AN, QR_MODE_8, QR_MODE_KANJI};
  size_t pos = 0;
  for (int s = 0; s < enc.m_segment_count; ++s) {
    const int len = enc.m_segment_lengths[s];
    if (QRinput_append(input, kModes[enc.m_segment_modes[s]], len,
                       reinterpret_cast<const unsigned char*>(text.data() + pos)) != 0) {
      QRinput_free(input);
      return ref;
    }
    pos += len;
  }
  QRcode* code = QRcode_encodeInput(input);
  QRinput_free(input);
  if (!code) return ref;
  const int n = code->width;
  // code->data is row-major with width n; bit 0 of each byte is the module's colour.
  auto at = [&](int x, int y) { return code->data[y * n + x]; };
  int format = 0;
  for (int k = 0; k < 15; ++k) {
    const auto p = FormatPositions(k, n).first;
    format |= (at(p.first, p.second) & 1) << k;
  }
  ref.version = code->version;
  for (int mask = 0; mask < 8; ++mask)
    if (kFormatL[mask] == format) ref.mask = mask;
  for (int mask = 0; mask < 8 && ref.mask >= 0; ++mask) {
    Matrix m(n, std::vector<int>(n));
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        const unsigned char v = at(x, y);
        m[y][x] = v & 1;
        // Data modules (0x80 clear) lose libqrencode's mask and receive this one. Function modules
        // keep their colour, so the format bits are rewritten below for the new mask.
        if (!(v & 0x80)) m[y][x] ^= MaskCondition(ref.mask, y, x) ^ MaskCondition(mask, y, x);
      }
    for (int k = 0; k < 15; ++k) {
      const auto p = FormatPositions(k, n);
      m[p.first.second][p.first.first] = (kFormatL[mask] >> k) & 1;
      m[p.second.second][p.second.first] = (kFormatL[mask] >> k) & 1;
    }
    ref.masked[mask] = std::move(m);
  }
  QRcode_free(code);
  return ref;
}

// The first mask of lowest penalty.
int ChosenMask(const Reference& ref, int* penalties) {
  // Strict < keeps the lowest-numbered mask on ties. Every entry of penalties is filled for the
  // tie test.
  int best = 0;
  for (int mask = 0; mask < 8; ++mask) {
    penalties[mask] = Penalty(ref.masked[mask]);
    if (penalties[mask] < penalties[best]) best = mask;
  }
  return best;
}

// Mixes characters of several classes, so segmentation yields segments of different modes.
const std::string kMixed = "图纸A-1024 二维码 丂丄垷 rev.3 https://example.com/dwg?id=0042 数量12 唷濂肟";

// The encoder's mask is checked against this file's Penalty, not against libqrencode's pick.
// lib_mask reports libqrencode's own choice, and the symbol must match module for module.
void ExpectMatchesLibqrencode(const std::string& text, int* lib_mask = nullptr) {
  auto enc = std::make_unique<QrEncoder>();
  ASSERT_TRUE(enc->Encode(text.c_str()));
  const Reference ref = LibqrencodeReference(*enc, text);
  ASSERT_EQ(ref.version, enc->m_version) << "libqrencode refused or changed the version";
  ASSERT_GE(ref.mask, 0) << "libqrencode's format information not read";
  int penalties[8];
  const int expected = ChosenMask(ref, penalties);
  EXPECT_EQ(enc->m_mask, expected);
  EXPECT_TRUE(qrtest::MatrixOf(*enc) == ref.masked[enc->m_mask])
      << "matrix differs from libqrencode's at version " << enc->m_version << " mask " << enc->m_mask;
  if (lib_mask) *lib_mask = ref.mask;
}

}  // namespace

// Texts of every size up to version 40, mixing all modes.
TEST(QrLibqrencode, SameMatrixAcrossVersions) {
  std::vector<bool> seen(41);
  // The step grows with length (1 until 39, 2 from 40, 11 near 400), so short texts are covered
  // densely while the loop still reaches high versions.
  for (size_t length = 1; length <= 2900; length += 1 + length / 40) {
    const std::string text = Repeat(kMixed, length);
    SCOPED_TRACE("length " + std::to_string(length));
    ExpectMatchesLibqrencode(text);
    // A second encoder reads the chosen version, since the helper's encoder is local to it.
    QrEncoder probe;
    probe.Encode(text.c_str());
    seen[probe.m_version] = true;
  }
  // Each mode's largest text for version 40-L.
  for (const std::string& text : {Repeat("0123456789", 7089), Repeat("HELLO WORLD $%*+-./:", 4296),
                                  Repeat("丂丄垷燑唷濂肟檎", 1817 * 2), Repeat("abcdefghijklmnopqrstuvwxyz", 2953)}) {
    SCOPED_TRACE("version 40, length " + std::to_string(text.size()));
    ExpectMatchesLibqrencode(text);
    seen[40] = true;
  }
  // Every version 1..40 must have been compared at least once.
  for (int v = 1; v <= 40; ++v) EXPECT_TRUE(seen[v]) << "no text reached version " << v;
}
// Texts for which the encoder's penalty picks another mask than libqrencode's ISO/IEC 18004 rule.
struct MaskCase {
  const char* label;
  std::string text;
  int version;
  int mask;      // the encoder's choice
  int lib_mask;  // libqrencode's choice
};

void PrintTo(const MaskCase& c, std::ostream* os) { *os << c.label; }

class QrMaskRule : public ::testing::TestWithParam<MaskCase> {};

TEST_P(QrMaskRule, DiffersFromLibqrencode) {
  const MaskCase& c = GetParam();
  auto enc = std::make_unique<QrEncoder>();
  ASSERT_TRUE(enc->Encode(c.text.c_str()));
  EXPECT_EQ(enc->m_version, c.version);
  EXPECT_EQ(enc->m_mask, c.mask);
  int lib_mask = -1;
  ExpectMatchesLibqrencode(c.text, &lib_mask);
  EXPECT_EQ(lib_mask, c.lib_mask);
}

INSTANTIATE_TEST_SUITE_P(Texts, QrMaskRule,
                         ::testing::Values(MaskCase{"digits_and_lower", Repeat("01234567hello", 39), 3, 1, 7},
                                           MaskCase{"alnum", Repeat("A-1024", 60), 3, 1, 0},
                                           MaskCase{"url", Repeat("https://example.com/", 80), 5, 1, 7},
                                           MaskCase{"url_upper", Repeat("https://example.com/HELLO", 125), 6, 1, 2}),
                         [](const ::testing::TestParamInfo<MaskCase>& info) { return std::string(info.param.label); });

// Two masks share the lowest penalty: the lower-numbered one is kept.
TEST(QrMaskTie, LowerMaskWins) {
  // low and high are two masks sharing the lowest penalty.
  struct Tie {
    std::string text;
    int low, high;
  };
  const Tie ties[] = {{Repeat("A-1024 ", 20), 0, 4},
                      {Repeat("hello world", 17), 2, 7},
                      {Repeat("0123456789", 51), 1, 4},
                      {Repeat("https://example.com/", 142), 1, 2}};
  for (const Tie& t : ties) {
    SCOPED_TRACE(t.text);
    auto enc = std::make_unique<QrEncoder>();
    ASSERT_TRUE(enc->Encode(t.text.c_str()));
    const Reference ref = LibqrencodeReference(*enc, t.text);
    ASSERT_GE(ref.mask, 0);
    int penalties[8];
    ChosenMask(ref, penalties);
    for (int mask = 0; mask < 8; ++mask) EXPECT_GE(penalties[mask], penalties[t.low]) << mask;
    EXPECT_EQ(penalties[t.high], penalties[t.low]);
    EXPECT_EQ(enc->m_mask, t.low);
    EXPECT_TRUE(qrtest::MatrixOf(*enc) == ref.masked[t.low]);
  }
}
