#include "numerics/square_sum.h"

#include <cstdint>

namespace talvorin {

namespace {

// How far power(p, 2) + s and p · p + s, each rounded to an Extended, can
// lie apart, in units of the last place of p · p + s (for s ≥ 0). The power
// is 2^t with t = 2 · log2 |p| rounded to 64 bits: |t| < 2^9 for every Real,
// so t is off by at most 2^-55 and the power by a relative 2^-55 · ln 2,
// plus a unit in the last place of each of the exponential's three
// roundings (2^-64 each); the machine's FYL2X and F2XM1 are within a unit
// of their own. So the power is within a relative 2^-53 of p · p, which
// is at most twice the sum's magnitude: 2^11 units of the sum's last
// place, two more for the sums' own roundings. The margin taken is four
// times that.
constexpr std::uint64_t kMarginUnits = std::uint64_t{1} << 13;

// An Extended's 64-bit significand holds a Real's 24 bits and 40 more; a
// point halfway between two Reals has exactly the 40th of those set.
constexpr int kDroppedBits = 64 - 24;
constexpr std::uint64_t kHalfway = std::uint64_t{1} << (kDroppedBits - 1);
constexpr std::uint64_t kDroppedMask = (std::uint64_t{1} << kDroppedBits) - 1;

// The exponents (unbiased) of the normal Reals: below them a Real keeps
// fewer than 24 bits, above them none.
constexpr int kExtendedBias = 16383;
constexpr int kLowestNormalExponent = -126;
constexpr int kHighestExponent = 127;

// Whether x, a positive Extended, lies more than the margin away from
// every point where rounding to a Real changes its mind.
bool far_from_halfway(Extended x) {
  const ExtendedBits bits = x.bits();
  const int exponent = (bits.sign_exponent & 0x7fff) - kExtendedBias;
  if (exponent < kLowestNormalExponent || exponent > kHighestExponent) return false;
  const std::uint64_t dropped = bits.significand & kDroppedMask;
  const std::uint64_t distance = dropped > kHalfway ? dropped - kHalfway : kHalfway - dropped;
  return distance > kMarginUnits;
}

}  // namespace

Extended square_plus(Real p, Real s) {
  constexpr Real two = 2_r;
  if (s >= 0_r) {
    const Extended wide_p = p;
    const Extended sum = wide_p * wide_p + Extended(s);
    if (far_from_halfway(sum)) return sum;
  }
  return power(p, two) + s;
}

}  // namespace talvorin
