/*
 * Puts the solver's evaluation and the table of kinds at the service of code that works in
 * doubles. A radius goes bit by bit through extended_of() into a record that PotentialFunction
 * keeps, and V comes back as a double. The sign check and the charges evaluate no potential: they
 * look the kind up and read its table entry.
 */
#include "numerics/potential_bounds.h"

#include <bit>
#include <cassert>
#include <cmath>
#include <cstdint>

namespace talvorin {

Extended extended_of(double x) {
  assert(std::isfinite(x));
  const auto bits = std::bit_cast<std::uint64_t>(x);
  const auto sign = static_cast<std::uint16_t>((bits >> 63) << 15);
  const auto biased = static_cast<int>((bits >> 52) & 0x7ff);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  ExtendedBits e;
  e.sign_exponent = sign;
  if (biased == 0 && fraction == 0) return Extended::from_bits(e);
  int exponent = 0;
  if (biased == 0) {
    // A subnormal double, fraction × 2^−1074, normalised.
    const int top = 63 - std::countl_zero(fraction);
    // The highest set bit moves to bit 63, the explicit leading 1 of the Extended: fraction 1 has
    // top = 0, a shift of 63 and the exponent −1074.
    e.significand = fraction << (63 - top);
    exponent = top - 1074;
  } else {
    e.significand = (std::uint64_t{1} << 63) | (fraction << 11);
    exponent = biased - 1023;
  }
  // The bias changes from 1023 to 16383: 1.0 has exponent 0 here and is stored with 16383.
  e.sign_exponent = static_cast<std::uint16_t>(sign | (exponent + 16383));
  return Extended::from_bits(e);
}

PotentialFunction::PotentialFunction(const PotentialInputs& inputs) { rec_.potential = inputs; }

// With L = 0 and E = 0 the evaluation's F is 2V; V is read as it is kept.
double PotentialFunction::at(double r) {
  rec_.r = extended_of(r);
  evaluate(rec_);
  return rec_.V.to_double();
}

namespace {

// Whether the value breaks the rule.
bool breaks(SignRule rule, Real value) {
  // Zero separates the two rules: it passes NotNegative and breaks Positive.
  switch (rule) {
    case SignRule::NotNegative:
      return Extended(value) < 0_r;
    case SignRule::Positive:
      return !(value > 0_r);
    case SignRule::Any:
      break;
  }
  return false;
}

}  // namespace

Charges charges_of(const PotentialInputs& p) {
  const PotentialKind* kind = potential_kind_of(p.pot);
  return kind != nullptr ? kind->charges(p) : Charges{};
}

std::optional<WrongSign> wrong_sign(const PotentialInputs& p) {
  const PotentialParameterInfo& charge = nuclear_charge_parameter();
  // Z is tested before the kind is looked up, so a `pot` of no kind still has its charge checked.
  if (breaks(charge.sign, p.*charge.field)) return WrongSign{&charge, p.*charge.field};
  const PotentialKind* kind = potential_kind_of(p.pot);
  if (kind == nullptr) return std::nullopt;
  for (const PotentialParameterInfo& parameter : kind->parameters) {
    if (breaks(parameter.sign, p.*parameter.field)) {
      return WrongSign{&parameter, p.*parameter.field};
    }
  }
  return std::nullopt;
}

}  // namespace talvorin
