// The bound-state search of `talvorin levels`, whole: the first ten
// hydrogen s states (--count=10, every figure converged as listed: the
// energy extrapolated to a vanishing step, the dialogue's grid_energy, the
// moments), and the valence cases of the third potential, sodium 3s
// (--count=3) and potassium 4s (--count=4). The figure to read is the
// processor time per search ("CPU").
#include <benchmark/benchmark.h>

#include "numerics/bound_states.h"

namespace talvorin {
namespace {

LevelQuestion hydrogen_s(int count) {
  LevelQuestion q;
  q.potential.pot = 1_r;
  q.potential.Z = 1_r;
  q.l = 0;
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

void run_search(benchmark::State& state, const LevelQuestion& question) {
  for (auto _ : state) {
    const std::vector<BoundState> states = find_bound_states(question);
    benchmark::DoNotOptimize(states.data());
  }
}

void BM_HydrogenFirstTenS(benchmark::State& state) { run_search(state, hydrogen_s(10)); }
BENCHMARK(BM_HydrogenFirstTenS)->Unit(benchmark::kMillisecond);

void BM_Sodium3s(benchmark::State& state) {
  run_search(state, green_sellin_zachor(11, 1.66440f, 0.584f, 3));
}
BENCHMARK(BM_Sodium3s)->Unit(benchmark::kMillisecond);

void BM_Potassium4s(benchmark::State& state) {
  run_search(state, green_sellin_zachor(19, 2.49872f, 0.78867f, 4));
}
BENCHMARK(BM_Potassium4s)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace talvorin
