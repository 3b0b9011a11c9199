// The software Extended. Every finite non-zero value is handled as an
// unsigned significand m and a power of two: value = m · 2^scale. Each
// operation forms its exact result (or its exact leading bits with a sticky
// bit for the rest) in 128 bits, and `round_to_extended` rounds it once, to
// nearest with ties to even, onto the 64-bit significand, the subnormals
// and the infinities of the format. A sum or product whose exact result
// fits in 64 bits (most of the program's, whose operands are Reals) is made
// in a 64-bit integer and needs no rounding.
#include "numerics/private/soft_extended.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "numerics/private/soft_format.h"
#include "numerics/real.h"

namespace talvorin::soft {

static_assert(ExtendedArithmetic<Extended>, "the software type meets the contract of real.h");

using namespace format;  // NOLINT(google-build-using-namespace): the type's own parts

namespace {

// Extended with its program checks: an infinite result from finite operands
// has left the Extended range.
Extended checked(Extended result, Extended a, Extended b) {
  if (is_infinite(result) && !is_infinite(a) && !is_infinite(b)) {
    raise_numerics(ErrorNumber::Overflow);
  }
  return result;
}

// The nearest value of a binary format with `precision` significant bits,
// normal exponents min_exponent … max_exponent and `fraction_bits` stored
// fraction bits, as that format's bits (sign excluded); infinity's bits
// when the rounded value is too large.
std::uint64_t round_to_binary(Extended x, int precision, int min_exponent, int max_exponent,
                              int fraction_bits) {
  const int bias = max_exponent;
  const std::uint64_t infinite = std::uint64_t(2 * bias + 1) << fraction_bits;
  if (is_infinite(x)) return infinite;
  if (is_zero(x)) return 0;
  const Unpacked value = unpack(x);
  const int exponent = value.scale + 63;  // value in [2^exponent, 2^(exponent + 1))
  if (exponent > max_exponent) return infinite;
  const int keep = exponent >= min_exponent ? precision : precision - (min_exponent - exponent);
  if (keep < 0) return 0;  // below half the smallest subnormal
  const int drop = 64 - keep;
  std::uint64_t kept = drop >= 64 ? 0 : value.significand >> drop;
  const std::uint64_t rest =
      drop >= 64 ? value.significand : value.significand & ((std::uint64_t{1} << drop) - 1);
  const std::uint64_t half = std::uint64_t{1} << (drop - 1);
  if (rest > half || (rest == half && (kept & 1u) != 0)) ++kept;
  // A subnormal's bits are its units of the smallest subnormal; a carry into
  // the smallest normal, and a normal's carry into the next binade, fall out
  // of the addition.
  const std::uint64_t bits = exponent >= min_exponent
                                 ? (std::uint64_t(exponent + bias - 1) << fraction_bits) + kept
                                 : kept;
  return bits >= infinite ? infinite : bits;
}

}  // namespace

namespace format {

Extended add(Extended a, Extended b, bool negate_b) {
  const bool negative_a = is_negative(a);
  const bool negative_b = is_negative(b) != negate_b;
  if (is_infinite(a) || is_infinite(b)) {
    if (is_infinite(a) && is_infinite(b) && negative_a != negative_b) {
      raise_numerics(ErrorNumber::Overflow);  // ∞ − ∞
    }
    return is_infinite(a) ? a : infinity(negative_b);
  }
  if (is_zero(b)) {
    // x + 0 is x; −0 + −0 is −0 and +0 − 0 is +0 under round to nearest.
    if (is_zero(a)) return zero(negative_a && negative_b);
    return a;
  }
  if (is_zero(a)) return make(negative_b, biased_exponent(b), b.bits().significand);

  Unpacked big = unpack(a);
  Unpacked small = unpack(b);
  bool negative = negative_a;
  if (small.scale > big.scale ||
      (small.scale == big.scale && small.significand > big.significand)) {
    std::swap(big, small);
    negative = negative_b;
  }
  // Operands whose bits, from the larger's leading one down to the lowest
  // one of either, span at most 63 places (the program's are mostly Reals
  // and their products): the sum is exact in a 64-bit integer, carry
  // included, and is the result with no rounding.
  const int lowest = std::min(big.scale + std::countr_zero(big.significand),
                              small.scale + std::countr_zero(small.significand));
  if (big.scale + 63 - lowest <= 62) {
    const std::uint64_t x = big.significand >> (lowest - big.scale);
    const std::uint64_t y = small.significand >> (lowest - small.scale);
    const std::uint64_t sum = negative_a == negative_b ? x + y : x - y;
    if (sum == 0) return zero(false);  // x − x is +0
    return exact_to_extended(negative, lowest, sum);
  }
  // 62 bits below each significand: the difference of values close together
  // stays exact, and the sticky bit of a far smaller one lies well below
  // the rounding place.
  const Uint128 x = Uint128{big.significand} << 62;
  const Uint128 y =
      wide::shift_right_sticky(Uint128{small.significand} << 62, big.scale - small.scale);
  const Uint128 result = negative_a == negative_b ? x + y : x - y;
  if (result == 0) return zero(false);  // x − x is +0
  return round_to_extended(negative, big.scale - 62, result);
}

Extended multiply(Extended a, Extended b) {
  const bool negative = is_negative(a) != is_negative(b);
  if (is_infinite(a) || is_infinite(b)) {
    if (is_zero(a) || is_zero(b)) raise_numerics(ErrorNumber::Overflow);  // 0 · ∞
    return infinity(negative);
  }
  if (is_zero(a) || is_zero(b)) return zero(negative);
  const Unpacked x = unpack(a);
  const Unpacked y = unpack(b);
  // Factors whose significant bits number 64 at most together (a Real has
  // 24): the product is exact in a 64-bit integer, with no rounding.
  const int zeros_x = std::countr_zero(x.significand);
  const int zeros_y = std::countr_zero(y.significand);
  if (zeros_x + zeros_y >= 64) {
    return exact_to_extended(negative, x.scale + zeros_x + y.scale + zeros_y,
                             (x.significand >> zeros_x) * (y.significand >> zeros_y));
  }
  return round_to_extended(negative, x.scale + y.scale,
                           wide::product(x.significand, y.significand));
}

Extended divide(Extended a, Extended b) {
  const bool negative = is_negative(a) != is_negative(b);
  if (is_zero(b)) {
    if (is_zero(a)) raise_numerics(ErrorNumber::Overflow);  // 0 / 0
    if (!is_infinite(a)) raise_numerics(ErrorNumber::DivisionByZero);
    return infinity(negative);  // an infinity divided by zero stays infinite
  }
  if (is_infinite(a)) {
    if (is_infinite(b)) raise_numerics(ErrorNumber::Overflow);  // ∞ / ∞
    return infinity(negative);
  }
  if (is_infinite(b) || is_zero(a)) return zero(negative);
  const Unpacked x = unpack(a);
  const Unpacked y = unpack(b);
  // The dividend shifted so that the first quotient word has 64 bits at most;
  // a second word of quotient and the remainder's sticky bit follow.
  const int shift = x.significand >= y.significand ? 63 : 64;
  const Uint128 dividend = wide::shift_left(x.significand, shift);
  const wide::QuotientAndRemainder first =
      wide::divide(wide::high_half(dividend), wide::low_half(dividend), y.significand);
  const int scale = x.scale - y.scale - shift - 64;
  // The first word has all 64 bits, so a normal result is rounded at its
  // end: of the rest of the quotient, remainder / divisor, only whether it
  // lies below, at or above one half counts, and the remainder tells that
  // without the second division. A subnormal one is rounded further up and
  // needs the second word.
  if (scale + 127 + kBias > 0) {
    const std::uint64_t remainder = first.remainder;
    const std::uint64_t to_divisor = y.significand - remainder;
    const std::uint64_t rest = remainder > to_divisor    ? kIntegerBit + 1
                               : remainder == to_divisor ? kIntegerBit
                                                         : (remainder != 0 ? 1 : 0);
    return round_to_extended(negative, scale, (Uint128{first.quotient} << 64) | rest);
  }
  const wide::QuotientAndRemainder second = wide::divide(first.remainder, 0, y.significand);
  const Uint128 quotient =
      (Uint128{first.quotient} << 64) | second.quotient | (second.remainder != 0 ? 1 : 0);
  return round_to_extended(negative, scale, quotient);
}

Extended round_to_integral(Extended x, bool toward_negative) {
  if (is_infinite(x) || is_zero(x)) return x;
  const bool negative = is_negative(x);
  const int exponent = biased_exponent(x) - kBias;  // of the integer bit, for a normal
  if (exponent >= 63) return x;
  const Extended one = make(negative, kBias, kIntegerBit);
  if (exponent < 0) {  // |x| < 1, subnormals included
    if (toward_negative) return negative ? one : zero(false);
    const bool above_half = exponent == -1 && x.bits().significand > kIntegerBit;
    return above_half ? one : zero(negative);
  }
  const int fraction_bits = 63 - exponent;
  const std::uint64_t unit = std::uint64_t{1} << fraction_bits;
  const std::uint64_t significand = x.bits().significand;
  const std::uint64_t fraction = significand & (unit - 1);
  std::uint64_t whole = significand - fraction;
  bool up = false;
  if (toward_negative) {
    up = negative && fraction != 0;
  } else {
    const std::uint64_t half = unit >> 1;
    up = fraction > half || (fraction == half && (whole & unit) != 0);
  }
  int biased = biased_exponent(x);
  if (up) {
    whole += unit;
    if (whole == 0) {  // 2^64 · unit
      whole = kIntegerBit;
      ++biased;
    }
  }
  return make(negative, biased, whole);
}

Extended scale_by_power_of_two(Extended x, int n) {
  if (is_zero(x) || is_infinite(x)) return x;
  const Unpacked value = unpack(x);
  return round_to_extended(is_negative(x), value.scale + n, Uint128{value.significand});
}

}  // namespace format

double Extended::to_double() const {
  const std::uint64_t magnitude = round_to_binary(*this, 53, -1022, 1023, 52);
  return std::bit_cast<double>(magnitude | (is_negative(*this) ? std::uint64_t{1} << 63 : 0));
}

Extended operator+(Extended a, Extended b) { return checked(add(a, b, false), a, b); }
Extended operator-(Extended a, Extended b) { return checked(add(a, b, true), a, b); }
Extended operator*(Extended a, Extended b) { return checked(multiply(a, b), a, b); }
Extended operator/(Extended a, Extended b) { return checked(divide(a, b), a, b); }

std::partial_ordering operator<=>(Extended a, Extended b) {
  const bool zero_a = is_zero(a);
  const bool zero_b = is_zero(b);
  if (zero_a && zero_b) return std::partial_ordering::equivalent;
  const bool negative_a = !zero_a && is_negative(a);
  const bool negative_b = !zero_b && is_negative(b);
  if (negative_a != negative_b) {
    return negative_a ? std::partial_ordering::less : std::partial_ordering::greater;
  }
  // The same sign: the magnitudes order as their bits (exponent, then
  // significand), a zero below everything.
  const auto key = [](Extended x) {
    return is_zero(x) ? Uint128{0}
                      : (Uint128{static_cast<std::uint64_t>(biased_exponent(x))} << 64) |
                            x.bits().significand;
  };
  const Uint128 magnitude_a = key(a);
  const Uint128 magnitude_b = key(b);
  if (magnitude_a == magnitude_b) return std::partial_ordering::equivalent;
  const bool a_larger = magnitude_a > magnitude_b;
  return a_larger != negative_a ? std::partial_ordering::greater : std::partial_ordering::less;
}

Real store(Extended x) {
  const auto magnitude = static_cast<std::uint32_t>(round_to_binary(x, 24, -126, 127, 23));
  if (magnitude == 0x7f800000u && !is_infinite(x)) raise_numerics(ErrorNumber::Overflow);
  return Real::from_bits(magnitude | (is_negative(x) ? 0x80000000u : 0u));
}

Extended square_root(Extended x) {
  if (is_zero(x)) return x;
  if (is_negative(x)) raise_numerics(ErrorNumber::IllegalFunctionCall);
  if (is_infinite(x)) return x;
  const Unpacked value = unpack(x);
  // S = m · 2^shift with an even exponent left: S in [2^126, 2^128), and
  // its root q, the largest whole number with q² ≤ S, has 64 bits.
  const int shift = (value.scale & 1) != 0 ? 63 : 64;
  const Uint128 s = wide::shift_left(value.significand, shift);
  const int half_scale = (value.scale - shift) / 2;
  // A double's root is within a few thousand units of q; one Newton step
  // and the last corrections make it exact.
  constexpr std::uint64_t kLargest = ~std::uint64_t{0};
  const double approximate = std::sqrt(std::ldexp(static_cast<double>(wide::high_half(s)), 64));
  std::uint64_t q = approximate >= 0x1p64 ? kLargest : static_cast<std::uint64_t>(approximate);
  const Uint128 quotient = wide::high_half(s) < q
                               ? wide::divide(wide::high_half(s), wide::low_half(s), q).quotient
                               : s / q;
  const Uint128 step = (Uint128{q} + quotient) >> 1;
  q = step > kLargest ? kLargest : wide::low_half(step);
  while (wide::product(q, q) > s) --q;
  while (q < kLargest && wide::product(q + 1, q + 1) <= s) ++q;
  const Uint128 remainder = s - wide::product(q, q);
  // √S ≥ q + ½ exactly when S − q² > q; it is never exactly q + ½.
  // NOLINTNEXTLINE(clang-analyzer-core.UndefinedBinaryOperatorResult): 64 bits moved up within 128.
  Uint128 result = Uint128{q} << 64;
  if (remainder > q)
    result |= Uint128{kIntegerBit} | 1;
  else if (remainder != 0)
    result |= 1;
  return round_to_extended(false, half_scale - 64, result);
}

Extended integer_part(Extended x) { return round_to_integral(x, true); }

std::int16_t to_integer(Extended x) {
  // A whole number in 1 … 32767 in magnitude (an array index, a colour) is
  // its own rounding: its integer bit and the bits above the point.
  const int whole_exponent = biased_exponent(x) - kBias;
  if (whole_exponent >= 0 && whole_exponent < 15) {
    const int fraction_bits = 63 - whole_exponent;
    const std::uint64_t significand = x.bits().significand;
    if ((significand & ((std::uint64_t{1} << fraction_bits) - 1)) == 0) {
      const auto magnitude = static_cast<std::int16_t>(significand >> fraction_bits);
      return is_negative(x) ? static_cast<std::int16_t>(-magnitude) : magnitude;
    }
  }
  if (is_infinite(x)) raise_numerics(ErrorNumber::Overflow);
  const Extended rounded = round_to_integral(x, false);
  if (is_zero(rounded)) return 0;
  const int exponent = biased_exponent(rounded) - kBias;
  if (exponent > 15) raise_numerics(ErrorNumber::Overflow);
  // A whole number other than 0 is at least 1: its exponent is 0 or more,
  // so the shift is 63 at most.
  // NOLINTNEXTLINE(clang-analyzer-core.UndefinedBinaryOperatorResult)
  const auto magnitude = static_cast<std::int32_t>(rounded.bits().significand >> (63 - exponent));
  const std::int32_t whole = is_negative(rounded) ? -magnitude : magnitude;
  if (whole < -32768 || whole > 32767) raise_numerics(ErrorNumber::Overflow);
  return static_cast<std::int16_t>(whole);
}

}  // namespace talvorin::soft
