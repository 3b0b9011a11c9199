/*
 * Carries out the checks and functions of the x87 arithmetic that go beyond a single operation,
 * raising run-time errors under the Numerics subsystem. Power and exponential reduce their
 * argument to a base-2 exponent and hand it to the shared core, which alone decides overflow or
 * underflow of that exponent.
 */
#include "numerics/real.h"

#include "numerics/private/x87.h"

namespace talvorin {

namespace {

[[noreturn]] void raise_numerics(ErrorNumber number) { raise(number, Subsystem::Numerics); }

// log2(e) rounded to 64 bits, the value FLDL2E loads.
constexpr long double kLog2E = 0x1.71547652b82fe178p+0L;

// 2^64: from here on every long double is an even whole number.
constexpr long double kTwoTo64 = 18446744073709551616.0L;

}  // namespace

namespace detail {

// Expects a result already known to be non-finite: finite operands raise here whatever the result
// is.
long double checked_non_finite(long double result, long double a, long double b) {
  if (__builtin_isnan(result)) raise_numerics(ErrorNumber::Overflow);
  if (__builtin_isfinite(a) && __builtin_isfinite(b)) raise_numerics(ErrorNumber::Overflow);
  return result;
}

long double checked_division(long double a, long double b) {
  // Tested before the finite check, since zero is finite too and 0 / 0 would otherwise report
  // division by zero.
  if (a == 0.0L) raise_numerics(ErrorNumber::Overflow);
  if (__builtin_isfinite(a)) raise_numerics(ErrorNumber::DivisionByZero);
  return a / b;  // an infinity divided by zero stays infinite
}

void raise_overflow() { raise_numerics(ErrorNumber::Overflow); }

}  // namespace detail

Extended square_root(Extended x) {
  if (x.value() < 0.0L) raise_numerics(ErrorNumber::IllegalFunctionCall);
  return Extended::raw(__builtin_sqrtl(x.value()));
}

Extended integer_part(Extended x) { return Extended::raw(__builtin_floorl(x.value())); }

std::int16_t to_integer(Extended x) {
  const long double rounded = x87::round_to_nearest(x.value());
  // The range applies after rounding: -32768.5 ties to -32768 and passes, while 32767.5 ties to
  // 32768 and raises.
  if (!(rounded >= -32768.0L && rounded <= 32767.0L)) raise_numerics(ErrorNumber::Overflow);
  return static_cast<std::int16_t>(rounded);
}

Extended exponential_core(Extended t_in) {
  const long double t = t_in.value();
  if (!(__builtin_fabsl(t) < 32767.5L)) {
    if (t < 0.0L) return Extended::raw(0.0L);
    raise_numerics(ErrorNumber::Overflow);
  }
  const long double n = x87::round_to_nearest(t);
  const long double f = t - n;  // exact: |f| ≤ 0.5
  // For t = 2.75, n = 3 and f = -0.25: r is 2^0.25 ≈ 1.189, its reciprocal 0.841, and scaling by
  // 2^3 gives 6.727.
  long double r = x87::two_to_x_minus_1(__builtin_fabsl(f)) + 1.0L;
  if (f < 0.0L) r = 1.0L / r;
  if (n != 0.0L) r = x87::scale(r, n);
  return Extended::raw(r);
}

Extended power(Extended x_in, Extended y_in) {
  const long double x = x_in.value();
  const long double y = y_in.value();
  if (y == 0.0L) return Extended::raw(1.0L);
  if (x == 0.0L) {
    if (y < 0.0L) raise_numerics(ErrorNumber::IllegalFunctionCall);
    return Extended::raw(0.0L);
  }
  if (x > 0.0L) return exponential_core(Extended::raw(x87::y_log2_x(y, x)));

  // A negative base needs a whole exponent; its parity gives the sign.
  const long double magnitude = __builtin_fabsl(y);
  if (magnitude < 1.0L || !(magnitude < kTwoTo64) || __builtin_floorl(magnitude) != magnitude) {
    raise_numerics(ErrorNumber::IllegalFunctionCall);
  }
  const bool odd = __builtin_fmodl(magnitude, 2.0L) != 0.0L;
  // The logarithm needs a positive argument, hence -x; y keeps its sign. (-2)^-3 gives the core
  // -3, so 0.125, negated to -0.125.
  const long double result = exponential_core(Extended::raw(x87::y_log2_x(y, -x))).value();
  return Extended::raw(odd ? -result : result);
}

Extended exponential(Extended x) {
  if (x.value() == 0.0L) return Extended::raw(1.0L);
  return exponential_core(Extended::raw(x.value() * kLog2E));
}

}  // namespace talvorin
