// Extended as a software type: the double-extended format held as its bits
// (sign, 15-bit exponent, 64-bit significand with its explicit integer bit),
// with every operation the program uses computed in integers. Results are
// those of the x87 under round to nearest and 64-bit precision: each
// arithmetic operation, the square root and the conversions round once, to
// nearest with ties to even, subnormals included. The failure rules are the
// program's: no NaN is ever made, an invalid operation raises "Overflow".
#pragma once

#include <bit>
#include <compare>
#include <cstdint>

#include "numerics/private/real_value.h"

namespace talvorin::soft {

class Extended {
 public:
  constexpr Extended() = default;
  // The load: exact, and implicit so that formulas read as written.
  constexpr Extended(Real real)  // NOLINT(google-explicit-constructor)
      : bits_(load(real.bits())) {}

  static constexpr Extended from_bits(ExtendedBits bits) {
    Extended result;
    result.bits_ = bits;
    return result;
  }
  constexpr ExtendedBits bits() const { return bits_; }
  // The nearest double, ties to even (one rounding, subnormals included).
  double to_double() const;

 private:
  // A binary32 as double-extended bits: exact, subnormals normalised.
  static constexpr ExtendedBits load(std::uint32_t real) {
    const auto sign = static_cast<std::uint16_t>((real >> 16) & 0x8000u);
    const std::uint32_t exponent = (real >> 23) & 0xffu;
    const std::uint64_t fraction = real & 0x7fffffu;
    if (exponent == 0xffu)
      return {static_cast<std::uint16_t>(sign | 0x7fffu), std::uint64_t{1} << 63};
    if (exponent == 0) {
      if (fraction == 0) return {sign, 0};
      // fraction · 2^-149, shifted up to the integer bit.
      const int shift = std::countl_zero(fraction);
      return {static_cast<std::uint16_t>(sign | (16383 + 63 - 149 - shift)), fraction << shift};
    }
    return {static_cast<std::uint16_t>(sign | (exponent - 127 + 16383)), (fraction | 0x800000u)
                                                                             << 40};
  }

  ExtendedBits bits_ = {};
};

// Add, subtract, multiply and divide: the IEEE operation rounded to 64 bits.
// An invalid operation (∞ − ∞, 0 · ∞, ∞ / ∞) and an infinite result from
// finite operands are "Overflow"; an infinite operand propagates silently;
// x / 0 is "Division by zero", 0 / 0 "Overflow".
Extended operator+(Extended a, Extended b);
Extended operator-(Extended a, Extended b);
Extended operator*(Extended a, Extended b);
Extended operator/(Extended a, Extended b);

// Negation and absolute value are exact.
constexpr Extended operator-(Extended a) {
  ExtendedBits bits = a.bits();
  bits.sign_exponent ^= 0x8000u;
  return Extended::from_bits(bits);
}
constexpr Extended absolute(Extended a) {
  ExtendedBits bits = a.bits();
  bits.sign_exponent &= 0x7fffu;
  return Extended::from_bits(bits);
}

// Exact comparison; -0 equals +0. No NaN exists, so the order is total.
std::partial_ordering operator<=>(Extended a, Extended b);
// The literal 0 is the comparison categories' own zero (the browser
// edition's library has no std::is_eq), not a null pointer.
inline bool operator==(Extended a, Extended b) {
  return (a <=> b) == 0;  // NOLINT(modernize-use-nullptr)
}

// Store: round to nearest, ties to even, at 24 bits, in one rounding.
// Too large for a Real is "Overflow"; too small gives a subnormal or zero,
// silently; an infinity stores as itself.
Real store(Extended x);

// Square root rounded to 64 bits; √(±0) = ±0; a negative argument is
// "Illegal function call".
Extended square_root(Extended x);

// int(x): the largest integral value not greater than x (floor).
Extended integer_part(Extended x);

// Conversion to a 16-bit integer: round to nearest, ties to even; the rounded
// value must lie in -32768 … 32767, else "Overflow".
std::int16_t to_integer(Extended x);

// The two steps of the exponential core that have no IEEE rule: y · log2 x
// (x > 0) as one operation, and 2^f − 1 (|f| ≤ ½, the core's range; beyond
// it less accurate). Both are computed with about 120 significant bits and
// rounded once to 64.
Extended log2_product(Extended y, Extended x);
Extended two_to_power_minus_one(Extended f);

// The exponential core 2^t, the power x^y and the exponential exp(x), by
// the same steps as the x87 type: n = t rounded to nearest, f = t − n,
// r = (2^|f| − 1) + 1, its reciprocal for f < 0, then the scaling by 2^n.
Extended exponential_core(Extended t);
Extended power(Extended x, Extended y);
Extended exponential(Extended x);

}  // namespace talvorin::soft
