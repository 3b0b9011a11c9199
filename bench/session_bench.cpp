// Whole sessions of the dialogue in one process, headless: the default
// hydrogen run and the same with 16383 points, from the first prompt to the
// written results file. What a session costs beyond the program's start-up.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dialogue/dialogue_flow.h"
#include "dialogue/prompted_read.h"
#include "dialogue/text_screen.h"
#include "platform/posix_file_system.h"
#include "platform/system_clock.h"

namespace talvorin {
namespace {

class TypedKeys final : public KeySource {
 public:
  explicit TypedKeys(std::string_view text) {
    for (const char c : text)
      keys_.push_back(Key::character(c == '\n' ? 13 : static_cast<std::uint8_t>(c)));
  }
  std::optional<Key> wait_key() override {
    if (next_ == keys_.size()) return std::nullopt;
    return keys_[next_++];
  }
  void discard_waiting_keys() override { next_ = keys_.size(); }

 private:
  std::vector<Key> keys_;
  std::size_t next_ = 0;
};

class SilentBell final : public Bell {
 public:
  void ring() override {}
};

void run_session(benchmark::State& state, const std::string& point_count) {
  const std::string file = (std::filesystem::temp_directory_path() / "talvorin-bench.txt").string();
  const std::string script = point_count + "\n1\n1\n0\n-0.5\n20\n\n\nx\n" + file + "\n";
  for (auto _ : state) {
    RunRecord record;
    TextScreen screen;
    TypedKeys keys(script);
    SilentBell bell;
    PromptedInput input(screen, keys, bell);
    PosixFileSystem file_system;
    ResultsFile results_file(file_system);
    SystemClock clock;
    DialogueFlow flow(record, screen, input, keys, results_file, clock);
    flow.run();
    results_file.close();
    benchmark::DoNotOptimize(record.Pmax);
  }
  std::filesystem::remove(file);
}

void BM_DefaultSession(benchmark::State& state) { run_session(state, ""); }
BENCHMARK(BM_DefaultSession)->Unit(benchmark::kMillisecond);

void BM_Session16383Points(benchmark::State& state) { run_session(state, "16383"); }
BENCHMARK(BM_Session16383Points)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace talvorin
