// Contents a symbology cannot carry, or whose runs would not fit, are refused and leave no runs.
#include <gtest/gtest.h>

#include <string>

#include "oracle.h"

namespace {

// A buffer that holds a good encoding, so a refusal must visibly clear it.
class BarcodeRefusal : public testing::Test {
 protected:
  void SetUp() override {
    ResetBarRunBuffer(&buffer_);
    ASSERT_EQ(EncodeCode39(&buffer_, "PREVIOUS"), 1);
  }

  void ExpectRefused(const char* symbology, const std::string& content) {
    SCOPED_TRACE(std::string(symbology) + " [" + content.substr(0, 40) + "] length " + std::to_string(content.size()));
    EXPECT_EQ(EncodeBySymbology(&buffer_, symbology, content.c_str()), 0);
    EXPECT_EQ(buffer_.length, 0);
    EXPECT_EQ(buffer_.wide_width, 3);
    for (int i = 0; i < BAR_RUN_CAPACITY; ++i)
      if (buffer_.runs[i] != 0) {
        ADD_FAILURE() << "run " << i << " left set";
        break;
      }
  }

  void ExpectFits(const char* symbology, const std::string& content, int runs) {
    SCOPED_TRACE(std::string(symbology) + " length " + std::to_string(content.size()));
    EXPECT_EQ(EncodeBySymbology(&buffer_, symbology, content.c_str()), 1);
    EXPECT_EQ(buffer_.length, runs);
  }

  BarRunBuffer buffer_;
};

TEST_F(BarcodeRefusal, ContentOutsideTheSymbology) {
  const struct {
    const char* symbology;
    const char* content;
  } cases[] = {
      {"CodeI2of5", "123"},  // odd number of digits
      {"CodeI2of5", "1"},
      {"CodeI2of5", "12a4"},  // non-digits, even where the pair value looks in range
      {"CodeI2of5", "1:"},
      {"CodeI2of5", " 1"},
      {"Code128C", "12a4"},
      {"Code128C", "+1"},
      {"Code128C", " 12"},
      {"Code128C", "12345"},  // a lone digit has no set C value
      {"Code128C",
       "1\xC8"
       "ab"},
      {"Code128A",
       "\xC7"
       "123"},            // the same after a switch to set C
      {"Code39", "A*B"},  // the star only delimits
      {"Code39", "*"},
      {"Code39", "#"},
      {"Code39", "ab#"},
      {"Code39", "\xB0\xA1"},  // a GBK character
      {"Code93", "\xB0\xA1"},
      {"Code93", "A\x80"},
      {"Code128A", "a"},     // lower case is set B
      {"Code128B", "\x01"},  // control characters are set A
      {"Code128B", "\x7F"},
      {"Code128B",
       "A\xCB"
       "B"},  // a start character inside the data
      {"Code128B",
       "A\xCE"
       "B"},                  // the stop character inside the data
      {"Code128A", "A\xC6"},  // a shift with nothing to shift
      {"Code128A",
       "A\xC6\xC7"
       "12"},  // a shift of a code switch
      {"Code128B", "A\xC6\xE0"},
      {"CodeEan13", "6901234A5678"},
      {"CodeEan13", "69012345678X"},
      {"CodeEan13", "-12345678901"},
  };
  for (const auto& c : cases) ExpectRefused(c.symbology, c.content);
}

TEST_F(BarcodeRefusal, RunsPastTheBuffer) {
  // Each pair: the longest content that fits in 4,096 runs, and one value more.
  ExpectFits("Code39", std::string(407, 'A'), 4090);
  ExpectRefused("Code39", std::string(408, 'A'));
  ExpectFits("Code93", std::string(451, 'A'), 4096);
  ExpectRefused("Code93", std::string(452, 'A'));
  ExpectFits("Code93", std::string(225, 'a') + "A", 4096);  // shift pairs count twice
  ExpectRefused("Code93", std::string(226, 'a'));
  ExpectFits("Code128B", std::string(369, 'A'), 4094);
  ExpectRefused("Code128B", std::string(370, 'A'));
  ExpectFits("Code128C", std::string(738, '1'), 4094);
  ExpectRefused("Code128C", std::string(740, '1'));
  ExpectFits("CodeI2of5", std::string(816, '1'), 4087);
  ExpectRefused("CodeI2of5", std::string(818, '1'));
  for (const char* symbology : {"Code39", "Code93", "Code128A", "Code128B", "Code128C", "CodeI2of5"})
    ExpectRefused(symbology, std::string(100000, '2'));
  ExpectFits("CodeEan13", std::string(100000, '2'), 95);
}

}  // namespace
