// Texts of numbers as a settings file or a user may give them, for the seeded tests over the
// settings whose numbers reach a drawing.
#pragma once

#include <random>
#include <string>

namespace test_support {

// A text for a field whose values run from min to max, each kind as likely: a number within the
// range, one of its ends, one just beyond an end, one of any size and sign (1e308, -1e-300), one
// past the largest double ("1e999"), zero; and, unless decimal_only (what an edit control takes:
// a decimal number with an optional exponent), "inf", "nan" and texts that are no number at all.
std::string RandomNumberText(std::mt19937& rng, double min, double max, bool decimal_only = false);
// A decimal text of a number within the range (over its orders of magnitude when min > 0).
std::string RandomNumberTextWithin(std::mt19937& rng, double min, double max);

// The number the settings readers (and the dialogs, for a decimal text) take from the text: as
// strtod does in the C locale, 0 when it holds none.
double NumberOfText(const std::string& text);

}  // namespace test_support
