// Extended as the x87 double-extended long double: every operation is the
// processor's own instruction under the process's control word (round to
// nearest, 64-bit precision, every exception masked), with the program's
// failure rules checked on the slow paths only. What each operation does is
// the contract of real.h (ExtendedArithmetic); this file says only how.
#pragma once

#include <compare>
#include <cstdint>
#include <cstring>
#include <limits>

#include "numerics/private/real_value.h"
#include "numerics/private/x87.h"

static_assert(std::numeric_limits<long double>::digits == 64,
              "the x87 Extended needs the double-extended long double (64-bit significand)");

namespace talvorin::x87 {

class Extended {
 public:
  constexpr Extended() = default;
  constexpr Extended(Real real) : value_(real.value()) {}  // NOLINT(google-explicit-constructor)

  // An Extended holding `value` as it stands; for this type's own code.
  static constexpr Extended raw(long double value) {
    Extended result;
    result.value_ = value;
    return result;
  }
  constexpr long double value() const { return value_; }

  static Extended from_bits(ExtendedBits bits) {
    unsigned char bytes[sizeof(long double)] = {};
    std::memcpy(bytes, &bits.significand, 8);
    std::memcpy(bytes + 8, &bits.sign_exponent, 2);
    long double value = 0.0L;
    std::memcpy(&value, bytes, sizeof value);
    return raw(value);
  }
  ExtendedBits bits() const {
    unsigned char bytes[sizeof(long double)] = {};
    std::memcpy(bytes, &value_, sizeof value_);
    ExtendedBits bits;
    std::memcpy(&bits.significand, bytes, 8);
    std::memcpy(&bits.sign_exponent, bytes + 8, 2);
    return bits;
  }
  double to_double() const { return static_cast<double>(value_); }

 private:
  long double value_ = 0.0L;
};

namespace detail {
// Slow paths of the arithmetic, taken only when a result is not finite or a
// divisor is zero. Each either raises or returns the result unchanged.
long double checked_non_finite(long double result, long double a, long double b);
long double checked_division(long double a, long double b);
[[noreturn]] void raise_overflow();
[[noreturn]] void raise_illegal_function_call();
long double power_of_negative_base(long double x, long double y);

// log2(e) rounded to 64 bits, the value FLDL2E loads.
constexpr long double kLog2E = 0x1.71547652b82fe178p+0L;
}  // namespace detail

// The arithmetic: the instruction, then the checks where the result is not
// finite (a NaN result is an invalid operation).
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

inline Extended operator-(Extended a) { return Extended::raw(-a.value()); }
inline Extended absolute(Extended a) { return Extended::raw(__builtin_fabsl(a.value())); }

inline bool operator==(Extended a, Extended b) { return a.value() == b.value(); }
inline std::partial_ordering operator<=>(Extended a, Extended b) { return a.value() <=> b.value(); }

// Store: the conversion to float, which rounds once; a finite value that
// becomes infinite has overflowed.
inline Real store(Extended x) {
  const auto real = static_cast<float>(x.value());
  if (__builtin_expect(__builtin_isinf(real), 0) && !__builtin_isinf(x.value())) {
    detail::raise_overflow();
  }
  return Real(real);
}

inline Extended square_root(Extended x) {
  if (__builtin_expect(x.value() < 0.0L, 0)) detail::raise_illegal_function_call();
  return Extended::raw(__builtin_sqrtl(x.value()));
}

inline Extended integer_part(Extended x) { return Extended::raw(__builtin_floorl(x.value())); }

inline std::int16_t to_integer(Extended x) {
  const long double rounded = round_to_nearest(x.value());
  if (__builtin_expect(!(rounded >= -32768.0L && rounded <= 32767.0L), 0)) {
    detail::raise_overflow();
  }
  return static_cast<std::int16_t>(whole_to_integer(rounded));
}

// The two steps of the exponential core that have no IEEE rule, by the
// instructions FYL2X (y · log2 x, for x > 0) and F2XM1 (2^f − 1, |f| ≤ 1).
inline Extended log2_product(Extended y, Extended x) {
  return Extended::raw(y_log2_x(y.value(), x.value()));
}
inline Extended two_to_power_minus_one(Extended f) {
  return Extended::raw(two_to_x_minus_1(f.value()));
}

// The core's steps, by FRNDINT, F2XM1 and FSCALE.
inline Extended exponential_core(Extended t_in) {
  const long double t = t_in.value();
  if (__builtin_expect(!(__builtin_fabsl(t) < 32767.5L), 0)) {
    if (t < 0.0L) return Extended::raw(0.0L);
    detail::raise_overflow();
  }
  const long double n = round_to_nearest(t);
  const long double f = t - n;
  long double r = two_to_x_minus_1(__builtin_fabsl(f)) + 1.0L;
  if (f < 0.0L) r = 1.0L / r;
  if (n != 0.0L) r = scale(r, n);
  return Extended::raw(r);
}

inline Extended power(Extended x, Extended y) {
  if (y.value() == 0.0L) return Extended::raw(1.0L);
  if (x.value() > 0.0L) return exponential_core(Extended::raw(y_log2_x(y.value(), x.value())));
  if (x.value() == 0.0L) {
    if (y.value() < 0.0L) detail::raise_illegal_function_call();
    return Extended::raw(0.0L);
  }
  return Extended::raw(detail::power_of_negative_base(x.value(), y.value()));
}

inline Extended exponential(Extended x) {
  if (x.value() == 0.0L) return Extended::raw(1.0L);
  return exponential_core(Extended::raw(x.value() * detail::kLog2E));
}

}  // namespace talvorin::x87
