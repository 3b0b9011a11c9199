/*
 * Turns exceptional x87 results into numerics errors or lets a legitimate infinity through. Powers
 * of a negative base are computed on the positive magnitude, and the exponent's parity then
 * decides the sign.
 */
#include "numerics/private/x87_extended.h"

#include "base/run_time_error.h"
#include "numerics/real.h"

namespace talvorin::x87 {

static_assert(ExtendedArithmetic<Extended>, "the x87 type meets the contract of real.h");

namespace {

[[noreturn]] void raise_numerics(ErrorNumber number) { raise(number, Subsystem::Numerics); }

// 2^64: from here on every long double is an even whole number.
constexpr long double kTwoTo64 = 18446744073709551616.0L;

}  // namespace

namespace detail {

long double checked_non_finite(long double result, long double a, long double b) {
  if (__builtin_isnan(result)) raise_numerics(ErrorNumber::Overflow);
  // An infinity from finite operands is an overflow; one inherited from an infinite operand is
  // returned.
  if (__builtin_isfinite(a) && __builtin_isfinite(b)) raise_numerics(ErrorNumber::Overflow);
  return result;
}

long double checked_division(long double a, long double b) {
  // 0/0 must be caught first, since zero is finite too and would otherwise raise DivisionByZero.
  if (a == 0.0L) raise_numerics(ErrorNumber::Overflow);
  if (__builtin_isfinite(a)) raise_numerics(ErrorNumber::DivisionByZero);
  return a / b;  // an infinity divided by zero stays infinite
}

void raise_overflow() { raise_numerics(ErrorNumber::Overflow); }

void raise_illegal_function_call() { raise_numerics(ErrorNumber::IllegalFunctionCall); }

long double power_of_negative_base(long double x, long double y) {
  const long double magnitude = __builtin_fabsl(y);
  // The negated comparison also refuses NaN; y = 0 fails the first test.
  if (magnitude < 1.0L || !(magnitude < kTwoTo64) || __builtin_floorl(magnitude) != magnitude) {
    raise_numerics(ErrorNumber::IllegalFunctionCall);
  }
  const bool odd = __builtin_fmodl(magnitude, 2.0L) != 0.0L;
  // For (-2)^3 the core gives 2^3 = 8, and odd makes it -8.
  const long double result = exponential_core(Extended::raw(y_log2_x(y, -x))).value();
  return odd ? -result : result;
}

}  // namespace detail

}  // namespace talvorin::x87
