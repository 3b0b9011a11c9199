// The Numerov solver: the radial equation P''(r) = F(r)·P(r) with
// F(r) = L(L+1)/r² + 2·(V(r) − E), integrated inward from the outer radius.
//
// The dialogue calls the three stages in order for each calculation:
//   start_values()  h and the two outermost points; false when the outer
//                   value underflows (the dialogue then asks for a new radius)
//   integrate()     P[npts−2] down to P[1], showing a progress counter
//   normalise()     unit norm, Pmax and rpos
// Every formula is evaluated left to right in Extended, and only the value
// assigned to a field of the run record is rounded to a Real.
#pragma once

#include <cstddef>
#include <vector>

#include "numerics/real.h"
#include "numerics/run_record.h"

namespace talvorin {

// Where the integration shows its progress: once per step, with the index i
// about to be computed from (the text screen writes it at row 20, column 1,
// followed by a line end).
class ProgressCounter {
 public:
  virtual ~ProgressCounter() = default;
  virtual void show(Real i) = 0;
};

// V and F at the radius stored in `record.r`, for the potential `record.pot`.
// A `pot` other than 1, 2 or 3 leaves V as it is. Returns F.
Real evaluate(RunRecord& record);

// h = Rmax / npts, P[npts] and P[npts − 1]. Returns false, leaving
// P[npts − 1] untouched, when the stored P[npts] is 0.
bool start_values(RunRecord& record);

// The inward Numerov recurrence for i = npts − 1 down to 2.
void integrate(RunRecord& record, ProgressCounter& progress);

// Scales P[1 … npts] to unit norm (a rectangle sum in a Real), then finds
// the first largest |P[i]| and its radius.
void normalise(RunRecord& record);

// The same stages, written once with the ones above, over a record that keeps
// every computed value in Extended: nothing is rounded to a Real between the
// outer radius and the origin. The bound-state search uses it for the
// converged eigenvalues, where the Real recurrence's rounding (about 1e-5
// hartree on fine grids) would hide the step's own error; the dialogue never
// does. The inputs stay Reals, as the dialogue stores them; the point array
// has no size limit of its own.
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

struct ExtendedRunRecord {
  // Inputs, as the dialogue has them.
  Real pot;
  Real Z;
  Real A, a1, a2;
  Real H, D, N;
  Real L;
  Real Rmax;
  Extended npts;
  Extended E;
  ExtendedPoints P;

  // Written by the stages, as in the run record.
  Extended h, Pmax, rpos, i, r, V, F, cm, c0, S;
};

Extended evaluate(ExtendedRunRecord& record);
bool start_values(ExtendedRunRecord& record);
void integrate(ExtendedRunRecord& record);
void normalise(ExtendedRunRecord& record);

}  // namespace talvorin
