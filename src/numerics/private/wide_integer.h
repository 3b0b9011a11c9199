// The one wide integer of the software Extended: 128 bits, for the exact
// products and quotients of 64-bit significands.
#pragma once

#include <bit>
#include <cstdint>
#include <utility>

#include "target_choices.h"

namespace talvorin::wide {

__extension__ using Uint128 = unsigned __int128;

constexpr std::uint64_t high_half(Uint128 value) { return static_cast<std::uint64_t>(value >> 64); }
constexpr std::uint64_t low_half(Uint128 value) { return static_cast<std::uint64_t>(value); }

// value << shift and value >> shift for 0 ≤ shift < 128, formed from the
// two 64-bit halves: the same numbers as the 128-bit shifts, for a target
// that makes its 128-bit arithmetic in halves (target_choices.h).
constexpr Uint128 shift_left_in_halves(Uint128 value, int shift) {
  const std::uint64_t low = low_half(value);
  if (shift == 0) return value;
  if (shift >= 64) return Uint128{low << (shift - 64)} << 64;
  const std::uint64_t high = (high_half(value) << shift) | (low >> (64 - shift));
  return (Uint128{high} << 64) | (low << shift);
}
constexpr Uint128 shift_right_in_halves(Uint128 value, int shift) {
  const std::uint64_t high = high_half(value);
  if (shift == 0) return value;
  if (shift >= 64) return high >> (shift - 64);
  const std::uint64_t low = (low_half(value) >> shift) | (high << (64 - shift));
  return (Uint128{high >> shift} << 64) | low;
}

// value << shift and value >> shift, for 0 ≤ shift < 128.
constexpr Uint128 shift_left(Uint128 value, int shift) {
  if constexpr (target::kWideIntegersInHalves) return shift_left_in_halves(value, shift);
  return value << shift;
}
constexpr Uint128 shift_right(Uint128 value, int shift) {
  if constexpr (target::kWideIntegersInHalves) return shift_right_in_halves(value, shift);
  return value >> shift;
}

// The exact 128-bit product of two 64-bit numbers from four products of
// their 32-bit halves, each exact in 64 bits. The same number as the 128-bit
// multiplication, for a target that makes its 128-bit arithmetic in halves.
//
// A Real's significand has 24 bits, so most factors of the program have
// none in their low half: then one or two of the four products are all.
constexpr Uint128 product_of_halves(std::uint64_t a, std::uint64_t b) {
  constexpr std::uint64_t kLow32 = 0xFFFFFFFFu;
  if ((a & kLow32) == 0) std::swap(a, b);
  const std::uint64_t a_low = a & kLow32;
  const std::uint64_t a_high = a >> 32;
  const std::uint64_t b_low = b & kLow32;
  const std::uint64_t b_high = b >> 32;
  if (b_low == 0) {
    if (a_low == 0) return Uint128{a_high * b_high} << 64;
    // a · b_high · 2^32: the two products overlap by 32 bits, with no carry
    // out of the high word (a_high · b_high ≤ (2^32 − 1)²).
    const std::uint64_t low_high = a_low * b_high;
    const std::uint64_t high_high = a_high * b_high;
    return (Uint128{high_high + (low_high >> 32)} << 64) | (low_high << 32);
  }
  const std::uint64_t low_low = a_low * b_low;
  const std::uint64_t low_high = a_low * b_high;
  const std::uint64_t high_low = a_high * b_low;
  const std::uint64_t high_high = a_high * b_high;
  // Bits 32 to 95 of the product, less than 3 · 2^32 before the carry out.
  const std::uint64_t middle = (low_low >> 32) + (low_high & kLow32) + (high_low & kLow32);
  const std::uint64_t low = (middle << 32) | (low_low & kLow32);
  const std::uint64_t high = high_high + (low_high >> 32) + (high_low >> 32) + (middle >> 32);
  return (Uint128{high} << 64) | low;
}

// The exact 128-bit product of two 64-bit numbers.
constexpr Uint128 product(std::uint64_t a, std::uint64_t b) {
  if constexpr (target::kWideIntegersInHalves) return product_of_halves(a, b);
  return Uint128{a} * b;
}

// The high 128 bits of the 256-bit product a · b (truncated).
constexpr Uint128 product_high(Uint128 a, Uint128 b) {
  const Uint128 high = product(high_half(a), high_half(b));
  const Uint128 middle_a = product(high_half(a), low_half(b));
  const Uint128 middle_b = product(low_half(a), high_half(b));
  const Uint128 low = product(low_half(a), low_half(b));
  const Uint128 middle = Uint128{high_half(low)} + low_half(middle_a) + low_half(middle_b);
  return high + high_half(middle_a) + high_half(middle_b) + high_half(middle);
}

// The quotient and remainder of (high · 2^64 + low) / divisor, for high <
// divisor (so that the quotient fits in 64 bits), by long division in 32-bit
// digits with 64-bit divisions only (Knuth's algorithm D for two digits):
// the same numbers as the 128-bit division, for a target that makes its
// 128-bit arithmetic in halves.
struct QuotientAndRemainder {
  std::uint64_t quotient = 0;
  std::uint64_t remainder = 0;
};
constexpr QuotientAndRemainder divide_by_digits(std::uint64_t high, std::uint64_t low,
                                                std::uint64_t divisor) {
  constexpr std::uint64_t kDigit = std::uint64_t{1} << 32;
  constexpr std::uint64_t kLow32 = kDigit - 1;
  // Normalised: the divisor's top bit set, the dividend shifted with it.
  const int shift = std::countl_zero(divisor);
  divisor <<= shift;
  const std::uint64_t divisor_high = divisor >> 32;
  const std::uint64_t divisor_low = divisor & kLow32;
  const std::uint64_t top = shift == 0 ? high : (high << shift) | (low >> (64 - shift));
  const std::uint64_t bottom = low << shift;
  // One 32-bit quotient digit of `part` (three digits) / divisor: estimated
  // from the top two and the divisor's top digit, corrected at most twice.
  const auto digit = [&](std::uint64_t part_high, std::uint64_t next_digit) {
    std::uint64_t estimate = part_high / divisor_high;
    std::uint64_t rest = part_high - estimate * divisor_high;
    while (estimate >= kDigit || estimate * divisor_low > ((rest << 32) | next_digit)) {
      --estimate;
      rest += divisor_high;
      if (rest >= kDigit) break;
    }
    return estimate;
  };
  const std::uint64_t quotient_high = digit(top, bottom >> 32);
  const std::uint64_t middle = (top << 32) + (bottom >> 32) - quotient_high * divisor;
  const std::uint64_t quotient_low = digit(middle, bottom & kLow32);
  const std::uint64_t remainder = (middle << 32) + (bottom & kLow32) - quotient_low * divisor;
  return {(quotient_high << 32) | quotient_low, remainder >> shift};
}

// (high · 2^64 + low) / divisor and its remainder, for high < divisor.
constexpr QuotientAndRemainder divide(std::uint64_t high, std::uint64_t low,
                                      std::uint64_t divisor) {
  if constexpr (target::kWideIntegersInHalves) return divide_by_digits(high, low, divisor);
  const Uint128 dividend = (Uint128{high} << 64) | low;
  const Uint128 quotient = dividend / divisor;
  return {low_half(quotient), low_half(dividend - quotient * divisor)};
}

constexpr int leading_zeros(Uint128 value) {
  const std::uint64_t high = high_half(value);
  return high != 0 ? std::countl_zero(high) : 64 + std::countl_zero(low_half(value));
}

// value >> shift, with a 1 in the lowest bit when any bit shifted out was 1,
// so that a later rounding still sees that the value was not exact.
constexpr Uint128 shift_right_sticky(Uint128 value, int shift) {
  if (shift <= 0) return value;
  if (shift >= 128) return value != 0 ? 1 : 0;
  const bool lost = shift_left(value, 128 - shift) != 0;
  return shift_right(value, shift) | (lost ? 1 : 0);
}

}  // namespace talvorin::wide
