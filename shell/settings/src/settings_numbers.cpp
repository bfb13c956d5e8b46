/*
 * Reads numeric settings from text within a range. Each out-of-range text is remembered with the
 * fallback that replaced it, so Text can write the original text back while the value still equals
 * that fallback.
 */
#include "settings/settings_numbers.h"

#include <cmath>

#include "xml/xml_values.h"

bool NumberRange::Holds(double value) const { return std::isfinite(value) && value >= min && value <= max; }

bool OutOfRangeTexts::Read(const std::string& name, const CString& text, const NumberRange& range, double fallback,
                           double* field) {
  // An empty text leaves the field and the kept entry untouched.
  if (text.IsEmpty()) return false;
  const double value = XmlToReal(text);
  if (range.Holds(value)) {
    m_kept.erase(name);
    *field = value;
    return true;
  }
  m_kept[name] = Kept{text, fallback};
  *field = fallback;
  return false;
}

CString OutOfRangeTexts::Text(const std::string& name, double value, const CString& written) const {
  const auto it = m_kept.find(name);
  return it != m_kept.end() && it->second.value == value ? it->second.text : written;
}
