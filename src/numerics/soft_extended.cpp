// The software Extended. Every finite non-zero value is handled as an
// unsigned significand m and a power of two: value = m · 2^scale. Each
// operation forms its exact result (or its exact leading bits with a sticky
// bit for the rest) in 128 bits, and `round_to_extended` rounds it once, to
// nearest with ties to even, onto the 64-bit significand, the subnormals
// and the infinities of the format. A sum or product whose exact result
// fits in 64 bits (most of the program's, whose operands are Reals) is made
// in a 64-bit integer and needs no rounding.
//
// y · log2 x and 2^f − 1 are computed in a wider number, `Wide` (a 128-bit
// significand and an exponent, truncated after each step): a table value at
// the nearest grid point (log2 of 47 mantissas, 2^g − 1 of 129 exponents,
// both made at compile time by the plain series with no table) and a short
// series around it, summed in 128-bit fixed point. About 120 bits of the
// result are right before the one rounding to 64, so the result is the
// correctly rounded one but where the exact value lies within about 2^-120
// of a midpoint.
#include "numerics/private/soft_extended.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "base/run_time_error.h"
#include "numerics/private/wide_integer.h"

namespace talvorin::soft {

namespace {

using wide::Uint128;

constexpr int kBias = 16383;
constexpr int kInfiniteExponent = 0x7fff;
constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;

[[noreturn]] void raise_numerics(ErrorNumber number) { raise(number, Subsystem::Numerics); }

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

// Sums and differences without the program's checks; the core uses them
// where no overflow can arise. `negate_b` makes the difference.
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

// Round to an integral value: toward −∞ (floor) or to nearest with ties to
// even. Exact; the sign of a zero result is the argument's, but for a
// negative argument floor gives −1.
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

// x · 2^n for a whole n, rounded once where the result leaves the normal range.
Extended scale_by_power_of_two(Extended x, int n) {
  if (is_zero(x) || is_infinite(x)) return x;
  const Unpacked value = unpack(x);
  return round_to_extended(is_negative(x), value.scale + n, Uint128{value.significand});
}

// ---------------------------------------------------------------------------
// The wide number of y · log2 x and 2^f − 1: significand · 2^exponent, the
// significand's bit 127 set (or the whole number zero). Each operation
// truncates its result to 128 bits. All of it is constexpr, since the
// tables below are made by the same code at compile time.
struct Wide {
  bool negative = false;
  int exponent = 0;
  Uint128 significand = 0;
};

constexpr Wide normalised(bool negative, int exponent, Uint128 significand) {
  if (significand == 0) return {};
  const int shift = wide::leading_zeros(significand);
  return {negative, exponent - shift, wide::shift_left(significand, shift)};
}

constexpr Wide wide_of(Extended x) {
  if (is_zero(x)) return {};
  const Unpacked value = unpack(x);
  return {is_negative(x), value.scale - 64, Uint128{value.significand} << 64};
}

constexpr Wide wide_of(std::int64_t whole) {
  const bool negative = whole < 0;
  return normalised(negative, 0, static_cast<std::uint64_t>(negative ? -whole : whole));
}

constexpr Wide multiply(const Wide& a, const Wide& b) {
  if (a.significand == 0 || b.significand == 0) return {};
  // Two significands of [2^127, 2^128) give a product of [2^126, 2^128).
  const Uint128 product = wide::product_high(a.significand, b.significand);
  const bool short_by_one = (product >> 127) == 0;
  return {a.negative != b.negative, a.exponent + b.exponent + 128 - (short_by_one ? 1 : 0),
          short_by_one ? product << 1 : product};
}

constexpr Wide add(Wide a, Wide b) {
  if (a.significand == 0) return b;
  if (b.significand == 0) return a;
  if (b.exponent > a.exponent || (b.exponent == a.exponent && b.significand > a.significand)) {
    std::swap(a, b);
  }
  // One bit of headroom for the carry of a sum.
  const Uint128 x = a.significand >> 1;
  const int distance = a.exponent - b.exponent + 1;
  const Uint128 y = distance >= 128 ? 0 : wide::shift_right(b.significand, distance);
  const Uint128 result = a.negative == b.negative ? x + y : x - y;
  return normalised(a.negative, a.exponent + 1, result);
}

constexpr Wide negated(Wide a) {
  a.negative = !a.negative;
  return a;
}

Extended rounded(const Wide& a) {
  if (a.significand == 0) return zero(false);
  return round_to_extended(a.negative, a.exponent, a.significand);
}

// 1/ln 2 and ln 2 rounded to 128 bits: 0xb8aa3b295c17f0bbbe87fed0691d3e89 · 2^-127
// and 0xb17217f7d1cf79abc9e3b39803f2f6af · 2^-128.
constexpr Wide kLog2E = {false, -127,
                         (Uint128{0xB8AA3B295C17F0BBull} << 64) | 0xBE87FED0691D3E89ull};
constexpr Wide kLn2 = {false, -128, (Uint128{0xB17217F7D1CF79ABull} << 64) | 0xC9E3B39803F2F6AFull};

// Fixed point with 126 fraction bits: 1 is 2^126.
constexpr Uint128 kFixedOne = Uint128{1} << 126;

// The coefficients 1/(2k + 1) of atanh(s)/s = Σ s^2k / (2k + 1), and
// 1/(k + 1)! of (e^z − 1)/z = Σ z^k / (k + 1)!, in that fixed point.
constexpr std::array<Uint128, 25> kAtanhCoefficients = [] {
  std::array<Uint128, 25> coefficients = {};
  for (std::size_t k = 0; k < coefficients.size(); ++k) coefficients[k] = kFixedOne / (2 * k + 1);
  return coefficients;
}();
// The same with the constant factor of each use folded in: 2 · log2 e/(2k + 1)
// (the atanh series of log2), and ln 2^(k+1)/(k + 1)! (the series of 2^d − 1
// in d itself).
constexpr std::array<Uint128, 25> kLog2Coefficients = [] {
  std::array<Uint128, 25> coefficients = {};
  // 2 · log2 e in this fixed point: kLog2E's significand (value · 2^127)
  // shifted to 126 fraction bits, doubled.
  const Uint128 twice_log2_e = kLog2E.significand;
  for (std::size_t k = 0; k < coefficients.size(); ++k) {
    coefficients[k] = twice_log2_e / (2 * k + 1);
  }
  return coefficients;
}();
constexpr std::array<Uint128, 26> kExpCoefficients = [] {
  std::array<Uint128, 26> coefficients = {};
  Uint128 term = kFixedOne;
  for (std::size_t k = 0; k < coefficients.size(); ++k) {
    term /= (k + 1);
    coefficients[k] = term;
  }
  return coefficients;
}();

constexpr std::array<Uint128, 26> kTwoToCoefficients = [] {
  std::array<Uint128, 26> coefficients = {};
  const Uint128 ln2 = kLn2.significand >> 2;  // ln 2 · 2^126
  Uint128 term = ln2;
  coefficients[0] = ln2;
  for (std::size_t k = 1; k < coefficients.size(); ++k) {
    term = (wide::product_high(term, ln2) << 2) / (k + 1);  // term · ln 2/(k + 1)
    coefficients[k] = term;
  }
  return coefficients;
}();

// A Wide of magnitude below 1 in fixed point with 128 fraction bits
// (truncated), and a fixed-point value with 126 fraction bits as a Wide.
constexpr Uint128 fixed_128(const Wide& a) {
  const int shift = -a.exponent - 128;
  if (a.significand == 0 || shift >= 128) return 0;
  return wide::shift_right(a.significand, shift);
}
constexpr Wide wide_of_fixed(Uint128 fixed) { return normalised(false, -126, fixed); }

// Σ c_k z^k for k < terms by Horner's rule, z given as its magnitude in
// 128-bit fixed point and its sign; each c_k dominates the rest, so the
// sums stay positive. The partial sums from c_k with k ≥ narrow_from on
// are formed with their leading 64 bits only: their error of about 2^-62
// reaches the result multiplied by z^narrow_from, which the caller keeps
// below 2^-64.
template <std::size_t N>
constexpr Uint128 series(const std::array<Uint128, N>& coefficients, std::size_t terms,
                         std::size_t narrow_from, Uint128 z, bool z_negative) {
  std::size_t k = terms - 1;
  Uint128 sum = coefficients[k];
  if (narrow_from < k) {
    std::uint64_t narrow = wide::high_half(sum);
    const std::uint64_t z_high = wide::high_half(z);
    while (k-- > narrow_from) {
      const std::uint64_t product = wide::high_half(wide::product(narrow, z_high));
      const std::uint64_t coefficient = wide::high_half(coefficients[k]);
      narrow = z_negative ? coefficient - product : coefficient + product;
    }
    ++k;
    sum = Uint128{narrow} << 64;
  }
  while (k-- > 0) {
    const Uint128 product = wide::product_high(sum, z);
    sum = z_negative ? coefficients[k] - product : coefficients[k] + product;
  }
  return sum;
}

// 1/v by Newton's iteration y ← y · (2 − v · y) from the quotient of 2^127
// by v's leading 64 bits, good to 2^-63: one step takes it to about 2^-126.
constexpr Wide reciprocal(const Wide& v) {
  const std::uint64_t leading = wide::high_half(v.significand);  // v ≈ leading · 2^(exponent + 64)
  // 2^127 / leading by the 64-bit long division where the quotient has 64
  // bits, as it has for every leading above 2^63.
  // v is normalised, so leading ≥ 2^63 is never 0.
  const Uint128 quotient =
      leading > kIntegerBit
          ? wide::divide(kIntegerBit, 0, leading).quotient
          : (Uint128{1} << 127) / leading;  // NOLINT(clang-analyzer-core.DivideZero)
  const Wide y = normalised(false, -127 - v.exponent - 64, quotient);
  return multiply(y, add(wide_of(std::int64_t{2}), negated(multiply(v, y))));
}

// 2 · atanh(s) = ln((1 + s)/(1 − s)) for s = numerator / denominator, from
// `terms` terms of its series (s² to the power `terms` must lie below
// 2^-126; to the power narrow_from below 2^-64).
constexpr Wide twice_atanh(const Wide& numerator, const Wide& denominator, std::size_t terms,
                           std::size_t narrow_from) {
  if (numerator.significand == 0) return {};
  const Wide s = multiply(numerator, reciprocal(denominator));
  const Uint128 s_squared = fixed_128(multiply(s, s));
  Wide result =
      multiply(s, wide_of_fixed(series(kAtanhCoefficients, terms, narrow_from, s_squared, false)));
  result.exponent += 1;
  return result;
}

// log2((1 + s)/(1 − s)) = 2 · atanh(s)/ln 2 in the same way, with the
// constant factor in the coefficients.
Wide log2_ratio(const Wide& numerator, const Wide& denominator, std::size_t terms,
                std::size_t narrow_from) {
  if (numerator.significand == 0) return {};
  const Wide s = multiply(numerator, reciprocal(denominator));
  const Uint128 s_squared = fixed_128(multiply(s, s));
  return multiply(s,
                  wide_of_fixed(series(kLog2Coefficients, terms, narrow_from, s_squared, false)));
}

// A mantissa m in fixed point, m · 2^64 with √½ ≤ m < √2, and its exponent.
struct Mantissa {
  Uint128 m = 0;
  int exponent = 0;
};
constexpr Mantissa mantissa_of(Extended x) {
  const Unpacked value = unpack(x);
  constexpr std::uint64_t kSqrt2 = 0xB504F333F9DE6484ull;  // √2 · 2^63, truncated
  if (value.significand > kSqrt2) return {Uint128{value.significand}, value.scale + 64};
  return {Uint128{value.significand} << 1, value.scale + 63};
}

// log2 m for the grid points c = j/64 of the mantissas, j = 45 … 91, made
// from the series with no table: ln c = 2 · atanh((c − 1)/(c + 1)), whose
// s² ≤ 0.031 needs 25 terms.
constexpr int kFirstGridPoint = 45;
constexpr std::array<Wide, 47> kLog2OfGridPoints = [] {
  std::array<Wide, 47> logs = {};
  for (std::size_t k = 0; k < logs.size(); ++k) {
    const auto j = static_cast<std::int64_t>(k) + kFirstGridPoint;
    const Wide numerator = wide_of(j - 64);
    const Wide denominator = wide_of(j + 64);
    logs[k] = multiply(twice_atanh(numerator, denominator, 25, 25), kLog2E);
  }
  return logs;
}();

// log2 x for a finite x > 0: x = m · 2^e with √½ ≤ m < √2; m lies within
// 1/128 of a grid point c = j/64, and log2 m = log2 c + 2 · atanh(s)/ln 2
// with s = (m − c)/(m + c), |s| ≤ 0.0056, whose s² ≤ 2^-14.99 needs 9 terms,
// the last four narrow.
// Near 1 the grid point is 1 itself, so no digits cancel there.
Wide log2_of(Extended x) {
  const Mantissa mantissa = mantissa_of(x);
  const auto j = static_cast<int>((mantissa.m + (Uint128{1} << 57)) >> 58);
  const Uint128 c = Uint128{static_cast<std::uint64_t>(j)} << 58;
  const bool below = mantissa.m < c;
  const Wide numerator = normalised(below, -64, below ? c - mantissa.m : mantissa.m - c);
  const Wide denominator = normalised(false, -64, mantissa.m + c);
  const Wide log2_m = add(kLog2OfGridPoints[static_cast<std::size_t>(j - kFirstGridPoint)],
                          log2_ratio(numerator, denominator, 9, 5));
  if (mantissa.exponent == 0) return log2_m;
  return add(wide_of(std::int64_t{mantissa.exponent}), log2_m);
}

// e^z − 1 for |z| < 1 from `terms` terms of z · Σ z^k / (k + 1)!, those
// from narrow_from on narrow.
constexpr Wide exp_minus_1(const Wide& z, std::size_t terms, std::size_t narrow_from) {
  if (z.significand == 0) return {};
  return multiply(
      z, wide_of_fixed(series(kExpCoefficients, terms, narrow_from, fixed_128(z), z.negative)));
}

// 2^d − 1 for |d| < 1 as d · Σ ln 2^(k+1) d^k / (k + 1)!, the same terms.
Wide two_to_minus_1_series(const Wide& d, std::size_t terms, std::size_t narrow_from) {
  if (d.significand == 0) return {};
  return multiply(
      d, wide_of_fixed(series(kTwoToCoefficients, terms, narrow_from, fixed_128(d), d.negative)));
}

// 2^(j/128) − 1 for the grid points j = −64 … 64 of f, from the series with
// no table (|z| ≤ ln 2 / 2 needs all 26 terms).
constexpr std::array<Wide, 129> kTwoToGridPointMinusOne = [] {
  std::array<Wide, 129> values = {};
  for (std::size_t k = 0; k < values.size(); ++k) {
    const Wide f = normalised(k < 64, -7, static_cast<std::uint64_t>(k < 64 ? 64 - k : k - 64));
    values[k] = exp_minus_1(multiply(f, kLn2), 26, 26);
  }
  return values;
}();

// 2^f − 1 for |f| ≤ ½: f lies within 1/256 of a grid point g = j/128, and
// 2^f − 1 = (2^g − 1) + 2^g · (e^z − 1) with z = (f − g) · ln 2,
// |z| ≤ 0.0028 < 2^-8.4, whose series needs 13 terms, the last five narrow.
// Near 0 the grid point is 0 itself.
Wide two_to_minus_1(Extended f) {
  const Wide wide_f = wide_of(f);
  const int exponent = wide_f.exponent + 127;  // |f| in [2^exponent, 2^(exponent + 1))
  if (exponent < -8) return two_to_minus_1_series(wide_f, 13, 8);
  // Beyond ½, which the exponential core never passes, the plain series.
  if (exponent > -1 || (exponent == -1 && (wide_f.significand << 1) != 0)) {
    return exp_minus_1(multiply(wide_f, kLn2), kExpCoefficients.size(), kExpCoefficients.size());
  }
  // |f| ≥ 1/256 has no bit below 2^-72: f · 2^128 is exact.
  const Uint128 f_fixed = wide::shift_right(wide_f.significand, -128 - wide_f.exponent);
  const auto j = static_cast<int>((f_fixed + (Uint128{1} << 120)) >> 121);
  const Uint128 g = Uint128{static_cast<std::uint64_t>(j)} << 121;
  const bool toward_zero = f_fixed < g;
  const Wide difference =
      normalised(wide_f.negative != toward_zero, -128, toward_zero ? g - f_fixed : f_fixed - g);
  const Wide grid =
      kTwoToGridPointMinusOne[static_cast<std::size_t>(wide_f.negative ? 64 - j : 64 + j)];
  const Wide rest = two_to_minus_1_series(difference, 13, 8);
  return add(grid, add(rest, multiply(grid, rest)));
}

}  // namespace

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

Extended log2_product(Extended y, Extended x) {
  // Infinite or zero factors follow the IEEE product; 0 · ∞ is invalid.
  const bool x_is_one = x.bits() == Extended(Real(1.0f)).bits();
  if (is_infinite(y) || is_infinite(x)) {
    if (x_is_one || is_zero(y)) raise_numerics(ErrorNumber::Overflow);
    const bool log_negative = !is_infinite(x) && x < Extended(Real(1.0f));
    return infinity(is_negative(y) != log_negative);
  }
  // A zero factor: the product's sign is y's, turned by a negative log2 x.
  if (is_zero(y) || x_is_one)
    return zero(is_negative(y) != (!x_is_one && x < Extended(Real(1.0f))));
  return rounded(multiply(wide_of(y), log2_of(x)));
}

Extended two_to_power_minus_one(Extended f) {
  if (is_zero(f)) return f;
  return rounded(two_to_minus_1(f));
}

Extended exponential_core(Extended t) {
  constexpr Real kLimit(32767.5f);
  if (!(absolute(t) < kLimit)) {
    if (is_negative(t)) return zero(false);
    raise_numerics(ErrorNumber::Overflow);
  }
  const Extended n = round_to_integral(t, false);
  const Extended f = add(t, n, true);
  const Extended one = Real(1.0f);
  Extended r = add(two_to_power_minus_one(absolute(f)), one, false);
  if (is_negative(f) && !is_zero(f)) r = divide(one, r);
  if (!is_zero(n)) r = scale_by_power_of_two(r, to_integer(n));
  return r;
}

Extended power(Extended x, Extended y) {
  const Extended one = Real(1.0f);
  if (is_zero(y)) return one;
  if (!is_negative(x) && !is_zero(x)) return exponential_core(log2_product(y, x));
  if (is_zero(x)) {
    if (is_negative(y)) raise_numerics(ErrorNumber::IllegalFunctionCall);
    return zero(false);
  }
  // A negative base: y must be a whole number below 2^64 in magnitude.
  const int exponent = biased_exponent(y) - kBias;
  if (exponent < 0 || exponent >= 64) raise_numerics(ErrorNumber::IllegalFunctionCall);
  const std::uint64_t significand = y.bits().significand;
  const std::uint64_t fraction =
      exponent == 63 ? 0 : significand & ((std::uint64_t{1} << (63 - exponent)) - 1);
  if (fraction != 0) raise_numerics(ErrorNumber::IllegalFunctionCall);
  const bool odd = ((significand >> (63 - exponent)) & 1u) != 0;
  const Extended result = exponential_core(log2_product(y, absolute(x)));
  return odd ? -result : result;
}

Extended exponential(Extended x) {
  if (is_zero(x)) return Real(1.0f);
  // log2 e rounded to 64 bits.
  constexpr ExtendedBits kLog2E = {0x3fff, 0xB8AA3B295C17F0BCull};
  return exponential_core(multiply(x, Extended::from_bits(kLog2E)));
}

}  // namespace talvorin::soft
