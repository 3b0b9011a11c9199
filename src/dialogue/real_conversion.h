// The Real conversion of an answer.
//
// One number is read from the start of the answer: a decimal number, with
// blanks allowed anywhere inside it and an optional exponent (E or D), or a
// whole number in hexadecimal (&H) or octal (&O, &). A type mark may follow
// it. The value is the exact decimal value of its first 18 significant
// digits and its exponent, rounded to Extended, then to double, then to the
// nearest Real. Only blanks may follow the number.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "dialogue/refusal.h"
#include "numerics/real.h"

namespace talvorin {

// The number at the start of an answer: its value and the index just past
// it (and past its type mark), or the refusal of the conversion itself
// (Overflow, TypeMismatch).
struct RealReading {
  Real value;
  std::size_t end = 0;
  Refusal refusal = Refusal::None;
};

RealReading read_real_value(std::string_view answer);

// A whole answer to a Real prompt: the value when `refusal` is None.
struct RealAnswer {
  Real value;
  Refusal refusal = Refusal::None;
};

RealAnswer convert_real_answer(std::string_view answer);

// The shortest decimal text of `x` that this conversion reads back as `x`
// itself ("-0.125", "0.001", "1e-05"): the fewest significant digits, at
// most 9, that survive the reading's roundings, so that a command line or a
// link written from a value reopens that very Real.
std::string shortest_answer_text(Real x);

}  // namespace talvorin
