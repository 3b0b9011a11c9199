// The software Extended against the x87 one, operation by operation: a
// generator of operands drawn towards the hard cases (ties at 24, 53 and 64
// bits, the subnormal and overflow edges of Real, double and Extended,
// cancellation, exact halves), each operation run on both types, and the
// results compared bit for bit (or the run-time errors they raise).
// x86-64 only: the x87 type is the reference.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "numerics/private/real_value.h"

namespace talvorin::differential {

enum class Operation {
  Add,
  Subtract,
  Multiply,
  Divide,
  SquareRoot,
  Compare,
  Load,
  Store,
  ToDouble,
  IntegerPart,
  ToInteger,
  Negate,
};

struct OperationName {
  Operation operation = Operation::Add;
  std::string_view name;
};
std::span<const OperationName> operations();

struct Report {
  std::uint64_t cases = 0;
  std::uint64_t differences = 0;
  std::string first_difference;  // the case, its operands and both results
};

// Runs `count` cases of `operation` from `seed`; case n is made from the
// seed and n alone, so any case can be run again by itself.
Report compare(Operation operation, std::uint64_t seed, std::uint64_t first_case,
               std::uint64_t count);

// What the two types give for one case of a two-operand operation, when
// they differ; empty when they agree.
std::string difference(Operation operation, ExtendedBits a, ExtendedBits b);

// The Extended bits as text: sign, biased exponent and significand in hex.
std::string bits_text(ExtendedBits bits);

}  // namespace talvorin::differential
