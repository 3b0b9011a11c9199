// Reals spread over the whole range, for the property tests of the number
// forms: random bit patterns, subnormals, powers of ten and their
// neighbours, and the Reals just below, at and above the rounding
// boundaries of a number of significant digits.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "numerics/real.h"

namespace talvorin::testing {

std::vector<Real> spread_reals(std::uint32_t seed, int significant_digits);

// Checks the text that `form` gives for every Real of spread_reals(seed,
// significant_digits): `check` returns what is wrong with it, or nothing.
// Each failure names the Real's bits, the text and the seed; the check stops
// after ten.
void expect_for_spread_reals(std::uint32_t seed, int significant_digits,
                             const std::function<std::string(Real)>& form,
                             const std::function<const char*(Real, const std::string&)>& check);

}  // namespace talvorin::testing
