#include "numerics/numerov.h"

namespace talvorin {

namespace {

// The Velarquin potential: the effective charge runs from Z + 0.5 at the
// origin to 1 far out. The order of the operations is part of the result.
Extended velarquin(const RunRecord& rec) {
  const Extended z_less_half = rec.Z - 0.5_r;
  const Extended inner = exponential(-rec.a1 * rec.r) * rec.A;
  const Extended outer = (1_r - rec.A) * exponential(-rec.a2 * rec.r);
  return -((inner + outer) * z_less_half + 1_r) / rec.r;
}

// The Green–Sellin–Zachor potential; r / D is computed afresh in the test
// and in the formula, and exactly 75 takes the asymptotic branch.
Extended green_sellin_zachor(const RunRecord& rec) {
  if (rec.r / rec.D >= 75_r) return -(rec.Z - rec.N + 1_r) / rec.r;
  const Extended screening = (rec.N - 1_r) / (rec.H * (exponential(rec.r / rec.D) - 1_r) + 1_r);
  return -((rec.Z - rec.N + 1_r) + screening) / rec.r;
}

// 1 − h²·F / 12, the outer weights cm and cp.
Extended outer_weight(const RunRecord& rec) { return 1_r - power(rec.h, 2_r) * rec.F / 12_r; }

}  // namespace

Real evaluate(RunRecord& rec) {
  if (rec.pot == 1_r) {
    rec.V = store(-rec.Z / rec.r);
  } else if (rec.pot == 2_r) {
    rec.V = store(velarquin(rec));
  } else if (rec.pot == 3_r) {
    rec.V = store(green_sellin_zachor(rec));
  }
  rec.F = store((rec.L + 1_r) / power(rec.r, 2_r) * rec.L - 2_r * rec.E + 2_r * rec.V);
  return rec.F;
}

bool start_values(RunRecord& rec) {
  rec.h = store(rec.Rmax / rec.npts);
  // The decay constant √(−2·E) is recomputed in each formula.
  rec.P[rec.npts] = store(exponential(-square_root(-2_r * rec.E) * rec.Rmax) * 1000_r);
  if (rec.P[rec.npts] == 0_r) return false;
  rec.P[rec.npts - 1_r] =
      store(exponential(-square_root(-2_r * rec.E) * (rec.Rmax - rec.h)) * 1000_r);
  return true;
}

void integrate(RunRecord& rec, ProgressCounter& progress) {
  for (rec.i = store(rec.npts - 1_r); rec.i >= 2_r; rec.i = next_loop_index(rec.i, Real(-1.0f))) {
    progress.show(rec.i);
    rec.r = store((rec.i - 1_r) * rec.h);
    evaluate(rec);
    rec.cm = store(outer_weight(rec));
    rec.r = store(rec.h * rec.i);
    evaluate(rec);
    rec.c0 = store(power(rec.h, 2_r) * 5_r * rec.F / 12_r + 1_r);
    rec.r = store((rec.i + 1_r) * rec.h);
    evaluate(rec);
    rec.F = store(outer_weight(rec));  // cp shares the field of F
    rec.P[rec.i - 1_r] = store((rec.P[rec.i] * 2_r * rec.c0 - rec.P[rec.i + 1_r] * rec.F) / rec.cm);
  }
}

void normalise(RunRecord& rec) {
  const Real bound = rec.npts;  // evaluated once, before the loops
  rec.S = 0_r;
  for (rec.i = 1_r; rec.i <= bound; rec.i = next_loop_index(rec.i, 1_r)) {
    rec.S = store(power(rec.P[rec.i], 2_r) + rec.S);
  }
  rec.S = store(rec.S * rec.h);

  rec.Pmax = 0_r;
  rec.rpos = 0_r;
  for (rec.i = 1_r; rec.i <= bound; rec.i = next_loop_index(rec.i, 1_r)) {
    rec.P[rec.i] = store(rec.P[rec.i] / square_root(rec.S));
    if (absolute(rec.P[rec.i]) > rec.Pmax) {
      rec.Pmax = store(absolute(rec.P[rec.i]));
      rec.rpos = rec.i;
    }
  }
  rec.rpos = store(rec.rpos * rec.h);
}

}  // namespace talvorin
