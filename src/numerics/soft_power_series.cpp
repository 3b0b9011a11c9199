// The software Extended's exponential core, its power and its exponential,
// and the core's two steps that have no IEEE rule: y · log2 x and 2^f − 1
// are computed in a wider number, `Wide` (a 128-bit significand and an
// exponent, truncated after each step): a table value at
// the nearest grid point (log2 of 47 mantissas, 2^g − 1 of 129 exponents,
// both made at compile time by the plain series with no table) and a short
// series around it, summed in 128-bit fixed point. About 120 bits of the
// result are right before the one rounding to 64, so the result is the
// correctly rounded one but where the exact value lies within about 2^-120
// of a midpoint.
#include <array>
#include <cstddef>
#include <cstdint>

#include "numerics/private/soft_format.h"

namespace talvorin::soft {

using namespace format;  // NOLINT(google-build-using-namespace): the type's own parts

namespace {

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
