// Extended values written as long double literals in the tests, and back.
// Both ways are exact wherever long double has at least the 64 significant
// bits and the exponent range of Extended (the x87 format on x86-64, the
// 128-bit format elsewhere); the values the tests write all fit 64 bits.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "numerics/real.h"

static_assert(std::numeric_limits<long double>::digits >= 64,
              "the tests write Extended values as long double literals");

namespace talvorin {

inline Extended ext(long double value) {
  const std::uint16_t sign = std::signbit(value) ? 0x8000u : 0u;
  if (std::isinf(value)) {
    return Extended::from_bits(
        {static_cast<std::uint16_t>(sign | 0x7fffu), std::uint64_t{1} << 63});
  }
  if (value == 0.0L) return Extended::from_bits({sign, 0});
  int exponent = 0;
  const long double fraction = std::frexp(std::fabs(value), &exponent);  // [0.5, 1)
  auto significand = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
  int biased = exponent - 1 + 16383;
  if (biased <= 0) {  // a subnormal of Extended
    significand >>= 1 - biased;
    biased = 0;
  }
  return Extended::from_bits({static_cast<std::uint16_t>(sign | biased), significand});
}

inline long double ld(Extended x) {
  const ExtendedBits bits = x.bits();
  const bool negative = (bits.sign_exponent & 0x8000u) != 0;
  const int biased = bits.sign_exponent & 0x7fff;
  long double magnitude = 0.0L;
  if (biased == 0x7fff) {
    magnitude = std::numeric_limits<long double>::infinity();
  } else {
    magnitude = std::ldexp(static_cast<long double>(bits.significand),
                           (biased == 0 ? 1 : biased) - 16383 - 63);
  }
  return negative ? -magnitude : magnitude;
}

}  // namespace talvorin
