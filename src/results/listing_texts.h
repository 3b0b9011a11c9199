// The number texts of the command-line listings (`talvorin levels` and
// `talvorin spectrum`): their table, CSV and JSON cells, and the numbers of
// their messages on standard error. Each is locale-free (std::to_chars) and
// written from the double (or the Real) as it stands, unlike the dialogue's
// own forms (number_forms.h), which round the exact value of a Real.
//
// A text in fixed notation whose digits are all zeros has no sign: a value
// that shows as zero is shown as "0.000", never "-0.000". The listings'
// energies, never zero, are texts of significant_kept_text, whose leading
// digit is never a zero, so this rule only reaches what a listing prints
// with a fixed number of decimals (the spectrum's quantum defects).
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "numerics/real.h"

namespace talvorin {

// `digits` significant digits, as short as they allow (1.5e-09, 0.25).
std::string significant_text(double x, int digits);
// `digits` significant digits, their zeros kept (-0.500000000): in fixed
// notation from 1e-5 to below 10^digits, else with an exponent
// (-1.23456789e-06).
std::string significant_kept_text(double x, int digits);
// `decimals` digits after the point.
std::string fixed_text(double x, int decimals);
// The decimals significant_kept_text(x, digits) shows in fixed notation.
int kept_decimals(double x, int digits);
// The shortest text that reads back as the same Real.
std::string shortest_text(Real x);

// A number of a listing as JSON: the value its text shows (a whole number
// stays whole; the writer gives the shortest text of that value, so the
// digits are the listing's, less trailing zeros); an empty text is null.
nlohmann::ordered_json json_number(const std::string& text);

}  // namespace talvorin
