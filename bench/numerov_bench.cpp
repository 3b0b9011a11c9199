// The inward integration of 16383 points, through the checked Real and
// Extended types, beside a bare loop of the same recurrence in plain long
// double with no checks and no index conversions. The ratio of the two is
// what the checking costs.
#include <benchmark/benchmark.h>

#include <vector>

#include "numerics/numerov.h"
#include "numerics/private/x87.h"

namespace talvorin {
namespace {

constexpr float kPoints = 16383;

class DiscardedProgress : public ProgressCounter {
 public:
  void show(Real i) override { benchmark::DoNotOptimize(i); }
};

NumerovRecord hydrogen_run() {
  NumerovRecord rec;
  rec.npts = Real(kPoints);
  rec.P = PointArray::create(rec.npts);
  rec.potential.pot = 1_r;
  rec.potential.Z = 1_r;
  rec.L = 1_r;
  rec.E = Real(-0.125f);
  rec.Rmax = 40_r;
  return rec;
}

void BM_IntegrateChecked(benchmark::State& state) {
  NumerovRecord rec = hydrogen_run();
  DiscardedProgress progress;
  for (auto _ : state) {
    start_values(rec);
    integrate(rec, progress);
    benchmark::DoNotOptimize(rec.P[1_r]);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(kPoints - 2));
}
BENCHMARK(BM_IntegrateChecked)->Unit(benchmark::kMillisecond);

// x² as the program forms it, 2^(2·log2|x|), without any checks.
// Kept out of line and opaque so that, like the checked power, it is
// computed afresh at every use.
__attribute__((noipa)) long double bare_square(long double x) {
  if (x == 0.0L) return 0.0L;
  const long double t = x87::y_log2_x(2.0L, x < 0 ? -x : x);
  const long double n = x87::round_to_nearest(t);
  const long double f = t - n;
  long double r = x87::two_to_x_minus_1(f < 0 ? -f : f) + 1.0L;
  if (f < 0) r = 1.0L / r;
  return x87::scale(r, n);
}

void BM_IntegrateBare(benchmark::State& state) {
  const int npts = static_cast<int>(kPoints);
  std::vector<float> P(npts + 1);
  // The same start values as the checked run, so both compute the same numbers.
  NumerovRecord start = hydrogen_run();
  start_values(start);
  // The inputs come from memory the compiler cannot see through, as the
  // record's fields do.
  benchmark::DoNotOptimize(start);
  const float Z = start.potential.Z.value(), L = start.L.value(), E = start.E.value();
  const float Rmax = start.Rmax.value();
  for (auto _ : state) {
    const auto h = static_cast<float>(static_cast<long double>(Rmax) / npts);
    P[npts] = start.P[start.npts].value();
    P[npts - 1] = start.P[start.npts - 1_r].value();
    const auto weight = [&](float r) {
      const auto V = static_cast<float>(-static_cast<long double>(Z) / r);
      return static_cast<float>((static_cast<long double>(L) + 1) / bare_square(r) * L - 2.0L * E +
                                2.0L * V);
    };
    for (int i = npts - 1; i >= 2; --i) {
      const long double hl = h;
      const float F_minus = weight(static_cast<float>((i - 1) * hl));
      const auto cm = static_cast<float>(1.0L - bare_square(h) * F_minus / 12);
      const float F_here = weight(static_cast<float>(hl * i));
      const auto c0 = static_cast<float>(bare_square(h) * 5 * F_here / 12 + 1);
      const float F_plus = weight(static_cast<float>((i + 1) * hl));
      const auto cp = static_cast<float>(1.0L - bare_square(h) * F_plus / 12);
      const long double next =
          static_cast<long double>(P[i]) * 2 * c0 - static_cast<long double>(P[i + 1]) * cp;
      P[i - 1] = static_cast<float>(next / cm);
    }
    benchmark::DoNotOptimize(P[1]);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(kPoints - 2));
}
BENCHMARK(BM_IntegrateBare)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace talvorin
