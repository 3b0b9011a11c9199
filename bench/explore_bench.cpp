// What the explorer's frame costs: the function for one trial energy by the
// dialogue's solver, the frame drawn and presented (through the terminal
// back end, into memory), on the default 2001-point grid and on the
// dialogue's largest, 16383 points; and held keys: a hundred Up presses
// that come faster than frames, and how long after the last the screen
// shows its energy.
#include <benchmark/benchmark.h>

#include <chrono>
#include <deque>
#include <string>

#include "dialogue/text_screen.h"
#include "explore/explorer.h"
#include "explore/explorer_view.h"
#include "explore/trial.h"
#include "platform/terminal/terminal_display.h"
#include "support/silent_bell.h"

namespace talvorin {
namespace {

using Clock = std::chrono::steady_clock;

ExplorerState sodium_state(float points) {
  ExplorerState state;
  state.potential.pot = 3_r;
  state.potential.Z = 11_r;
  state.potential.H = Real(1.6644f);
  state.potential.D = Real(0.584f);
  state.potential.N = 11_r;
  state.npts = Real(points);
  state.rmax = 40_r;
  state.E = Real(-0.2f);
  state.step = Real(0.001f);
  return state;
}

// One frame: a new energy solved, drawn whole and shown.
void BM_ExplorerFrame(benchmark::State& bench) {
  ExplorerState state = sodium_state(static_cast<float>(bench.range(0)));
  NumerovRecord record;
  record.npts = state.npts;
  record.P = PointArray::create(record.npts);
  record.potential = state.potential;
  record.Rmax = state.rmax;
  GridTerms terms;
  TextScreen screen;
  std::size_t bytes = 0;
  platform::TerminalDisplay display(
      screen, platform::TerminalSize{80, 25},
      [&bytes](std::string_view written) { bytes += written.size(); });
  screen.set_presenter(&display);
  screen.select_graphics_screen();
  screen.set_colours(1, 7);
  const std::vector<Rung> rungs = {
      {1, 0, Real(-37.97f)}, {2, 1, Real(-2.234f)}, {3, 2, Real(-0.1983f)}};
  const LadderView ladder{.ready = true, .rungs = &rungs, .failure = {}};
  int i = 0;
  for (auto _ : bench) {
    // Up and down by the step, as a key does.
    state.E = store(Extended(state.E) + ((i++ % 2) == 0 ? Extended(state.step) : -state.step));
    const Trial trial = try_energy(record, state.E, terms);
    draw_explorer(screen, state, record, trial, ladder);
    display.show_now();
  }
  screen.set_presenter(nullptr);
  bench.counters["bytes"] =
      benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ExplorerFrame)
    ->ArgName("points")
    ->Arg(2001)
    ->Arg(16383)
    ->Unit(benchmark::kMillisecond);

// A key held down: presses that come every `every` whatever the explorer
// does, each there only once its time has come, as a keyboard's repeat
// gives them; then the end of the input.
class HeldKey final : public KeySource {
 public:
  HeldKey(int presses, std::chrono::microseconds every) : presses_(presses), every_(every) {}

  std::optional<Key> wait_key() override {
    const KeyPoll poll = poll_key(-1);
    return poll.kind == KeyPoll::Kind::Key ? std::optional<Key>(poll.key) : std::nullopt;
  }
  KeyPoll poll_key(int timeout_ms) override {
    if (given_ == presses_) return {KeyPoll::Kind::Ended, {}};
    const Clock::time_point due = start_ + every_ * (given_ + 1);
    if (Clock::now() < due) {
      if (timeout_ms == 0) return {};
      while (Clock::now() < due) {
      }
    }
    ++given_;
    if (given_ == presses_) last_ = due;
    return {KeyPoll::Kind::Key, Key::extended(scan::kUp)};
  }
  bool live() const override { return true; }
  void discard_waiting_keys() override {}

  Clock::time_point last_press() const { return last_; }

 private:
  int presses_ = 0;
  std::chrono::microseconds every_;
  int given_ = 0;
  Clock::time_point start_ = Clock::now();
  Clock::time_point last_;
};

// A hundred Up presses, one every 0.2 ms (faster than a frame): the time
// from the last press to the end of the frame that shows its energy, at
// most one frame's time.
void BM_HundredHeldUpPresses(benchmark::State& bench) {
  double lag_ms = 0;
  for (auto _ : bench) {
    TextScreen screen;
    testing::SilentBell bell;
    HeldKey keys(100, std::chrono::microseconds(200));
    const ExplorerStart start{.potential = sodium_state(2001).potential,
                              .l = 0,
                              .npts = Real(2001.0f),
                              .rmax = 40_r,
                              .E = Real(-0.2f)};
    Explorer explorer(screen, keys, bell, start, true, nullptr);
    explorer.run();
    lag_ms += std::chrono::duration<double, std::milli>(Clock::now() - keys.last_press()).count();
  }
  bench.counters["lag_ms"] = benchmark::Counter(lag_ms, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_HundredHeldUpPresses)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace talvorin
