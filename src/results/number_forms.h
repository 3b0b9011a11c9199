// The text forms of a number: the free form and the picture form.
//
// The free form is how every number on the text screen and in the results
// file's header is written: a sign position, at most 7 significant digits in
// fixed or exponent form, and a final blank. The picture form writes the data
// lines of the results file through the one picture kDataPicture:
// `field A` (the index i, 4 digit positions) and `field B` (the value P[i],
// a sign, 2 digits, the point, 2 digits and a 4-character exponent).
//
// Every rounding is decided on the exact value of the Real, halves away
// from zero. Texts are code page 437 bytes.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "numerics/real.h"

namespace talvorin {

// The picture of the results file's data lines: one blank, `field A`, four
// blanks, `field B`.
inline constexpr std::string_view kDataPicture = " ####    ###.##^^^^";

// The free form of x: "-" or a blank, the digits, one blank; 3 to 14
// characters.
std::string free_form_text(Real x);

// The text the picture gives for the values, literal characters included.
// "#" is a digit position, a "." followed by "#" the field's decimal point,
// and "^^^^" right after a field's digits makes it an exponent field. When a
// value comes after the picture's last field, the picture starts again.
// A picture given values must hold at least one field.
std::string picture_text(std::string_view picture, std::span<const Real> values);

// `field A` and `field B` of kDataPicture on their own.
std::string field_a_text(Real x);
std::string field_b_text(Real x);

}  // namespace talvorin
