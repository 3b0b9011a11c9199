// One trial energy on the explorer's grid: the function the dialogue's own
// solver gives for it (the same start values, integration and
// normalisation, the same Extended evaluation and stored Reals), and what
// the explorer reads from it, as the bound-state search reads a function
// (numerics/origin_reading.h): the value at the origin, whose sign is the
// shooting method's signal, and the nodes from the origin out.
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
  Real origin;  // P extrapolated to r = 0
};

// Solves `record` (its grid, potential and L as they stand) for the energy
// `E`, as the dialogue does after its prompts, and reads the result. A
// run-time error of the solver is caught and told in `failure`: the
// explorer shows it instead of the function. `terms` keeps what the
// integration computes on the grid whatever the energy, for the next trial
// on the same grid: the same function, for a fraction of the cost.
Trial try_energy(NumerovRecord& record, Real E, GridTerms& terms);

}  // namespace talvorin
