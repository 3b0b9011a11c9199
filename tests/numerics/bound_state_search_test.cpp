// The bound-state search as a stepper: driven a state at a time it gives
// the states the whole search gives, whoever drives it and in whatever
// order the descriptions are made, and described without the dialogue's
// grid the same figures of its own; a search no longer driven has done no
// more; and what keeps it from listing any state comes back as data.
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "numerics/bound_states.h"

namespace talvorin {
namespace {

LevelQuestion question_of(float pot, float z, int l) {
  LevelQuestion q;
  q.potential.pot = Real(pot);
  q.potential.Z = Real(z);
  q.l = l;
  return q;
}

LevelQuestion sodium(int l) {
  LevelQuestion q = question_of(3, 11, l);
  q.potential.H = Real(1.6644f);
  q.potential.D = Real(0.584f);
  q.potential.N = Real(11.0f);
  return q;
}

LevelQuestion velarquin(int l) {
  LevelQuestion q = question_of(2, 3, l);
  q.potential.A = Real(0.5f);
  q.potential.a1 = Real(1.0f);
  q.potential.a2 = Real(2.0f);
  return q;
}

LevelQuestion with_grid(LevelQuestion q, float points, float rmax) {
  q.points = Real(points);
  q.rmax = Real(rmax);
  return q;
}

LevelQuestion counted(LevelQuestion q, int count) {
  q.count = count;
  return q;
}

// Runs the jobs last first: the descriptions may be made in any order.
class BackwardWorkers final : public LevelWorkers {
 public:
  void run(std::size_t count, const std::function<void(std::size_t)>& job) override {
    for (std::size_t k = count; k > 0; --k) job(k - 1);
  }
};

void expect_same_state(const BoundState& a, const BoundState& b, const std::string& where) {
  EXPECT_EQ(a.n, b.n) << where;
  EXPECT_EQ(a.nodes, b.nodes) << where;
  EXPECT_EQ(a.energy, b.energy) << where;
  EXPECT_EQ(a.grid_energy.has_value(), b.grid_energy.has_value()) << where;
  if (a.grid_energy && b.grid_energy) EXPECT_EQ(a.grid_energy->value(), b.grid_energy->value());
  EXPECT_EQ(a.points.value(), b.points.value()) << where;
  EXPECT_EQ(a.rmax.value(), b.rmax.value()) << where;
  EXPECT_EQ(a.mean_r, b.mean_r) << where;
  EXPECT_EQ(a.mean_r2, b.mean_r2) << where;
  EXPECT_EQ(a.r_of_max, b.r_of_max) << where;
  EXPECT_EQ(a.fit, b.fit) << where;
  EXPECT_EQ(a.unbounded_energy, b.unbounded_energy) << where;
  EXPECT_EQ(a.grid_step_energy, b.grid_step_energy) << where;
}

TEST(BoundStateSearch, StateByStateIsTheWholeSearch) {
  struct Row {
    const char* why;
    LevelQuestion question;
  };
  const Row rows[] = {
      {"hydrogen s, every state below emin", question_of(1, 1, 0)},
      {"hydrogen d on a given grid", counted(with_grid(question_of(1, 1, 2), 2001, 80), 5)},
      {"a radius that cuts the higher states",
       counted(with_grid(question_of(1, 1, 0), 501, 20), 5)},
      {"Velarquin p", counted(velarquin(1), 3)},
      {"sodium s on the explorer's grid", with_grid(sodium(0), 4000, 20)},
      {"sodium p, its grids chosen", counted(sodium(1), 4)},
  };
  for (const Row& row : rows) {
    const LevelSearch whole = search_bound_states(row.question);
    BackwardWorkers workers;
    const LevelSearch worked = search_bound_states(row.question, {.workers = &workers});
    BoundStateSearch stepper(row.question);
    std::vector<BoundState> stepped;
    while (std::optional<BoundState> state = stepper.next_state()) stepped.push_back(*state);
    EXPECT_TRUE(stepper.done()) << row.why;
    EXPECT_EQ(stepper.failure().cause, LevelFailure::None) << row.why;
    EXPECT_EQ(stepper.more_below_emin(), whole.more_below_emin) << row.why;
    ASSERT_FALSE(whole.states.empty()) << row.why;
    ASSERT_EQ(stepped.size(), whole.states.size()) << row.why;
    ASSERT_EQ(worked.states.size(), whole.states.size()) << row.why;
    for (std::size_t k = 0; k < stepped.size(); ++k) {
      const std::string where = std::string(row.why) + ", state " + std::to_string(k);
      expect_same_state(stepped[k], whole.states[k], where);
      expect_same_state(worked.states[k], whole.states[k], where + " (described backward)");
    }
  }
}

// Described without the dialogue's grid, a state has every figure of the
// search's own grids as the whole description gives it (a given radius's
// cut among them), and none of the dialogue grid's.
TEST(BoundStateSearch, ConvergedOnlyDescriptionsKeepTheSearchsOwnFigures) {
  struct Row {
    const char* why;
    LevelQuestion question;
  };
  const Row rows[] = {
      {"hydrogen p, its grids chosen", counted(question_of(1, 1, 1), 4)},
      {"a radius that cuts the higher states",
       counted(with_grid(question_of(1, 1, 0), 501, 20), 5)},
      {"sodium d", counted(sodium(2), 3)},
  };
  for (const Row& row : rows) {
    const LevelSearch whole = search_bound_states(row.question);
    BackwardWorkers workers;
    const LevelSearch converged = search_bound_states(
        row.question, {.workers = &workers, .description = StateDescription::ConvergedOnly});
    ASSERT_FALSE(whole.states.empty()) << row.why;
    ASSERT_EQ(converged.states.size(), whole.states.size()) << row.why;
    for (std::size_t k = 0; k < whole.states.size(); ++k) {
      const std::string where = std::string(row.why) + ", state " + std::to_string(k);
      const BoundState& a = converged.states[k];
      const BoundState& b = whole.states[k];
      EXPECT_EQ(a.n, b.n) << where;
      EXPECT_EQ(a.energy, b.energy) << where;
      EXPECT_EQ(a.rmax.value(), b.rmax.value()) << where;
      EXPECT_EQ(a.mean_r, b.mean_r) << where;
      EXPECT_EQ(a.mean_r2, b.mean_r2) << where;
      EXPECT_EQ(a.r_of_max, b.r_of_max) << where;
      EXPECT_EQ(a.unbounded_energy, b.unbounded_energy) << where;
      EXPECT_EQ(a.turning_point, b.turning_point) << where;
      EXPECT_EQ(a.tail, b.tail) << where;
      EXPECT_EQ(a.fit, b.fit == StateFit::RadiusCuts ? StateFit::RadiusCuts : StateFit::Held)
          << where;
      EXPECT_FALSE(a.grid_energy.has_value()) << where;
      EXPECT_FALSE(a.grid_step_energy.has_value()) << where;
    }
  }
}

// Cancelling is no longer calling: a search driven for two states has those
// two, the lowest, as the whole search lists them, and is not done.
TEST(BoundStateSearch, ASearchNoLongerDrivenStopsWhereItIs) {
  const LevelQuestion question = counted(question_of(1, 1, 0), 6);
  BoundStateSearch stepper(question);
  const std::optional<BoundState> first = stepper.next_state();
  const std::optional<BoundState> second = stepper.next_state();
  ASSERT_TRUE(first && second);
  EXPECT_FALSE(stepper.done());
  EXPECT_EQ(stepper.state_count(), 6);
  const LevelSearch whole = search_bound_states(question);
  ASSERT_EQ(whole.states.size(), 6u);
  expect_same_state(*first, whole.states[0], "1s");
  expect_same_state(*second, whole.states[1], "2s");
}

// Each failure names its cause and the figures a front end words it with:
// the parameter and its value, the bound, the radius.
TEST(BoundStateSearch, FailuresAreData) {
  LevelQuestion negative_d = sodium(0);
  negative_d.potential.D = Real(-0.584f);
  LevelQuestion negative_a2 = velarquin(0);
  negative_a2.potential.a2 = Real(-2.0f);
  LevelQuestion low_emin = question_of(1, 1, 0);
  low_emin.emin = Real(-0.6f);
  LevelQuestion small_box = question_of(1, 1, 0);
  small_box.rmax = Real(0.1f);
  struct Row {
    const char* why;
    LevelQuestion question;
    LevelFailure cause;
    std::optional<std::string_view> parameter;  // its symbol
    std::optional<EminEvidence> evidence;
    double energy;  // the failure's energy, where it has one
  };
  const Row rows[] = {
      {"a charge of the wrong sign", question_of(1, -2, 1), LevelFailure::WrongSign, "Z",
       std::nullopt, 0},
      {"a screening length of the wrong sign", negative_d, LevelFailure::WrongSign, "D",
       std::nullopt, 0},
      {"a decay constant of the wrong sign", negative_a2, LevelFailure::WrongSign, "a2",
       std::nullopt, 0},
      {"emin below the lowest any state can lie", low_emin, LevelFailure::NoStateBelowEmin,
       std::nullopt, EminEvidence::BelowLowestBound, -0.5},
      {"a radius that holds no state", small_box, LevelFailure::NoStateBelowEmin, std::nullopt,
       EminEvidence::NoneCounted, 0},
      {"a charge beyond the Reals", question_of(1, 1e30f, 0), LevelFailure::BeyondReals,
       std::nullopt, std::nullopt, -5e59},
  };
  for (const Row& row : rows) {
    BoundStateSearch stepper(row.question);
    EXPECT_FALSE(stepper.next_state()) << row.why;
    EXPECT_TRUE(stepper.done()) << row.why;
    const LevelSearchFailure& failure = stepper.failure();
    EXPECT_EQ(failure.cause, row.cause) << row.why;
    if (row.parameter) EXPECT_EQ(failure.wrong_sign.parameter->symbol, *row.parameter) << row.why;
    if (row.evidence) EXPECT_EQ(failure.evidence, *row.evidence) << row.why;
    if (row.energy != 0) EXPECT_NEAR(failure.energy / row.energy, 1, 1e-6) << row.why;
    const LevelSearch whole = search_bound_states(row.question);
    EXPECT_TRUE(whole.states.empty()) << row.why;
    EXPECT_EQ(whole.failure.cause, row.cause) << row.why;
  }
  BoundStateSearch negative_charge(question_of(1, -2, 1));
  negative_charge.next_state();
  EXPECT_EQ(negative_charge.failure().wrong_sign.value.value(), -2.0f);
}

}  // namespace
}  // namespace talvorin
