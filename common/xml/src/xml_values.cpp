/*
 * Turns ints, longs and doubles into text with printf-style formats, and parses integer and real
 * text back through a cached "C" locale so the decimal point does not depend on the user's locale;
 * null text reads as zero.
 */
#include "xml/xml_values.h"

#include <climits>
#include <cstdlib>
#include <locale.h>

namespace {

locale_t CLocale() {
  static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return loc;
}

}  // namespace

CString XmlIntText(int value) {
  CString s;
  s.Format("%d", value);
  return s;
}

CString XmlColourText(long value) {
  CString s;
  s.Format("%ld", value);
  return s;
}

CString XmlRealText(double value) {
  CString s;
  s.Format("%f", value);
  return s;
}

CString XmlRealText(double value, int decimals) {
  CString s;
  s.Format("%.*f", decimals, value);
  return s;
}

int XmlToInt(const char* text) {
  if (!text) return 0;
  long long v = strtoll_l(text, nullptr, 10, CLocale());
  // Out-of-range text clamps, so "3000000000" gives INT_MAX.
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

double XmlToReal(const char* text) { return text ? strtod_l(text, nullptr, CLocale()) : 0.0; }
