// Numbers of the settings files that reach a drawing (or a dialog's painting): the range each such
// field takes, and the text a file held for a field that took its default instead.
#pragma once

#include <map>
#include <string>

#include "afx/cstring.h"

// The values a field takes: finite, from min to max.
struct NumberRange {
  double min;
  double max;
  bool Holds(double value) const;
};

// The texts of the numbers a file held outside their fields' ranges. Such a field takes its
// default, and the file keeps the text it held for as long as the field holds that default: a
// session that did not change the field writes back what the file held, as it would a value it
// could use.
class OutOfRangeTexts {
 public:
  // The attribute text of the named field: a number within range is taken; any other text (not
  // a number, not finite, out of range) sets the field to fallback and is kept. An empty text
  // leaves the field. True when the text was taken.
  bool Read(const std::string& name, const CString& text, const NumberRange& range, double fallback, double* field);
  // What the file is written with for the field: the text kept for it while the field holds the
  // value taken in its place, else written.
  CString Text(const std::string& name, double value, const CString& written) const;
  void Clear() { m_kept.clear(); }

 private:
  struct Kept {
    CString text;
    double value;
  };
  std::map<std::string, Kept> m_kept;
};
