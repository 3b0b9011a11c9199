// One trial energy on the explorer's grid: the function the dialogue's own
// solver gives for it (the same start values, integration and
// normalisation, the same Extended evaluation and stored Reals), and what
// the explorer reads from it: the radial nodes and the value at the origin,
// whose sign is the shooting method's signal.
#pragma once

#include <string>

#include "numerics/numerov.h"

namespace talvorin {

struct Trial {
  // False when the dialogue would not draw this function: its start value
  // underflows, or its arithmetic fails; `failure` says which.
  bool solved = false;
  std::string failure;
  // The nodes of the function: the sign changes of P from the origin, at
  // `origin`, out to the radius. A node passes the origin exactly where the
  // origin's value changes sign: there the count goes up by one, and it
  // counts the states whose eigenvalue lies below E.
  int nodes = 0;
  Real origin;  // P extrapolated to r = 0 through the three innermost points read
};

// The first grid point that is part of the function for angular momentum
// l: 1 for l ≤ 2, else the first m with l(l+1) ≤ 6m². Nearer the origin the
// recurrence's weight 1 − h²F/12, about 1 − l(l+1)/12m² whatever the step,
// is small or negative and turns the points' signs over.
int first_point_read(int l);

// Solves `record` (its grid, potential and L as they stand) for the energy
// `E`, as the dialogue does after its prompts, and reads the result. A
// run-time error of the solver is caught and told in `failure`: the
// explorer shows it instead of the function.
Trial try_energy(NumerovRecord& record, Real E);

}  // namespace talvorin
