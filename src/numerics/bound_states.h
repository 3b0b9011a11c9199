// The bound states of one potential and one angular momentum, found without
// a guess, lowest first.
//
// A state with k radial nodes is the energy where the inward Numerov
// solution becomes regular at the origin: its value extrapolated to r = 0
// from the first four grid points, 4·P1 − 6·P2 + 4·P3 − P4, changes sign
// there. Counting the sign changes of the sequence (that value, P1 … Pnpts)
// gives the number of states below a trial energy, so the search brackets
// state k between counts k and k + 1 by bisection and then closes in on the
// sign change of the origin value.
//
// Near the origin h²·F is about L(L+1)/m² at grid point m, whatever the
// step, so for L ≥ 3 the recurrence's weight 1 − h²F/12 of the innermost
// points is small or negative and turns their sign over: those points are
// no part of the function. The search reads the function from the first
// point m with L(L+1) ≤ 6m² (weight at least about 1/2; point 1 for L ≤ 2)
// and extrapolates to the origin from that point and the next three.
//
// For each state:
//   energy       the eigenvalue on grids of 64-bit arithmetic (the solver's
//                Extended record) for a ladder of halving steps, extrapolated
//                to a vanishing step with the order the ladder shows;
//   grid_energy  the same search with the dialogue's own Real solver on the
//                given grid: the Real energy to type into the dialogue;
//   mean_r, mean_r2, r_of_max  from the normalised function of the finest
//                grid.
// With no radius given, each state gets the radius where |P| has fallen
// below 1e-8 of its largest value; with no point count, grid_energy's grid
// is the one, among the grids tried, whose energy comes nearest the
// converged one: first the grid whose fitted step error is 1e-6 hartree
// (101 to the dialogue's 16383 points), then, while the energy is more than
// 1e-6 off, grids of twice as many points, and, since the Real recurrence's
// rounding grows as the step shrinks, halved grids while they have more
// than 4000 points.
#pragma once

#include <optional>
#include <stdexcept>
#include <vector>

#include "numerics/potential.h"
#include "numerics/real.h"

namespace talvorin {

struct LevelQuestion {
  PotentialInputs potential;
  int l = 0;                   // angular momentum, a whole number ≥ 0
  std::optional<Real> points;  // grid intervals for grid_energy, made odd
  std::optional<Real> rmax;    // outer radius of every grid
  std::optional<int> count;    // this many states; else all below emin
  Real emin = Real(-0.001f);   // only states below this energy
};

// Why a state has no grid_energy.
enum class GridEnergyGap {
  None,
  StartUnderflows,  // the outer value underflows: "radio maximo demasiado grande"
  TooFewPoints,     // the grid has fewer than four points past the centrifugal corner
  SolverFails,      // the dialogue's Real solver raises a run-time error on the grid
  NoSignChange,     // the dialogue's origin value did not turn over near the energy
};

struct BoundState {
  int n = 0;  // nodes + l + 1
  int l = 0;
  int nodes = 0;
  double energy = 0;  // converged eigenvalue, hartree
  // The dialogue's eigenvalue on the grid below; none when it cannot be
  // found there, for the reason in grid_energy_gap.
  std::optional<Real> grid_energy;
  GridEnergyGap grid_energy_gap = GridEnergyGap::None;
  Real points;          // that grid: its point count (odd) …
  Real rmax;            // … and its outer radius
  double mean_r = 0;    // ⟨r⟩
  double mean_r2 = 0;   // ⟨r²⟩
  double r_of_max = 0;  // where |P| is largest
};

// A question the search cannot answer on the grid it was given (a grid on
// which a state cannot be bracketed); the message says which state and why.
class LevelSearchError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The most states listed when no count is asked for.
constexpr int kMostLevels = 20;

// The states, lowest first: `count` of them, or every one below `emin` (at
// most kMostLevels). Fewer come back when fewer lie below `emin`. Throws
// LevelSearchError when a converged energy cannot be found; a grid_energy
// that cannot be found is left empty.
std::vector<BoundState> find_bound_states(const LevelQuestion& question);

// An Extended as the nearest double (used for printing and the tests).
double to_double(Extended x);

}  // namespace talvorin
