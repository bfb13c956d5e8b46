#include "test_support/number_texts.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace test_support {

namespace {

std::string Format(double value, int digits) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*g", digits, value);
  return text;
}

}  // namespace

std::string RandomNumberTextWithin(std::mt19937& rng, double min, double max) {
  const double u = std::uniform_real_distribution<double>(0, 1)(rng);
  // When min > 0 the draw is uniform in the logarithm, so for 0.01 to 100 each decade is as likely
  // as any other; otherwise it is uniform between the ends.
  const double v = min > 0 ? std::exp(std::log(min) + u * (std::log(max) - std::log(min))) : min + u * (max - min);
  // Rounded to fewer digits it may leave the range: then its end.
  const std::string text = Format(v, 1 + std::uniform_int_distribution<int>(0, 16)(rng));
  // Example: with the range 0.5 to 0.95, a v of 0.96 formatted with 1 digit reads back as 1, above
  // max, so max is formatted with 17 digits instead, which reads back as max exactly.
  const double read = std::strtod(text.c_str(), nullptr);
  return read >= min && read <= max ? text : Format(read < min ? min : max, 17);
}

std::string RandomNumberText(std::mt19937& rng, double min, double max, bool decimal_only) {
  auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  const double span = max - min;
  // With decimal_only the default case of words is never drawn, so each of the seven remaining
  // kinds has a 1 in 7 chance.
  switch (pick(decimal_only ? 7 : 8)) {
    case 0: return RandomNumberTextWithin(rng, min, max);
    case 1: return Format(pick(2) ? min : max, 17);
    // The distance is a thousandth of the span plus 1e-9, so even a range of zero width gets a
    // value beyond it; for 0 to 10 this gives -0.010000001 or 10.010000001.
    case 2: return Format(pick(2) ? min - span * 1e-3 - 1e-9 : max + span * 1e-3 + 1e-9, 17);
    case 3: {  // of any size, the largest and smallest doubles as often as the rest
      static const char* const kExtremes[] = {"1e308", "1.7976931348623157e308", "4.9e-324", "2.2250738585072014e-308"};
      const std::string magnitude = pick(2) ? kExtremes[pick(static_cast<int>(std::size(kExtremes)))]
                                            : Format(std::pow(10.0, uniform(-320, 308.2)), 1 + pick(5));
      return (pick(2) ? "-" : "") + magnitude;
    }
    case 4: return pick(2) ? "1e999" : "-1e999";
    case 5: return Format(uniform(-1e6, 1e6), 1 + pick(17));
    case 6: return decimal_only || pick(2) ? "0" : "-0.0";  // an edit control takes no "-0"
    default: {
      static const char* const kWords[] = {"inf", "-inf", "nan", "infinity", "NaN", "abc", "", " ", "0x1p4", "12mm"};
      return kWords[pick(static_cast<int>(std::size(kWords)))];
    }
  }
}

double NumberOfText(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

}  // namespace test_support
