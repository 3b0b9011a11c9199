// The spectrum of `talvorin spectrum` against the searches of `talvorin
// levels` for the same states, each on one thread: sodium with L ≤ 3 and
// 10 states per L (40 states, the lines between them), and the four
// searches alone, as the four `levels --count=10 --l=L` calls make them.
// The figure to read is the processor time ("CPU"); the target is a
// spectrum at most 1.5 times the four searches.
//
// Then the part after the searches, for 5, 10 and 20 states per L: the
// states' functions brought onto one grid and the lines between them. Its
// cost must grow linearly with the number of lines: the figure to read is
// "per_line", the processor time over the lines, about the same for each
// count.
#include <benchmark/benchmark.h>

#include <vector>

#include "numerics/bound_states.h"
#include "numerics/radial_functions.h"
#include "numerics/transitions.h"
#include "spectrum/spectrum_computation.h"

namespace talvorin {
namespace {

SpectrumQuestion sodium(int count) {
  SpectrumQuestion q;
  q.potential.pot = 3_r;
  q.potential.Z = Real(11.0f);
  q.potential.H = Real(1.6644f);
  q.potential.D = Real(0.584f);
  q.potential.N = Real(11.0f);
  q.lmax = 3;
  q.count = count;
  return q;
}

void BM_SodiumSpectrumFortyStates(benchmark::State& state) {
  for (auto _ : state) {
    const SpectrumAnswer answer = compute_spectrum(sodium(10));
    benchmark::DoNotOptimize(answer.spectrum.lines.data());
  }
}
BENCHMARK(BM_SodiumSpectrumFortyStates)->Unit(benchmark::kMillisecond);

void BM_SodiumLevelsFortyStates(benchmark::State& state) {
  const SpectrumQuestion q = sodium(10);
  for (auto _ : state) {
    for (int l = 0; l <= q.lmax; ++l) {
      LevelQuestion level;
      level.potential = q.potential;
      level.l = l;
      level.count = q.count;
      const std::vector<BoundState> states = find_bound_states(level);
      benchmark::DoNotOptimize(states.data());
    }
  }
}
BENCHMARK(BM_SodiumLevelsFortyStates)->Unit(benchmark::kMillisecond);

// The states of `count` per L up to lmax, found once.
std::vector<BoundState> sodium_states(int count) {
  const SpectrumQuestion q = sodium(count);
  std::vector<BoundState> states;
  for (int l = 0; l <= q.lmax; ++l) {
    LevelQuestion level;
    level.potential = q.potential;
    level.l = l;
    level.count = q.count;
    const LevelSearch search =
        search_bound_states(level, {.description = StateDescription::ConvergedOnly});
    states.insert(states.end(), search.states.begin(), search.states.end());
  }
  return states;
}

void BM_SodiumLinesOnceTheStatesAreFound(benchmark::State& state) {
  const SpectrumQuestion q = sodium(static_cast<int>(state.range(0)));
  const std::vector<BoundState> found = sodium_states(*q.count);
  const SpectrumStates states = spectrum_states(q.potential, found);
  std::size_t lines = 0;
  for (auto _ : state) {
    const RadialFunctions functions(q.potential, states.radial);
    const Spectrum spectrum = spectrum_of(asymptotic_charge(q.potential), states.listed, functions);
    lines = spectrum.lines.size();
    benchmark::DoNotOptimize(spectrum.lines.data());
  }
  state.counters["lines"] = static_cast<double>(lines);
  state.counters["per_line"] =
      benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}
BENCHMARK(BM_SodiumLinesOnceTheStatesAreFound)
    ->Arg(5)
    ->Arg(10)
    ->Arg(20)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace talvorin
