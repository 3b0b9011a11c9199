// Real and Extended: the program's two number formats and the rules of every
// formula.
//
// Every stored number is a Real (IEEE binary32). Every expression is
// evaluated in Extended (the double-extended format, 64-bit significand)
// and rounded to a Real exactly once, when it is stored: `store(a * b + c)`.
// A Real converts to an Extended implicitly and exactly (the load), so
// formulas are written over Reals and literal constants (`2_r`) directly.
//
// No NaN ever exists: an operation that would make one raises "Overflow"
// first. Division by zero, a square root of a negative number, a store too
// large for a Real and an integer conversion out of range raise their own
// run-time errors. Infinity arises only from the exponential core's silent
// band and then propagates until an operation with it is invalid.
//
// Extended is the x87 long double or a software type, as the build chooses
// (numerics/private/extended_choice.h); both offer the same operations:
//   + − · / and negation, absolute, comparison, store, square_root,
//   integer_part, to_integer, power, exponential, exponential_core, and the
//   core's two steps log2_product (y · log2 x) and two_to_power_minus_one;
//   Extended::from_bits / bits() for the exact format, to_double() for the
//   decimal conversion's one rounding to double precision.
#pragma once

#include "base/run_time_error.h"
#include "numerics/private/extended_choice.h"
#include "numerics/private/real_value.h"

namespace talvorin {

// The next value of a loop index: i + step, stored. Past 2^24 a Real index
// no longer changes by 1, and its loop would never end; such an index is
// "Overflow".
inline Real next_loop_index(Real i, Real step) {
  const Real next = store(Extended(i) + step);
  if (__builtin_expect(next.value() == i.value(), 0))
    raise(ErrorNumber::Overflow, Subsystem::Numerics);
  return next;
}

}  // namespace talvorin
