// The weld record: defaults, the stored byte layout against images written by Python's struct
// module from the layout alone, and the mends applied to stored records when they are loaded.
#include "symbols/weld_record.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include "test_support/command.h"
#include "test_support/files.h"

namespace fs = std::filesystem;

namespace {

std::string Image(const hf_record& r) { return std::string(reinterpret_cast<const char*>(&r), sizeof r); }

// The images of make_weld_records.py, written for this test.
std::string Fixture(const std::string& name) {
  static const fs::path dir = [] {
    fs::path out = fs::path(SUITE_BINARY_DIR) / "scratch" / "symbols" / "weld_records" / std::to_string(getpid());
    auto result =
        test_support::RunCommand("python3 " + test_support::ShellQuote(TEST_FIXTURE_DIR "/make_weld_records.py") + " " +
                                     test_support::ShellQuote(out.string()),
                                 test_support::Streams::kStdoutAndStderr);
    EXPECT_EQ(result.exit_code, 0) << result.output;
    return out;
  }();
  std::string bytes = test_support::ReadFile(dir / name);
  EXPECT_EQ(bytes.size(), hf_record::kStoredSize) << name;
  return bytes;
}

// First differing offset, for a readable failure.
long FirstDifference(const std::string& a, const std::string& b) {
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
    if (a[i] != b[i]) return static_cast<long>(i);
  return a.size() == b.size() ? -1 : static_cast<long>(std::min(a.size(), b.size()));
}

void Fill(hf_layer_side side, const char* prefix, int k) {
  static const char* const kUp[] = {"up_text", "up_text1", "up_text2", "up_text3"};
  static const char* const kRight[] = {"right_text", "right_text1", "right_text2", "right_text3"};
  char text[64];
  for (int i = 0; i < 4; ++i) {
    std::snprintf(text, sizeof text, "%s%s%d", prefix, kUp[i], k);
    std::strcpy(side.up_text[i], text);
    std::snprintf(text, sizeof text, "%s%s%d", prefix, kRight[i], k);
    std::strcpy(side.right_text[i], text);
  }
}

// The values of make_weld_records.py's VALUES record.
hf_record FilledRecord() {
  hf_record r;
  r.xianchang = 0;
  r.zhouwei = 2;
  r.weibu = 2;
  SetRecordText(r.weibu_text, "尾注\n第二行");
  r.xuxian = 1;
  r.jiaocuo = 1;
  r.bsec = 1;
  r.bthird = 0;
  r.scale = 2.5;
  r.angle = 30.25;
  r.loc_plane = 2;
  r.leader_side = 1;
  r.id = 1234567;
  for (int k = 1; k <= 3; ++k) {
    hf_layer& l = r.layers[k - 1];
    char text[64];
    std::snprintf(text, sizeof text, "左%d", k);
    SetRecordText(l.up_left_text, text);
    std::snprintf(text, sizeof text, "down_left_text%d", k);
    SetRecordText(l.down_left_text, text);
    Fill(Up(l), "up_", k);
    Fill(Down(l), "down_", k);
    l.up_base_sym = k;
    l.up_addition_sym = k + 1;
    l.down_base_sym = 10 + k;
    l.down_addition_sym = 5;
    l.down_offset = -1.25f * static_cast<float>(k);
    l.up_offset = 0.5f * static_cast<float>(k);
    l.sanmian_up = k - 1;
    l.sanmian_down = 1;
    std::snprintf(text, sizeof text, "(Z%d)", k);
    SetRecordText(l.jiaocuo_up_text, text);
    std::snprintf(text, sizeof text, "(焊%d)", k);
    SetRecordText(l.jiaocuo_down_text, text);
  }
  return r;
}

TEST(WeldRecord, DefaultRecordMatchesTheStoredImageByteForByte) {
  const hf_record r;
  const std::string expected = Fixture("default.bin");
  EXPECT_EQ(FirstDifference(Image(r), expected), -1);
  // The landmarks a reader of the format looks for first.
  const std::string image = Image(r);
  EXPECT_EQ(image.substr(12, 11), std::string("weibu_text", 11));
  for (size_t at : {3856u, 7892u, 11928u}) EXPECT_EQ(image.substr(at, 16), std::string("jiaocuo_up_text", 16)) << at;
  for (size_t at : {4256u, 8292u, 12328u}) EXPECT_EQ(image[at], 0) << at;
}

TEST(WeldRecord, FilledRecordMatchesTheStoredImageByteForByte) {
  const hf_record r = FilledRecord();
  EXPECT_EQ(FirstDifference(Image(r), Fixture("values.bin")), -1);
}

TEST(WeldRecord, DefaultLayersDrawNoSideButCarryTheThreeSidedMarks) {
  const hf_record r;
  for (const hf_layer& l : r.layers) {
    EXPECT_EQ(l.up_base_sym, -1);
    EXPECT_EQ(l.down_base_sym, -1);
    EXPECT_EQ(l.up_addition_sym, 0);
    EXPECT_EQ(l.down_addition_sym, 0);
    EXPECT_EQ(l.sanmian_up, 1);
    EXPECT_EQ(l.sanmian_down, 1);
  }
  EXPECT_EQ(r.scale, 1.0);
  EXPECT_EQ(r.leader_side, 0);
  EXPECT_EQ(r.id, 0);
}

TEST(WeldRecord, StoredRecordRoundTripsThroughItsImage) {
  const hf_record r = FilledRecord();
  const std::string image = Image(r);
  hf_record back;
  ASSERT_TRUE(hf_record::FromStored(image.data(), image.size(), &back));
  EXPECT_EQ(Image(back), image);
  EXPECT_FALSE(hf_record::FromStored(image.data(), image.size() - 1, &back));
}

TEST(WeldRecord, LoadEndsEveryTextFieldWithinItsField) {
  // A stored image whose every byte is a letter: no text field is terminated.
  std::string image(hf_record::kStoredSize, 'A');
  hf_record r;
  ASSERT_TRUE(hf_record::FromStored(image.data(), image.size(), &r));
  EXPECT_EQ(std::strlen(r.weibu_text), 199u);
  for (hf_layer& l : r.layers) {
    for (hf_layer_side side : {Up(l), Down(l)}) {
      EXPECT_EQ(std::strlen(side.left_text), 199u);
      for (char* t : side.up_text) EXPECT_EQ(std::strlen(t), 199u);
      for (char* t : side.right_text) EXPECT_EQ(std::strlen(t), 199u);
      EXPECT_EQ(std::strlen(side.jiaocuo_text), 199u);
    }
  }
}

TEST(WeldRecord, LoadReadsSymbolNumbersOutsideTheirRangesAsNone) {
  struct Case {
    std::int32_t base, addition, sanmian;  // stored
    std::int32_t base_read, addition_read, sanmian_read;
  };
  const Case cases[] = {
      {1, 1, 0, 1, 1, 0},      // lowest valid values
      {22, 5, 4, 22, 5, 4},    // highest valid values
      {-1, -1, 1, -1, -1, 1},  // "none" as the files write it
      {0, 0, 0, -1, 0, 0},     // base 0 is no weld type
      {23, 6, 5, -1, 0, 0},    // one past the end
      {-7, -2, -1, -1, 0, 0},  // negative garbage
      {0x41414141, 0x41414141, 0x41414141, -1, 0, 0},
  };
  for (const Case& c : cases) {
    hf_record stored;
    for (hf_layer& l : stored.layers) {
      l.up_base_sym = l.down_base_sym = c.base;
      l.up_addition_sym = l.down_addition_sym = c.addition;
      l.sanmian_up = l.sanmian_down = c.sanmian;
    }
    hf_record r;
    ASSERT_TRUE(hf_record::FromStored(&stored, sizeof stored, &r));
    for (const hf_layer& l : r.layers) {
      EXPECT_EQ(l.up_base_sym, c.base_read) << c.base;
      EXPECT_EQ(l.down_base_sym, c.base_read) << c.base;
      EXPECT_EQ(l.up_addition_sym, c.addition_read) << c.addition;
      EXPECT_EQ(l.down_addition_sym, c.addition_read) << c.addition;
      EXPECT_EQ(l.sanmian_up, c.sanmian_read) << c.sanmian;
      EXPECT_EQ(l.sanmian_down, c.sanmian_read) << c.sanmian;
    }
  }
}

// A stored scale whose text height (scale x 3.5) the dialog cannot take or show, and a stored angle
// outside the dialog's range, read as a new record's: the dialog's exchange would stop every road
// at them, and a huge scale would draw a symbol of infinite size.
TEST(WeldRecord, ScaleAndAngleOutsideWhatTheDialogTakesReadAsANewRecords) {
  const double inf = HUGE_VAL, nan = std::nan("");
  struct Case {
    double scale, angle;            // stored (at bytes 12336 and 12344)
    double scale_read, angle_read;  // as read
  };
  const Case cases[] = {
      {2.0, 45.0, 2.0, 45.0},
      {0.01 / 3.5, -1.0, 0.01 / 3.5, -1.0},  // the smallest text height shown, the lowest angle
      {1e9 / 3.5, 361.0, 1e9 / 3.5, 361.0},  // the largest text height and angle taken
      {0.002, -1.5, 1.0, 0.0},               // a text height shown as 0.00
      {1e9 / 3.5 * 1.001, 361.5, 1.0, 0.0},
      {1e300, 1e300, 1.0, 0.0},
      {0.0, -inf, 1.0, 0.0},
      {-2.0, inf, 1.0, 0.0},
      {inf, nan, 1.0, 0.0},
      {nan, -nan, 1.0, 0.0},
  };
  for (const Case& c : cases) {
    std::string image = Image(hf_record());
    std::memcpy(image.data() + 12336, &c.scale, 8);
    std::memcpy(image.data() + 12344, &c.angle, 8);
    hf_record r;
    ASSERT_TRUE(hf_record::FromStored(image.data(), image.size(), &r));
    EXPECT_EQ(r.scale, c.scale_read) << c.scale;
    EXPECT_EQ(r.angle, c.angle_read) << c.angle;
  }
}

TEST(WeldRecord, TextsEnteringARecordAreCutOnACharacterBoundary) {
  hf_record r;
  // 198 letters and a two-byte character: the character would end at byte 200, past the 199
  // bytes of text a field holds, so it is left out whole.
  const std::string letters(198, 'x');
  SetRecordText(r.weibu_text, (letters + "焊").c_str());
  EXPECT_EQ(std::string(r.weibu_text), letters);
  // 197 letters and the character fit exactly.
  SetRecordText(r.weibu_text, (letters.substr(1) + "焊").c_str());
  EXPECT_EQ(std::strlen(r.weibu_text), 199u);
  EXPECT_EQ(std::string(r.weibu_text + 197), "焊");
  // Nothing past the terminator is left behind.
  SetRecordText(r.weibu_text, "ab");
  EXPECT_EQ(std::string(r.weibu_text, sizeof r.weibu_text), "ab" + std::string(198, '\0'));
}

}  // namespace
