#include "numerics/bound_states.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <mutex>
#include <utility>

#include "base/run_time_error.h"
#include "numerics/grid_energy.h"
#include "numerics/numerov.h"
#include "numerics/shooter.h"
#include "numerics/state_moments.h"

namespace talvorin {

namespace {

// The potential is evaluated in Extended by the solver's own formulas; the
// converged energies are found in double, whose 53 bits hold the discrete
// eigenvalues far beyond the step's error that the extrapolation leaves
// (about 1e-11 of the energy); the dialogue's energies are Reals found
// with the dialogue's solver.
constexpr double kLargestReal = 3.4028234663852886e38;
constexpr double kCoarseStep = 0.05;
// The coarse grid's most steps: memory stays bounded (the finest grid has
// 2^6 times as many).
constexpr double kMostCoarseIntervals = 8000;

double to_double(Real x) { return static_cast<double>(x.value()); }

// Rounds a radius up to two significant digits (23.7 → 24, 6.43 → 6.5), a
// figure a student can type.
double round_up_radius(double r) {
  const double unit = std::pow(10.0, std::floor(std::log10(r)) - 1);
  return std::ceil(r / unit - 1e-9) * unit;
}

LevelSearchFailure failed_with(LevelFailure cause) {
  LevelSearchFailure failure;
  failure.cause = cause;
  return failure;
}

}  // namespace

BoundStateSearch::BoundStateSearch(const LevelQuestion& question)
    : q_(question), v_(question.potential) {}

void BoundStateSearch::fail(LevelSearchFailure failure) {
  failure_ = std::move(failure);
  stage_ = Stage::Done;
}

void BoundStateSearch::fail_no_state(EminEvidence evidence) {
  LevelSearchFailure failure = failed_with(LevelFailure::NoStateBelowEmin);
  failure.evidence = evidence;
  fail(failure);
}

void BoundStateSearch::fail_beyond_reals(double energy) {
  LevelSearchFailure failure = failed_with(LevelFailure::BeyondReals);
  failure.energy = energy;
  fail(failure);
}

void BoundStateSearch::fail_arithmetic(std::string error) {
  LevelSearchFailure failure;
  failure.cause = LevelFailure::Arithmetic;
  failure.error = std::move(error);
  fail(failure);
}

// The parameters' signs and the charges −r·V(r) lies between: state k lies
// between −Zc²/2n² of the largest and of the smallest.
bool BoundStateSearch::check_potential() {
  if (const std::optional<WrongSign> wrong = wrong_sign(q_.potential)) {
    LevelSearchFailure failure = failed_with(LevelFailure::WrongSign);
    failure.wrong_sign = *wrong;
    fail(failure);
    return false;
  }
  charges_ = charges_of(q_.potential);
  if (!(charges_.largest > 0)) {
    LevelSearchFailure failure = failed_with(LevelFailure::NotAttractive);
    failure.charge = charges_.largest;
    fail(failure);
    return false;
  }
  const double emin = to_double(q_.emin);
  const double n_lowest = q_.l + 1;
  floor_ = -charges_.largest * charges_.largest / (2 * n_lowest * n_lowest);
  if (!(floor_ < emin)) {
    LevelSearchFailure failure = failed_with(LevelFailure::NoStateBelowEmin);
    failure.evidence = EminEvidence::BelowLowestBound;
    failure.charge = charges_.largest;
    failure.energy = floor_;
    fail(failure);
    return false;
  }
  if (charges_.smallest > 0) {
    const double highest_lowest =
        -charges_.smallest * charges_.smallest / (2 * n_lowest * n_lowest);
    if (highest_lowest < -kLargestReal) {
      fail_beyond_reals(highest_lowest);
      return false;
    }
  }
  return true;
}

// The grids: wide enough for every state up to the last one wanted (one
// past the cap without a count, to tell whether it left states out).
bool BoundStateSearch::plan_grids() {
  const int wanted = q_.count ? *q_.count : kMostLevels;
  known_ = q_.count ? wanted : wanted + 1;
  top_ = to_double(q_.emin);
  if (charges_.smallest > 0) {
    const double n = known_ - 1 + q_.l + 1;
    top_ = std::min(top_, -charges_.smallest * charges_.smallest / (2 * n * n));
  }
  const std::optional<double> outer = outer_turning_point(v_, top_);
  if (!outer) {
    fail_no_state(EminEvidence::NowhereAllowed);
    return false;
  }
  w_ = 0.2 * std::sqrt(2 * charges_.largest);
  r_min_ = 1e-8 / charges_.largest;
  const double widest = widest_radius();
  if (q_.rmax && to_double(*q_.rmax) > widest) {
    LevelSearchFailure failure = failed_with(LevelFailure::RadiusTooLarge);
    failure.radius = widest;
    fail(failure);
    return false;
  }
  const double big_radius = std::min(decay_radius(*outer, top_, widest), widest);
  free_.emplace(v_, q_.l, r_min_, big_radius, w_, kCoarseStep, false);
  if (q_.rmax) {
    const double radius = to_double(*q_.rmax);
    box_.emplace(v_, q_.l, std::min(r_min_, radius * 1e-6), radius, w_, kCoarseStep, true);
  }
  return true;
}

// How many states lie below emin (on the third grid: the coarse one's step
// error could move a state next to emin across it), and their brackets.
bool BoundStateSearch::count_states() {
  const double emin = to_double(q_.emin);
  const int wanted = q_.count ? *q_.count : kMostLevels;
  const int below = Shooter(listing().grid(2), listing().box(), q_.l, charges_.origin).count(emin);
  const int listed = std::min(below, wanted);
  more_below_emin_ = !q_.count && below > kMostLevels;
  if (listed == 0) {
    fail_no_state(EminEvidence::NoneCounted);
    return false;
  }
  brackets_ = bracket_states(listing(), charges_.origin, floor_, emin, listed);
  energies_.assign(brackets_.size(), std::nullopt);
  // The states listed are those up to the first that converges at or above
  // emin. The energies rise with k: where the highest bracketed lies below
  // emin, every one does; else each is converged now, to know how many.
  state_count_ = static_cast<int>(brackets_.size());
  if (state_count_ > 0 && !(listed_energy(state_count_ - 1).energy < emin)) {
    int first_above = 0;
    while (listed_energy(first_above).energy < emin) ++first_above;
    state_count_ = first_above;
  }
  if (state_count_ == 0) {
    fail_no_state(EminEvidence::NoneConverged);
    return false;
  }
  if (listed_energy(0).energy < -kLargestReal) {
    fail_beyond_reals(listed_energy(0).energy);
    return false;
  }
  // Without a radius the unbounded states are the listed ones; with one,
  // they are found on the free grid for the comparison.
  if (q_.rmax) {
    free_brackets_ =
        bracket_states(*free_, charges_.origin, floor_, top_, std::min(state_count_, known_));
  }
  return true;
}

ConvergedEnergy BoundStateSearch::listed_energy(int k) {
  std::optional<ConvergedEnergy>& energy = energies_[static_cast<std::size_t>(k)];
  if (!energy) {
    energy = converge_state(listing(), charges_.origin, k, brackets_[static_cast<std::size_t>(k)]);
  }
  return *energy;
}

void BoundStateSearch::prepare() {
  stage_ = Stage::Listing;
  if (check_potential() && plan_grids()) count_states();
}

std::optional<ConvergedState> BoundStateSearch::next_energy() {
  try {
    if (stage_ == Stage::Unprepared) prepare();
    if (stage_ == Stage::Done) return std::nullopt;
    if (next_ >= state_count_) {
      stage_ = Stage::Done;
      return std::nullopt;
    }
    ConvergedState state;
    state.k = next_++;
    state.energy = listed_energy(state.k);
    const auto at = static_cast<std::size_t>(state.k);
    if (at < free_brackets_.size()) {
      state.unbounded = converge_state(*free_, charges_.origin, state.k, free_brackets_[at]);
    }
    // Every grid the state's description reads is made here, on this thread.
    listing().grid(state.energy.finest_grid);
    return state;
  } catch (const RunTimeError& error) {
    fail_arithmetic(std::string(error.message()));
    return std::nullopt;
  }
}

std::optional<BoundState> BoundStateSearch::next_state() {
  const std::optional<ConvergedState> energy = next_energy();
  if (!energy) return std::nullopt;
  try {
    return describe(*energy);
  } catch (const RunTimeError& error) {
    fail_arithmetic(std::string(error.message()));
    return std::nullopt;
  }
}

BoundState BoundStateSearch::describe(const ConvergedState& converged,
                                      StateDescription description) const {
  PotentialFunction v(q_.potential);
  const GridSequence& grids = listing();
  const ConvergedEnergy& energy = converged.energy;
  BoundState state;
  state.l = q_.l;
  state.nodes = converged.k;
  state.n = converged.k + q_.l + 1;
  state.energy = energy.energy;
  // The moments of the two finest grids, extrapolated to a vanishing step
  // as the energy is.
  const auto moments = [&](std::size_t i, double at) {
    return moments_on(grids.made_grid(i), grids.mapping(), grids.box(), q_.l, charges_.origin, at);
  };
  const StateMoments fine = moments(energy.finest_grid, energy.finest);
  const StateMoments coarse =
      energy.finest_grid > 0 ? moments(energy.finest_grid - 1, energy.coarser) : fine;
  const auto extrapolated = [](double f, double c) { return f + (f - c) / 15; };
  state.mean_r = extrapolated(fine.mean_r, coarse.mean_r);
  state.mean_r2 = extrapolated(fine.mean_r2, coarse.mean_r2);
  state.r_of_max = extrapolated(fine.r_of_max, coarse.r_of_max);
  state.unbounded_energy = energy.energy;
  if (q_.rmax) {
    state.rmax = *q_.rmax;
    state.tail = fine.tail;
    if (const std::optional<ConvergedEnergy>& unbounded = converged.unbounded) {
      state.unbounded_energy = unbounded->energy;
      state.turning_point = outer_turning_point(v, unbounded->energy).value_or(0);
      const double shift = std::fabs(energy.energy - unbounded->energy);
      if (state.turning_point > to_double(*q_.rmax) ||
          shift > kLargestCutShift * std::fabs(unbounded->energy)) {
        state.fit = StateFit::RadiusCuts;
      }
    }
  } else {
    state.rmax = Real(static_cast<float>(round_up_radius(fine.decayed_at)));
    state.turning_point = outer_turning_point(v, energy.energy).value_or(0);
  }
  if (description == StateDescription::ConvergedOnly) return state;
  find_grid_energy({.potential = q_.potential,
                    .l = q_.l,
                    .points = q_.points,
                    .largest_charge = charges_.largest},
                   converged.k, state);
  return state;
}

// The outermost radius where `energy` is classically allowed, or none:
// below the bound Zc/|E| (past it V ≥ −Zc/r > E), looked for inward.
std::optional<double> BoundStateSearch::outer_turning_point(PotentialFunction& v,
                                                            double energy) const {
  const double centrifugal = q_.l * (q_.l + 1) / 2.0;
  const double bound = charges_.largest / -energy;
  // NOLINTNEXTLINE(clang-analyzer-security.FloatLoopCounter): a sweep bounded by radius
  for (double r = bound; r > bound * 1e-12; r /= 1.01) {
    if (v.at(r) + centrifugal / (r * r) < energy) return r;
  }
  return std::nullopt;
}

// Past the turning point, where the function of `energy` has fallen by
// e^−45 (the WKB exponent ∫κ dr), with a tenth more.
double BoundStateSearch::decay_radius(double turning, double energy, double widest) {
  const double centrifugal = q_.l * (q_.l + 1) / 2.0;
  double exponent = 0;
  double r = turning;
  while (exponent < 45 && r < widest) {
    const double next = r * 1.01;
    const double middle = (r + next) / 2;
    const double excess = v_.at(middle) + centrifugal / (middle * middle) - energy;
    if (excess > 0) exponent += std::sqrt(2 * excess) * (next - r);
    r = next;
  }
  return r * 1.1;
}

// The largest radius of a grid whose coarse grid has at most
// kMostCoarseIntervals steps.
double BoundStateSearch::widest_radius() const {
  const RhoMapping mapping{w_};
  const double span = kMostCoarseIntervals * kCoarseStep;
  double lo = r_min_;
  double hi = r_min_ * 2;
  while (mapping.rho(hi) - mapping.rho(r_min_) < span) hi *= 2;
  for (int pass = 0; pass < 200 && hi > lo * (1 + 1e-12); ++pass) {
    const double middle = std::sqrt(lo * hi);
    (mapping.rho(middle) - mapping.rho(r_min_) < span ? lo : hi) = middle;
  }
  return lo;
}

namespace {

// The descriptions of the states whose energies have converged, as jobs of
// the workers (or in order here): a run-time error of one leaves the jobs
// not begun undone, and fails the search once every job begun has ended.
void describe_all(BoundStateSearch& search, const std::vector<ConvergedState>& energies,
                  const LevelSearchOptions& options, std::vector<BoundState>& states) {
  states.resize(energies.size());
  std::mutex told;
  int done = 0;
  std::optional<std::string> error;
  const auto job = [&](std::size_t k) {
    {
      const std::lock_guard<std::mutex> lock(told);
      if (error) return;
    }
    try {
      states[k] = search.describe(energies[k], options.description);
    } catch (const RunTimeError& failure) {
      const std::lock_guard<std::mutex> lock(told);
      if (!error) error = std::string(failure.message());
      return;
    }
    if (options.progress != nullptr) {
      const std::lock_guard<std::mutex> lock(told);
      ++done;
      options.progress->state_done(states[k], done, static_cast<int>(energies.size()));
    }
  };
  if (options.workers != nullptr && energies.size() > 1) {
    options.workers->run(energies.size(), job);
  } else {
    for (std::size_t k = 0; k < energies.size(); ++k) job(k);
  }
  if (error) search.fail_arithmetic(*error);
}

}  // namespace

LevelSearch search_bound_states(const LevelQuestion& question, const LevelSearchOptions& options) {
  BoundStateSearch search(question);
  std::vector<ConvergedState> energies;
  while (std::optional<ConvergedState> energy = search.next_energy()) energies.push_back(*energy);
  LevelSearch answer;
  if (search.failure().cause == LevelFailure::None) {
    describe_all(search, energies, options, answer.states);
  }
  answer.failure = search.failure();
  if (answer.failure.cause != LevelFailure::None) {
    answer.states.clear();
    return answer;
  }
  answer.more_below_emin = search.more_below_emin();
  return answer;
}

std::vector<BoundState> find_bound_states(const LevelQuestion& question) {
  return search_bound_states(question).states;
}

double largest_start_radius(Real emin) {
  // exp(−κ·R)·1000 stays at least half the smallest subnormal Real while
  // κ·R ≤ ln(1000) + 150·ln 2; the bound is found to a part in 1e6, then
  // checked with the dialogue's own formula.
  const double kappa = std::sqrt(-2 * to_double(emin));
  double radius = (std::log(1000.0) + 150 * std::log(2.0)) / kappa;
  const auto underflows = [&emin](double r) {
    const Extended decay = square_root(-2_r * emin);
    return store(exponential(-decay * extended_of(r)) * 1000_r) == 0_r;
  };
  while (radius > 0 && underflows(radius)) radius *= 1 - 1e-6;
  return radius;
}

}  // namespace talvorin
