// What the program's start costs in processor time (user and system, of the
// child process alone, from the kernel's accounting), against a bare C++
// program that prints its version and exits: `talvorin --version`, a
// session without a display to its first prompt, ended there by the end of
// standard input (the run-time error report, the closing steps), and the
// same session drawn in a terminal (a pseudo-terminal of 80 x 25, its key
// script empty). None loads the window module nor SDL, so each should cost
// within twice the bare program.
//
// Each iteration runs the bare program and then the measured one, so the
// two meet the same machine load; the iteration's time is the measured
// program's, and `times_bare` is the ratio of the two totals.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "child_processes.h"

namespace {

using talvorin::bench::ChildStreams;
using talvorin::bench::processor_time;
using talvorin::bench::PseudoTerminal;

void measure(benchmark::State& state, const std::vector<std::string>& arguments,
             bool in_terminal = false) {
  double program_total = 0.0;
  double bare_total = 0.0;
  for (auto _ : state) {
    const double bare = processor_time({TALVORIN_BARE_PROGRAM});
    double program = -1.0;
    if (in_terminal) {
      const PseudoTerminal terminal;
      if (!terminal.name().empty()) {
        program = processor_time(arguments, ChildStreams{.terminal = &terminal});
      }
    } else {
      program = processor_time(arguments);
    }
    if (bare < 0.0 || program < 0.0) {
      state.SkipWithError("a program did not run or did not end with status 0");
      return;
    }
    bare_total += bare;
    program_total += program;
    state.SetIterationTime(program);
  }
  state.counters["bare_us"] =
      benchmark::Counter(bare_total * 1e6, benchmark::Counter::kAvgIterations);
  if (bare_total > 0.0) state.counters["times_bare"] = program_total / bare_total;
}

void BM_BareProgram(benchmark::State& state) {
  for (auto _ : state) {
    const double bare = processor_time({TALVORIN_BARE_PROGRAM});
    if (bare < 0.0) {
      state.SkipWithError("the bare program did not run");
      return;
    }
    state.SetIterationTime(bare);
  }
}
BENCHMARK(BM_BareProgram)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_Version(benchmark::State& state) { measure(state, {TALVORIN_PROGRAM, "--version"}); }
BENCHMARK(BM_Version)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_SessionWithoutDisplay(benchmark::State& state) {
  // The window is not named in the environment for the child either way:
  // --display=none never looks for one.
  measure(state, {TALVORIN_PROGRAM, "--display=none"});
}
BENCHMARK(BM_SessionWithoutDisplay)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_SessionInTerminal(benchmark::State& state) {
  const std::filesystem::path script =
      std::filesystem::temp_directory_path() / ("talvorin-startup-" + std::to_string(getpid()));
  std::ofstream{script};
  measure(state, {TALVORIN_PROGRAM, "--display=terminal", "--keys=" + script.string()}, true);
  std::filesystem::remove(script);
}
BENCHMARK(BM_SessionInTerminal)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
