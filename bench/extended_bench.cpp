// The Extended operations of the exponential core and the four rules, on
// the x87 type and on the software type side by side (x86-64 only): what
// each costs, and so where the software build's time goes. The session as a
// whole: session_bench in the soft preset against session_bench_x87 there.
#include <benchmark/benchmark.h>

#include <array>

#include "numerics/private/soft_extended.h"
#include "numerics/private/x87_extended.h"

namespace talvorin {
namespace {

// Radii, point values and energies as the solver meets them.
constexpr std::array<float, 8> kOperands = {0.0398f,   1.7f,    19.96f,  3.0e-5f,
                                            0.512345f, 1234.5f, 0.9999f, 7.25f};

template <class E, class Operation>
void run(benchmark::State& state, Operation operation) {
  std::size_t n = 0;
  for (auto _ : state) {
    const E x = Real(kOperands[n % kOperands.size()]);
    const E y = Real(kOperands[(n + 3) % kOperands.size()]);
    benchmark::DoNotOptimize(operation(x, y));
    ++n;
  }
}

template <class E>
void BM_Power(benchmark::State& state) {
  run<E>(state, [](E x, E) { return power(x, Real(2.0f)); });
}
template <class E>
void BM_Exponential(benchmark::State& state) {
  run<E>(state, [](E x, E) { return exponential(-x); });
}
template <class E>
void BM_AddMultiply(benchmark::State& state) {
  run<E>(state, [](E x, E y) { return x * y + x; });
}
template <class E>
void BM_Divide(benchmark::State& state) {
  run<E>(state, [](E x, E y) { return x / y; });
}
template <class E>
void BM_SquareRoot(benchmark::State& state) {
  run<E>(state, [](E x, E) { return square_root(x); });
}
template <class E>
void BM_Store(benchmark::State& state) {
  run<E>(state, [](E x, E y) { return store(x / y); });
}

BENCHMARK_TEMPLATE(BM_Power, x87::Extended);
BENCHMARK_TEMPLATE(BM_Power, soft::Extended);
BENCHMARK_TEMPLATE(BM_Exponential, x87::Extended);
BENCHMARK_TEMPLATE(BM_Exponential, soft::Extended);
BENCHMARK_TEMPLATE(BM_AddMultiply, x87::Extended);
BENCHMARK_TEMPLATE(BM_AddMultiply, soft::Extended);
BENCHMARK_TEMPLATE(BM_Divide, x87::Extended);
BENCHMARK_TEMPLATE(BM_Divide, soft::Extended);
BENCHMARK_TEMPLATE(BM_SquareRoot, x87::Extended);
BENCHMARK_TEMPLATE(BM_SquareRoot, soft::Extended);
BENCHMARK_TEMPLATE(BM_Store, x87::Extended);
BENCHMARK_TEMPLATE(BM_Store, soft::Extended);

}  // namespace
}  // namespace talvorin
