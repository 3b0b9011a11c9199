// The software Extended's own parts, which its two files share (the
// correctly rounded operations in soft_extended.cpp, the exponential core's
// series in soft_power_series.cpp): the format's fields, a value unpacked
// to significand · 2^scale and rounded back once, and the exact steps the
// operations are made of, without the program's checks of their results.
#pragma once

#include <bit>
#include <cstdint>

#include "base/run_time_error.h"
#include "numerics/private/soft_extended.h"
#include "numerics/private/wide_integer.h"

namespace talvorin::soft::format {

using wide::Uint128;

constexpr int kBias = 16383;
constexpr int kInfiniteExponent = 0x7fff;
constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;

[[noreturn]] inline void raise_numerics(ErrorNumber number) { raise(number, Subsystem::Numerics); }

constexpr bool is_negative(Extended x) { return (x.bits().sign_exponent & 0x8000u) != 0; }
constexpr int biased_exponent(Extended x) { return x.bits().sign_exponent & 0x7fff; }
constexpr bool is_infinite(Extended x) { return biased_exponent(x) == kInfiniteExponent; }
constexpr bool is_zero(Extended x) { return biased_exponent(x) == 0 && x.bits().significand == 0; }

constexpr Extended make(bool negative, int biased, std::uint64_t significand) {
  return Extended::from_bits(
      {static_cast<std::uint16_t>((negative ? 0x8000u : 0u) | static_cast<unsigned>(biased)),
       significand});
}
constexpr Extended zero(bool negative) { return make(negative, 0, 0); }
constexpr Extended infinity(bool negative) {
  return make(negative, kInfiniteExponent, kIntegerBit);
}

// A finite non-zero value as significand · 2^scale, the significand shifted
// up to its integer bit (subnormals too).
struct Unpacked {
  std::uint64_t significand = 0;
  int scale = 0;
};
constexpr Unpacked unpack(Extended x) {
  const int biased = biased_exponent(x);
  Unpacked result{x.bits().significand, (biased == 0 ? 1 : biased) - kBias - 63};
  if (biased == 0) {  // a subnormal
    const int shift = std::countl_zero(result.significand);
    result.significand <<= shift;
    result.scale -= shift;
  }
  return result;
}

// magnitude · 2^scale rounded once to the format: magnitude is non-zero
// and holds the exact value, or its leading bits with a 1 in its lowest bit
// when anything below them was lost. Too large gives an infinity.
inline Extended round_to_extended(bool negative, int scale, Uint128 magnitude) {
  if ((magnitude >> 127) == 0) {
    const int shift = wide::leading_zeros(magnitude);
    magnitude = wide::shift_left(magnitude, shift);
    scale -= shift;
  }
  // Now the leading bit is bit 127: value = (magnitude >> 64) · 2^(scale + 64).
  int biased = scale + 127 + kBias;
  if (biased <= 0) {
    // A subnormal: the significand's unit is 2^(1 − kBias − 63).
    magnitude = wide::shift_right_sticky(magnitude, 1 - biased);
    biased = 0;
  }
  std::uint64_t significand = wide::high_half(magnitude);
  const std::uint64_t rest = wide::low_half(magnitude);
  if (rest > kIntegerBit || (rest == kIntegerBit && (significand & 1u) != 0)) {
    ++significand;
    if (significand == 0) {  // carried out of 64 bits: 2^64
      significand = kIntegerBit;
      ++biased;
    } else if (biased == 0 && (significand & kIntegerBit) != 0) {
      biased = 1;  // a subnormal rounded up to the smallest normal
    }
  }
  if (biased >= kInfiniteExponent) return infinity(negative);
  return make(negative, biased, significand);
}

// magnitude · 2^scale, exact, for a non-zero magnitude: with the significand
// in a normal exponent it is that value as it stands, with no rounding;
// else round_to_extended makes the subnormal or the infinity.
inline Extended exact_to_extended(bool negative, int scale, std::uint64_t magnitude) {
  const int shift = std::countl_zero(magnitude);
  const int biased = scale - shift + 63 + kBias;
  if (biased > 0 && biased < kInfiniteExponent) {
    return make(negative, biased, magnitude << shift);
  }
  return round_to_extended(negative, scale, Uint128{magnitude});
}

// Sums and differences, products and quotients, each rounded once; they
// raise only for an invalid operation (∞ − ∞, 0 · ∞, 0 / 0, ∞ / ∞) and a
// division by zero. `negate_b` makes the difference.
Extended add(Extended a, Extended b, bool negate_b);
Extended multiply(Extended a, Extended b);
Extended divide(Extended a, Extended b);

// Round to an integral value: toward −∞ (floor) or to nearest with ties to
// even. Exact; the sign of a zero result is the argument's, but for a
// negative argument floor gives −1.
Extended round_to_integral(Extended x, bool toward_negative);

// x · 2^n for a whole n, rounded once where the result leaves the normal
// range.
Extended scale_by_power_of_two(Extended x, int n);

}  // namespace talvorin::soft::format
