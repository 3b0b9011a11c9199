// The potential of a calculation, as the dialogue asks for it: the one
// value type of the potential's inputs that the dialogue, `talvorin levels`
// and the explorer hand to the solver.
#pragma once

#include "numerics/real.h"

namespace talvorin {

struct PotentialInputs {
  Real pot;        // 1 hydrogen-like, 2 Velarquin, 3 Green–Sellin–Zachor; not validated
  Real Z;          // nuclear charge
  Real A, a1, a2;  // parameters of potential 2
  Real H, D, N;    // parameters of potential 3 (N: electrons of the atom)
};

}  // namespace talvorin
