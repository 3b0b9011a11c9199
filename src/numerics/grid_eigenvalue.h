// The eigenvalue of one dialogue grid: the energy, a Real, at which the
// dialogue's own solver on that grid gives a function regular at the
// origin. The one rule for it, used by the bound-state search and by the
// explorer alike:
//
// 1. A bracket of Reals: an energy at which the count of states below
//    (the shot's crossings) is at most k and one at which it is at least
//    k + 1, widened on the side that needs it.
// 2. Bisection over the Reals between the two until they are neighbours.
//    (Near the sign change the origin value is dominated by the Real
//    rounding of the recurrence, where a false position gains nothing.)
// 3. Of the two neighbouring Reals, the eigenvalue is the lower: the
//    highest Real at which the dialogue's function still has the state's
//    k nodes, so that the function drawn there is the state's, nodes and
//    all, and the origin value is about to turn over.
//
// The pair is handed over whole, so that whoever shows the eigenvalue can
// take it as found and never bisects again.
#pragma once

#include <functional>
#include <optional>

#include "numerics/numerov.h"
#include "numerics/origin_reading.h"
#include "numerics/point_array.h"
#include "numerics/potential.h"
#include "numerics/real.h"

namespace talvorin {

// Why a grid has no eigenvalue for a state.
enum class GridEnergyGap {
  None,
  StartUnderflows,  // the outer value underflows: "radio maximo demasiado grande"
  TooFewPoints,     // the grid has fewer than four points past the centrifugal corner
  SolverFails,      // the dialogue's Real solver raises a run-time error on the grid
  NoSignChange,     // the dialogue's origin value did not turn over near the energy
};

// The two neighbouring Reals of a sign change and the eigenvalue of the two.
struct GridEigenvalue {
  Real below;   // the count of states below is at most k here …
  Real above;   // … and at least k + 1 here, the next Real up
  Real energy;  // the eigenvalue: `below`
};

// An eigenvalue, or why there is none.
struct GridEigenvalueSearch {
  std::optional<GridEigenvalue> eigenvalue;
  GridEnergyGap gap = GridEnergyGap::None;
};

// One shot of a grid at a Real energy; none where the solver fails there (a
// shot whose start underflows comes back with `started` false).
using GridShooter = std::function<std::optional<Shot>(Real)>;

// The eigenvalue of two neighbouring Reals about a sign change.
GridEigenvalue eigenvalue_of(Real below, Real above);

// State k (k states lie below it) between `below` (count ≤ k) and `above`
// (count ≥ k + 1), by bisection to neighbouring Reals.
GridEigenvalueSearch grid_eigenvalue_between(const GridShooter& shoot, int k, Real below,
                                             Real above);

// State k next to `predicted` (a negative energy): the bracket starts at
// predicted·(1 + width) below and predicted / (1 + width) above, so that
// its upper end stays a bound energy, and is widened fourfold on the side
// that needs it until the counts straddle k.
GridEigenvalueSearch grid_eigenvalue_near(const GridShooter& shoot, int k, Real predicted,
                                          double width);

// An energy on one side of `energy` (above it when `upward`, staying below
// 0) at which the count of states below differs from `count`, with its
// shot: energy·(1 + w) below or energy / (1 + w) above, w from 1e-6
// doubled until the count changes; none when it does not change or the
// solver fails first.
struct CountChange {
  Real energy;
  Shot shot;
};
std::optional<CountChange> grid_count_change(const GridShooter& shoot, Real energy, int count,
                                             bool upward);

// A grid of the dialogue's own solver: the run record with its Real fields
// and its point array, as the dialogue fills them, shot without the
// normalisation (which changes no sign and no ratio the reading takes).
class DialogueGrid {
 public:
  DialogueGrid(const PotentialInputs& potential, int l, Real rmax, Real npts);

  // Whether the grid has the four points past the centrifugal corner that
  // the origin value is read from.
  bool readable() const;

  // Raises the solver's run-time errors, as the dialogue would.
  Shot shoot(Real energy);

  // The same, none where the solver raises a run-time error.
  std::optional<Shot> try_shoot(Real energy);

 private:
  class Unseen final : public ProgressCounter {
   public:
    void show(Real /*i*/) override {}
  };
  NumerovRecord rec_;
  GridTerms terms_;  // the grid's terms, for every energy shot on it
  Unseen progress_;
  Reading reading_;
};

}  // namespace talvorin
