// The exact rounding of a decimal number to Extended: digits · 10^exponent,
// rounded once, to nearest with ties to even, at 64 significant bits.
#pragma once

#include <cstdint>

#include "numerics/real.h"

namespace talvorin::decimal {

// The nearest Extended to digits · 10^exponent10.
// `digits` has at most 19 decimal digits; the caller keeps the magnitude
// within about 10^-430 … 10^330, where the result is a normal number.
Extended to_extended(std::uint64_t digits, int exponent10);

}  // namespace talvorin::decimal
