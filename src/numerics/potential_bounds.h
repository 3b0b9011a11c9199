// What the bound-state search knows of a potential before it looks for a
// state: the parameters of a wrong sign, and the charges that −r·V(r) lies
// between, which bound every state by the hydrogen-like states of those
// charges. V(r) itself is the solver's own evaluation, in Extended.
#pragma once

#include <optional>

#include "numerics/numerov.h"
#include "numerics/potential.h"
#include "numerics/potential_kinds.h"
#include "numerics/real.h"

namespace talvorin {

// A double as the Extended of the same value (exact: 53 bits fit in 64).
Extended extended_of(double x);

// V(r) by the solver's own evaluation of the potential, read as a double.
class PotentialFunction {
 public:
  explicit PotentialFunction(const PotentialInputs& inputs);
  double at(double r);

 private:
  ExtendedNumerovRecord rec_;
};

// The bounds of −r·V(r) by the potential's kind; none (all 0) for a
// potential of no kind.
Charges charges_of(const PotentialInputs& p);

// The first parameter of a wrong sign by its sign rule (Z, then the kind's
// in their order) and its value, or none.
struct WrongSign {
  const PotentialParameterInfo* parameter = &nuclear_charge_parameter();
  Real value;
};
std::optional<WrongSign> wrong_sign(const PotentialInputs& p);

}  // namespace talvorin
