// The number forms and the results file.
//
// free form and `field B` of a million Reals spread like the program's own
// numbers (magnitudes from 1e-38 to 1e38, and the radial function's values);
// the results file of the largest grid, 16383 points, written and closed.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <random>
#include <vector>

#include "platform/posix/posix_file_system.h"
#include "results/number_forms.h"
#include "results/results_file.h"
#include "support/fixed_clock.h"

namespace talvorin {
namespace {

constexpr int kNumbers = 1'000'000;

const std::vector<Real>& million_reals() {
  static const std::vector<Real> reals = [] {
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> decades(-38.0f, 38.0f);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::vector<Real> values;
    values.reserve(kNumbers);
    for (int i = 0; i < kNumbers; ++i) {
      // Half over the whole range, half like normalised point values.
      const float value =
          i % 2 == 0 ? std::copysign(std::pow(10.0f, decades(random)), unit(random)) : unit(random);
      values.push_back(Real(value));
    }
    return values;
  }();
  return reals;
}

template <std::string (*Form)(Real)>
void format_million(benchmark::State& state) {
  const std::vector<Real>& reals = million_reals();
  for (auto _ : state) {
    for (const Real x : reals) benchmark::DoNotOptimize(Form(x));
  }
  state.counters["ns_per_number"] =
      benchmark::Counter(static_cast<double>(kNumbers) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_FreeFormOfAMillionReals(benchmark::State& state) { format_million<free_form_text>(state); }
BENCHMARK(BM_FreeFormOfAMillionReals)->Unit(benchmark::kMillisecond);

void BM_FieldBOfAMillionReals(benchmark::State& state) { format_million<field_b_text>(state); }
BENCHMARK(BM_FieldBOfAMillionReals)->Unit(benchmark::kMillisecond);

void BM_ResultsFileOf16383Points(benchmark::State& state) {
  NumerovRecord record;
  record.npts = Real(16383.0f);
  record.P = PointArray::create(record.npts);
  record.potential.pot = 3_r;
  record.potential.Z = Real(18.0f);
  record.L = 1_r;
  record.Rmax = Real(30.0f);
  record.h = store(record.Rmax / record.npts);
  for (int i = 1; i <= 16383; ++i) {
    // A bound state's shape: r·e^-r, down to about 1e-13 at the outer end.
    const float r = static_cast<float>(i) * record.h.value();
    record.P[Real(static_cast<float>(i))] = Real(r * std::exp(-r));
  }
  const std::string name =
      (std::filesystem::temp_directory_path() / "talvorin-bench-results.txt").string();
  PosixFileSystem file_system;
  testing::FixedClock clock({2025, 12, 21}, {16, 45, 9, 0});
  for (auto _ : state) {
    ResultsFile file(file_system);
    write_results(file, name, record, Real(-0.5f), clock);
    file.close();
  }
  std::filesystem::remove(name);
}
BENCHMARK(BM_ResultsFileOf16383Points)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace talvorin
