// The exact decimal expansion of a Real, and its roundings.
//
// A finite Real is m·2^e with an integer m below 2^24 and -149 ≤ e ≤ 104, so
// its decimal expansion is finite: m·2^e itself when e ≥ 0, and m·5^-e
// shifted -e places right of the point when e < 0. Every rounding of the
// number forms is decided on these digits, never on a shortened copy.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "numerics/real.h"

namespace talvorin::number_digits {

// The largest number of decimal digits a Real's expansion can have:
// (2^24 - 1)·5^149 has 112.
inline constexpr int kMaxDigits = 112;

// |x| = 0.d1 d2 d3 … × 10^k exactly, d1 ≠ 0; no digits at all for zero.
class ExactDecimal {
 public:
  // x must be finite.
  explicit ExactDecimal(Real x);

  bool is_zero() const { return limb_count_ == 0; }
  // k: the number of digits before the decimal point (negative or zero when
  // zeros stand between the point and d1).
  int k() const { return k_; }
  // Digit d_position, counted from 1 at the first non-zero digit; 0 past the
  // last digit of the expansion.
  int digit(int position) const;
  // The first `count` digits (1 … 10) as one integer: d1 … d_count.
  std::uint64_t leading_digits(int count) const;

 private:
  // The integer m·2^e (e ≥ 0) or m·5^-e (e < 0) in base 10^9, least
  // significant limb first.
  std::array<std::uint32_t, 13> limbs_ = {};
  int limb_count_ = 0;
  int top_limb_digits_ = 0;  // decimal digits of the most significant limb, 1 … 9
  int k_ = 0;
};

// A magnitude rounded to a number of significant digits:
// |x| ≈ 0.d1 … dn × 10^k with dn ≠ 0; n = 0 only for zero.
struct RoundedDecimal {
  std::uint32_t digits = 0;  // d1 … dn as one integer
  int count = 0;             // n
  int k = 0;
};

// Keeps the first `significant` digits (1 … 9) and adds one to the last when
// the next digit is 5 or more, carrying through nines (a carry out of d1
// leaves the single digit 1 and raises k); then drops trailing zeros. An
// exact half therefore rounds away from zero.
RoundedDecimal round_significant(const ExactDecimal& exact, int significant);

// The same rounding for any number of digits (count ≥ 1), as text: the
// digits d1 … d_count, or "1" followed by count zeros after a carry out of d1.
// Trailing zeros are kept. For a non-zero expansion only.
std::string rounded_leading_digits(const ExactDecimal& exact, int count);

// |x| rounded to a whole multiple of 10^-places (places ≥ 0), halves away
// from zero, as the decimal digits of |x|·10^places: "0" when that is zero.
std::string round_at_places(const ExactDecimal& exact, int places);

// |x| rounded to a whole number, halves away from zero, worked out on the
// binary value itself (x finite): floor(|x| + 1/2). Nothing when the result
// would reach 2^63; round_at_places(…, 0) covers every Real.
std::optional<std::uint64_t> rounded_whole_number(Real x);

}  // namespace talvorin::number_digits
