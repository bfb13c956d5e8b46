// Stages of the encoder against the standard's worked example and tables, the segmentation,
// the bit stream and the refusals.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "QrEncoder.h"
#include "qr_test_util.h"

using qrtest::Repeat;

namespace {

std::unique_ptr<QrEncoder> NewEncoder() { return std::make_unique<QrEncoder>(); }

std::vector<int> Codewords(const uint8_t* p, int n) { return std::vector<int>(p, p + n); }

}  // namespace

// ISO/IEC 18004 worked example: "01234567" at 1-M, data codewords and their ten error-correction codewords.
TEST(QrReedSolomon, StandardWorkedExample) {
  const uint8_t data[16] = {0x10, 0x20, 0x0C, 0x56, 0x61, 0x80, 0xEC, 0x11,
                            0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11};
  auto enc = NewEncoder();
  enc->ComputeEcc(data, 16, 10);
  EXPECT_EQ(Codewords(enc->m_work, 10), (std::vector<int>{0xA5, 0x24, 0xD4, 0xC1, 0xED, 0x36, 0xC7, 0x87, 0x2C, 0x55}));
}

// The standard's table of format information values (after the 0x5412 mask).
TEST(QrFormatInformation, MatchesStandardTable) {
  const int table[4][8] = {
      {0x77C4, 0x72F3, 0x7DAA, 0x789D, 0x662F, 0x6318, 0x6C41, 0x6976},  // L
      {0x5412, 0x5125, 0x5E7C, 0x5B4B, 0x45F9, 0x40CE, 0x4F97, 0x4AA0},  // M
      {0x355F, 0x3068, 0x3F31, 0x3A06, 0x24B4, 0x2183, 0x2EDA, 0x2BED},  // Q
      {0x1689, 0x13BE, 0x1CE7, 0x19D0, 0x0762, 0x0255, 0x0D0C, 0x083B},  // H
  };
  for (int level = 0; level < 4; ++level)
    for (int mask = 0; mask < 8; ++mask)
      EXPECT_EQ(QrEncoder::FormatBits(level, mask), table[level][mask]) << "level " << level << " mask " << mask;
}

// The standard's table of version information bit streams.
TEST(QrVersionInformation, MatchesStandardTable) {
  const int table[34] = {0x07C94, 0x085BC, 0x09A99, 0x0A4D3, 0x0BBF6, 0x0C762, 0x0D847, 0x0E60D, 0x0F928,
                         0x10B78, 0x1145D, 0x12A17, 0x13532, 0x149A6, 0x15683, 0x168C9, 0x177EC, 0x18EC4,
                         0x191E1, 0x1AFAB, 0x1B08E, 0x1CC1A, 0x1D33F, 0x1ED75, 0x1F250, 0x209D5, 0x216F0,
                         0x228BA, 0x2379F, 0x24B0B, 0x2542E, 0x26A64, 0x27541, 0x28C69};
  for (int v = 7; v <= 40; ++v) EXPECT_EQ(QrEncoder::VersionBits(v), table[v - 7]) << "version " << v;
}

// Data codewords at level L from the standard's capacity table.
TEST(QrVersionTable, DataCodewordsAtLevelL) {
  const int expected[41] = {0,    19,   34,   55,   80,   108,  136,  156,  194,  232,  274,  324,  370,  428,
                            461,  523,  589,  647,  721,  795,  861,  932,  1006, 1094, 1174, 1276, 1370, 1468,
                            1531, 1631, 1735, 1843, 1955, 2071, 2191, 2306, 2434, 2566, 2702, 2812, 2956};
  for (int v = 1; v <= 40; ++v) EXPECT_EQ(QrEncoder::DataCodewords(v, QrEncoder::kLevelL), expected[v]) << v;
}

// Eight digits: one numeric segment, version 1, the standard's data bits, the terminator and the pad codewords.
TEST(QrBitStream, EightDigitsAtLevelL) {
  auto enc = NewEncoder();
  ASSERT_TRUE(enc->Encode("01234567"));
  EXPECT_EQ(enc->m_version, 1);
  EXPECT_EQ(enc->m_size, 21);
  EXPECT_EQ(enc->m_level, 0);
  ASSERT_EQ(enc->m_segment_count, 1);
  EXPECT_EQ(enc->m_segment_modes[0], QrEncoder::kNumeric);
  EXPECT_EQ(enc->m_segment_lengths[0], 8);
  EXPECT_EQ(enc->m_total_codewords, 26);
  EXPECT_EQ(Codewords(enc->m_data_codewords, 19),
            (std::vector<int>{0x10, 0x20, 0x0C, 0x56, 0x61, 0x80, 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11, 0xEC,
                              0x11, 0xEC, 0x11, 0xEC}));
}

// 38 data bits: the four terminator bits run into the sixth codeword, so padding starts at the seventh.
TEST(QrBitStream, TerminatorCountedBeforePadding) {
  auto enc = NewEncoder();
  ASSERT_TRUE(enc->Encode("1234567"));
  EXPECT_EQ(Codewords(enc->m_data_codewords, 19),
            (std::vector<int>{0x10, 0x1C, 0x7B, 0x72, 0x1C, 0x00, 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11, 0xEC,
                              0x11, 0xEC, 0x11, 0xEC}));
}

struct SegmentCase {
  const char* label;
  std::string text;
  std::vector<std::pair<int, int>> segments;  // mode, length in bytes
};

void PrintTo(const SegmentCase& c, std::ostream* os) { *os << c.label; }

class QrSegmentation : public ::testing::TestWithParam<SegmentCase> {};

TEST_P(QrSegmentation, Segments) {
  const SegmentCase& c = GetParam();
  auto enc = NewEncoder();
  ASSERT_TRUE(enc->Encode(c.text.c_str()));
  std::vector<std::pair<int, int>> got;
  for (int i = 0; i < enc->m_segment_count; ++i) got.emplace_back(enc->m_segment_modes[i], enc->m_segment_lengths[i]);
  EXPECT_EQ(got, c.segments);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, QrSegmentation,
    ::testing::Values(SegmentCase{"digits", "01234567", {{0, 8}}},
                      SegmentCase{"upper_with_spaces", "HELLO QR WORLD", {{1, 14}}},
                      SegmentCase{"lower", "hello qr world", {{2, 14}}},
                      // Lead bytes 0x81..0x9F and 0xE0..0xEB with a trail byte: kanji pairs, two bytes each.
                      SegmentCase{"kanji_pairs", "丂丄垷燑唷濂肟", {{3, 14}}},
                      // Common GBK characters have leads 0xB0..0xD7: 8-bit bytes.
                      SegmentCase{"gbk_common", "二维码", {{2, 6}}},
                      // A digit beside a letter costs less as one alphanumeric segment.
                      SegmentCase{"short_numeric_alnum", "A1", {{1, 2}}},
                      // A long digit run keeps its own numeric segment.
                      SegmentCase{"long_digits_after_alnum", "ABCDEF0123456789012345", {{1, 6}, {0, 16}}},
                      // A letter between bytes and a digit run joins the bytes in front, or behind.
                      SegmentCase{"alnum_joins_bytes_in_front", "abC123456", {{2, 3}, {0, 6}}},
                      SegmentCase{"alnum_joins_bytes_behind", "123456Cab", {{0, 6}, {2, 3}}},
                      // A short kanji run next to bytes is cheaper inside the byte segment; a long one is not.
                      SegmentCase{"short_kanji_in_bytes", "abc丂丄", {{2, 7}}},
                      SegmentCase{"long_kanji_after_bytes", "abc丂丄垷燑唷濂肟", {{2, 3}, {3, 14}}},
                      // 0x9F may not lead a pair with 0xFD; 0xEB not with 0xC0.
                      SegmentCase{"lead_limits", "\x9F\xFD\xEB\xC0", {{2, 4}}}),
    [](const ::testing::TestParamInfo<SegmentCase>& info) { return std::string(info.param.label); });

// Texts the encoder refuses: no symbol is left behind.
struct RefuseCase {
  const char* label;
  std::string text;
};

void PrintTo(const RefuseCase& c, std::ostream* os) { *os << c.label; }

class QrRefuse : public ::testing::TestWithParam<RefuseCase> {};

TEST_P(QrRefuse, ReturnsFalseWithoutSymbol) {
  auto enc = NewEncoder();
  ASSERT_TRUE(enc->Encode("HELLO"));  // a symbol from an earlier call must not stay in use
  EXPECT_FALSE(enc->Encode(GetParam().text.c_str()));
  EXPECT_EQ(enc->m_size, 0);
  EXPECT_EQ(enc->m_version, 0);
  EXPECT_EQ(enc->m_mask, -1);
  int dark = 0;
  for (int x = 0; x < QrEncoder::kMaxSize; ++x)
    for (int y = 0; y < QrEncoder::kMaxSize; ++y) dark += enc->m_modules[x][y] != 0;
  EXPECT_EQ(dark, 0);
}

INSTANTIATE_TEST_SUITE_P(Texts, QrRefuse,
                         ::testing::Values(RefuseCase{"empty", ""},
                                           RefuseCase{"bytes_2954", Repeat("abcdefghijklmnopqrstuvwxyz", 2954)},
                                           RefuseCase{"digits_7090", Repeat("0123456789", 7090)},
                                           RefuseCase{"alnum_4297", Repeat("HELLO WORLD $%*+-./:", 4297)},
                                           RefuseCase{"kanji_1818", Repeat("丂丄垷燑唷濂肟", 1818 * 2)},
                                           // Alternating classes one character past what their merged mode holds.
                                           RefuseCase{"alternating_alnum_4297", Repeat("A1", 4297)},
                                           RefuseCase{"alternating_bytes_2954", Repeat("a1", 2954)}),
                         [](const ::testing::TestParamInfo<RefuseCase>& info) {
                           return std::string(info.param.label);
                         });

// The largest texts that fit version 40-L.
TEST(QrCapacity, LargestTextsFitVersion40) {
  const std::string texts[] = {Repeat("abcdefghijklmnopqrstuvwxyz", 2953), Repeat("0123456789", 7089),
                               Repeat("HELLO WORLD $%*+-./:", 4296), Repeat("丂丄垷燑唷濂肟", 1817 * 2)};
  for (const auto& t : texts) {
    auto enc = NewEncoder();
    ASSERT_TRUE(enc->Encode(t.c_str())) << t.size();
    EXPECT_EQ(enc->m_version, 40);
    EXPECT_EQ(enc->m_size, 177);
  }
}

// A character class changing at every byte, up to the capacity of the merged mode: a segment per
// byte before the merge, one segment after it.
TEST(QrCapacity, AlternatingClassesFitAsFarAsTheMergedModeHolds) {
  struct Case {
    std::string text;
    int mode, version;
  };
  const Case cases[] = {
      {Repeat("1A", 2956), QrEncoder::kAlphanumeric, 33},
      {Repeat("1A", 2958), QrEncoder::kAlphanumeric, 33},
      {Repeat("A1", 4296), QrEncoder::kAlphanumeric, 40},
      {Repeat("a1", 2953), QrEncoder::kByte, 40},
  };
  for (const Case& c : cases) {
    auto enc = NewEncoder();
    ASSERT_TRUE(enc->Encode(c.text.c_str())) << c.text.size();
    ASSERT_EQ(enc->m_segment_count, 1) << c.text.size();
    EXPECT_EQ(enc->m_segment_modes[0], c.mode) << c.text.size();
    EXPECT_EQ(enc->m_segment_lengths[0], static_cast<int>(c.text.size()));
    EXPECT_EQ(enc->m_version, c.version) << c.text.size();
  }
}

// A text too long for versions 1-9 with 8-bit counts goes on to the next group.
TEST(QrCapacity, SearchGoesOnToNextGroup) {
  auto enc = NewEncoder();
  ASSERT_TRUE(enc->Encode(Repeat("abcdefghijklmnopqrstuvwxyz", 231).c_str()));
  EXPECT_EQ(enc->m_version, 10);
}

// Every cell of the symbol ends 0 or 1, the mask was chosen, the dark module is set.
TEST(QrMatrix, FinalCellsAreZeroOrOne) {
  auto enc = NewEncoder();
  ASSERT_TRUE(enc->Encode("HELLO WORLD"));
  ASSERT_GE(enc->m_mask, 0);
  ASSERT_LE(enc->m_mask, 7);
  for (int x = 0; x < enc->m_size; ++x)
    for (int y = 0; y < enc->m_size; ++y) ASSERT_LE(enc->m_modules[x][y], 1) << x << "," << y;
  EXPECT_EQ(enc->m_modules[8][enc->m_size - 8], 1);
}
