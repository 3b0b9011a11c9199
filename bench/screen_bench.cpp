// The screen model's hot operations: one character cell, a 640-pixel line,
// a plot ring of 12 pixels, and the progress counter of a 16383-point
// integration (set_cursor(20, 1), the value's digits, a line end, 16383
// times), with no presenter and with one that only counts its calls.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include "dialogue/text_screen.h"

namespace talvorin {
namespace {

class CountingPresenter : public Presenter {
 public:
  void screen_changed() override { benchmark::DoNotOptimize(++calls_); }

 private:
  std::uint64_t calls_ = 0;
};

void BM_CharacterCell(benchmark::State& state) {
  TextScreen screen;
  screen.set_colours(1, 7);
  std::uint8_t byte = 'A';
  for (auto _ : state) {
    screen.put_character({10, 40}, byte);
    byte = byte == 'Z' ? 'A' : byte + 1;
  }
  benchmark::DoNotOptimize(screen.canvas().pixel(320, 72));
}
BENCHMARK(BM_CharacterCell);

void BM_Line640Diagonal(benchmark::State& state) {
  Canvas canvas;
  for (auto _ : state) {
    canvas.draw_line({0_r, 0_r}, {639_r, 199_r}, 4);  // 640 pixels along the columns
  }
  benchmark::DoNotOptimize(canvas.pixel(639, 199));
}
BENCHMARK(BM_Line640Diagonal);

void BM_Line640Horizontal(benchmark::State& state) {
  Canvas canvas;
  for (auto _ : state) canvas.draw_line({0_r, 101_r}, {639_r, 101_r}, 1);
  benchmark::DoNotOptimize(canvas.pixel(639, 101));
}
BENCHMARK(BM_Line640Horizontal);

void BM_Ring12(benchmark::State& state) {
  Canvas canvas;
  canvas.set_window(0_r, 0_r, 255_r, 175_r);
  for (auto _ : state) canvas.draw_circle({128_r, 86_r}, 1_r, 2);  // pixel radius 3
  benchmark::DoNotOptimize(canvas.pixel(324, 101));
}
BENCHMARK(BM_Ring12);

// The free form of a whole positive count: a blank for the sign, the
// digits, the final blank (stand-in for the number formatting, which gives
// the same text for these values).
int free_form_count(int value, std::array<char, 8>& text) {
  std::array<char, 8> digits{};
  int length = 0;
  do {
    digits[static_cast<std::size_t>(length++)] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0);
  int size = 0;
  text[static_cast<std::size_t>(size++)] = ' ';
  while (length > 0)
    text[static_cast<std::size_t>(size++)] = digits[static_cast<std::size_t>(--length)];
  text[static_cast<std::size_t>(size++)] = ' ';
  return size;
}

void progress_counter_run(benchmark::State& state, Presenter* presenter) {
  constexpr int kValues = 16383;
  TextScreen screen(presenter);
  screen.set_colours(1, 7);
  std::array<char, 8> text{};
  for (auto _ : state) {
    for (int value = kValues; value >= 1; --value) {
      screen.set_cursor(20, 1);
      const int size = free_form_count(value, text);
      for (int i = 0; i < size; ++i) {
        screen.write_byte(static_cast<std::uint8_t>(text[static_cast<std::size_t>(i)]));
      }
      screen.line_end();
    }
  }
  benchmark::DoNotOptimize(screen.canvas().pixel(8, 152));
}

void BM_ProgressCounter16383(benchmark::State& state) { progress_counter_run(state, nullptr); }
BENCHMARK(BM_ProgressCounter16383)->Unit(benchmark::kMillisecond);

void BM_ProgressCounter16383Presented(benchmark::State& state) {
  CountingPresenter presenter;
  progress_counter_run(state, &presenter);
}
BENCHMARK(BM_ProgressCounter16383Presented)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace talvorin
