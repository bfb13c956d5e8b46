// Numbers in the attribute values of the settings files: written with "%d" (integers and
// flags), "%ld" (colours) and "%f" (reals, six decimals) and read back as the C library's atoi,
// atol and atof do (blanks skipped, the longest numeric prefix, 0 without one), always in the C
// locale.
#pragma once

#include "afx/cstring.h"

CString XmlIntText(int value);
CString XmlColourText(long value);
CString XmlRealText(double value);
// A real with a fixed number of decimals ("%.*f").
CString XmlRealText(double value, int decimals);

// Integers beyond the 32-bit range read as the nearest 32-bit value.
int XmlToInt(const char* text);
double XmlToReal(const char* text);
