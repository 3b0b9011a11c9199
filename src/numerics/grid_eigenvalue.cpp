#include "numerics/grid_eigenvalue.h"

#include <cmath>

#include "base/run_time_error.h"

namespace talvorin {

namespace {

constexpr Real one = 1_r;
constexpr Real two = 2_r;
constexpr Real four = 4_r;

// predicted·(1 + widen), below a negative energy, or predicted / (1 + widen),
// above it and still below 0.
Real widened(Real predicted, Extended widen, bool upward) {
  return upward ? store(Extended(predicted) / (Extended(one) + widen))
                : store(Extended(predicted) * (Extended(one) + widen));
}

}  // namespace

GridEigenvalue eigenvalue_of(Real below, Real above) { return GridEigenvalue{below, above, below}; }

GridEigenvalueSearch grid_eigenvalue_between(const GridShooter& shoot, int k, Real below,
                                             Real above) {
  GridEigenvalueSearch search;
  for (;;) {
    const Real middle = store((Extended(below) + above) / two);
    if (middle == below || middle == above) break;
    const std::optional<Shot> shot = shoot(middle);
    if (!shot) {
      search.gap = GridEnergyGap::SolverFails;
      return search;
    }
    if (!shot->started) {
      search.gap = GridEnergyGap::StartUnderflows;
      return search;
    }
    if (shot->crossings <= k) {
      below = middle;
    } else {
      above = middle;
    }
  }
  search.eigenvalue = eigenvalue_of(below, above);
  return search;
}

GridEigenvalueSearch grid_eigenvalue_near(const GridShooter& shoot, int k, Real predicted,
                                          double width) {
  GridEigenvalueSearch failed;
  const auto fail = [&failed](GridEnergyGap gap) {
    failed.gap = gap;
    return failed;
  };
  Extended widen = Real(static_cast<float>(width));
  Real lo = widened(predicted, widen, false);
  Real hi = widened(predicted, widen, true);
  // A start that underflows at the first bracket is the radius's fault;
  // one further down, a bracket widened too far.
  std::optional<Shot> shot_lo = shoot(lo);
  if (!shot_lo) return fail(GridEnergyGap::SolverFails);
  if (!shot_lo->started) return fail(GridEnergyGap::StartUnderflows);
  std::optional<Shot> shot_hi = shoot(hi);
  if (!shot_hi) return fail(GridEnergyGap::SolverFails);
  if (!shot_hi->started) return fail(GridEnergyGap::StartUnderflows);
  for (int pass = 0; shot_lo->crossings > k || shot_hi->crossings <= k; ++pass) {
    if (pass == 24) return fail(GridEnergyGap::NoSignChange);
    widen = widen * four;
    if (shot_lo->crossings > k) {
      lo = widened(predicted, widen, false);
      shot_lo = shoot(lo);
      if (!shot_lo) return fail(GridEnergyGap::SolverFails);
      if (!shot_lo->started) return fail(GridEnergyGap::NoSignChange);
    }
    if (shot_hi->crossings <= k) {
      hi = widened(predicted, widen, true);
      shot_hi = shoot(hi);
      if (!shot_hi) return fail(GridEnergyGap::SolverFails);
      if (!shot_hi->started) return fail(GridEnergyGap::NoSignChange);
    }
  }
  return grid_eigenvalue_between(shoot, k, lo, hi);
}

std::optional<CountChange> grid_count_change(const GridShooter& shoot, Real energy, int count,
                                             bool upward) {
  Extended widen = Real(1e-6f);
  for (int pass = 0; pass < 40; ++pass, widen = widen * two) {
    const Real trial = widened(energy, widen, upward);
    const std::optional<Shot> shot = shoot(trial);
    if (!shot || !shot->started) return std::nullopt;
    if (shot->crossings != count) return CountChange{trial, *shot};
  }
  return std::nullopt;
}

DialogueGrid::DialogueGrid(const PotentialInputs& potential, int l, Real rmax, Real npts)
    : reading_(reading_for(l)) {
  rec_.npts = npts;
  rec_.P = PointArray::create(npts);
  rec_.potential = potential;
  rec_.L = Real(static_cast<float>(l));
  rec_.Rmax = rmax;
}

bool DialogueGrid::readable() const {
  return reading_.first + 3 <= static_cast<long>(rec_.npts.value());
}

Shot DialogueGrid::shoot(Real energy) {
  rec_.E = energy;
  if (!start_values(rec_)) return Shot{};
  integrate(rec_, progress_, terms_);
  return read_dialogue_shot(rec_, static_cast<long>(rec_.npts.value()), reading_);
}

std::optional<Shot> DialogueGrid::try_shoot(Real energy) {
  try {
    return shoot(energy);
  } catch (const RunTimeError&) {
    return std::nullopt;
  }
}

}  // namespace talvorin
