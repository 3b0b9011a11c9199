#include "numerics/numerov.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "numerics/potential_kinds.h"
#include "support/expect_error.h"
#include "support/hydrogen_run.h"

namespace talvorin {
namespace {

using testing::hydrogen_run;
using testing::solve;

// Records every progress value the integration shows.
class RecordedProgress : public ProgressCounter {
 public:
  void show(Real i) override { shown.push_back(i.value()); }
  std::vector<float> shown;
};

float at(const NumerovRecord& rec, int k) { return rec.P[Real(static_cast<float>(k))].value(); }

TEST(Numerov, HydrogenGroundStateMatchesTwoRExpMinusR) {
  NumerovRecord rec = hydrogen_run(501, 0, -0.5f, 20);
  solve(rec);
  EXPECT_EQ(rec.h.value(), 20.0f / 501.0f);
  // The maximum of 2r·e^(−r) is at r = 1; the grid puts it at k = 25.
  EXPECT_EQ(rec.rpos.bits(), store(25_r * rec.h).bits());
  double worst = 0;
  for (int k = 1; k <= 501; ++k) {
    const double r = k * static_cast<double>(rec.h.value());
    ASSERT_GT(at(rec, k), 0.0f) << "node at k = " << k;
    worst = std::max(worst, std::fabs(at(rec, k) - 2 * r * std::exp(-r)));
  }
  EXPECT_LT(worst, 2e-5);
  // Rounding every stored value to a Real keeps the solution a few 1e-6 away;
  // a recurrence or a sum kept in double would come much closer.
  EXPECT_GT(worst, 1e-6);
  EXPECT_NEAR(rec.Pmax.value(), 2 * std::exp(-1.0), 1e-4);
}

TEST(Numerov, Hydrogen2pMatchesTheExactFunction) {
  NumerovRecord rec = hydrogen_run(501, 1, -0.125f, 40);
  solve(rec);
  double worst = 0;
  for (int k = 1; k <= 501; ++k) {
    const double r = k * static_cast<double>(rec.h.value());
    worst = std::max(worst, std::fabs(at(rec, k) - r * r * std::exp(-r / 2) / std::sqrt(24.0)));
  }
  EXPECT_LT(worst, 1e-4);
}

TEST(Numerov, NormalisedFunctionHasUnitRectangleSum) {
  NumerovRecord rec = hydrogen_run(501, 0, -0.5f, 20);
  solve(rec);
  double sum = 0;
  for (int k = 1; k <= 501; ++k) sum += static_cast<double>(at(rec, k)) * at(rec, k);
  EXPECT_NEAR(sum * rec.h.value(), 1.0, 1e-5);
}

TEST(NumerovStart, UnderflowOfTheOuterValue) {
  // exp(−110)·1000 stores as the smallest subnormal; exp(−111)·1000 as 0.
  NumerovRecord accepted = hydrogen_run(501, 0, -0.5f, 110);
  EXPECT_TRUE(start_values(accepted));
  EXPECT_EQ(at(accepted, 501), 0x1p-149f);

  NumerovRecord refused = hydrogen_run(501, 0, -0.5f, 111);
  EXPECT_FALSE(start_values(refused));
  EXPECT_EQ(at(refused, 500), 0.0f) << "the second value is not computed";
}

TEST(NumerovStart, StartValues) {
  NumerovRecord zero_energy = hydrogen_run(21, 0, 0, 10);
  EXPECT_TRUE(start_values(zero_energy));
  EXPECT_EQ(at(zero_energy, 21), 1000.0f);
  EXPECT_EQ(at(zero_energy, 20), 1000.0f);

  NumerovRecord ordinary = hydrogen_run(21, 0, -0.5f, 10);
  EXPECT_TRUE(start_values(ordinary));
  EXPECT_EQ(at(ordinary, 21), store(exponential(Real(-10.0f)) * 1000_r).value());
  EXPECT_EQ(at(ordinary, 20), store(exponential(-(Extended(10_r) - ordinary.h)) * 1000_r).value());

  NumerovRecord positive_energy = hydrogen_run(21, 0, 0.5f, 10);
  EXPECT_RUN_TIME_ERROR(start_values(positive_energy), ErrorNumber::IllegalFunctionCall);

  // exp(−√1·(−100))·1000 is far above the largest Real.
  NumerovRecord negative_radius = hydrogen_run(21, 0, -0.5f, -100);
  EXPECT_RUN_TIME_ERROR(start_values(negative_radius), ErrorNumber::Overflow);
}

TEST(NumerovIntegrate, ProgressCountsDownAndTheLoopBounds) {
  NumerovRecord rec = hydrogen_run(7, 0, -0.5f, 5);
  ASSERT_TRUE(start_values(rec));
  RecordedProgress progress;
  integrate(rec, progress);
  EXPECT_EQ(progress.shown, (std::vector<float>{6, 5, 4, 3, 2}));
  for (int k = 1; k <= 7; ++k) EXPECT_NE(at(rec, k), 0.0f) << k;
  EXPECT_EQ(at(rec, 0), 0.0f);

  // npts = 3 runs the body once; npts = 1 never, and P[0] holds the second
  // start value.
  NumerovRecord three = hydrogen_run(3, 0, -0.5f, 5);
  ASSERT_TRUE(start_values(three));
  RecordedProgress three_progress;
  integrate(three, three_progress);
  EXPECT_EQ(three_progress.shown, (std::vector<float>{2}));

  NumerovRecord one = hydrogen_run(1, 0, -0.5f, 5);
  ASSERT_TRUE(start_values(one));
  RecordedProgress one_progress;
  integrate(one, one_progress);
  EXPECT_TRUE(one_progress.shown.empty());
  EXPECT_EQ(at(one, 0), 1000.0f);
}

TEST(NumerovIntegrate, OneStepByHand) {
  NumerovRecord rec = hydrogen_run(3, 0, -0.5f, 3);
  ASSERT_TRUE(start_values(rec));
  RecordedProgress progress;
  integrate(rec, progress);
  // Recompute the single step i = 2 with the same operations.
  const Real h = rec.h;
  const auto weight_f = [&](Real r) {
    const Real V = store(-1_r / r);
    return store(1_r / power(r, 2_r) * 0_r - 2_r * Real(-0.5f) + 2_r * V);
  };
  const Real cm = store(1_r - power(h, 2_r) * weight_f(store(1_r * h)) / 12_r);
  const Real c0 = store(power(h, 2_r) * 5_r * weight_f(store(h * 2_r)) / 12_r + 1_r);
  const Real cp = store(1_r - power(h, 2_r) * weight_f(store(3_r * h)) / 12_r);
  const Real expected = store((Real(at(rec, 2)) * 2_r * c0 - Real(at(rec, 3)) * cp) / cm);
  EXPECT_EQ(at(rec, 1), expected.value());
  EXPECT_EQ(rec.cm.bits(), cm.bits());
  EXPECT_EQ(rec.c0.bits(), c0.bits());
  EXPECT_EQ(rec.F.bits(), cp.bits()) << "cp is stored in the field of F";
  EXPECT_EQ(rec.r.value(), 3.0f);
}

// The inward recurrence as plainly written: every radius of every point
// evaluated afresh, with the same operations in the same order. The
// integration gives each radius's V and F again instead of evaluating it
// three times; these runs hold it to the plain loop's bits.
template <class Record>
void integrate_afresh(Record& rec) {
  using Field = decltype(Record::i);
  const auto set = [](Field& field, Extended value) {
    if constexpr (std::is_same_v<Field, Real>) {
      field = store(value);
    } else {
      field = value;
    }
  };
  const auto outer_weight = [&] { return 1_r - power(rec.h, 2_r) * rec.F / 12_r; };
  for (set(rec.i, rec.npts - 1_r); rec.i >= 2_r; set(rec.i, rec.i - 1_r)) {
    set(rec.r, (rec.i - 1_r) * rec.h);
    evaluate(rec);
    set(rec.cm, outer_weight());
    set(rec.r, rec.h * rec.i);
    evaluate(rec);
    set(rec.c0, power(rec.h, 2_r) * 5_r * rec.F / 12_r + 1_r);
    set(rec.r, (rec.i + 1_r) * rec.h);
    evaluate(rec);
    set(rec.F, outer_weight());
    set(rec.P[rec.i - 1_r], (rec.P[rec.i] * 2_r * rec.c0 - rec.P[rec.i + 1_r] * rec.F) / rec.cm);
  }
}

// One run of each potential, and one of a `pot` that keeps the V it finds.
struct InwardRun {
  const char* name;
  float pot, Z, L, E, Rmax, npts, V;
};
constexpr InwardRun kInwardRuns[] = {
    {"hydrogen ground state", 1, 1, 0, -0.5f, 20, 501, 0},
    {"hydrogen 3d, a coarse grid", 1, 1, 2, -0.0555f, 40, 61, 0},
    {"Velarquin", 2, 11, 1, -0.3f, 25, 303, 0},
    {"Green-Sellin-Zachor, far into the asymptotic branch", 3, 11, 0, -0.2f, 30, 301, 0},
    {"another pot keeps V", 5, 1, 1, -0.125f, 30, 201, -0.75f},
};

template <class Record>
Record inward_record(const InwardRun& run) {
  Record rec;
  rec.potential.pot = Real(run.pot);
  rec.potential.Z = Real(run.Z);
  rec.potential.A = Real(0.4f);
  rec.potential.a1 = Real(2.5f);
  rec.potential.a2 = Real(0.9f);
  rec.potential.H = Real(1.3f);
  rec.potential.D = Real(0.4f);
  rec.potential.N = Real(10.0f);
  rec.L = Real(run.L);
  rec.E = Real(run.E);
  rec.Rmax = Real(run.Rmax);
  rec.npts = Real(run.npts);
  rec.V = Real(run.V);
  return rec;
}

TEST(NumerovIntegrate, EveryRadiusAsIfEvaluatedAfresh) {
  for (const InwardRun& run : kInwardRuns) {
    SCOPED_TRACE(run.name);
    const auto started = [&] {
      NumerovRecord rec = inward_record<NumerovRecord>(run);
      rec.P = PointArray::create(rec.npts);
      EXPECT_TRUE(start_values(rec));
      return rec;
    };
    NumerovRecord rec = started();
    NumerovRecord plain = started();
    testing::DiscardedProgress progress;
    integrate(rec, progress);
    integrate_afresh(plain);
    for (int k = 0; k <= static_cast<int>(run.npts); ++k) {
      ASSERT_EQ(std::bit_cast<std::uint32_t>(at(rec, k)),
                std::bit_cast<std::uint32_t>(at(plain, k)))
          << "P[" << k << "]";
    }
    for (const auto field : {&NumerovRecord::i, &NumerovRecord::r, &NumerovRecord::V,
                             &NumerovRecord::F, &NumerovRecord::cm, &NumerovRecord::c0}) {
      EXPECT_EQ((rec.*field).bits(), (plain.*field).bits());
    }

    const auto wide_started = [&] {
      ExtendedNumerovRecord wide = inward_record<ExtendedNumerovRecord>(run);
      wide.npts = Real(run.npts);
      wide.E = Real(run.E);
      wide.P = ExtendedPoints(static_cast<std::size_t>(run.npts));
      EXPECT_TRUE(start_values(wide));
      return wide;
    };
    ExtendedNumerovRecord wide = wide_started();
    ExtendedNumerovRecord wide_plain = wide_started();
    integrate(wide);
    integrate_afresh(wide_plain);
    for (int k = 0; k <= static_cast<int>(run.npts); ++k) {
      const Extended index = Real(static_cast<float>(k));
      ASSERT_EQ(wide.P[index].bits(), wide_plain.P[index].bits()) << "P[" << k << "]";
    }
    for (const auto field :
         {&ExtendedNumerovRecord::i, &ExtendedNumerovRecord::r, &ExtendedNumerovRecord::V,
          &ExtendedNumerovRecord::F, &ExtendedNumerovRecord::cm, &ExtendedNumerovRecord::c0}) {
      EXPECT_EQ((wide.*field).bits(), (wide_plain.*field).bits());
    }
  }
}

// Everything a trial leaves in its record: each point and field, and the
// run-time error it raised, if any.
struct TrialBits {
  std::vector<std::uint32_t> bits;
  int error = 0;
  bool operator==(const TrialBits&) const = default;
};

TrialBits trial_bits(NumerovRecord& rec, Real E, GridTerms* terms) {
  TrialBits trial;
  rec.E = E;
  testing::DiscardedProgress progress;
  try {
    if (start_values(rec)) {
      if (terms != nullptr) {
        integrate(rec, progress, *terms);
      } else {
        integrate(rec, progress);
      }
    }
  } catch (const RunTimeError& error) {
    trial.error = static_cast<int>(error.number());
  }
  for (int k = 0; k <= static_cast<int>(rec.npts.value()); ++k) {
    trial.bits.push_back(std::bit_cast<std::uint32_t>(at(rec, k)));
  }
  for (const auto field :
       {&NumerovRecord::h, &NumerovRecord::i, &NumerovRecord::r, &NumerovRecord::V,
        &NumerovRecord::F, &NumerovRecord::cm, &NumerovRecord::c0}) {
    trial.bits.push_back((rec.*field).bits());
  }
  return trial;
}

// A grid and the energies tried on it in turn, as the explorer's keys and
// the bound-state searches try them.
struct GridTrials {
  const char* name;
  float pot, Z, L, Rmax, npts, V;
  std::vector<float> energies;
};

std::vector<GridTrials> grid_trials() {
  std::vector<GridTrials> grids;
  const std::vector<float> energies = {-0.5f, -0.501f, -0.2f, -0.5f, -3.0f, -0.499f};
  for (const PotentialKind& kind : potential_kinds()) {
    for (const float L : {0.0f, 1.0f, 2.0f}) {
      grids.push_back({"each kind", static_cast<float>(kind.number), 11, L, 30, 401, 0, energies});
    }
  }
  grids.push_back({"a pot of no kind keeps V", 5, 1, 1, 30, 201, -0.75f, energies});
  // F = 2/r² − 2·E + … passes the largest Real at r = h for E = −1e38
  // only: the innermost radius raises on those trials and not between.
  grids.push_back({"F too large at the innermost radius for one energy",
                   1,
                   1,
                   1,
                   1.1e-18f,
                   11,
                   0,
                   {-1e38f, -0.5f, -1e38f, -0.5f}});
  // −Z/r with Z = 3e38 makes F too large inside r ≈ 1.8, at every energy:
  // the radii inside are never kept.
  grids.push_back({"F too large inside, at every energy", 1, 3e38f, 0, 20, 201, 0, energies});
  // The dialogue's record takes any point count: its indices round.
  grids.push_back({"a point count that is not whole", 1, 1, 1, 20, 100.5f, 0, energies});
  // The centrifugal wall of L = 20 makes P grow past the largest Real.
  grids.push_back({"P too large inside", 1, 1, 20, 30, 501, 0, energies});
  return grids;
}

TEST(NumerovIntegrate, TheGridsTermsGiveEveryTrialTheSameBits) {
  int raised = 0;
  int solved = 0;
  for (const GridTrials& grid : grid_trials()) {
    SCOPED_TRACE(::testing::Message() << grid.name << ", pot " << grid.pot << ", L " << grid.L);
    const InwardRun run{grid.name, grid.pot, grid.Z, grid.L, 0, grid.Rmax, grid.npts, grid.V};
    NumerovRecord plain = inward_record<NumerovRecord>(run);
    plain.P = PointArray::create(plain.npts);
    NumerovRecord kept = inward_record<NumerovRecord>(run);
    kept.P = PointArray::create(kept.npts);
    GridTerms terms;
    for (const float E : grid.energies) {
      SCOPED_TRACE(::testing::Message() << "E " << E);
      const TrialBits expected = trial_bits(plain, Real(E), nullptr);
      const TrialBits got = trial_bits(kept, Real(E), &terms);
      ASSERT_EQ(got.error, expected.error);
      ASSERT_TRUE(got == expected) << "the record's bits differ";
      (expected.error != 0 ? raised : solved) += 1;
      printf("DBG %s L%g E%g err%d\n", grid.name, grid.L, E, expected.error);
    }
  }
  EXPECT_GT(raised, 0) << "some trials raise";
  EXPECT_GT(solved, 0);
}

// The terms are kept for one grid: a record on another grid, with another
// potential or L, or with another kept V, is computed afresh.
TEST(NumerovIntegrate, TheGridsTermsFollowTheGrid) {
  const InwardRun run{"", 3, 11, 0, 0, 30, 301, -0.75f};
  NumerovRecord plain = inward_record<NumerovRecord>(run);
  plain.P = PointArray::create(Real(1001.0f));
  NumerovRecord kept = inward_record<NumerovRecord>(run);
  kept.P = PointArray::create(Real(1001.0f));
  GridTerms terms;
  const auto change = [&](auto field, Real value) {
    plain.*field = value;
    kept.*field = value;
  };
  const auto same_trial = [&](const char* after) {
    EXPECT_TRUE(trial_bits(kept, Real(-0.3f), &terms) == trial_bits(plain, Real(-0.3f), nullptr))
        << after;
  };
  same_trial("the first grid");
  change(&NumerovRecord::npts, Real(1001.0f));
  same_trial("more points");
  change(&NumerovRecord::Rmax, Real(20.0f));
  same_trial("another radius");
  change(&NumerovRecord::L, Real(1.0f));
  same_trial("another L");
  plain.potential.H = kept.potential.H = Real(1.7f);
  same_trial("another parameter");
  plain.potential.pot = kept.potential.pot = Real(7.0f);
  same_trial("a pot of no kind");
  change(&NumerovRecord::V, Real(-0.25f));
  same_trial("another V kept");
}

TEST(NumerovIntegrate, GrowthPastTheLargestRealIsOverflow) {
  // A positive L(L+1)/r² wall with a huge L makes the inward values explode.
  NumerovRecord rec = hydrogen_run(501, 30, -0.5f, 20);
  ASSERT_TRUE(start_values(rec));
  RecordedProgress progress;
  EXPECT_RUN_TIME_ERROR(integrate(rec, progress), ErrorNumber::Overflow);
}

TEST(PotentialEvaluation, TheThreePotentialsAndTheOthers) {
  NumerovRecord rec;
  rec.potential.Z = 3_r;
  rec.L = 1_r;
  rec.E = Real(-0.5f);
  rec.r = 2_r;

  rec.potential.pot = 1_r;
  EXPECT_EQ(
      evaluate(rec).value(),
      store((1_r + 1_r) / power(2_r, 2_r) * 1_r - 2_r * rec.E + 2_r * store(-3_r / 2_r)).value());
  EXPECT_EQ(rec.V.value(), -1.5f);

  rec.potential.pot = 2_r;
  rec.potential.A = Real(0.7f);
  rec.potential.a1 = Real(1.5f);
  rec.potential.a2 = Real(0.25f);
  evaluate(rec);
  const Extended effective =
      (exponential(Real(-3.0f)) * Real(0.7f) + (1_r - Real(0.7f)) * exponential(Real(-0.5f))) *
          (3_r - 0.5_r) +
      1_r;
  EXPECT_EQ(rec.V.value(), store(-effective / 2_r).value());

  rec.potential.pot = 3_r;
  rec.potential.N = 2_r;
  rec.potential.H = 1_r;
  rec.potential.D = Real(0.5f);
  evaluate(rec);
  const Extended screening = (2_r - 1_r) / (1_r * (exponential(4_r) - 1_r) + 1_r);
  EXPECT_EQ(rec.V.value(), store(-((3_r - 2_r + 1_r) + screening) / 2_r).value());

  // Exactly t = r/D = 75 takes the asymptotic branch; just below it the
  // screening term (large here, with a tiny H) still counts.
  rec.potential.H = Real(1e-32f);
  rec.r = 75_r;
  rec.potential.D = 1_r;
  evaluate(rec);
  EXPECT_EQ(rec.V.value(), store(-(3_r - 2_r + 1_r) / 75_r).value());
  rec.r = Real(74.99999f);
  evaluate(rec);
  const Extended near_screening =
      (2_r - 1_r) / (Real(1e-32f) * (exponential(Real(74.99999f)) - 1_r) + 1_r);
  EXPECT_GT(near_screening, Real(0.1f));
  EXPECT_EQ(rec.V.value(), store(-((3_r - 2_r + 1_r) + near_screening) / Real(74.99999f)).value());

  // Any other pot keeps V, and F uses it.
  const Real kept = rec.V;
  for (float other : {0.0f, 2.5f, 4.0f, -1.0f}) {
    rec.potential.pot = Real(other);
    rec.r = 2_r;
    const Real F = evaluate(rec);
    EXPECT_EQ(rec.V.bits(), kept.bits()) << other;
    EXPECT_EQ(F.value(),
              store((1_r + 1_r) / power(2_r, 2_r) * 1_r - 2_r * rec.E + 2_r * kept).value());
  }

  // D = 0 divides by zero.
  rec.potential.pot = 3_r;
  rec.potential.D = 0_r;
  EXPECT_RUN_TIME_ERROR(evaluate(rec), ErrorNumber::DivisionByZero);
}

// For L = 0 the centrifugal term is a zero of L's sign, as the whole
// formula gives it, at every radius that is a finite Real other than 0;
// r = 0 still divides by zero and an infinite r overflows in the power.
TEST(PotentialEvaluation, AnSStateHasTheBitsOfTheWholeFormula) {
  const float radii[] = {0x1p-149f, 1e-30f, 0.04f, 2.0f, -3.0f, 1e19f, 3.4028235e38f};
  const float energies[] = {-0.5f, 0.0f, -0.0f};
  for (const float l : {0.0f, -0.0f}) {
    for (const float r : radii) {
      for (const float e : energies) {
        NumerovRecord rec;
        rec.potential.pot = 7_r;  // V stays 0: a tiny r would overflow −Z/r
        rec.L = Real(l);
        rec.E = Real(e);
        rec.r = Real(r);
        const Real F = evaluate(rec);
        const Real whole =
            store((rec.L + 1_r) / power(rec.r, 2_r) * rec.L - 2_r * rec.E + 2_r * rec.V);
        EXPECT_EQ(F.bits(), whole.bits()) << "L " << l << ", r " << r << ", E " << e;
      }
    }
  }
  NumerovRecord rec;
  rec.potential.pot = 7_r;
  rec.L = 0_r;
  rec.r = 0_r;
  EXPECT_RUN_TIME_ERROR(evaluate(rec), ErrorNumber::DivisionByZero);
  rec.r = Real(INFINITY);
  EXPECT_RUN_TIME_ERROR(evaluate(rec), ErrorNumber::Overflow);
}

TEST(PotentialEvaluation, AnOtherPotInAFreshRunUsesVZero) {
  NumerovRecord rec;
  rec.potential.pot = 7_r;
  rec.L = 0_r;
  rec.E = Real(-0.5f);
  rec.r = 1_r;
  EXPECT_EQ(evaluate(rec).value(), 1.0f);  // −2·E only
  EXPECT_EQ(rec.V.value(), 0.0f);
}

TEST(NumerovNormalise, FirstOfEqualMaximaAndTheRectangleSum) {
  NumerovRecord rec;
  rec.npts = 5_r;
  rec.P = PointArray::create(rec.npts);
  rec.h = Real(0.5f);
  const float values[] = {0, 1, -2, 2, -2, 1};
  for (int k = 0; k <= 5; ++k) rec.P[Real(static_cast<float>(k))] = Real(values[k]);
  normalise(rec);
  // S = (1 + 4 + 4 + 4 + 1)·0.5 = 7; P[0] is not included.
  EXPECT_EQ(rec.S.value(), 7.0f);
  EXPECT_EQ(rec.rpos.value(), 1.0f) << "index 2 times h";
  EXPECT_EQ(rec.Pmax.value(), store(2_r / square_root(7_r)).value());
  EXPECT_EQ(at(rec, 3), store(2_r / square_root(7_r)).value());
  EXPECT_EQ(at(rec, 0), 0.0f);
}

TEST(NumerovNormalise, AZeroFunctionIsOverflowFromZeroOverZero) {
  NumerovRecord rec;
  rec.npts = 3_r;
  rec.P = PointArray::create(rec.npts);
  rec.h = 1_r;
  EXPECT_RUN_TIME_ERROR(normalise(rec), ErrorNumber::Overflow);
}

}  // namespace
}  // namespace talvorin
