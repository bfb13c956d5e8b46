// The symbol-code table installed in the Dravik folder.
#include <gtest/gtest.h>

#include <string>

#include "symcode/symbol_codes.h"
#include "test_support/command.h"
#include "test_support/files.h"

namespace {

// Path of the table as staged in the Dravik folder; both tests read this copy, not the source
// resource.
const std::string kStaged = std::string(SUITE_STAGE_DIR) + "/dravik/symbol_asscii.txt";

using test_support::ReadFile;

TEST(ShippedTable, IsTheResourceInGbkWithCrLf) {
  // iconv exits nonzero when the bytes are not valid GBK, so a zero exit code shows the staged
  // file is GBK; its UTF-8 output is then compared.
  const auto iconv = test_support::RunCommand("iconv -f GBK -t UTF-8 '" + kStaged + "'");
  const std::string& decoded = iconv.output;
  ASSERT_EQ(iconv.exit_code, 0) << "iconv could not decode " << kStaged;
  std::string expected;
  // Builds the expected text from the source resource by putting a CR before every LF, so
  // "1\n%%c\n" becomes "1\r\n%%c\r\n".
  for (char c : ReadFile(std::string(SUITE_SOURCE_DIR) + "/resources/orsel/symbol_asscii.txt")) {
    if (c == '\n') expected += '\r';
    expected += c;
  }
  EXPECT_EQ(decoded, expected);
}

TEST(ShippedTable, GivesEveryButtonACodeThatStandsAlone) {
  ASSERT_TRUE(symcode::LoadSymbolFile(kStaged.c_str()));
  // Buttons are numbered 1 to 35. Each button's code, translated alone, must give exactly its own
  // map entry, so no other code matches inside it.
  for (int k = 1; k <= 35; ++k) {
    CString code;
    ASSERT_TRUE(symcode::CodeForNumber(k, &code)) << k;
    std::string translated;
    ASSERT_TRUE(symcode::TranslateText(code, &translated));
    EXPECT_EQ(translated, static_cast<const char*>(symcode::TranslationMap().at(code))) << k;
  }
  // Exactly 35 number entries, so the table holds no numbers beyond the buttons.
  EXPECT_EQ(symcode::NumberMap().size(), 35u);
  // A code that begins another would cut the longer one short.
  for (const auto& [a, ta] : symcode::TranslationMap()) {
    for (const auto& [b, tb] : symcode::TranslationMap()) {
      if (a == b) continue;
      EXPECT_NE(b.Left(a.GetLength()), a) << a << " begins " << b;
    }
  }
  std::string out;
  // Codes mixed with plain digits and blanks; the digits and blanks must come through unchanged
  // between the translated symbols.
  ASSERT_TRUE(symcode::TranslateText("%%sf10%%p0.02 %%bo%%c12%%hd5", &out));
  EXPECT_EQ(out, "SΦ10±0.02 ∪Φ12↓5");
}

}  // namespace
