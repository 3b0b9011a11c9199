// The potential of a calculation, as the dialogue asks for it: the one
// value type of the potential's inputs that the dialogue, `talvorin levels`
// and the explorer hand to the solver.
#pragma once

#include "numerics/real.h"

namespace talvorin {

struct PotentialInputs {
  Real pot;        // the kind's number (numerics/potential_kinds.h); not validated
  Real Z;          // nuclear charge
  Real A, a1, a2;  // parameters of the Velarquin potential
  Real H, D, N;    // parameters of the Green–Sellin–Zachor potential (N: electrons of the atom)
};

}  // namespace talvorin
