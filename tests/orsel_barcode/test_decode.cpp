// The runs, drawn as the preview draws them, must decode with zbarimg to the encoded content.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "oracle.h"
#include "test_support/command.h"

namespace {

// One zbar round trip. The decoded text differs from content where the encoder upper-cases,
// expands code switches or appends a check digit.
struct DecodeCase {
  const char* symbology;
  const char* content;
  const char* decoded;  // what a reader must report
};

// zbarimg options that enable only the symbology under test.
std::string ZbarOptions(const std::string& symbology) {
  // zbarimg is run with -Sdisable, so exactly one symbology is enabled here.
  if (symbology == "Code39") return "-Scode39.enable";
  if (symbology == "Code93") return "-Scode93.enable";
  // The minimum length is lowered to 2 so that the two-digit case "12" is accepted.
  if (symbology == "CodeI2of5") return "-Si25.enable -Si25.min-length=2";
  if (symbology == "CodeEan13") return "-Sean13.enable";
  // Any other name falls through to code128, which covers Code128A, Code128B and Code128C.
  return "-Scode128.enable";
}

// The bytes 0xC6 to 0xC9 inside a content are the encoder's shift and set switches. They leave no
// character in the decoded text. For CodeEan13, eleven digits are padded with "0" to 690123456780,
// which gives check digit 9. Characters after the twelfth are dropped, so "6901234567892X" decodes
// with the recomputed check digit 2.
const DecodeCase kCases[] = {
    {"Code39", "AB", "AB"},
    {"Code39", "code-39 x", "CODE-39 X"},
    {"Code39", "0123456789", "0123456789"},
    {"Code39", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
    {"Code39", "-. $/+%", "-. $/+%"},
    {"Code93", "TEST93", "TEST93"},
    {"Code93", "Test 93", "Test 93"},
    {"Code93", "a-b.c $/+%", "a-b.c $/+%"},
    {"Code93", "!\"#&'()*,:;<=>?@[\\]^_`{|}~", "!\"#&'()*,:;<=>?@[\\]^_`{|}~"},
    {"Code93", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"},
    {"Code128A", "HELLO 128", "HELLO 128"},
    {"Code128A",
     "AB\xC8"
     "cd",
     "ABcd"},  // code B
    {"Code128A",
     "AB\xC7"
     "1234",
     "AB1234"},  // code C
    {"Code128A",
     "A\xC6"
     "aB",
     "AaB"},                                                           // shift: one character of set B
    {"Code128A", "\x01\x02\x09\x1E\x1F_^", "\x01\x02\x09\x1E\x1F_^"},  // control characters
    {"Code128B", "Ab", "Ab"},
    {"Code128B", "Hello, World! {~}", "Hello, World! {~}"},
    {"Code128B",
     "ab\xC7"
     "5678",
     "ab5678"},  // code C
    {"Code128B",
     "ab\xC9"
     "CD",
     "abCD"},                            // code A
    {"Code128B", "x\xC6\x09y", "x\ty"},  // shift: one character of set A
    {"Code128C", "123456", "123456"},
    {"Code128C", "00", "00"},
    {"Code128C",
     "00010203040506070809101112131415161718192021222324252627282930313233343536373839404142434445464748495051525354555"
     "657585960616263646566676869707172737475767778798081828384858687888990919293949596979899",
     "00010203040506070809101112131415161718192021222324252627282930313233343536373839404142434445464748495051525354555"
     "657585960616263646566676869707172737475767778798081828384858687888990919293949596979899"},  // every value of set
                                                                                                  // C
    {"Code128C", "99887766554433221100", "99887766554433221100"},
    {"Code128C",
     "1234\xC8"
     "ab",
     "1234ab"},  // code B
    {"Code128C",
     "12\xC9"
     "XY",
     "12XY"},  // code A
    {"CodeI2of5", "12", "12"},
    {"CodeI2of5", "1234", "1234"},
    {"CodeI2of5", "0123456789", "0123456789"},
    {"CodeI2of5", "00998877665544332211", "00998877665544332211"},
    {"CodeEan13", "690123456789", "6901234567892"},
    {"CodeEan13", "69012345678", "6901234567809"},
    {"CodeEan13", "6901234567892X", "6901234567892"},
    {"CodeEan13", "400638133393", "4006381333931"},
    {"CodeEan13", "012345678901", "0123456789012"},
    {"CodeEan13", "123456789012", "1234567890128"},
    {"CodeEan13", "234567890123", "2345678901234"},
    {"CodeEan13", "345678901234", "3456789012340"},
    {"CodeEan13", "456789012345", "4567890123456"},
    {"CodeEan13", "567890123456", "5678901234562"},
    {"CodeEan13", "789012345678", "7890123456784"},
    {"CodeEan13", "890123456789", "8901234567890"},
    {"CodeEan13", "901234567890", "9012345678906"},
};

// Lets gtest show a failing parameter with its content escaped, because some contents hold control
// bytes.
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.symbology << " \"" << Printable(c.content) << "\""; }

class ZbarDecode : public testing::TestWithParam<DecodeCase> {};

TEST_P(ZbarDecode, RunsDecodeToContent) {
  const DecodeCase& c = GetParam();
  BarRunBuffer buffer;
  ResetBarRunBuffer(&buffer);
  // EncodeBySymbology returns 1 when it accepts the content.
  ASSERT_EQ(EncodeBySymbology(&buffer, c.symbology, c.content), 1);

  const std::string image = TempPath("decode", ".pbm");
  // Uses 15 quiet modules and 2 pixels per module, since zbar misses some symbols at one pixel per
  // module.
  WritePbm(buffer, image, 15, 2);
  auto [status, output] =
      test_support::RunCommand("zbarimg -q --raw --nodbus -Sdisable " + ZbarOptions(c.symbology) + " " + image);
  std::remove(image.c_str());
  // A nonzero status means that zbarimg found no symbol or could not run.
  ASSERT_EQ(status, 0) << "zbarimg found no symbol (or is not installed)";
  // zbarimg ends its output with a newline, which the expected text does not have.
  if (!output.empty() && output.back() == '\n') output.pop_back();
  EXPECT_EQ(output, c.decoded);
}

INSTANTIATE_TEST_SUITE_P(Symbologies, ZbarDecode, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<DecodeCase>& info) {
                           // Test names are made from the symbology and the case's index, because
                           // contents hold characters that gtest does not allow in a name.
                           return std::string(info.param.symbology) + "_" + std::to_string(info.index);
                         });

}  // namespace
