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
// starts from the one whose step error is below 1e-6 hartree (at most the
// dialogue's 16383 points) and, since the Real recurrence's rounding grows
// as the step shrinks, halves it while it has more than 4000 points, keeping
// the grid whose energy comes nearest the converged one.
#pragma once

#include <optional>
#include <stdexcept>
#include <vector>

#include "numerics/real.h"

namespace talvorin {

// The potential as the dialogue's inputs give it: `pot` 1 hydrogen-like,
// 2 Velarquin (A, a1, a2), 3 Green–Sellin–Zachor (H, D, N).
struct PotentialInputs {
  Real pot;
  Real Z;
  Real A, a1, a2;
  Real H, D, N;
};

struct LevelQuestion {
  PotentialInputs potential;
  int l = 0;                   // angular momentum, a whole number ≥ 0
  std::optional<Real> points;  // grid intervals for grid_energy, made odd
  std::optional<Real> rmax;    // outer radius of every grid
  std::optional<int> count;    // this many states; else all below emin
  Real emin = Real(-0.001f);   // only states below this energy
};

struct BoundState {
  int n = 0;  // nodes + l + 1
  int l = 0;
  int nodes = 0;
  double energy = 0;  // converged eigenvalue, hartree
  // The dialogue's eigenvalue on the grid below; none when the dialogue
  // cannot start the state there (its outer value underflows: the dialogue
  // says "radio maximo demasiado grande").
  std::optional<Real> grid_energy;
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
// LevelSearchError, and the solver's RunTimeError when the dialogue's Real
// solver fails on the given grid.
std::vector<BoundState> find_bound_states(const LevelQuestion& question);

// An Extended as the nearest double (used for printing and the tests).
double to_double(Extended x);

}  // namespace talvorin
