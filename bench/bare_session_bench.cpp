// Whole sessions of the program against the bare solver (bare_solver.cpp),
// in processor time (user and system, of the child process alone, from the
// kernel's accounting): `talvorin --display=none` answering the default
// hydrogen session from a key script, with the default 500 points and with
// 16383, start-up and the written results file included, and the bare
// solver computing and writing the same on the same answers. `times_bare`
// is the program's time over the bare solver's: at most 1 is the aim.
//
// Each iteration runs the bare solver and then the program, so the two meet
// the same machine load; the iteration's time is the program's. Before the
// first, the two results files are compared (but for the first line, the
// date and time of the run): a yardstick that computed something else would
// measure nothing.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "child_processes.h"

namespace {

using talvorin::bench::ChildStreams;
using talvorin::bench::processor_time;

// The bytes of a file after its first line.
std::string after_first_line(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const std::size_t end = text.find("\r\n");
  return end == std::string::npos ? std::string() : text.substr(end + 2);
}

void write_file(const std::filesystem::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

// The default hydrogen session with `points` as the answer to the point
// count (empty: the default 500): the program's keys answer every prompt
// (no zoom, no new energy, a key after the density plot, no other
// calculation), the bare solver's answers only those of the computation.
void measure_session(benchmark::State& state, const std::string& points) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("talvorin-bare-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::filesystem::path program_file = folder / "program.txt";
  const std::filesystem::path bare_file = folder / "bare.txt";
  const std::string computation = points + "\n1\n1\n0\n-0.5\n20\n";
  write_file(folder / "keys.txt", computation + "\n\nx\n" + program_file.string() + "\n");
  write_file(folder / "answers.txt", computation + bare_file.string() + "\n");
  const std::vector<std::string> program = {TALVORIN_PROGRAM, "--display=none",
                                            "--keys=" + (folder / "keys.txt").string()};
  const std::vector<std::string> bare = {TALVORIN_BARE_SOLVER};
  const ChildStreams answers = {.input = (folder / "answers.txt").string()};

  if (processor_time(program) < 0.0 || processor_time(bare, answers) < 0.0) {
    state.SkipWithError("a program did not run or did not end with status 0");
  } else if (after_first_line(program_file) != after_first_line(bare_file)) {
    state.SkipWithError("the bare solver wrote another results file than the program");
  } else {
    double program_total = 0.0;
    double bare_total = 0.0;
    for (auto _ : state) {
      const double bare_seconds = processor_time(bare, answers);
      const double program_seconds = processor_time(program);
      if (bare_seconds < 0.0 || program_seconds < 0.0) {
        state.SkipWithError("a program did not run or did not end with status 0");
        break;
      }
      bare_total += bare_seconds;
      program_total += program_seconds;
      state.SetIterationTime(program_seconds);
    }
    state.counters["bare_us"] =
        benchmark::Counter(bare_total * 1e6, benchmark::Counter::kAvgIterations);
    if (bare_total > 0.0) state.counters["times_bare"] = program_total / bare_total;
  }
  std::filesystem::remove_all(folder);
}

void BM_DefaultSessionAgainstBare(benchmark::State& state) { measure_session(state, ""); }
BENCHMARK(BM_DefaultSessionAgainstBare)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_Session16383PointsAgainstBare(benchmark::State& state) { measure_session(state, "16383"); }
BENCHMARK(BM_Session16383PointsAgainstBare)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
