// The QR preview bitmap byte by byte and through real decoders, the line runs of module
// columns, the bitmap's name, and Tessin's dialog templates.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "qr_bitmap.h"
#include "resources/tessin/resource.h"
#include "test_support/qr_decode.h"
#include "test_support/templates.h"

namespace {

// Names each test's file after its suite and test, e.g.
// "QrBitmap_EightDigitsMakeThe526ByteBitmapThatDecodersRead.bmp", so tests never share a file in
// the working folder.
std::string TestFile(const std::string& suffix) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  return std::string(info->test_suite_name()) + "_" + info->name() + suffix;
}

std::vector<unsigned char> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// Reads little-endian; the top byte is widened to 32 bits before shifting by 24, since a promoted
// int holding 255 would overflow there.
std::uint32_t U32(const std::vector<unsigned char>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::uint32_t U16(const std::vector<unsigned char>& b, size_t at) { return b[at] | b[at + 1] << 8; }

TEST(QrBitmap, EightDigitsMakeThe526ByteBitmapThatDecodersRead) {
  qr_columns columns;
  ASSERT_TRUE(EncodeQrColumns("01234567", &columns));
  ASSERT_EQ(columns.size(), 21u);
  ASSERT_EQ(columns[0].size(), 21u);
  const std::string path = TestFile(".bmp");
  ASSERT_TRUE(WriteQrBitmapFile(columns, path.c_str()));

  const std::vector<unsigned char> b = ReadBytes(path);
  // 62 is the 14-byte file header, the 40-byte info header and two 4-byte palette entries; 58
  // one-bit pixels take 8 bytes, already a multiple of 4, so 58 rows are 464 bytes.
  ASSERT_EQ(b.size(), 526u);  // 62 + 8 bytes a row x 58 rows
  EXPECT_EQ(b[0], 'B');
  EXPECT_EQ(b[1], 'M');
  // Size 526, data at 62, a 40-byte header, 58 by 58 pixels, no compression, 464 bytes of pixels,
  // 3780 pixels a metre each way, and no palette counts given.
  const std::vector<std::pair<size_t, std::uint32_t>> fields32 = {{2, 526},   {6, 0},     {10, 62}, {14, 40},
                                                                  {18, 58},   {22, 58},   {30, 0},  {34, 464},
                                                                  {38, 3780}, {42, 3780}, {46, 0},  {50, 0}};
  for (const auto& [at, value] : fields32) EXPECT_EQ(U32(b, at), value) << "offset " << at;
  EXPECT_EQ(U16(b, 26), 1u);
  EXPECT_EQ(U16(b, 28), 1u);
  // Palette entry 0 is black and entry 1 is white, so a set bit is a white pixel and a 0xFF byte
  // is eight white pixels.
  EXPECT_EQ(std::vector<unsigned char>(b.begin() + 54, b.begin() + 62),
            (std::vector<unsigned char>{0, 0, 0, 0, 255, 255, 255, 0}));
  // Bottom-up rows: the last row of the file is the picture's top, quiet zone white; the top-left
  // finder starts 8 pixels in, at the eighth row from the top.
  const size_t top = 62 + 57 * 8, finder_row = 62 + (57 - 8) * 8;
  EXPECT_EQ(b[top], 0xFF);
  EXPECT_EQ(b[finder_row], 0xFF);      // pixels 0..7: quiet zone
  EXPECT_EQ(b[finder_row + 1], 0x00);  // pixels 8..15: the finder's top edge

  const test_support::QrReadings read = test_support::ReadQr(path);
  ASSERT_EQ(read.zbar_exit, 0) << "zbarimg found no symbol (or is missing)";
  EXPECT_EQ(read.zbar_bytes, "01234567");
  ASSERT_EQ(read.zxing_exit, 0) << read.zxing_report;
  EXPECT_EQ(read.zxing_bytes, test_support::Hex("01234567")) << read.zxing_report;
}

// Columns start as a marker grid, so the later equality shows that neither failed encoding touched
// them.
TEST(QrBitmap, AFailedEncodingKeepsTheColumnsAndAMissingFolderFailsTheFile) {
  qr_columns columns = {{1, 0}, {0, 1}};
  EXPECT_FALSE(EncodeQrColumns("", &columns));
  EXPECT_FALSE(EncodeQrColumns(std::string(2954, 'a').c_str(), &columns));
  EXPECT_EQ(columns, (qr_columns{{1, 0}, {0, 1}}));
  ASSERT_TRUE(EncodeQrColumns("A", &columns));
  // The "_missing" folder is never created, so the file cannot be opened for writing.
  EXPECT_FALSE(WriteQrBitmapFile(columns, (TestFile("_missing") + "\\x.bmp").c_str()));
}

TEST(QrRuns, OneRunPerStretchOfDarkModulesColumnByColumn) {
  struct Case {
    qr_columns columns;
    std::vector<std::vector<double>> runs;  // column, first row, last row
  };
  const Case cases[] = {
      {{{1, 1, 1, 1}}, {{1, 1, 4}}},
      {{{1, 0, 1, 0, 1}}, {{1, 1, 1}, {1, 3, 3}, {1, 5, 5}}},
      {{{0, 1, 1, 0}, {0, 0, 0, 1}}, {{1, 2, 3}, {2, 4, 4}}},
      {{{0, 0, 0}}, {}},
      {{{1}}, {}},  // a column of one value makes none
  };
  for (const Case& c : cases) {
    qr_runs runs;
    // The stale entry must be gone afterwards, so MakeQrRuns has to empty the runs before filling
    // them.
    runs.columns = {99};  // emptied first
    MakeQrRuns(c.columns, &runs);
    std::vector<std::vector<double>> got;
    for (size_t i = 0; i < runs.columns.size(); ++i)
      got.push_back({runs.columns[i], runs.first_rows[i], runs.last_rows[i]});
    EXPECT_EQ(got, c.runs);
  }
}

TEST(QrRuns, EverySymbolModuleIsInExactlyOneRun) {
  qr_columns columns;
  ASSERT_TRUE(EncodeQrColumns("二维码 QR-0042", &columns));
  qr_runs runs;
  MakeQrRuns(columns, &runs);
  // Runs count columns and rows from 1, hence the -1; because modules are 0 or 1, equality shows
  // that each dark module lies in exactly one run and no light module lies in any.
  qr_columns covered(columns.size(), std::vector<std::int32_t>(columns.size(), 0));
  for (size_t i = 0; i < runs.columns.size(); ++i)
    for (int r = static_cast<int>(runs.first_rows[i]); r <= runs.last_rows[i]; ++r)
      ++covered[static_cast<size_t>(runs.columns[i]) - 1][static_cast<size_t>(r) - 1];
  EXPECT_EQ(covered, columns);
}

TEST(QrBitmap, NameIsTheLocalTimeToTheMillisecond) {
  SYSTEMTIME t{};
  t.wYear = 2026;
  t.wMonth = 3;
  t.wDay = 4;
  t.wHour = 5;
  t.wMinute = 6;
  t.wSecond = 7;
  t.wMilliseconds = 89;
  // Milliseconds are not padded: 89 gives "89" and 123 gives "123", so the name's length varies.
  EXPECT_STREQ(QrBitmapName(t), "2026030405060789.bmp");
  t.wMilliseconds = 123;
  EXPECT_STREQ(QrBitmapName(t), "20260304050607123.bmp");
}

TEST(TessinTemplates, ControlsInsideAndApart) { test_support::ExpectTemplatesLaidOut(kTessinResources, IDC_STATIC); }

}  // namespace
