/*
 * Checks that XmlToInt and XmlToReal read a leading number as the C library does: blanks skipped,
 * trailing text ignored, no digits giving 0, and out-of-range integers clamped to the int limits.
 */
#include "xml/xml_values.h"

#include <gtest/gtest.h>

namespace {

TEST(XmlValues, ReadLikeTheCLibrary) {
  struct Case {
    const char* text;
    int as_int;
    double as_real;
  };
  const Case cases[] = {
      {"", 0, 0.0},
      {"abc", 0, 0.0},
      {"  42x", 42, 42.0},
      {"-7", -7, -7.0},
      {"10.500000", 10, 10.5},
      {"+3", 3, 3.0},
      {"1e3", 1, 1000.0},
      {"99999999999", 2147483647, 99999999999.0},
      {"-99999999999", -2147483647 - 1, -99999999999.0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(XmlToInt(c.text), c.as_int) << c.text;
    EXPECT_DOUBLE_EQ(XmlToReal(c.text), c.as_real) << c.text;
  }
  // A null text reads as 0.
  EXPECT_EQ(XmlToInt(nullptr), 0);
}

}  // namespace
