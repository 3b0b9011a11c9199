// Real and Extended: the program's two number formats and the rules of every
// formula.
//
// Every stored number is a Real (IEEE binary32). Every expression is
// evaluated in Extended (the x87 double-extended format, 64-bit significand)
// and rounded to a Real exactly once, when it is stored: `store(a * b + c)`.
// A Real converts to an Extended implicitly and exactly (the load), so
// formulas are written over Reals and literal constants (`2_r`) directly.
//
// No NaN ever exists: an operation that would make one raises "Overflow"
// first. Division by zero, a square root of a negative number, a store too
// large for a Real and an integer conversion out of range raise their own
// run-time errors. Infinity arises only from the exponential core's silent
// band and then propagates until an operation with it is invalid.
#pragma once

#include <bit>
#include <compare>
#include <cstdint>
#include <limits>

#include "failures/run_time_error.h"

static_assert(std::numeric_limits<long double>::digits == 64,
              "Extended needs the x87 double-extended long double (64-bit significand)");
static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<float>::digits == 24,
              "Real needs IEEE binary32 float");

namespace talvorin {

// A stored number: IEEE 754 binary32.
class Real {
 public:
  constexpr Real() = default;
  constexpr explicit Real(float value) : value_(value) {}

  constexpr float value() const { return value_; }
  constexpr std::uint32_t bits() const { return std::bit_cast<std::uint32_t>(value_); }
  static constexpr Real from_bits(std::uint32_t bits) { return Real(std::bit_cast<float>(bits)); }

 private:
  float value_ = 0.0f;
};

// The evaluation format of every intermediate result.
class Extended {
 public:
  constexpr Extended() = default;
  // The load: exact, and implicit so that formulas read as written.
  constexpr Extended(Real real) : value_(real.value()) {}  // NOLINT(google-explicit-constructor)

  // An Extended holding `value` as it stands; for the numerics' own code and tests.
  static constexpr Extended raw(long double value) {
    Extended result;
    result.value_ = value;
    return result;
  }
  constexpr long double value() const { return value_; }

 private:
  long double value_ = 0.0L;
};

// A literal constant of the program: a Real that holds the value exactly.
consteval Real operator""_r(unsigned long long value) {
  const auto real = static_cast<float>(value);
  if (static_cast<unsigned long long>(real) != value) throw "constant is not exactly a Real";
  return Real(real);
}
consteval Real operator""_r(long double value) {
  const auto real = static_cast<float>(value);
  if (static_cast<long double>(real) != value) throw "constant is not exactly a Real";
  return Real(real);
}

namespace detail {
// Slow paths of the arithmetic, taken only when a result is not finite or a
// divisor is zero. Each either raises or returns the result unchanged.
long double checked_non_finite(long double result, long double a, long double b);
long double checked_division(long double a, long double b);
[[noreturn]] void raise_overflow();
}  // namespace detail

// Add, subtract, multiply and divide: the IEEE operation rounded to 64 bits.
// A NaN result is an invalid operation ("Overflow"); an infinite result from
// finite operands overflows the Extended range ("Overflow"); an infinite
// operand propagates silently.
inline Extended operator+(Extended a, Extended b) {
  const long double result = a.value() + b.value();
  if (__builtin_expect(!__builtin_isfinite(result), 0)) {
    return Extended::raw(detail::checked_non_finite(result, a.value(), b.value()));
  }
  return Extended::raw(result);
}
inline Extended operator-(Extended a, Extended b) {
  const long double result = a.value() - b.value();
  if (__builtin_expect(!__builtin_isfinite(result), 0)) {
    return Extended::raw(detail::checked_non_finite(result, a.value(), b.value()));
  }
  return Extended::raw(result);
}
inline Extended operator*(Extended a, Extended b) {
  const long double result = a.value() * b.value();
  if (__builtin_expect(!__builtin_isfinite(result), 0)) {
    return Extended::raw(detail::checked_non_finite(result, a.value(), b.value()));
  }
  return Extended::raw(result);
}
// x / 0 with x finite and not 0 is "Division by zero"; 0 / 0 is "Overflow".
inline Extended operator/(Extended a, Extended b) {
  if (__builtin_expect(b.value() == 0.0L, 0)) {
    return Extended::raw(detail::checked_division(a.value(), b.value()));
  }
  const long double result = a.value() / b.value();
  if (__builtin_expect(!__builtin_isfinite(result), 0)) {
    return Extended::raw(detail::checked_non_finite(result, a.value(), b.value()));
  }
  return Extended::raw(result);
}

// Negation and absolute value are exact.
inline Extended operator-(Extended a) { return Extended::raw(-a.value()); }
inline Extended absolute(Extended a) { return Extended::raw(__builtin_fabsl(a.value())); }

// Exact comparison; -0 equals +0. No NaN exists, so the order is total.
inline bool operator==(Extended a, Extended b) { return a.value() == b.value(); }
inline std::partial_ordering operator<=>(Extended a, Extended b) { return a.value() <=> b.value(); }

// Store: round to nearest, ties to even, at 24 bits, in one rounding.
// Too large for a Real is "Overflow"; too small gives a subnormal or zero,
// silently; an infinity stores as itself.
inline Real store(Extended x) {
  const auto real = static_cast<float>(x.value());
  if (__builtin_expect(__builtin_isinf(real), 0) && !__builtin_isinf(x.value())) {
    detail::raise_overflow();
  }
  return Real(real);
}

// Square root rounded to 64 bits; √(±0) = ±0; a negative argument is
// "Illegal function call".
Extended square_root(Extended x);

// int(x): the largest integral value not greater than x (floor).
Extended integer_part(Extended x);

// Conversion to a 16-bit integer: round to nearest, ties to even; the rounded
// value must lie in -32768 … 32767, else "Overflow".
std::int16_t to_integer(Extended x);

// x^y through the exponential core: 2^(y·log2 x), never x·x.
Extended power(Extended x, Extended y);

// exp(x) through the exponential core: 2^(x·log2 e).
Extended exponential(Extended x);

// The exponential core 2^t, shared by power and exponential. Its internal
// steps report nothing; |t| ≥ 32767.5 gives +0 below and "Overflow" above.
Extended exponential_core(Extended t);

}  // namespace talvorin
