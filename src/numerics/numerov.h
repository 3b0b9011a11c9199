// The Numerov solver: the radial equation P''(r) = F(r)·P(r) with
// F(r) = L(L+1)/r² + 2·(V(r) − E), integrated inward from the outer radius.
//
// A front end keeps one NumerovRecord for the calculations of a run: the
// inputs it asked for (the grid, the potential, L, E, the outer radius),
// the point array, and the fields the stages write, V among them, which a
// `pot` of no potential kind keeps from one evaluation (and calculation)
// to the next. It calls the three stages in order for each calculation:
//   start_values()  h and the two outermost points; false when the outer
//                   value underflows (the dialogue then asks for a new radius)
//   integrate()     P[npts−2] down to P[1], showing a progress counter
//   normalise()     unit norm, Pmax and rpos
// Every formula is evaluated left to right in Extended, and only the value
// assigned to a field is rounded to a Real.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "numerics/point_array.h"
#include "numerics/potential.h"
#include "numerics/real.h"

namespace talvorin {

// Where the integration shows its progress: once per step, with the index i
// about to be computed from (the text screen writes it at row 20, column 1,
// followed by a line end).
class ProgressCounter {
 public:
  virtual ~ProgressCounter() = default;
  virtual void show(Real i) = 0;
};

// The fields of a solver, over numbers of the type `Number` and a point
// array of the type `Points`. The names are those of the solver's formulas.
template <class Number, class Points>
struct NumerovFields {
  // Inputs, as the front end asked for them.
  Number npts;                // number of grid intervals, odd
  PotentialInputs potential;  // pot, Z and the parameters of its kind
  Real L;                     // angular momentum
  Number E;                   // trial energy
  Real Rmax;                  // outer radius
  Points P;                   // P[0 … npts]: the radial function at r = k·h

  // Written by the stages.
  Number h;       // grid step, Rmax / npts
  Number Pmax;    // largest |P| after normalisation
  Number rpos;    // first the index of Pmax, then its radius
  Number i;       // loop index
  Number r;       // radius of the last potential evaluation
  Number V;       // last potential value; kept between evaluations
  Number F;       // last Numerov coefficient; also the weight cp
  Number cm, c0;  // Numerov weights at the points i−1 and i
  Number S;       // norm integral
};

// The dialogue's solver: every field a Real, the point array with the
// dialogue's limits.
using NumerovRecord = NumerovFields<Real, PointArray>;

// V and F at the radius stored in `record.r`, for the potential kind
// `record.potential.pot` (numerics/potential_kinds.h). A `pot` of no kind
// leaves V as it is.
// Returns F.
Real evaluate(NumerovRecord& record);

// h = Rmax / npts, P[npts] and P[npts − 1]. Returns false, leaving
// P[npts − 1] untouched, when the stored P[npts] is 0.
bool start_values(NumerovRecord& record);

// The inward Numerov recurrence for i = npts − 1 down to 2.
void integrate(NumerovRecord& record, ProgressCounter& progress);

// What the inward recurrence computes at each radius of one grid whatever
// the energy: the radius r = k·h, V there as its field stores it, and the
// centrifugal term, kept for the grid they were computed on (npts, Rmax, L,
// the potential's inputs and, for a `pot` of no kind, the V it keeps).
// Successive trial energies on one grid, as the explorer and the bound-state
// searches make them, take them from here instead of evaluating the
// potential again: F = centrifugal − 2·E + 2·V is still formed from its
// terms in the same order, so every field and point comes out with the same
// bits. A radius whose evaluation raised an error is never kept, so the
// error comes again where it came. Another grid's record simply replaces
// what is kept.
class GridTerms {
 public:
  // The terms at one radius index k, once it was evaluated without error.
  struct Point {
    bool kept = false;
    Real r;                // the radius field, k·h
    Real V;                // the potential field there
    Extended centrifugal;  // (L + 1) / r² · L
    Extended twice_V;      // 2·V
  };

  // The terms of `record`'s grid, indexed by k = 0 … npts; emptied first
  // when they were kept for another grid.
  std::vector<Point>& for_grid(const NumerovRecord& record);

 private:
  std::vector<Point> points_;
  std::vector<std::uint32_t> grid_bits_;  // the inputs the points were computed from
};

// The same recurrence as integrate() above, the same bits in every field and
// point, taking the grid's terms from `terms` and keeping the new ones there.
void integrate(NumerovRecord& record, ProgressCounter& progress, GridTerms& terms);

// Scales P[1 … npts] to unit norm (a rectangle sum in a Real), then finds
// the first largest |P[i]| and its radius.
void normalise(NumerovRecord& record);

// The same stages, written once with the ones above, over a record that keeps
// every computed value in Extended: nothing is rounded to a Real between the
// outer radius and the origin. The bound-state search and the spectrum's
// radial functions call only evaluate() on it, for V(r) by the solver's own
// formulas at the radii of their own grids, whose recurrences run in double;
// the whole Extended integration stands beside the Real one for the tests,
// which measure the Real recurrence's rounding against it. The dialogue
// never uses it. Its inputs but npts and E stay Reals, as the dialogue
// stores them; the point array has no size limit of its own.
class ExtendedPoints {
 public:
  ExtendedPoints() = default;
  // P[0 … upper_bound], every element 0.
  explicit ExtendedPoints(std::size_t upper_bound);

  // `index` is a whole number in 0 … upper bound.
  Extended& operator[](Extended index) { return elements_[offset(index)]; }
  Extended operator[](Extended index) const { return elements_[offset(index)]; }
  std::size_t size() const { return elements_.size(); }

 private:
  std::size_t offset(Extended index) const;
  std::vector<Extended> elements_;
};

using ExtendedNumerovRecord = NumerovFields<Extended, ExtendedPoints>;

Extended evaluate(ExtendedNumerovRecord& record);
bool start_values(ExtendedNumerovRecord& record);
void integrate(ExtendedNumerovRecord& record);
void normalise(ExtendedNumerovRecord& record);

}  // namespace talvorin
