#include "numerics/bound_states.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "numerics/numerov.h"
#include "support/hydrogen_run.h"

namespace talvorin {
namespace {

LevelQuestion hydrogen_like(float z, int l, int count) {
  LevelQuestion q;
  q.potential.pot = 1_r;
  q.potential.Z = Real(z);
  q.l = l;
  q.count = count;
  return q;
}

LevelQuestion green_sellin_zachor(float z, float h, float d, int count) {
  LevelQuestion q;
  q.potential.pot = 3_r;
  q.potential.Z = Real(z);
  q.potential.H = Real(h);
  q.potential.D = Real(d);
  q.potential.N = Real(z);
  q.l = 0;
  q.count = count;
  return q;
}

// Every hydrogen-like state with n ≤ 6 for Z = 1 … 5 and l = 0 … 3: the
// energy −Z²/2n², ⟨r⟩ = (3n² − l(l + 1))/2Z and n − l − 1 nodes.
TEST(BoundStates, HydrogenLikeStatesUpToNSix) {
  for (int z = 1; z <= 5; ++z) {
    for (int l = 0; l <= 3; ++l) {
      const std::vector<BoundState> states =
          find_bound_states(hydrogen_like(static_cast<float>(z), l, 6 - l));
      ASSERT_EQ(states.size(), static_cast<std::size_t>(6 - l)) << "Z=" << z << " l=" << l;
      for (std::size_t i = 0; i < states.size(); ++i) {
        const BoundState& s = states[i];
        const int n = l + 1 + static_cast<int>(i);
        const std::string where =
            "Z=" + std::to_string(z) + " l=" + std::to_string(l) + " n=" + std::to_string(n);
        EXPECT_EQ(s.n, n) << where;
        EXPECT_EQ(s.l, l) << where;
        EXPECT_EQ(s.nodes, n - l - 1) << where;
        EXPECT_NEAR(s.energy, -0.5 * z * z / (n * n), 1e-6) << where;
        const double mean_r = (3.0 * n * n - l * (l + 1)) / (2.0 * z);
        EXPECT_NEAR(s.mean_r / mean_r, 1.0, 1e-5) << where;
      }
    }
  }
}

// ⟨r²⟩ = n²(5n² + 1 − 3l(l + 1))/2Z² and the largest |P| of 1s, 2p and 3d at
// n²/Z, where P ∝ r^n e^(−Zr/n) peaks.
TEST(BoundStates, HydrogenMomentsAndMaxima) {
  for (int l = 0; l <= 2; ++l) {
    const std::vector<BoundState> states = find_bound_states(hydrogen_like(2, l, 1));
    ASSERT_EQ(states.size(), 1u);
    const int n = l + 1;
    EXPECT_NEAR(states[0].mean_r2 / (n * n * (5.0 * n * n + 1 - 3 * l * (l + 1)) / 8.0), 1.0, 1e-5);
    EXPECT_NEAR(states[0].r_of_max, n * n / 2.0, 1e-3) << "l=" << l;
  }
}

// The published valence levels of the third potential.
TEST(BoundStates, SodiumAndPotassiumValenceLevels) {
  struct Row {
    const char* atom;
    LevelQuestion question;
    int n;
    double energy;
  };
  const Row rows[] = {
      {"sodium 3s", green_sellin_zachor(11, 1.66440f, 0.584f, 3), 3, -0.198384},
      {"potassium 4s", green_sellin_zachor(19, 2.49872f, 0.78867f, 4), 4, -0.158313},
  };
  for (const Row& row : rows) {
    const std::vector<BoundState> states = find_bound_states(row.question);
    ASSERT_EQ(states.size(), static_cast<std::size_t>(row.n - 0)) << row.atom;
    EXPECT_EQ(states.back().n, row.n) << row.atom;
    EXPECT_EQ(states.back().nodes, row.n - 1) << row.atom;
    EXPECT_NEAR(states.back().energy, row.energy, 2e-6) << row.atom;
  }
}

// The origin value of the dialogue's own solution, as the search reads it.
double origin_value(float npts, float E, float Rmax, int l) {
  NumerovRecord rec = testing::hydrogen_run(npts, static_cast<float>(l), E, Rmax);
  EXPECT_TRUE(start_values(rec));
  testing::DiscardedProgress progress;
  integrate(rec, progress);
  const auto at = [&rec](int k) { return static_cast<double>(rec.P[Real(float(k))].value()); };
  return 4 * at(1) - 6 * at(2) + 4 * at(3) - at(4);
}

// On a given grid the dialogue's Real solver changes the sign of its origin
// value between grid_energy and its neighbouring Real on one side.
TEST(BoundStates, GridEnergyIsTheDialoguesOwnSignChange) {
  struct Row {
    const char* why;
    int l;
    float points;
    float rmax;
    double step_error;  // how far the grid's own energy may lie from the converged one
  };
  const Row rows[] = {
      {"the default grid", 0, 501, 20, 1e-4},
      {"a coarse grid: the step's error shows", 0, 101, 20, 1e-2},
      {"a p state", 1, 501, 40, 1e-4},
  };
  for (const Row& row : rows) {
    LevelQuestion q = hydrogen_like(1, row.l, 1);
    q.points = Real(row.points);
    q.rmax = Real(row.rmax);
    const std::vector<BoundState> states = find_bound_states(q);
    ASSERT_EQ(states.size(), 1u) << row.why;
    ASSERT_TRUE(states[0].grid_energy) << row.why;
    const float e = states[0].grid_energy->value();
    EXPECT_EQ(states[0].points.value(), row.points) << row.why;
    EXPECT_EQ(states[0].rmax.value(), row.rmax) << row.why;
    const double here = origin_value(row.points, e, row.rmax, row.l);
    const double below = origin_value(row.points, std::nextafter(e, -1.0f), row.rmax, row.l);
    const double above = origin_value(row.points, std::nextafter(e, 0.0f), row.rmax, row.l);
    EXPECT_TRUE((below < 0) != (here < 0) || (above < 0) != (here < 0))
        << row.why << ": " << below << " " << here << " " << above << " at " << e;
    EXPECT_NEAR(e, states[0].energy, row.step_error) << row.why;
  }
}

// The radius chosen for a state is where |P| has fallen below 1e-8 of its
// largest value: for 1s about r = 20.
TEST(BoundStates, RadiusFollowsTheDecayOfTheState) {
  const std::vector<BoundState> states = find_bound_states(hydrogen_like(1, 0, 2));
  ASSERT_EQ(states.size(), 2u);
  EXPECT_GT(states[0].rmax.value(), 18.0f);
  EXPECT_LT(states[0].rmax.value(), 30.0f);
  EXPECT_GT(states[1].rmax.value(), 2 * states[0].rmax.value());
}

// Without a count, every state below emin and no more.
TEST(BoundStates, EveryStateBelowEmin) {
  LevelQuestion q = hydrogen_like(1, 2, 1);
  q.count.reset();
  q.emin = Real(-0.019f);  // 3d, 4d and 5d at −0.02; 6d lies above
  const std::vector<BoundState> states = find_bound_states(q);
  ASSERT_EQ(states.size(), 3u);
  EXPECT_EQ(states.back().n, 5);
}

// A potential that binds nothing has no states.
TEST(BoundStates, RepulsivePotentialHasNone) {
  EXPECT_TRUE(find_bound_states(hydrogen_like(-1, 0, 3)).empty());
}

// An outer radius at which the dialogue's start value underflows gives no
// grid_energy (the dialogue would ask for another radius), but the state
// and its converged energy are still found.
TEST(BoundStates, RadiusTooLargeForTheDialogueLeavesNoGridEnergy) {
  LevelQuestion q = hydrogen_like(1, 0, 2);
  q.rmax = Real(150.0f);  // 1s: √1·150 > 110, 2s: √0.25·150 < 110
  q.points = Real(4001.0f);
  const std::vector<BoundState> states = find_bound_states(q);
  ASSERT_EQ(states.size(), 2u);
  EXPECT_FALSE(states[0].grid_energy);
  EXPECT_NEAR(states[0].energy, -0.5, 1e-6);
  ASSERT_TRUE(states[1].grid_energy);
  EXPECT_NEAR(states[1].energy, -0.125, 1e-6);
}

// From L = 3 on the innermost grid points lie inside the corner where the
// recurrence's weight 1 − h²F/12 is small or negative; the states are read
// past it. Hydrogen-like states up to L = 20: the energy, ⟨r⟩, the node
// count and the largest |P| as for the low L.
TEST(BoundStates, HighAngularMomenta) {
  struct Row {
    float z;
    int l;
    int count;
  };
  const Row rows[] = {{1, 4, 2}, {5, 4, 1},  {1, 5, 1},  {2, 6, 2},
                      {1, 7, 1}, {1, 10, 1}, {5, 10, 1}, {3, 20, 1}};
  for (const Row& row : rows) {
    const std::vector<BoundState> states =
        find_bound_states(hydrogen_like(row.z, row.l, row.count));
    ASSERT_EQ(states.size(), static_cast<std::size_t>(row.count)) << "l=" << row.l;
    for (std::size_t i = 0; i < states.size(); ++i) {
      const BoundState& s = states[i];
      const int n = row.l + 1 + static_cast<int>(i);
      const std::string where = "Z=" + std::to_string(static_cast<int>(row.z)) +
                                " l=" + std::to_string(row.l) + " n=" + std::to_string(n);
      EXPECT_EQ(s.n, n) << where;
      EXPECT_EQ(s.nodes, n - row.l - 1) << where;
      EXPECT_NEAR(s.energy, -0.5 * row.z * row.z / (n * n), 1e-6) << where;
      const double mean_r = (3.0 * n * n - row.l * (row.l + 1)) / (2.0 * row.z);
      EXPECT_NEAR(s.mean_r / mean_r, 1.0, 1e-5) << where;
      // The nodeless state, P ∝ r^n e^(−Zr/n), peaks at n²/Z.
      if (i == 0) {
        EXPECT_NEAR(s.r_of_max, n * n / row.z, 1e-3 * n * n) << where;
      }
      EXPECT_TRUE(s.grid_energy) << where;
    }
  }
}

// Grids too coarse for the step-error fit of the fine ones (its prediction
// lies at or above zero there): the dialogue's own energy on them is still
// found, above the converged one as a coarse Numerov grid puts it, or, on a
// grid with no sign change near the state, left out with the reason.
TEST(BoundStates, CoarseGridsKeepTheState) {
  struct Row {
    float points;
    float rmax;
    bool found;
  };
  const Row rows[] = {{11, 20, true}, {21, 20, true}, {31, 40, true}, {5, 20, false}};
  for (const Row& row : rows) {
    LevelQuestion q = hydrogen_like(1, 0, 1);
    q.points = Real(row.points);
    q.rmax = Real(row.rmax);
    const std::vector<BoundState> states = find_bound_states(q);
    ASSERT_EQ(states.size(), 1u) << row.points;
    EXPECT_NEAR(states[0].energy, -0.5, 1e-6) << row.points;
    ASSERT_EQ(states[0].grid_energy.has_value(), row.found) << row.points;
    if (row.found) {
      EXPECT_EQ(states[0].grid_energy_gap, GridEnergyGap::None);
      EXPECT_GT(states[0].grid_energy->value(), -0.5f) << row.points;
      EXPECT_LT(states[0].grid_energy->value(), 0.0f) << row.points;
    } else {
      EXPECT_EQ(states[0].grid_energy_gap, GridEnergyGap::NoSignChange);
    }
  }
  // A grid with fewer than four points past the corner of l = 10.
  LevelQuestion q = hydrogen_like(1, 10, 1);
  q.points = Real(5.0f);
  q.rmax = Real(500.0f);
  const std::vector<BoundState> states = find_bound_states(q);
  ASSERT_EQ(states.size(), 1u);
  EXPECT_FALSE(states[0].grid_energy);
  EXPECT_EQ(states[0].grid_energy_gap, GridEnergyGap::TooFewPoints);
}

// Without a point count, the grid is chosen so that the dialogue's energy
// on it lies within 1e-6 hartree of the converged one where its Real
// rounding allows: so for these states.
TEST(BoundStates, DefaultGridMeetsTheStatedAccuracy) {
  struct Row {
    float z;
    int l;
    int count;
  };
  const Row rows[] = {{1, 1, 3}, {1, 2, 4}, {2, 2, 3}, {1, 4, 2}};
  for (const Row& row : rows) {
    const std::vector<BoundState> states =
        find_bound_states(hydrogen_like(row.z, row.l, row.count));
    ASSERT_EQ(states.size(), static_cast<std::size_t>(row.count));
    for (const BoundState& s : states) {
      ASSERT_TRUE(s.grid_energy) << "l=" << row.l << " n=" << s.n;
      EXPECT_NEAR(s.grid_energy->value(), s.energy, 1e-6)
          << "Z=" << row.z << " l=" << row.l << " n=" << s.n << " on " << s.points.value();
    }
  }
}

}  // namespace
}  // namespace talvorin
