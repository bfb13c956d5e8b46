// Tolerance-text rewrite of dimension texts and the geometric-tolerance values.
#pragma once

#include "afx/cstring.h"

namespace orsel {

// Rewrites the limit deviations of every zone code in the line (e.g. H7(@++0.021@#@-+0.000@#))
// for a new nominal size from the tables "<folder>\hole_<letters>.ttl" / "<folder>\shaft_<letters>.ttl".
// Only the zones change; the rest of the line is kept. A zone runs from its code to the ")" that
// closes it (text before that ")" belongs to the zone); without one, to the end of its second
// deviation. newText is the line itself on every path that returns false.
bool GC_UPDATE(CString folder, double size, CString line, CString* newText);

// Tolerance value (micrometres) of a geometric characteristic, e.g. "直线度", for a nominal
// size and a grade 1..12.
bool GC_XWGC(double size, int grade, CString name, double* value);

}  // namespace orsel
