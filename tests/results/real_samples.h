// Reals spread over the whole range, for the property tests of the number
// forms: random bit patterns, subnormals, powers of ten and their
// neighbours, and the Reals just below, at and above the rounding
// boundaries of a number of significant digits.
#pragma once

#include <cstdint>
#include <vector>

#include "numerics/real.h"

namespace talvorin::testing {

std::vector<Real> spread_reals(std::uint32_t seed, int significant_digits);

}  // namespace talvorin::testing
