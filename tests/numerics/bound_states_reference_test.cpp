// The search's energies against a slow reference of its own kind but none
// of its parts: Numerov's recurrence in long double on a grid uniform in ln r
// alone (the search's grid adds w·√r), far finer, from a far smaller inner
// radius, the state found by bisection on its node count and on the
// matching of the outward and inward solutions, the energies of two grids
// extrapolated. States drawn at random (fixed seed, printed on failure):
// the hydrogen-like potential, Velarquin's and the screened atoms of the
// users' guide, L = 0 … 3, the lowest five states. The suite checks a few;
// TALVORIN_REFERENCE_STATES=300 checks that many and prints the
// distribution of the differences.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "numerics/bound_states.h"
#include "numerics/numerov.h"

namespace talvorin {
namespace {

using Long = long double;

// V(r) by the solver's own evaluation (the potential is the same; only the
// method differs).
struct Potential {
  explicit Potential(const PotentialInputs& p) { rec.potential = p; }
  Long at(Long r) {
    // r as an Extended, from two Reals of its mantissa (48 bits) and its
    // power of two: V moves far less than the reference's own accuracy.
    const double d = static_cast<double>(r);
    int exponent = 0;
    const double mantissa = std::frexp(d, &exponent);
    const float high = static_cast<float>(mantissa);
    const float low = static_cast<float>(mantissa - high);
    const Extended scale = power(Real(2.0f), Real(static_cast<float>(exponent)));
    rec.r = (Extended(Real(high)) + Extended(Real(low))) * scale;
    evaluate(rec);
    return static_cast<Long>(rec.V.to_double());
  }
  ExtendedNumerovRecord rec;
};

class LogGrid {
 public:
  LogGrid(Potential& v, int l, Long r_min, Long r_max, Long step) : l_(l), step_(step) {
    const Long first = std::log(r_min);
    const auto points = static_cast<long>(std::ceil((std::log(r_max) - first) / step));
    for (long j = 0; j <= points; ++j) {
      const Long r = std::exp(first + static_cast<Long>(j) * step);
      r_.push_back(r);
      v_.push_back(v.at(r));
    }
  }

  Long G(std::size_t j, Long e) const {
    const Long half = static_cast<Long>(l_) + 0.5L;
    return half * half + 2 * r_[j] * r_[j] * (v_[j] - e);
  }

  int nodes(Long e) const {
    const std::size_t m = r_.size() - 1;
    Long before = 1;
    Long here = std::exp((static_cast<Long>(l_) + 0.5L) * step_);
    int count = 0;
    for (std::size_t j = 1; j < m; ++j) {
      const Long next = advance(j, e, before, here, +1);
      if ((next < 0) != (here < 0)) ++count;
      before = here;
      here = next;
      if (std::fabs(here) > 1e300L) {
        here /= 1e300L;
        before /= 1e300L;
      }
    }
    return count;
  }

  // The Wronskian of the outward and inward solutions at the turning point,
  // over their sizes there.
  Long mismatch(Long e) const {
    const std::size_t m = r_.size() - 1;
    std::size_t turn = 2;
    for (std::size_t j = m - 2; j >= 2; --j) {
      if (G(j, e) < 0) {
        turn = j;
        break;
      }
    }
    Long o0 = 1, o1 = std::exp((static_cast<Long>(l_) + 0.5L) * step_);
    for (std::size_t j = 1; j < turn; ++j) {
      const Long next = advance(j, e, o0, o1, +1);
      o0 = o1;
      o1 = next;
      if (std::fabs(o1) > 1e300L) {
        o1 /= 1e300L;
        o0 /= 1e300L;
      }
    }
    // o0 = y[turn − 1], o1 = y[turn]
    Long i0 = 0, i1 = 1e-300L;  // y[m], y[m − 1]
    for (std::size_t j = m - 1; j > turn - 1; --j) {
      const Long next = advance(j, e, i0, i1, -1);
      i0 = i1;
      i1 = next;
      if (std::fabs(i1) > 1e300L) {
        i1 /= 1e300L;
        i0 /= 1e300L;
      }
    }
    // i0 = y[turn], i1 = y[turn − 1]
    return (o0 * i0 - o1 * i1) / (std::hypot(o0, o1) * std::hypot(i0, i1));
  }

  Long eigenvalue(int k, Long lo, Long hi) const {
    for (int pass = 0; pass < 200 && (nodes(lo) > k || nodes(hi) <= k); ++pass) {
      if (nodes(lo) > k) lo *= 2;
      if (nodes(hi) <= k) hi /= 2;
    }
    for (int pass = 0; pass < 60; ++pass) {
      const Long mid = (lo + hi) / 2;
      (nodes(mid) <= k ? lo : hi) = mid;
      if (nodes(lo) == k && nodes(hi) == k + 1 && hi - lo < 1e-4L * std::fabs(mid)) break;
    }
    Long f_lo = mismatch(lo);
    for (int pass = 0; pass < 200 && hi - lo > 1e-17L * std::fabs(lo); ++pass) {
      const Long mid = (lo + hi) / 2;
      const Long f_mid = mismatch(mid);
      if ((f_mid < 0) == (f_lo < 0)) {
        lo = mid;
        f_lo = f_mid;
      } else {
        hi = mid;
      }
    }
    return (lo + hi) / 2;
  }

 private:
  // Numerov's step from y[j − d] and y[j] to y[j + d].
  Long advance(std::size_t j, Long e, Long before, Long here, int d) const {
    const Long h2 = step_ * step_;
    const Long w_before = 1 - h2 * G(j - static_cast<std::size_t>(d), e) / 12;
    const Long w_here = 1 - h2 * G(j, e) / 12;
    const Long w_next = 1 - h2 * G(j + static_cast<std::size_t>(d), e) / 12;
    return ((12 - 10 * w_here) * here - w_before * before) / w_next;
  }

  int l_ = 0;
  Long step_ = 0;
  std::vector<Long> r_;
  std::vector<Long> v_;
};

// State k's energy by the reference, on grids of steps 0.002 and 0.001 to
// twice the search's radius.
double reference_energy(const PotentialInputs& p, int l, int k, double guess, double radius,
                        double charge) {
  Potential v(p);
  const Long r_min = 1e-10L / charge;
  const Long lo = guess * 1.05, hi = guess * 0.95;
  const LogGrid coarse(v, l, r_min, 2 * radius, 0.002L);
  const LogGrid fine(v, l, r_min, 2 * radius, 0.001L);
  const Long e1 = coarse.eigenvalue(k, lo, hi);
  const Long e2 = fine.eigenvalue(k, lo, hi);
  return static_cast<double>(e2 + (e2 - e1) / 15);
}

struct Drawn {
  LevelQuestion question;
  double charge = 1;
  std::string name;
};

Drawn draw(std::mt19937_64& random) {
  std::uniform_real_distribution<double> unit(0, 1);
  Drawn d;
  LevelQuestion& q = d.question;
  q.l = static_cast<int>(random() % 4);
  q.count = 1 + static_cast<int>(random() % 5);
  const int kind = static_cast<int>(random() % 3);
  char text[160];
  if (kind == 0) {
    const float z = static_cast<float>(1 + 5 * unit(random));
    q.potential.pot = 1_r;
    q.potential.Z = Real(z);
    d.charge = z;
    std::snprintf(text, sizeof text, "--potential=1 --z=%.9g", z);
  } else if (kind == 1) {
    const float z = static_cast<float>(2 + 8 * unit(random));
    const float a = static_cast<float>(unit(random));
    const float a1 = static_cast<float>(0.5 + 4.5 * unit(random));
    const float a2 = static_cast<float>(0.1 + 1.9 * unit(random));
    q.potential.pot = 2_r;
    q.potential.Z = Real(z);
    q.potential.A = Real(a);
    q.potential.a1 = Real(a1);
    q.potential.a2 = Real(a2);
    d.charge = z + 0.5;
    std::snprintf(text, sizeof text, "--potential=2 --z=%.9g --a=%.9g --a1=%.9g --a2=%.9g", z, a,
                  a1, a2);
  } else {
    struct Atom {
      float z, h, d;
    };
    const Atom atoms[] = {{11, 1.66440f, 0.584f}, {19, 2.49872f, 0.78867f}, {18, 3.65750f, 1.045f}};
    const Atom& atom = atoms[random() % 3];
    q.potential.pot = 3_r;
    q.potential.Z = Real(atom.z);
    q.potential.H = Real(atom.h);
    q.potential.D = Real(atom.d);
    q.potential.N = Real(atom.z);
    d.charge = atom.z;
    std::snprintf(text, sizeof text, "--potential=3 --z=%.9g --h=%.9g --d=%.9g --n=%.9g", atom.z,
                  atom.h, atom.d, atom.z);
  }
  d.name = std::string(text) + " --l=" + std::to_string(q.l);
  return d;
}

TEST(BoundStateReference, RandomStatesAgreeWithTheReference) {
  const char* wanted = std::getenv("TALVORIN_REFERENCE_STATES");
  const int count = wanted != nullptr ? std::atoi(wanted) : 4;
  constexpr std::uint64_t kSeed = 20261226;
  std::mt19937_64 random(kSeed);
  std::vector<double> relative;
  std::vector<double> absolute;
  std::vector<double> grid;  // |grid_energy − energy| / |energy|, every state listed
  for (int drawn = 0; static_cast<int>(relative.size()) < count && drawn < 10 * count; ++drawn) {
    const Drawn d = draw(random);
    const std::vector<BoundState> states = find_bound_states(d.question);
    if (states.empty()) continue;
    const BoundState& s = states.back();
    const double reference =
        reference_energy(d.question.potential, s.l, s.nodes, s.energy, s.rmax.value(), d.charge);
    const double difference = std::fabs(s.energy - reference);
    relative.push_back(difference / std::fabs(reference));
    for (const BoundState& t : states) {
      if (t.grid_energy) {
        grid.push_back(std::fabs(t.grid_energy->value() - t.energy) / std::fabs(t.energy));
      }
    }
    absolute.push_back(difference);
    EXPECT_LE(difference, 1e-9 * std::fabs(reference) + 1e-12)
        << "seed " << kSeed << ": " << d.name << " n=" << s.n << ": " << s.energy << " against "
        << reference;
  }
  ASSERT_EQ(static_cast<int>(relative.size()), count);
  if (wanted != nullptr) {
    std::sort(relative.begin(), relative.end());
    std::sort(absolute.begin(), absolute.end());
    const auto at = [&](const std::vector<double>& v, double q) {
      return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1))];
    };
    std::printf(
        "%d states; |energy - reference| / |reference|: median %.2g, 90%% %.2g, 99%% %.2g, "
        "largest %.2g; in hartree: median %.2g, largest %.2g\n",
        count, at(relative, 0.5), at(relative, 0.9), at(relative, 0.99), relative.back(),
        at(absolute, 0.5), absolute.back());
    std::sort(grid.begin(), grid.end());
    std::printf(
        "%zu grid energies; |grid_energy - energy| / |energy|: median %.2g, 90%% %.2g, "
        "99%% %.2g, largest %.2g\n",
        grid.size(), at(grid, 0.5), at(grid, 0.9), at(grid, 0.99), grid.back());
  }
}

}  // namespace
}  // namespace talvorin
