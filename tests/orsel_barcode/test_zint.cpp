// Module strings must equal those of zint (zint --dump) for the same content.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "oracle.h"
#include "test_support/command.h"

namespace {

// zint's --esc form of a text: backslashes doubled, other bytes outside printable ASCII as \xNN.
std::string ZintEscape(const std::string& text) {
  // A backslash is doubled so zint does not read it as the start of an escape.
  std::string escaped;
  for (unsigned char c : text) {
    if (c == '\\') {
      escaped += "\\\\";
    } else if (c < 32 || c > 126) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      escaped += hex;
    } else {
      escaped += static_cast<char>(c);
    }
  }
  return escaped;
}

// The first row of zint's hexadecimal dump as modules, trailing light padding removed.
std::string ZintModules(int type, const std::string& content) {
  // -b selects zint's symbology by number, and --esc makes zint decode the escapes that ZintEscape
  // wrote.
  const auto [status, dump] = test_support::RunCommand("zint --dump --esc -b " + std::to_string(type) + " -d " +
                                                       test_support::ShellQuote(ZintEscape(content)));
  EXPECT_EQ(status, 0) << "zint failed (or is not installed): " << dump;
  std::string modules;
  // Only the first line is used. Spaces and any other non-hex characters are skipped.
  for (char c : dump) {
    if (c == '\n') break;
    int value;
    if (c >= '0' && c <= '9')
      value = c - '0';
    else if (c >= 'A' && c <= 'F')
      value = c - 'A' + 10;
    else
      continue;
    // Each hex digit gives four modules, most significant bit first, so "A" becomes "1010".
    for (int bit = 3; bit >= 0; --bit) modules += ((value >> bit) & 1) ? '1' : '0';
  }
  while (!modules.empty() && modules.back() == '0') modules.pop_back();
  return modules;
}

struct ZintCase {
  const char* symbology;
  int zint_type;
  const char* content;
};

// zint -b type numbers. Code128C is compared against zint's plain Code 128 type, so it passes only
// when zint's module string for these all-digit contents equals ours.
const int kZintEan = 13, kZintCode93 = 25, kZintCode128 = 20, kZintCode128B = 60;

const ZintCase kCases[] = {
    {"CodeEan13", kZintEan, "690123456789"},
    {"CodeEan13", kZintEan, "012345678901"},
    {"CodeEan13", kZintEan, "123456789012"},
    {"CodeEan13", kZintEan, "234567890123"},
    {"CodeEan13", kZintEan, "345678901234"},
    {"CodeEan13", kZintEan, "456789012345"},
    {"CodeEan13", kZintEan, "567890123456"},
    {"CodeEan13", kZintEan, "678901234567"},
    {"CodeEan13", kZintEan, "789012345678"},
    {"CodeEan13", kZintEan, "890123456789"},
    {"CodeEan13", kZintEan, "901234567890"},
    {"Code93", kZintCode93, "TEST93"},
    {"Code93", kZintCode93, "Test93"},
    {"Code93", kZintCode93, "a"},
    {"Code93", kZintCode93, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-. $/+%"},
    {"Code93", kZintCode93, "abcdefghijklmnopqrstuvwxyz"},
    {"Code93", kZintCode93, "!\"#&'()*,:;<=>?@[\\]^_`{|}~"},
    {"Code93", kZintCode93, "\x01\x1A\x1B\x1F\x7F"},
    {"Code93", kZintCode93, "A long text of Code 93, weighted past twenty and fifteen"},
    {"Code128B", kZintCode128B, "Ab"},
    {"Code128B", kZintCode128B, "Hello, World!"},
    {"Code128B", kZintCode128B, "abcdefghijklmnopqrstuvwxyz{|}~"},
    {"Code128B", kZintCode128B, " !\"#$%&'()*+,-./:;<=>?@[\\]^_`"},
    {"Code128C", kZintCode128, "123456"},
    {"Code128C", kZintCode128, "00"},
    {"Code128C", kZintCode128, "1234"},
    {"Code128C", kZintCode128, "99887766554433221100"},
    {"Code128C", kZintCode128,
     "0001020304050607080910111213141516171819202122232425262728293031323334353637383940414243444546474849"},  // values
                                                                                                               // 0 to
                                                                                                               // 49
    {"Code128C", kZintCode128,
     "5051525354555657585960616263646566676869707172737475767778798081828384858687888990919293949596979899"},  // values
                                                                                                               // 50 to
                                                                                                               // 99
};

// Shows a failing case with its content escaped, because some contents hold control bytes.
void PrintTo(const ZintCase& c, std::ostream* os) { *os << c.symbology << " \"" << Printable(c.content) << "\""; }

class ZintModuleStrings : public testing::TestWithParam<ZintCase> {};

TEST_P(ZintModuleStrings, EqualZintDump) {
  const ZintCase& c = GetParam();
  BarRunBuffer buffer;
  ResetBarRunBuffer(&buffer);
  ASSERT_EQ(EncodeBySymbology(&buffer, c.symbology, c.content), 1);
  std::string ours = ModuleString(buffer);
  ASSERT_FALSE(ours.empty());
  // This also keeps the comparison exact, because ZintModules strips trailing light modules.
  ASSERT_EQ(ours.back(), '1');  // every symbol ends with a bar
  EXPECT_EQ(ours, ZintModules(c.zint_type, c.content));
}

INSTANTIATE_TEST_SUITE_P(Symbologies, ZintModuleStrings, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ZintCase>& info) {
                           // Test names are made from the symbology and the case's index, because
                           // contents hold characters that gtest does not allow in a name.
                           return std::string(info.param.symbology) + "_" + std::to_string(info.index);
                         });

}  // namespace
