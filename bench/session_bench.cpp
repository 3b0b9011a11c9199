// Whole runs of the program in one process, headless: the default hydrogen
// run and the same with 16383 points, from the first prompt through the
// written results file to the closing steps, assembled as talvorin
// assembles itself. What a run costs beyond the process's start-up.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "app/program.h"
#include "dialogue/text_screen.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix/system_clock.h"
#include "support/recording_sink.h"
#include "support/scripted_keys.h"
#include "support/silent_bell.h"

namespace talvorin {
namespace {

void run_session(benchmark::State& state, const std::string& point_count) {
  const std::string file = (std::filesystem::temp_directory_path() / "talvorin-bench.txt").string();
  const std::string script = point_count + "\n1\n1\n0\n-0.5\n20\n\n\nx\n" + file + "\n";
  for (auto _ : state) {
    TextScreen screen;
    testing::ScriptedKeys keys(testing::typed(script));
    testing::SilentBell bell;
    PosixFileSystem file_system;
    SystemClock clock;
    testing::RecordingSink standard_output;
    Program program(screen, {
                                .keys = keys,
                                .bell = bell,
                                .clock = clock,
                                .file_system = file_system,
                                .standard_output = standard_output,
                                .console = {},
                            });
    const RunEnding ending = program.run();
    if (ending.error_number != 0) state.SkipWithError("the run did not end normally");
    benchmark::DoNotOptimize(program.record().solver.Pmax);
  }
  std::filesystem::remove(file);
}

void BM_DefaultSession(benchmark::State& state) { run_session(state, ""); }
BENCHMARK(BM_DefaultSession)->Unit(benchmark::kMillisecond);

void BM_Session16383Points(benchmark::State& state) { run_session(state, "16383"); }
BENCHMARK(BM_Session16383Points)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace talvorin
