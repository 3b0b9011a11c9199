// Hydrogen-like calculations for the tests: a solver record as the dialogue
// fills it (potential 1, Z = 1), and the solver's three stages run on it.
#pragma once

#include <gtest/gtest.h>

#include "numerics/numerov.h"

namespace talvorin::testing {

class DiscardedProgress final : public ProgressCounter {
 public:
  void show(Real) override {}
};

inline NumerovRecord hydrogen_run(float npts, float L, float E, float Rmax) {
  NumerovRecord rec;
  rec.npts = Real(npts);
  rec.P = PointArray::create(rec.npts);
  rec.potential.pot = 1_r;
  rec.potential.Z = 1_r;
  rec.L = Real(L);
  rec.E = Real(E);
  rec.Rmax = Real(Rmax);
  return rec;
}

// Start values, integration and normalisation, as the dialogue runs them.
inline void solve(NumerovRecord& rec) {
  ASSERT_TRUE(start_values(rec)) << "the start value underflows";
  DiscardedProgress progress;
  integrate(rec, progress);
  normalise(rec);
}

}  // namespace talvorin::testing
