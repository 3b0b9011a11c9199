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
// (numerics/private/extended_choice.h). Both give the same digits, and both
// meet the one contract below, which the build checks of each.
#pragma once

#include <compare>
#include <concepts>
#include <cstdint>

#include "base/run_time_error.h"
#include "numerics/private/extended_choice.h"
#include "numerics/private/real_value.h"

namespace talvorin {

// What an Extended type is: its operations, with the rules every one of
// them follows. The operations are found beside the type (in its own
// namespace); the program calls them by these names.
template <class E>
concept ExtendedArithmetic = requires(E a, E b, Real real, ExtendedBits bits) {
  // The load: exact, and implicit so that formulas read as written.
  { E(real) } -> std::same_as<E>;
  // The exact format as bits, both ways.
  { E::from_bits(bits) } -> std::same_as<E>;
  { a.bits() } -> std::same_as<ExtendedBits>;
  // The nearest double, ties to even (one rounding, subnormals included),
  // for the decimal conversion's one rounding to double precision.
  { a.to_double() } -> std::same_as<double>;

  // Add, subtract, multiply and divide: the IEEE operation rounded to 64
  // bits, to nearest with ties to even. An invalid operation (∞ − ∞, 0 · ∞,
  // ∞ / ∞) and an infinite result from finite operands are "Overflow"; an
  // infinite operand propagates silently; x / 0 with x finite and not 0 is
  // "Division by zero", 0 / 0 "Overflow".
  { a + b } -> std::same_as<E>;
  { a - b } -> std::same_as<E>;
  { a* b } -> std::same_as<E>;
  { a / b } -> std::same_as<E>;
  // Negation and absolute value: exact.
  { -a } -> std::same_as<E>;
  { absolute(a) } -> std::same_as<E>;
  // Exact comparison; −0 equals +0. No NaN exists, so the order is total.
  { a == b } -> std::same_as<bool>;
  { a <=> b } -> std::same_as<std::partial_ordering>;

  // Store: round to nearest, ties to even, at 24 bits, in one rounding.
  // Too large for a Real is "Overflow"; too small gives a subnormal or
  // zero, silently; an infinity stores as itself.
  { store(a) } -> std::same_as<Real>;
  // Square root rounded to 64 bits; √(±0) = ±0; a negative argument is
  // "Illegal function call".
  { square_root(a) } -> std::same_as<E>;
  // int(x): the largest integral value not greater than x (floor).
  { integer_part(a) } -> std::same_as<E>;
  // Conversion to a 16-bit integer: round to nearest, ties to even; the
  // rounded value must lie in −32768 … 32767, else "Overflow".
  { to_integer(a) } -> std::same_as<std::int16_t>;

  // The two steps of the exponential core that have no IEEE rule: y · log2 x
  // (x > 0) as one operation, and 2^f − 1 (|f| ≤ ½), each accurate to a few
  // units in the last place.
  { log2_product(a, b) } -> std::same_as<E>;
  { two_to_power_minus_one(a) } -> std::same_as<E>;
  // The exponential core 2^t, shared by the power and the exponential. Its
  // internal steps report nothing: n = t rounded to nearest, f = t − n
  // (exact), r = (2^|f| − 1) + 1, its reciprocal for f < 0, then the exact
  // scaling by 2^n, which gives +∞ or 0 silently when it leaves the
  // Extended range. |t| ≥ 32767.5 gives +0 below and "Overflow" above.
  { exponential_core(a) } -> std::same_as<E>;
  // x^y through the core: 2^(y·log2 x) with y·log2 x one operation, never
  // x·x. y = 0 gives 1; 0^y is +0 for y > 0 and "Illegal function call" for
  // y < 0; a negative base needs a whole y, and an odd y negates the result.
  { power(a, b) } -> std::same_as<E>;
  // exp(x) through the core: 2^(x·log2 e), one multiplication by the
  // Extended log2 e; exp(±0) is exactly 1.
  { exponential(a) } -> std::same_as<E>;
};

static_assert(ExtendedArithmetic<Extended>);

// The build's Extended's operations under the names of the contract, so
// that a formula over Reals alone (power(r, 2_r)) finds them too.
using extended_type::operator+;
using extended_type::operator-;
using extended_type::operator*;
using extended_type::operator/;
using extended_type::operator==;
using extended_type::operator<=>;
using extended_type::absolute;
using extended_type::exponential;
using extended_type::exponential_core;
using extended_type::integer_part;
using extended_type::log2_product;
using extended_type::power;
using extended_type::square_root;
using extended_type::store;
using extended_type::to_integer;
using extended_type::two_to_power_minus_one;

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
