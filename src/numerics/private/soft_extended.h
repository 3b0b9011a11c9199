// Extended as a software type: the double-extended format held as its bits
// (sign, 15-bit exponent, 64-bit significand with its explicit integer bit),
// with every operation the program uses computed in integers, with the
// results of the x87 under round to nearest and 64-bit precision. What each
// operation does is the contract of real.h (ExtendedArithmetic); this file
// says only how: the correctly rounded operations in soft_extended.cpp, the
// exponential core and its series in soft_power_series.cpp.
#pragma once

#include <bit>
#include <compare>
#include <cstdint>

#include "numerics/private/real_value.h"

namespace talvorin::soft {

class Extended {
 public:
  constexpr Extended() = default;
  constexpr Extended(Real real)  // NOLINT(google-explicit-constructor)
      : bits_(load(real.bits())) {}

  static constexpr Extended from_bits(ExtendedBits bits) {
    Extended result;
    result.bits_ = bits;
    return result;
  }
  constexpr ExtendedBits bits() const { return bits_; }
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

// Each formed exactly (or its leading bits with a sticky bit) in 128 bits
// and rounded once.
Extended operator+(Extended a, Extended b);
Extended operator-(Extended a, Extended b);
Extended operator*(Extended a, Extended b);
Extended operator/(Extended a, Extended b);

// The sign bit flipped or cleared.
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

std::partial_ordering operator<=>(Extended a, Extended b);
// The literal 0 is the comparison categories' own zero (the browser
// edition's library has no std::is_eq), not a null pointer.
inline bool operator==(Extended a, Extended b) {
  return (a <=> b) == 0;  // NOLINT(modernize-use-nullptr)
}

Real store(Extended x);
Extended square_root(Extended x);
Extended integer_part(Extended x);
std::int16_t to_integer(Extended x);

// y · log2 x and 2^f − 1 (beyond the core's |f| ≤ ½ less accurate): both
// computed with about 120 significant bits and rounded once to 64.
Extended log2_product(Extended y, Extended x);
Extended two_to_power_minus_one(Extended f);

// By the same steps as the x87 type.
Extended exponential_core(Extended t);
Extended power(Extended x, Extended y);
Extended exponential(Extended x);

}  // namespace talvorin::soft
