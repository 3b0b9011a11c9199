#include "numerics/bound_states.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/run_time_error.h"
#include "numerics/numerov.h"

namespace talvorin {

namespace {

// ---------------------------------------------------------------------------
// Numbers. The search runs in Extended; the choices of radii and point
// counts are rough figures and are made in double.

constexpr Real zero = 0_r;
constexpr Real two = 2_r;
constexpr Real four = 4_r;
constexpr Real six = 6_r;

Real real_of(double x) { return Real(static_cast<float>(x)); }

// The largest grid of the dialogue's point array.
constexpr double kMostGridPoints = PointArray::kMostPoints;

// How near the converged energy a default grid's grid_energy is wanted, hartree.
constexpr double kGridTolerance = 1e-6;

// A whole number as an Extended (grid indices stay far below 2^24).
Extended whole(long n) { return Real(static_cast<float>(n)); }

bool negative(Extended x) { return x < zero; }

// ---------------------------------------------------------------------------
// One shot: the solution for a trial energy on one grid, read as the count
// of its sign changes and its value extrapolated to the origin.

// How the shots of angular momentum l are read. At grid point m, h²·F is
// about l(l+1)/m² whatever the step, so from l = 3 on the recurrence's
// weight 1 − h²F/12 of the innermost points is small or negative and turns
// their signs over: they are no part of the function. The function is read
// from the first point m with l(l+1) ≤ 6m², where the weight is at least
// about 1/2 (point 1 for l ≤ 2).
//
// Its value at the origin: for l ≤ 2 the cubic through P1 … P4 at r = 0,
// 4·P1 − 6·P2 + 4·P3 − P4. From l = 3 on the regular solution, about
// r^(l+1), is no cubic near the origin, and a cubic's value there would be
// mostly its own error; there the origin value is P[m] − ρ·P[m + 1], with
// ρ = (m/(m + 1))^(l+1) the regular solution's ratio: about 0 when P is
// regular, and the sign of the irregular part, which grows as r^(−l)
// towards the origin, otherwise.
struct Reading {
  long first = 1;                 // the first point read
  std::optional<Extended> ratio;  // ρ, from l = 3 on
};

Reading reading_for(int l) {
  Reading reading;
  while (static_cast<long>(l) * (l + 1) > 6 * reading.first * reading.first) ++reading.first;
  if (reading.first > 1) {
    const auto m = static_cast<double>(reading.first);
    reading.ratio = real_of(std::pow(m / (m + 1), l + 1));
  }
  return reading;
}

struct Shot {
  bool started = false;  // false: the start value underflowed (Real grids only)
  int nodes = 0;         // sign changes of P[first] … P[npts]
  int crossings = 0;     // the same with the origin value in front
  Extended origin;       // the origin value, over the largest |P|
};

template <class Record>
Shot read_shot(const Record& rec, long npts, const Reading& reading) {
  const long first = reading.first;
  Shot shot;
  shot.started = true;
  const auto at = [&rec](long k) { return Extended(rec.P[whole(k)]); };
  Extended largest = zero;
  int last_sign = 0;
  int first_sign = 0;
  for (long k = first; k <= npts; ++k) {
    const Extended p = at(k);
    if (absolute(p) > largest) largest = absolute(p);
    if (p == zero) continue;
    const int sign = negative(p) ? -1 : 1;
    if (first_sign == 0) first_sign = sign;
    if (last_sign != 0 && sign != last_sign) ++shot.nodes;
    last_sign = sign;
  }
  const Extended origin = reading.ratio ? at(first) - *reading.ratio * at(first + 1)
                                        : four * at(1) - six * at(2) + four * at(3) - at(4);
  shot.crossings = shot.nodes;
  if (origin != zero && first_sign != 0 && (negative(origin) ? -1 : 1) != first_sign) {
    ++shot.crossings;
  }
  shot.origin = largest == zero ? origin : origin / largest;
  return shot;
}

// The potential and L of a calculation, as the dialogue asks for them, in a
// record of either solver.
template <class Record>
void set_potential(Record& rec, const PotentialInputs& potential, int l) {
  rec.potential = potential;
  rec.L = real_of(l);
}

// A grid of the Extended solver: every value kept in 64 bits.
Extended coefficient_at(const PotentialInputs& potential, int l, Extended energy, double r);

class FineGrid {
 public:
  FineGrid(const PotentialInputs& potential, int l, Real rmax, long npts)
      : potential_(potential), l_(l), npts_(npts), reading_(reading_for(l)) {
    set_potential(rec_, potential, l);
    rec_.Rmax = rmax;
    rec_.npts = whole(npts);
    rec_.P = ExtendedPoints(static_cast<std::size_t>(npts));
  }

  Shot shoot(Extended energy) {
    rec_.E = energy;
    if (!start_values(rec_)) return Shot{};
    integrate(rec_);
    return read_shot(rec_, npts_, reading_);
  }

  // The state's function at its eigenvalue `energy`, normalised by the
  // solver (P, Pmax and rpos of the record), with the points that are no
  // part of it set to 0: those below the first point read, and, inside the
  // inner turning point (where F > 0 and the regular function falls
  // steadily towards the origin, never crossing zero), every point from the
  // first one inwards where |P| rises again or turns over. There the
  // irregular solution's share, grown by the inward integration through the
  // centrifugal barrier, outweighs the regular function: for large l no
  // 64-bit energy is near enough the eigenvalue to keep it out.
  const ExtendedNumerovRecord& function_at(Extended energy) {
    shoot(energy);
    const auto at = [this](long j) -> Extended& { return rec_.P[whole(j)]; };
    for (long j = 1; j < reading_.first; ++j) at(j) = zero;
    long inner = reading_.first;  // the first point with F ≤ 0
    while (inner < npts_ && !(coefficient_at(potential_, l_, energy, j_radius(inner)) <= zero))
      ++inner;
    for (long j = inner - 1; j >= reading_.first; --j) {
      const Extended here = at(j);
      const Extended outer = at(j + 1);
      if (outer == zero || !(absolute(here) < absolute(outer)) ||
          negative(here) != negative(outer)) {
        for (long i = j; i >= 1; --i) at(i) = zero;
        break;
      }
    }
    normalise(rec_);
    return rec_;
  }

  // The sign changes of the function function_at left.
  int function_nodes() const { return read_shot(rec_, npts_, reading_).nodes; }

  long npts() const { return npts_; }
  double step() const { return to_double(rec_.Rmax / rec_.npts); }

 private:
  double j_radius(long j) const { return static_cast<double>(j) * step(); }

  ExtendedNumerovRecord rec_;
  PotentialInputs potential_;
  int l_ = 0;
  long npts_ = 0;
  Reading reading_;
};

// A grid of the dialogue's own solver: the run record with its Real fields
// and its point array, as the dialogue fills them.
class DialogueGrid {
 public:
  DialogueGrid(const PotentialInputs& potential, int l, Real rmax, Real npts)
      : reading_(reading_for(l)) {
    rec_.npts = npts;
    rec_.P = PointArray::create(npts);
    set_potential(rec_, potential, l);
    rec_.Rmax = rmax;
  }

  // Whether the grid has the four points past the centrifugal corner that
  // the origin value is read from.
  bool readable() const { return reading_.first + 3 <= static_cast<long>(rec_.npts.value()); }

  // Raises the solver's run-time errors, as the dialogue would.
  Shot shoot(Real energy) {
    rec_.E = energy;
    if (!start_values(rec_)) return Shot{};
    integrate(rec_, progress_);
    return read_shot(rec_, static_cast<long>(rec_.npts.value()), reading_);
  }

 private:
  class Unseen final : public ProgressCounter {
   public:
    void show(Real /*i*/) override {}
  };
  NumerovRecord rec_;
  Unseen progress_;
  Reading reading_;
};

// ---------------------------------------------------------------------------
// The potential itself, for the rough choices: where the classically allowed
// region ends, and the largest effective charge −r·V(r).

struct PotentialShape {
  double largest_charge = 0;  // max of −r·V(r) over the radii looked at
};

// F(r) = l(l+1)/r² + 2(V(r) − E) at one radius, through the solver's own
// evaluation.
Extended coefficient_at(const PotentialInputs& potential, int l, Extended energy, double r) {
  ExtendedNumerovRecord rec;
  set_potential(rec, potential, l);
  rec.E = energy;
  rec.r = real_of(r);
  return evaluate(rec);
}

// The radii the rough choices look at: 1e-3 to 1e7, 2% apart.
template <class Visit>
void for_each_radius(Visit visit) {
  // A geometric sweep whose end is a bound, not a count of steps.
  // NOLINTNEXTLINE(clang-analyzer-security.FloatLoopCounter)
  for (double r = 1e-3; r < 1e7; r *= 1.02) visit(r);
}

PotentialShape shape_of(const PotentialInputs& potential) {
  PotentialShape shape;
  for_each_radius([&](double r) {
    // With l = 0 and E = 0, F/2 is V.
    const double v = to_double(coefficient_at(potential, 0, zero, r)) / 2;
    shape.largest_charge = std::max(shape.largest_charge, -r * v);
  });
  return shape;
}

// The outermost radius where the energy is classically allowed (F < 0).
double outer_turning_point(const PotentialInputs& potential, int l, Extended energy) {
  double last_allowed = 1e-3;
  for_each_radius([&](double r) {
    if (negative(coefficient_at(potential, l, energy, r))) last_allowed = r;
  });
  return last_allowed;
}

// Rounds a radius up to two significant digits (23.7 → 24, 6.43 → 6.5), a
// figure a student can type.
double round_up_radius(double r) {
  const double unit = std::pow(10.0, std::floor(std::log10(r)) - 1);
  return std::ceil(r / unit - 1e-9) * unit;
}

// ---------------------------------------------------------------------------
// Roots on one grid.

// A bracket of one grid: two trial energies and their shots.
struct Bracket {
  Extended lo, hi;
  Shot shot_lo, shot_hi;
};

// Where the count of crossings goes from k to k + 1 on `grid`, given a
// bracket with crossings(lo) ≤ k < crossings(hi): bisection on the count
// until the bracket holds only that change, then the Illinois form of the
// false position on the origin value, to `relative` of the energy.
template <class Grid>
Extended close_in(Grid& grid, int k, Bracket b, Extended relative) {
  for (int pass = 0; pass < 200; ++pass) {
    if (b.shot_lo.crossings == k && b.shot_hi.crossings == k + 1) break;
    const Extended mid = (b.lo + b.hi) / two;
    const Shot shot = grid.shoot(mid);
    if (shot.crossings <= k) {
      b.lo = mid;
      b.shot_lo = shot;
    } else {
      b.hi = mid;
      b.shot_hi = shot;
    }
  }
  // The origin values at lo and hi have opposite signs now.
  Extended f_lo = b.shot_lo.origin;
  Extended f_hi = b.shot_hi.origin;
  int side = 0;
  for (int pass = 0; pass < 200; ++pass) {
    if (absolute(b.hi - b.lo) <= absolute(b.hi) * relative) break;
    Extended x = b.hi - f_hi * (b.hi - b.lo) / (f_hi - f_lo);
    if (!(x > b.lo && x < b.hi)) x = (b.lo + b.hi) / two;
    const Shot shot = grid.shoot(x);
    if (shot.crossings <= k) {
      b.lo = x;
      f_lo = shot.origin;
      if (side == -1) f_hi = f_hi / two;
      side = -1;
    } else {
      b.hi = x;
      f_hi = shot.origin;
      if (side == 1) f_lo = f_lo / two;
      side = 1;
    }
  }
  // The end whose origin value is nearer zero.
  return absolute(f_lo) <= absolute(f_hi) ? b.lo : b.hi;
}

// A bracket for state k on `grid` around an estimate: widened on each side,
// by a relative step that doubles, until the counts straddle k. None when a
// start value underflows first.
template <class Grid>
std::optional<Bracket> bracket_around(Grid& grid, int k, Extended estimate, Extended step) {
  Bracket b;
  bool lo_found = false;
  bool hi_found = false;
  for (int pass = 0; pass < 40 && !(lo_found && hi_found); ++pass) {
    if (!lo_found) {
      b.lo = estimate - absolute(estimate) * step;
      b.shot_lo = grid.shoot(b.lo);
      if (!b.shot_lo.started) return std::nullopt;
      lo_found = b.shot_lo.crossings <= k;
    }
    if (!hi_found) {
      b.hi = estimate + absolute(estimate) * step;
      if (!negative(b.hi)) b.hi = estimate / two;  // stays a bound energy
      b.shot_hi = grid.shoot(b.hi);
      hi_found = b.shot_hi.crossings >= k + 1;
    }
    step = step * two;
  }
  if (!(lo_found && hi_found)) return std::nullopt;
  return b;
}

// ---------------------------------------------------------------------------
// The search.

class Search {
 public:
  explicit Search(const LevelQuestion& question)
      : q_(question), shape_(shape_of(question.potential)) {}

  std::vector<BoundState> run() {
    std::vector<BoundState> states;
    if (shape_.largest_charge <= 0) return states;  // nothing binds
    const int wanted = q_.count.value_or(kMostLevels);
    for (int k = 0; static_cast<int>(states.size()) < wanted; ++k) {
      const std::optional<BoundState> state = find_state(k);
      if (!state) break;
      states.push_back(*state);
    }
    return states;
  }

 private:
  // The grid a trial energy is first looked for on: out to where its
  // function has long decayed, with steps fine for the effective charge.
  struct Scout {
    double rmax = 0;
    long npts = 0;
  };
  Scout scout_for(Extended energy, double widen) const {
    const double kappa = std::sqrt(-2 * to_double(energy));
    double rmax =
        q_.rmax ? q_.rmax->value()
                : widen * (1.1 * outer_turning_point(q_.potential, q_.l, energy) + 25 / kappa);
    const double step = 0.2 / std::max(1.0, shape_.largest_charge);
    const long npts = std::clamp(static_cast<long>(rmax / step), 200L, 40000L);
    return Scout{rmax, npts};
  }

  // The lowest energy any state can have: below −Zc²/2 for the largest
  // effective charge Zc.
  Extended floor_energy() const {
    return real_of(-(0.5 * shape_.largest_charge * shape_.largest_charge + 1) * 1.2);
  }

  // A first estimate of state k on a scouting grid, or none when it does
  // not lie below emin.
  std::optional<Extended> scout_state(int k, Scout& scout, double widen) {
    Extended lo = found_.empty() ? floor_energy() : found_.back();
    Extended hi = lo / two;
    if (found_.size() >= 2) {
      // Far out every potential here is a Coulomb tail, where 1/√(−2E)
      // grows by about the same amount from one state to the next: a little
      // above the next state predicted so.
      const double last = 1 / std::sqrt(-2 * to_double(found_.back()));
      const double before = 1 / std::sqrt(-2 * to_double(found_[found_.size() - 2]));
      const double next = last + 1.2 * (last - before);
      if (next > last) hi = real_of(-0.5 / (next * next));
    }
    for (;;) {
      if (!(hi < q_.emin)) hi = q_.emin;
      scout = scout_for(hi, widen);
      FineGrid grid(q_.potential, q_.l, real_of(scout.rmax), scout.npts);
      while (grid.shoot(lo).crossings > k) lo = lo * Real(1.5f);
      Bracket b;
      b.shot_hi = grid.shoot(hi);
      if (b.shot_hi.crossings >= k + 1) {
        b.lo = lo;
        b.hi = hi;
        b.shot_lo = grid.shoot(lo);
        return close_in(grid, k, b, Real(1e-5f));
      }
      if (hi == q_.emin) return std::nullopt;
      lo = hi;
      hi = hi / two;
    }
  }

  std::optional<BoundState> find_state(int k) {
    // The first estimate, and with it the radius where the function has
    // fallen below 1e-8 of its largest value; the scouting grid is widened
    // until it reaches beyond that radius.
    Scout scout;
    std::optional<Extended> estimate;
    double rmax = 0;
    for (double widen = 1;; widen *= 1.5) {
      estimate = scout_state(k, scout, widen);
      if (!estimate) return std::nullopt;
      if (q_.rmax) {
        rmax = q_.rmax->value();
        break;
      }
      FineGrid grid(q_.potential, q_.l, real_of(scout.rmax), scout.npts);
      const ExtendedNumerovRecord& rec = grid.function_at(*estimate);
      long last = 1;
      for (long j = 1; j <= scout.npts; ++j) {
        if (absolute(rec.P[whole(j)]) >= rec.Pmax * Real(1e-8f)) last = j;
      }
      if (last < scout.npts * 9 / 10 || widen > 10) {
        rmax = round_up_radius(static_cast<double>(last) * scout.rmax /
                               static_cast<double>(scout.npts));
        break;
      }
    }
    const Real radius = real_of(rmax);

    // The ladder of halving steps in 64-bit arithmetic, extrapolated to a
    // vanishing step with the order its last three grids show.
    const double first_step = 0.2 / std::max(1.0, shape_.largest_charge);
    long npts = std::max(64L, static_cast<long>(rmax / first_step));
    std::vector<Extended> ladder;
    Extended guess = *estimate;
    Extended converged = guess;
    // How far the next rung's eigenvalue may lie from its guess, relative:
    // the scouting grid's error at first, then the extrapolation's.
    Extended uncertainty = Real(1e-3f);
    double order = 4;
    double constant = 0;  // E(h) ≈ converged + constant·h^order
    double finest_step = 0;
    long finest_npts = 0;
    for (int rung = 0; rung < 12; ++rung, npts *= 2) {
      FineGrid grid(q_.potential, q_.l, radius, npts);
      const std::optional<Bracket> bracket = bracket_around(grid, k, guess, uncertainty);
      if (!bracket) {
        throw LevelSearchError("the state with " + std::to_string(k) +
                               " nodes could not be bracketed on " + std::to_string(npts) +
                               " points");
      }
      ladder.push_back(close_in(grid, k, *bracket, Real(1e-9f)));
      finest_npts = npts;
      finest_step = grid.step();
      const std::size_t m = ladder.size();
      if (m < 3) {
        guess = ladder.back();
        if (m == 2) {
          // Steps of the order 4: the next rung lies a fifteenth of this
          // rung's change further on.
          const Extended change = ladder[1] - ladder[0];
          guess = ladder[1] + change / Real(15.0f);
          uncertainty = absolute(change / ladder[1]) / Real(8.0f);
        } else {
          uncertainty = Real(1e-4f);
        }
        continue;
      }
      const double coarse = to_double(ladder[m - 2] - ladder[m - 3]);
      const double fine = to_double(ladder[m - 1] - ladder[m - 2]);
      order = (coarse != 0 && fine != 0 && coarse / fine > 0)
                  ? std::clamp(std::log2(coarse / fine), 3.0, 5.0)
                  : 4.0;
      const double correction = fine / (std::pow(2.0, order) - 1);
      converged = ladder[m - 1] + Extended(real_of(correction));
      constant = -correction / std::pow(finest_step, order);
      guess = ladder[m - 1] + Extended(real_of(correction / std::pow(2.0, order)));
      uncertainty = Extended(real_of(std::fabs(correction / to_double(converged)) / 4));
      // The extrapolated value's own error is a small part of the last
      // correction.
      if (std::fabs(correction) < 1e-6) break;
    }
    if (!(converged < q_.emin)) return std::nullopt;
    found_.push_back(converged);

    BoundState state;
    state.l = q_.l;
    state.energy = to_double(converged);
    state.rmax = radius;
    describe_function(radius, finest_npts, ladder, order, state);
    dialogue_energy(k, radius, order, constant, state);
    return state;
  }

  // Nodes, ⟨r⟩, ⟨r²⟩ and the largest |P| of the normalised function on one
  // rung of the ladder, at that rung's eigenvalue.
  struct Moments {
    int nodes = 0;
    double mean_r = 0;
    double mean_r2 = 0;
    double r_of_max = 0;
  };
  Moments moments_on(Real radius, long npts, Extended energy) {
    FineGrid grid(q_.potential, q_.l, radius, npts);
    Moments m;
    const ExtendedNumerovRecord& rec = grid.function_at(energy);
    m.nodes = grid.function_nodes();
    Extended sum_r = zero;
    Extended sum_r2 = zero;
    for (long j = 1; j <= npts; ++j) {
      const Extended r = whole(j) * rec.h;
      const Extended density = rec.P[whole(j)] * rec.P[whole(j)];
      sum_r = sum_r + density * r;
      sum_r2 = sum_r2 + density * r * r;
    }
    m.mean_r = to_double(sum_r * rec.h);
    m.mean_r2 = to_double(sum_r2 * rec.h);
    // The largest |P| between grid points: the top of the parabola through
    // the largest point and its neighbours.
    const double h = to_double(rec.h);
    const long top = std::lround(to_double(rec.rpos) / h);
    m.r_of_max = static_cast<double>(top) * h;
    if (top > 1 && top < npts) {
      const double before = std::fabs(to_double(rec.P[whole(top - 1)]));
      const double at = std::fabs(to_double(rec.P[whole(top)]));
      const double after = std::fabs(to_double(rec.P[whole(top + 1)]));
      const double curvature = before - 2 * at + after;
      if (curvature < 0) m.r_of_max += h * (before - after) / (2 * curvature);
    }
    return m;
  }

  // The moments of the two finest rungs, extrapolated to a vanishing step
  // as the energy is (the sums are rectangle sums of functions that vanish
  // at both ends, whose error falls with the same power of the step).
  void describe_function(Real radius, long npts, const std::vector<Extended>& ladder, double order,
                         BoundState& state) {
    const Moments fine = moments_on(radius, npts, ladder.back());
    const Moments coarse = moments_on(radius, npts / 2, ladder[ladder.size() - 2]);
    const double divisor = std::pow(2.0, order) - 1;
    const auto extrapolated = [divisor](double f, double c) { return f + (f - c) / divisor; };
    state.nodes = fine.nodes;
    state.n = fine.nodes + q_.l + 1;
    state.mean_r = extrapolated(fine.mean_r, coarse.mean_r);
    state.mean_r2 = extrapolated(fine.mean_r2, coarse.mean_r2);
    state.r_of_max = fine.r_of_max;
  }

  // The Real energy at which the dialogue's own solver gives a function
  // regular at the origin on the given grid. Without a point count: first
  // the grid where the fitted step error falls to 1e-6 hartree (the fit, made
  // on the fine grids, can be far off on coarse ones). While the dialogue's
  // energy there is further off than 1e-6 and a grid of twice the points
  // brings it more than four times nearer (the step's error, falling as
  // h^4, outweighs the rounding), the finer grid is taken. Beyond, the Real
  // recurrence's rounding, which grows as the step shrinks and goes up and
  // down from one point count to the next, outweighs the step's error: so
  // while the energy is still further off than 1e-6, the grids around the
  // nearest one so far are tried, 10%, 21% … up to about twice as many
  // points and half as many, in turn on either side; and while the first
  // grid has more than 4000 points, the grids with a half, a quarter … of
  // its points. Of all those, the one whose energy comes nearest the
  // converged one is kept.
  void dialogue_energy(int k, Real radius, double order, double constant, BoundState& state) {
    state.rmax = radius;
    if (q_.points) {
      state.points = *q_.points;
      const GridResult result =
          dialogue_energy_on(k, radius, *q_.points, state.energy, order, constant);
      state.grid_energy = result.energy;
      state.grid_energy_gap = result.gap;
      return;
    }
    const auto odd_points = [](double wanted) {
      return real_of(std::floor(std::clamp(wanted, 101.0, kMostGridPoints) / 2) * 2 + 1);
    };
    const auto distance = [&state](const GridResult& result) {
      return result.energy ? std::fabs(result.energy->value() - state.energy) : HUGE_VAL;
    };
    bool first = true;
    double best = HUGE_VAL;
    const auto try_grid = [&](Real points) {
      const GridResult result =
          dialogue_energy_on(k, radius, points, state.energy, order, constant);
      if (first || distance(result) < best) {
        state.points = points;
        state.grid_energy = result.energy;
        state.grid_energy_gap = result.gap;
        best = distance(result);
      }
      first = false;
    };
    const double step =
        constant == 0 ? radius.value() / 501.0 : std::pow(1e-6 / std::fabs(constant), 1 / order);
    const Real start = odd_points(std::ceil(radius.value() / step));
    try_grid(start);
    std::vector<float> tried = {start.value()};
    const auto try_new = [&](Real points) {
      if (std::find(tried.begin(), tried.end(), points.value()) != tried.end()) return;
      tried.push_back(points.value());
      try_grid(points);
    };
    for (Real points = start; best > kGridTolerance && points.value() < kMostGridPoints;) {
      const double before = best;
      points = odd_points(2.0 * points.value());
      try_new(points);
      if (!(best < before / 4)) break;
    }
    const double centre = state.points.value();
    for (int j = 1; j <= 7 && best > kGridTolerance && best < 10 * kGridTolerance; ++j) {
      try_new(odd_points(centre * std::pow(1.1, j)));
      if (best > kGridTolerance) try_new(odd_points(centre / std::pow(1.1, j)));
    }
    for (double wanted = start.value() / 2; wanted * 2 > 4000; wanted /= 2) {
      try_new(odd_points(wanted));
    }
  }

  // A grid_energy, or why there is none.
  struct GridResult {
    std::optional<Real> energy;
    GridEnergyGap gap = GridEnergyGap::None;
  };
  static GridResult missing(GridEnergyGap gap) { return GridResult{std::nullopt, gap}; }

  GridResult dialogue_energy_on(int k, Real radius, Real points, double energy, double order,
                                double constant) {
    DialogueGrid grid(q_.potential, q_.l, radius, points);
    if (!grid.readable()) return missing(GridEnergyGap::TooFewPoints);
    // The step-error fit of the fine grids can lie far off on a coarse grid,
    // even above zero, where the dialogue has no decaying start: the
    // prediction is kept between twice and half the converged energy.
    const double h = radius.value() / points.value();
    const double fitted = energy + constant * std::pow(h, order);
    const Real predicted = real_of(std::clamp(fitted, 2 * energy, energy / 2));
    try {
      return sign_change_on(grid, k, predicted);
    } catch (const RunTimeError&) {
      // The dialogue, given this grid and energy, would stop with the same
      // error (a store too large for a Real, say).
      return missing(GridEnergyGap::SolverFails);
    }
  }

  // The sign change of the origin value of state k next to `predicted` (a
  // negative energy), to neighbouring Reals.
  static GridResult sign_change_on(DialogueGrid& grid, int k, Real predicted) {
    // A bracket of Reals around the prediction, widened until the counts
    // straddle k: predicted·(1 + w) below and predicted / (1 + w) above, so
    // that the upper end stays a bound energy.
    Real lo = predicted;
    Real hi = predicted;
    Shot shot_lo;
    Shot shot_hi;
    Extended widen = Real(2e-5f);
    for (int pass = 0;; ++pass) {
      if (pass == 30) return missing(GridEnergyGap::NoSignChange);
      lo = store(Extended(predicted) * (Extended(1_r) + widen));
      hi = store(Extended(predicted) / (Extended(1_r) + widen));
      // A start that underflows at the first bracket is the radius's fault;
      // one further down, a bracket widened too far.
      const GridEnergyGap underflow =
          pass == 0 ? GridEnergyGap::StartUnderflows : GridEnergyGap::NoSignChange;
      shot_lo = grid.shoot(lo);
      if (!shot_lo.started) return missing(underflow);
      shot_hi = grid.shoot(hi);
      if (!shot_hi.started) return missing(underflow);
      if (shot_lo.crossings <= k && shot_hi.crossings >= k + 1) break;
      widen = widen * two;
    }
    // Bisection over Reals until lo and hi are neighbours.
    for (;;) {
      const Real mid = store((Extended(lo) + hi) / two);
      if (mid == lo || mid == hi) break;
      const Shot shot = grid.shoot(mid);
      if (!shot.started) return missing(GridEnergyGap::StartUnderflows);
      if (shot.crossings <= k) {
        lo = mid;
        shot_lo = shot;
      } else {
        hi = mid;
        shot_hi = shot;
      }
    }
    return GridResult{absolute(shot_lo.origin) <= absolute(shot_hi.origin) ? lo : hi,
                      GridEnergyGap::None};
  }

  const LevelQuestion& q_;
  PotentialShape shape_;
  std::vector<Extended> found_;  // the converged energies so far, lowest first
};

}  // namespace

double to_double(Extended x) {
  // Two Reals hold 48 of the 64 bits, more than a double keeps.
  const Real high = store(x);
  const Real low = store(x - high);
  return static_cast<double>(high.value()) + static_cast<double>(low.value());
}

std::vector<BoundState> find_bound_states(const LevelQuestion& question) {
  return Search(question).run();
}

}  // namespace talvorin
