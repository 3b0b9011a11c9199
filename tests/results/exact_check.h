// Exact checks of the decimal texts of Reals, in plain arbitrary-precision
// integer arithmetic that shares nothing with the code under test.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "numerics/real.h"

namespace talvorin::testing {

// A decimal number read back from a text: ±digits × 10^exponent.
struct DecimalValue {
  bool negative = false;
  std::string digits;  // at least one digit; leading zeros allowed
  int exponent = 0;
};

// Reads "[ -][digits][.digits][E(+|-)digits]" with blanks around it (and
// the "%" of an over-wide field before it); nothing for any other text.
std::optional<DecimalValue> parse_decimal(std::string_view text);

// The k of |x| = 0.d1 d2 … × 10^k with d1 ≠ 0: 10^(k-1) ≤ |x| < 10^k.
// x must be finite and not zero.
int decimal_exponent(Real x);

// Whether |value - x| ≤ half a unit of x's `significant`-th significant
// digit, exactly; x finite and not zero.
bool within_half_unit(const DecimalValue& value, Real x, int significant);

// Whether value = x exactly (both signs of zero equal).
bool equals_exactly(const DecimalValue& value, Real x);

// The decimal expansion of |x| by schoolbook arithmetic: halving a digit
// string once for each negative binary exponent, doubling it for each
// positive one. |x| = 0.digits × 10^k, no leading or trailing zeros; empty
// digits for zero.
struct ReferenceExpansion {
  std::string digits;
  int k = 0;
};
ReferenceExpansion reference_expansion(Real x);

}  // namespace talvorin::testing
