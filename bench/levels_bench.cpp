// The bound-state search of `talvorin levels`, whole, on one thread: every
// figure converged as listed (the energy extrapolated to a vanishing step,
// the dialogue's grid_energy, the moments). The first ten and the first
// twenty hydrogen s states (--count=10, 20: the search's cost should grow
// about linearly with the states), the valence cases of the third potential
// (sodium 3s, --count=3; potassium 4s, --count=4), and every state below the
// default emin (at most 20) of sodium l = 0 and 1, potassium l = 0 and 2 and
// a xenon-like Z = 54. The figure to read is the processor time per search
// ("CPU"); the targets are 0.1 s for the ten hydrogen states, 1 s for each
// whole atom, and a ratio of at most 2.5 between twenty and ten states.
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

// Without a count: every state below emin.
LevelQuestion green_sellin_zachor(float z, float h, float d, int l, int count = 0) {
  LevelQuestion q;
  q.potential.pot = 3_r;
  q.potential.Z = Real(z);
  q.potential.H = Real(h);
  q.potential.D = Real(d);
  q.potential.N = Real(z);
  q.l = l;
  if (count > 0) q.count = count;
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

void BM_HydrogenFirstTwentyS(benchmark::State& state) { run_search(state, hydrogen_s(20)); }
BENCHMARK(BM_HydrogenFirstTwentyS)->Unit(benchmark::kMillisecond);

void BM_Sodium3s(benchmark::State& state) {
  run_search(state, green_sellin_zachor(11, 1.66440f, 0.584f, 0, 3));
}
BENCHMARK(BM_Sodium3s)->Unit(benchmark::kMillisecond);

void BM_Potassium4s(benchmark::State& state) {
  run_search(state, green_sellin_zachor(19, 2.49872f, 0.78867f, 0, 4));
}
BENCHMARK(BM_Potassium4s)->Unit(benchmark::kMillisecond);

void BM_SodiumEveryS(benchmark::State& state) {
  run_search(state, green_sellin_zachor(11, 1.66440f, 0.584f, 0));
}
BENCHMARK(BM_SodiumEveryS)->Unit(benchmark::kMillisecond);

void BM_SodiumEveryP(benchmark::State& state) {
  run_search(state, green_sellin_zachor(11, 1.66440f, 0.584f, 1));
}
BENCHMARK(BM_SodiumEveryP)->Unit(benchmark::kMillisecond);

void BM_PotassiumEveryS(benchmark::State& state) {
  run_search(state, green_sellin_zachor(19, 2.49872f, 0.78867f, 0));
}
BENCHMARK(BM_PotassiumEveryS)->Unit(benchmark::kMillisecond);

void BM_PotassiumEveryD(benchmark::State& state) {
  run_search(state, green_sellin_zachor(19, 2.49872f, 0.78867f, 2));
}
BENCHMARK(BM_PotassiumEveryD)->Unit(benchmark::kMillisecond);

// A xenon-like screened potential (H and D of the form the sodium and
// potassium sets follow, H ≈ D·(Z − 1)^0.4).
void BM_XenonLikeEveryS(benchmark::State& state) {
  run_search(state, green_sellin_zachor(54, 5.1f, 1.05f, 0));
}
BENCHMARK(BM_XenonLikeEveryS)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace talvorin
