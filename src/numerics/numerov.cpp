#include "numerics/numerov.h"

#include <array>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "numerics/potential_kinds.h"
#include "numerics/square_sum.h"

namespace talvorin {

namespace {

// Every stage below is written once, over a record whose fields are either
// Reals (the dialogue's run record: each assignment rounds once, to a Real)
// or Extendeds (the bound-state search: nothing is rounded). `set` is the
// assignment of a field in each of the two.
void set(Real& field, Extended value) { field = store(value); }
void set(Extended& field, Extended value) { field = value; }

// The next index of a loop: a Real index is stored and checked; an Extended
// one holds whole numbers exactly far beyond any grid.
Real next_index(Real i, Real step) { return next_loop_index(i, step); }
Extended next_index(Extended i, Real step) { return i + step; }

// The literal constants of the stages. They are named here because clang
// does not evaluate a consteval literal inside a function template.
constexpr Real zero = 0_r;
constexpr Real one = 1_r;
constexpr Real two = 2_r;
constexpr Real five = 5_r;
constexpr Real twelve = 12_r;
constexpr Real thousand = 1000_r;
constexpr Real minus_one = Real(-1.0f);

// (L + 1) / r² · L. For L = 0 and a finite r ≠ 0 of a Real record the
// quotient is finite and positive (a Real's square neither overflows nor
// vanishes in Extended, and L + 1 is 1), so the product is L itself, a zero
// of L's sign: the same bits without the power, the dearest step of the
// formula, for every s state.
template <class Record>
Extended centrifugal_term(const Record& rec) {
  if constexpr (std::is_same_v<decltype(rec.r), Real>) {
    if (rec.L == zero && rec.r != zero && std::isfinite(rec.r.value())) return rec.L;
  }
  return (rec.L + one) / power(rec.r, two) * rec.L;
}

// V at the record's radius by the kind's formula, for the radius of either
// record.
template <class Record>
Extended potential_value(const PotentialKind& kind, const Record& rec) {
  if constexpr (std::is_same_v<decltype(rec.r), Real>) {
    return kind.potential_at(rec.potential, rec.r);
  } else {
    return kind.potential_at_extended(rec.potential, rec.r);
  }
}

// V (unless the potential is of no kind, which keeps V as it is) and F.
// Returns the centrifugal term F was formed from.
template <class Record>
Extended evaluate_with(const PotentialKind* kind, Record& rec) {
  if (kind != nullptr) set(rec.V, potential_value(*kind, rec));
  const Extended centrifugal = centrifugal_term(rec);
  set(rec.F, centrifugal - two * rec.E + two * rec.V);
  return centrifugal;
}

template <class Record>
void evaluate_at_r(Record& rec) {
  evaluate_with(potential_kind_of(rec.potential.pot), rec);
}

template <class Record>
bool start_values_of(Record& rec) {
  set(rec.h, rec.Rmax / rec.npts);
  // The decay constant √(−2·E) is recomputed in each formula.
  set(rec.P[rec.npts], exponential(-square_root(-two * rec.E) * rec.Rmax) * thousand);
  if (rec.P[rec.npts] == zero) return false;
  set(rec.P[rec.npts - one],
      exponential(-square_root(-two * rec.E) * (rec.Rmax - rec.h)) * thousand);
  return true;
}

// The bits of a field, which tell whether a radius has come before.
std::uint32_t bits_of(Real x) { return x.bits(); }
ExtendedBits bits_of(Extended x) { return x.bits(); }

// The evaluations of the inward integration. There nothing that V and F
// depend on changes but r (a `pot` of no kind keeps V as it is
// throughout), and every radius comes three times: as r(i−1) of a point,
// then as r(i) and r(i+1) of the next two. V and F are a function of the
// radius there, so the values of the last three radii are kept and given
// again, and h², the same at every point, is computed once: the same bits
// as evaluating afresh, for about a third of the cost. A radius whose
// evaluation raised an error is never kept, so errors come where they did.
template <class Record>
class InwardEvaluations {
 public:
  // The potential's kind is found once: nothing changes it on the way in.
  explicit InwardEvaluations(const Record& rec) : kind_(potential_kind_of(rec.potential.pot)) {}

  void evaluate_at(Record& rec) {
    const auto r_bits = bits_of(rec.r);
    for (std::size_t k = 0; k < evaluated_.size(); ++k) {
      if (evaluated_[k] && evaluated_[k]->r_bits == r_bits) {
        rec.V = evaluated_[k]->V;
        rec.F = evaluated_[k]->F;
        last_used_ = k;
        return;
      }
    }
    evaluate_with(kind_, rec);
    // A new radius takes a free place, else that of the radius used last:
    // the largest one of the point before, which no later point has.
    std::size_t place = last_used_;
    for (std::size_t k = 0; k < evaluated_.size(); ++k) {
      if (!evaluated_[k]) {
        place = k;
        break;
      }
    }
    evaluated_[place] = Evaluated{r_bits, rec.V, rec.F};
    last_used_ = place;
  }

  // power(h, 2), computed where it is first needed.
  Extended h_squared(const Record& rec) {
    if (!h_squared_) h_squared_ = power(rec.h, two);
    return *h_squared_;
  }

 private:
  using Field = decltype(Record::r);
  const PotentialKind* kind_;
  struct Evaluated {
    decltype(bits_of(Field{})) r_bits = {};
    Field V = {};
    Field F = {};
  };
  std::array<std::optional<Evaluated>, 3> evaluated_ = {};
  std::size_t last_used_ = 0;
  std::optional<Extended> h_squared_ = {};
};

template <class Record>
void integrate_inward(Record& rec, ProgressCounter* progress) {
  InwardEvaluations<Record> evaluations(rec);
  // 1 − h²·F / 12, the outer weights cm and cp.
  const auto outer_weight = [&] { return one - evaluations.h_squared(rec) * rec.F / twelve; };
  for (set(rec.i, rec.npts - one); rec.i >= two; rec.i = next_index(rec.i, minus_one)) {
    if (progress != nullptr) progress->show(store(rec.i));
    set(rec.r, (rec.i - one) * rec.h);
    evaluations.evaluate_at(rec);
    set(rec.cm, outer_weight());
    set(rec.r, rec.h * rec.i);
    evaluations.evaluate_at(rec);
    set(rec.c0, evaluations.h_squared(rec) * five * rec.F / twelve + one);
    set(rec.r, (rec.i + one) * rec.h);
    evaluations.evaluate_at(rec);
    set(rec.F, outer_weight());  // cp shares the field of F
    set(rec.P[rec.i - one], (rec.P[rec.i] * two * rec.c0 - rec.P[rec.i + one] * rec.F) / rec.cm);
  }
}

// The inward recurrence of integrate_inward() over a Real record, the grid's
// terms taken from `terms` where an earlier trial kept them. Each radius
// index k is evaluated once per trial, as integrate_inward() evaluates each
// radius once: its three forms (i − 1)·h, h·i and (i + 1)·h are the product
// of the same two numbers (an index ± 1 is exact), so the same radius. The
// outer weight of a radius serves as cm of one point and, unchanged, as cp
// of the point two further in. Every assignment and every operation that can
// raise an error comes in the same order as there.
void integrate_with_terms(NumerovRecord& rec, ProgressCounter& progress, GridTerms& terms) {
  std::vector<GridTerms::Point>& points = terms.for_grid(rec);
  const PotentialKind* kind = potential_kind_of(rec.potential.pot);
  // Each computed where it is first needed, as the evaluations do.
  std::optional<Extended> h_squared;
  std::optional<Extended> h_squared_five;
  std::optional<Extended> twice_E;
  const auto outer_weight = [&] {
    if (!h_squared) h_squared = power(rec.h, two);
    return one - *h_squared * rec.F / twelve;
  };
  // r, V and F at the radius index k, given the form of its radius.
  const auto evaluate_point = [&](std::size_t k, const auto& radius) {
    GridTerms::Point& point = points[k];
    if (point.kept) {
      rec.r = point.r;
      rec.V = point.V;
      if (!twice_E) twice_E = two * rec.E;
      set(rec.F, point.centrifugal - *twice_E + point.twice_V);
      return;
    }
    set(rec.r, radius());
    const Extended centrifugal = evaluate_with(kind, rec);
    point = GridTerms::Point{
        .kept = true, .r = rec.r, .V = rec.V, .centrifugal = centrifugal, .twice_V = two * rec.V};
  };
  // r, V and F at the radius index k, already evaluated for this trial.
  const auto evaluated_point = [&](std::size_t k, Real F) {
    rec.r = points[k].r;
    rec.V = points[k].V;
    rec.F = F;
  };
  // From the points further out: F at the radii of i and i + 1, and the
  // outer weights of the radii of i + 1 and i + 2 (cm of those points).
  std::optional<Real> F_at_i;
  std::optional<Real> F_at_i_plus_one;
  std::optional<Real> cm_one_out;
  std::optional<Real> cm_two_out;
  for (set(rec.i, rec.npts - one); rec.i >= two; rec.i = next_index(rec.i, minus_one)) {
    progress.show(store(rec.i));
    const auto k = static_cast<std::size_t>(rec.i.value());
    evaluate_point(k - 1, [&] { return (rec.i - one) * rec.h; });
    const Real F_at_i_minus_one = rec.F;
    set(rec.cm, outer_weight());
    if (F_at_i) {
      evaluated_point(k, *F_at_i);
    } else {
      evaluate_point(k, [&] { return rec.h * rec.i; });
    }
    const Real F_here = rec.F;
    if (!h_squared_five) h_squared_five = *h_squared * five;
    set(rec.c0, *h_squared_five * rec.F / twelve + one);
    if (F_at_i_plus_one) {
      evaluated_point(k + 1, *F_at_i_plus_one);
    } else {
      evaluate_point(k + 1, [&] { return (rec.i + one) * rec.h; });
    }
    if (cm_two_out) {
      rec.F = *cm_two_out;  // cp shares the field of F
    } else {
      set(rec.F, outer_weight());
    }
    set(rec.P[rec.i - one], (rec.P[rec.i] * two * rec.c0 - rec.P[rec.i + one] * rec.F) / rec.cm);
    F_at_i_plus_one = F_here;
    F_at_i = F_at_i_minus_one;
    cm_two_out = cm_one_out;
    cm_one_out = rec.cm;
  }
}

template <class Record>
void normalise_points(Record& rec) {
  const decltype(rec.npts) bound = rec.npts;  // evaluated once, before the loops
  set(rec.S, zero);
  for (set(rec.i, one); rec.i <= bound; rec.i = next_index(rec.i, one)) {
    if constexpr (std::is_same_v<decltype(rec.S), Real>) {
      set(rec.S, square_plus(rec.P[rec.i], rec.S));
    } else {
      set(rec.S, power(rec.P[rec.i], two) + rec.S);
    }
  }
  set(rec.S, rec.S * rec.h);

  set(rec.Pmax, zero);
  set(rec.rpos, zero);
  // √S, the same at every point, taken where the first point needs it.
  std::optional<Extended> root;
  for (set(rec.i, one); rec.i <= bound; rec.i = next_index(rec.i, one)) {
    if (!root) root = square_root(rec.S);
    set(rec.P[rec.i], rec.P[rec.i] / *root);
    if (absolute(rec.P[rec.i]) > rec.Pmax) {
      set(rec.Pmax, absolute(rec.P[rec.i]));
      set(rec.rpos, rec.i);
    }
  }
  set(rec.rpos, rec.rpos * rec.h);
}

}  // namespace

Real evaluate(NumerovRecord& record) {
  evaluate_at_r(record);
  return record.F;
}

bool start_values(NumerovRecord& record) { return start_values_of(record); }

void integrate(NumerovRecord& record, ProgressCounter& progress) {
  integrate_inward(record, &progress);
}

void normalise(NumerovRecord& record) { normalise_points(record); }

std::vector<GridTerms::Point>& GridTerms::for_grid(const NumerovRecord& record) {
  const PotentialInputs& p = record.potential;
  std::vector<std::uint32_t> grid = {record.npts.bits(), record.Rmax.bits(), record.h.bits(),
                                     record.L.bits(),    p.pot.bits(),       p.Z.bits(),
                                     p.A.bits(),         p.a1.bits(),        p.a2.bits(),
                                     p.H.bits(),         p.D.bits(),         p.N.bits()};
  // A potential of no kind keeps the record's V at every radius.
  if (potential_kind_of(p.pot) == nullptr) grid.push_back(record.V.bits());
  if (grid != grid_bits_) {
    grid_bits_ = std::move(grid);
    const float npts = record.npts.value();
    // Indices 0 … npts; a grid of no points has no interval to integrate.
    const bool has_points = npts >= 1.0f && npts < 16777216.0f;
    const std::size_t size = has_points ? static_cast<std::size_t>(npts) + 1 : 0;
    points_.assign(size, Point{});
  }
  return points_;
}

void integrate(NumerovRecord& record, ProgressCounter& progress, GridTerms& terms) {
  integrate_with_terms(record, progress, terms);
}

ExtendedPoints::ExtendedPoints(std::size_t upper_bound) : elements_(upper_bound + 1) {}

// NOLINTNEXTLINE(readability-convert-member-functions-to-static): the check reads the size.
std::size_t ExtendedPoints::offset(Extended index) const {
  // The indices are whole numbers below 2^24, so the Real holds them exactly.
  const float stored = store(index).value();
  assert(stored >= 0.0f && static_cast<std::size_t>(stored) < elements_.size());
  return static_cast<std::size_t>(stored);
}

Extended evaluate(ExtendedNumerovRecord& record) {
  evaluate_at_r(record);
  return record.F;
}

bool start_values(ExtendedNumerovRecord& record) { return start_values_of(record); }

void integrate(ExtendedNumerovRecord& record) { integrate_inward(record, nullptr); }

void normalise(ExtendedNumerovRecord& record) { normalise_points(record); }

}  // namespace talvorin
