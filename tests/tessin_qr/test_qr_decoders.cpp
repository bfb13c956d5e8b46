// Symbols read back by real decoders: zbarimg must return the exact bytes; ZXingReader the bytes,
// level L, the symbol size of the version and an unmirrored symbol.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <ostream>
#include <string>

#include "QrEncoder.h"
#include "qr_test_util.h"
#include "test_support/command.h"
#include "test_support/qr_decode.h"

using qrtest::Repeat;
using test_support::Hex;
using test_support::ReportField;

namespace {

// One decoded text: the bytes handed to Encode and, when version is not 0, the version the encoder
// must choose.
struct DecodeCase {
  const char* label;
  std::string text;
  int version;  // expected version, from the standard's capacity tables; 0 when not pinned
};

// Lets gtest name a failing parameter by its label instead of dumping the struct's bytes.
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.label; }

const std::string kLower = "abcdefghijklmnopqrstuvwxyz";
const std::string kDigits = "0123456789";
const std::string kAlnum = "HELLO WORLD $%*+-./:";
// Eight characters of two bytes each. Repeat counts bytes, so Repeat(kKanji, 20) is ten
// characters, the case named kanji_10, and kanji_1817 asks for 1817 * 2 bytes.
const std::string kKanji = "丂丄垷燑唷濂肟檎";  // GBK pairs of the kanji mode
const std::string kMixed = "图纸A-1024 二维码 丂丄垷 rev.3 https://example.com/dwg?id=0042 数量12 唷濂肟";

}  // namespace

class QrDecoders : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(QrDecoders, ReadBack) {
  const DecodeCase& c = GetParam();
  auto enc = std::make_unique<QrEncoder>();
  ASSERT_TRUE(enc->Encode(c.text.c_str()));
  if (c.version) {
    EXPECT_EQ(enc->m_version, c.version);
  }
  // Every version v has 4v + 17 modules a side: 21 for version 1, 177 for version 40.
  ASSERT_EQ(enc->m_size, 4 * enc->m_version + 17);

  const int scale = 4;
  const std::string pbm = qrtest::TempPath(".pbm");
  const std::string png = qrtest::TempPath(".png");
  qrtest::WritePbm(qrtest::MatrixOf(*enc), pbm, scale);

  // -Sbinary prints the payload's raw bytes and stderr is dropped, so the output holds only the
  // decoded bytes for the hex comparison.
  const auto zbar = test_support::RunCommand("zbarimg --nodbus -q -Sbinary '" + pbm + "' 2>/dev/null");
  ASSERT_EQ(zbar.exit_code, 0) << "zbarimg found no symbol (or is missing)";
  EXPECT_EQ(Hex(zbar.output), Hex(c.text));

  // ZXingReader reads the same symbol from a PNG converted from the PBM.
  const auto conv = test_support::RunCommand("pnmtopng '" + pbm + "' > '" + png + "'");
  ASSERT_EQ(conv.exit_code, 0) << "pnmtopng failed (or is missing)";
  const auto zx =
      test_support::RunCommand("ZXingReader -format QRCode '" + png + "'", test_support::Streams::kStdoutAndStderr);
  ASSERT_EQ(zx.exit_code, 0) << zx.output;
  ASSERT_EQ(ReportField(zx.output, "Format"), "QRCode") << zx.output;
  EXPECT_EQ(ReportField(zx.output, "Bytes"), Hex(c.text));
  // Each case is expected to be built at error correction level L.
  EXPECT_EQ(ReportField(zx.output, "EC Level"), "L");
  EXPECT_EQ(ReportField(zx.output, "IsMirrored"), "false");
  // Corners of the symbol: top-left and top-right give its width in modules, hence the version.
  int x0, y0, x1, y1;
  ASSERT_EQ(std::sscanf(ReportField(zx.output, "Position").c_str(), "%dx%d %dx%d", &x0, &y0, &x1, &y1), 4) << zx.output;
  // Adding half a module before dividing rounds the corner distance to whole modules. For version
  // 1 at scale 4, a distance of 84 pixels gives (84 + 2) / 4 = 21 modules and (21 - 17) / 4 =
  // version 1.
  const int modules = (x1 - x0 + scale / 2) / scale;
  EXPECT_EQ(modules, enc->m_size);
  EXPECT_EQ((modules - 17) / 4, enc->m_version);
  // Cleanup runs only when every ASSERT passed. A failing ASSERT returns early and leaves the
  // images for inspection.
  std::remove(pbm.c_str());
  std::remove(png.c_str());
}

// Paired cases give the longest text a version holds and one byte more, which must move to the
// next version. The name generator turns each label into the test's name suffix.
INSTANTIATE_TEST_SUITE_P(
    Texts, QrDecoders,
    ::testing::Values(
        DecodeCase{"digits8", "01234567", 1}, DecodeCase{"terminator_crosses_codeword", "1234567", 1},
        DecodeCase{"alnum", "HELLO QR WORLD", 1}, DecodeCase{"lower", "hello qr world", 1},
        DecodeCase{"gbk_common", "二维码生成", 1}, DecodeCase{"kanji", kKanji, 1},
        DecodeCase{"kanji_odd_trails", "\x81\x7F\x81\xFE\x9E\xFF\xE0\x40\xEA\xFF\xEB\xBF", 1},
        DecodeCase{"lone_lead_at_end", "ABC\x81", 1}, DecodeCase{"mixed", kMixed, 0},
        DecodeCase{"mixed_long", Repeat(kMixed, 1500), 0},
        DecodeCase{"url", "https://example.com/drawings/A0-1234?rev=7&sheet=2", 0},
        // Largest text of a version and one byte more.
        DecodeCase{"digits_41", Repeat(kDigits, 41), 1}, DecodeCase{"digits_42", Repeat(kDigits, 42), 2},
        DecodeCase{"alnum_25", Repeat(kAlnum, 25), 1}, DecodeCase{"alnum_26", Repeat(kAlnum, 26), 2},
        DecodeCase{"bytes_17", Repeat(kLower, 17), 1}, DecodeCase{"bytes_18", Repeat(kLower, 18), 2},
        DecodeCase{"kanji_10", Repeat(kKanji, 20), 1}, DecodeCase{"kanji_11", Repeat(kKanji, 22), 2},
        DecodeCase{"bytes_134", Repeat(kLower, 134), 6}, DecodeCase{"bytes_135", Repeat(kLower, 135), 7},
        DecodeCase{"digits_552", Repeat(kDigits, 552), 9}, DecodeCase{"digits_553", Repeat(kDigits, 553), 10},
        DecodeCase{"bytes_230", Repeat(kLower, 230), 9}, DecodeCase{"bytes_231", Repeat(kLower, 231), 10},
        DecodeCase{"bytes_1367", Repeat(kLower, 1367), 26}, DecodeCase{"bytes_1368", Repeat(kLower, 1368), 27},
        DecodeCase{"bytes_2953", Repeat(kLower, 2953), 40}, DecodeCase{"digits_7089", Repeat(kDigits, 7089), 40},
        DecodeCase{"alnum_4296", Repeat(kAlnum, 4296), 40}, DecodeCase{"kanji_1817", Repeat(kKanji, 1817 * 2), 40},
        DecodeCase{"alternating_2956", Repeat("A1", 2956), 0}, DecodeCase{"alternating_2958", Repeat("1A", 2958), 33},
        DecodeCase{"alternating_4296", Repeat("A1", 4296), 40},
        DecodeCase{"alternating_bytes_2953", Repeat("a1", 2953), 40}),
    [](const ::testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.label); });
