// What the program's start costs in processor time (user and system, of the
// child process alone, from the kernel's accounting), against a bare C++
// program that prints its version and exits: `talvorin --version`, and a
// session without a display to its first prompt, ended there by the end of
// standard input (the run-time error report, the closing steps). Neither
// loads the window module nor SDL, so both should cost within twice the
// bare program.
//
// Each iteration runs the bare program and then the measured one, so the
// two meet the same machine load; the iteration's time is the measured
// program's, and `times_bare` is the ratio of the two totals.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace {

double seconds(const timeval& time) {
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) * 1e-6;
}

// Runs `arguments` with standard input and output on /dev/null; its
// processor time in seconds, or a negative value when it did not run or
// end with status 0.
double processor_time(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1.0;
  int status = 0;
  rusage usage = {};
  if (wait4(child, &status, 0, &usage) != child) return -1.0;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1.0;
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void measure(benchmark::State& state, const std::vector<std::string>& arguments) {
  double program_total = 0.0;
  double bare_total = 0.0;
  for (auto _ : state) {
    const double bare = processor_time({TALVORIN_BARE_PROGRAM});
    const double program = processor_time(arguments);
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

}  // namespace
