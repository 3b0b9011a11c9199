// How a function of the dialogue's solver is read at the origin: which grid
// points are part of it, its value extrapolated to r = 0, and its nodes.
// The bound-state search decides with it where a function is regular at
// the origin (its grid_energy), and the explorer shows it.
//
// At grid point m, h²·F is about l(l+1)/m² whatever the step, so from l = 3
// on the recurrence's weight 1 − h²F/12 of the innermost points is small or
// negative and turns their signs over: they are no part of the function.
// The function is read from the first point m with l(l+1) ≤ 6m², where the
// weight is at least about 1/2 (point 1 for l ≤ 2).
//
// Its value at the origin: for l ≤ 2 the cubic through P1 … P4 at r = 0,
// 4·P1 − 6·P2 + 4·P3 − P4. From l = 3 on the regular solution, about
// r^(l+1), is no cubic near the origin; there the origin value is
// P[m] − ρ·P[m + 1], with ρ = (m/(m + 1))^(l+1) the regular solution's
// ratio: about 0 when P is regular, and the sign of the irregular part,
// which grows as r^(−l) towards the origin, otherwise.
//
// The count of sign changes of (the origin value, P[m] … P[npts]) is the
// number of states below the energy: it goes up by one exactly where the
// origin value changes sign, as a node passes the origin.
#pragma once

#include <optional>

#include "numerics/numerov.h"
#include "numerics/real.h"

namespace talvorin {

struct Reading {
  long first = 1;                 // the first point read
  std::optional<Extended> ratio;  // ρ, from l = 3 on
  double ratio_value = 0;
};

Reading reading_for(int l);

struct Shot {
  bool started = false;   // false: the start value underflowed
  int nodes = 0;          // sign changes of P[first] … P[npts]
  int crossings = 0;      // the same with the origin value in front
  double origin = 0;      // the origin value, over the largest |P|
  Extended origin_value;  // the origin value itself
};

// Reads P[first] … P[npts] of `rec`, a function of the dialogue's solver;
// npts ≥ first + 3.
Shot read_dialogue_shot(const NumerovRecord& rec, long npts, const Reading& reading);

}  // namespace talvorin
