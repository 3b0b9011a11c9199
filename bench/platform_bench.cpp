// What presentation costs: a terminal repaint of a full plot screen (its
// bytes and time), one window frame after a change of one row and of the
// whole screen, and a 16383-step progress counter shown through each back
// end against the same counter with no display.
//
// The window benchmarks need a display (DISPLAY, or SDL_VIDEODRIVER=dummy
// for SDL's software path) and the window module; without them they are
// skipped.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "dialogue/text_screen.h"
#include "numerics/numerov.h"
#include "platform/keys/none_display.h"
#include "platform/startup_error.h"
#include "platform/terminal/terminal_display.h"
#include "platform/terminal/terminal_frame.h"
#include "platform/window/window_loader.h"
#include "plots/charge_density_plot.h"
#include "plots/wave_function_plot.h"

namespace talvorin {
namespace {

using platform::TerminalDisplay;
using platform::TerminalFrameWriter;

// The window through the module as the program opens it, or null (and the
// benchmark skipped) when none opens here.
std::unique_ptr<platform::Display> open_window(const ScreenView& screen, benchmark::State& state) {
  try {
    if (platform::window_can_open()) return platform::open_window_display(screen, true, [] {});
    state.SkipWithError("no display to open a window on");
  } catch (const StartupError& error) {
    state.SkipWithError(error.message.c_str());
  }
  return nullptr;
}

class NoProgress final : public ProgressCounter {
 public:
  void show(Real) override {}
};

void write_text(TextScreen& screen, std::string_view text) {
  for (char c : text) screen.write_byte(static_cast<std::uint8_t>(c));
}

// A number as the progress counter writes it: with a blank on each side.
void write_number(TextScreen& screen, int number) {
  screen.write_byte(' ');
  write_text(screen, std::to_string(number));
  screen.write_byte(' ');
}

enum class Picture { WaveFunction, ChargeDensity, ExcitedState, EveryCellAnotherColour };

// The dialogue's screens after a plot, with the text rows the dialogue
// writes over them: the wave function and the charge density of the
// default hydrogen calculation (501 points, a ring on every point), the
// wave function of the 3s state (three lobes over the whole width), and a
// screen no plot makes: every cell drawn, each in another colour than the
// cell before it (the most colour changes a frame can have).
std::unique_ptr<TextScreen> plot_screen(Picture picture) {
  auto screen = std::make_unique<TextScreen>();
  screen->select_graphics_screen();
  screen->set_colours(1, 7);
  if (picture == Picture::EveryCellAnotherColour) {
    for (int row = 0; row < 25; ++row) {
      for (int column = 0; column < 80; ++column) {
        const auto colour = static_cast<ColourNumber>(1 + (row + column) % 15);
        screen->canvas().draw_cell(column * 8, row * 8,
                                   {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81}, colour);
      }
    }
    return screen;
  }
  NumerovRecord record;
  record.npts = Real(501.0f);
  record.P = PointArray::create(record.npts);
  record.potential.pot = Real(1.0f);
  record.potential.Z = Real(1.0f);
  const bool excited = picture == Picture::ExcitedState;
  record.E = excited ? Real(-0.0555556f) : Real(-0.5f);
  record.Rmax = excited ? Real(40.0f) : Real(20.0f);
  start_values(record);
  NoProgress progress;
  integrate(record, progress);
  normalise(record);
  PlotFields plot;
  if (picture == Picture::ChargeDensity) {
    draw_charge_density_plot(record, plot, screen->canvas());
  } else {
    draw_wave_function_plot(record, 1_r, plot, screen->canvas());
  }
  screen->set_cursor(22, 1);
  write_text(*screen, " .5641896  en r=  1.001 ");
  screen->line_end();
  write_text(*screen, "Ampliar origen un factor escala... [no]? ");
  return screen;
}

void BM_TerminalRepaint(benchmark::State& state) {
  const std::unique_ptr<TextScreen> screen = plot_screen(static_cast<Picture>(state.range(0)));
  std::string bytes;
  for (auto _ : state) {
    TerminalFrameWriter writer;
    bytes.clear();
    writer.write_frame(*screen, bytes);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_TerminalRepaint)
    ->ArgName("picture")
    ->Arg(static_cast<int>(Picture::WaveFunction))
    ->Arg(static_cast<int>(Picture::ChargeDensity))
    ->Arg(static_cast<int>(Picture::ExcitedState))
    ->Arg(static_cast<int>(Picture::EveryCellAnotherColour))
    ->Unit(benchmark::kMicrosecond);

void BM_TerminalFrameOfOneProgressValue(benchmark::State& state) {
  const std::unique_ptr<TextScreen> screen = plot_screen(Picture::WaveFunction);
  TerminalFrameWriter writer;
  std::string bytes;
  writer.write_frame(*screen, bytes);
  int i = 0;
  for (auto _ : state) {
    screen->set_cursor(20, 1);
    write_number(*screen, 10000 + (i++ % 1000));
    bytes.clear();
    writer.write_frame(*screen, bytes);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_TerminalFrameOfOneProgressValue)->Unit(benchmark::kMicrosecond);

// What a frame changes: one character (one text row, eight pixel rows, as
// a typed key does) or every row (a change of the palette).
enum class FrameChange { OneRow, FullScreen };

// One window frame after a change: the changed rows through the palette
// into the frame texture, scaled, and shown. The window presents only the
// rows that changed, so a frame after a typed key costs less than one after
// a change of the whole screen.
void BM_WindowFrame(benchmark::State& state) {
  const auto change = static_cast<FrameChange>(state.range(0));
  const std::unique_ptr<TextScreen> screen = plot_screen(Picture::WaveFunction);
  const std::unique_ptr<platform::Display> window = open_window(*screen, state);
  if (!window) return;
  int i = 0;
  for (auto _ : state) {
    if (change == FrameChange::OneRow) {
      screen->set_cursor(20, 1);
      write_text(*screen, (i++ % 2) != 0 ? "x" : "y");
    } else {
      screen->set_colours(1, (i++ % 2) != 0 ? 7 : 15);
    }
    window->show_now();
  }
}
BENCHMARK(BM_WindowFrame)
    ->ArgName("change")
    ->Arg(static_cast<int>(FrameChange::OneRow))
    ->Arg(static_cast<int>(FrameChange::FullScreen))
    ->Unit(benchmark::kMicrosecond);

// The progress counter of a 16383-point integration, as the solver shows it:
// the cursor to row 20, the value in free form, a line end.
void show_progress(TextScreen& screen) {
  for (int i = 16382; i >= 2; --i) {
    screen.set_cursor(20, 1);
    write_number(screen, i);
    screen.line_end();
  }
}

enum class BackEnd { NoDisplay, None, Terminal, Window };

void BM_ProgressCounter(benchmark::State& state) {
  const auto back_end = static_cast<BackEnd>(state.range(0));
  const std::unique_ptr<TextScreen> screen = plot_screen(Picture::WaveFunction);
  std::uint64_t bytes = 0;
  std::unique_ptr<platform::Display> display;
  switch (back_end) {
    case BackEnd::NoDisplay:
      break;
    case BackEnd::None:
      display = std::make_unique<platform::NoneDisplay>();
      break;
    case BackEnd::Terminal:
      display = std::make_unique<TerminalDisplay>(
          *screen, platform::TerminalSize{80, 25},
          [&bytes](std::string_view written) { bytes += written.size(); });
      break;
    case BackEnd::Window:
      display = open_window(*screen, state);
      if (!display) return;
      break;
  }
  screen->set_presenter(display.get());
  for (auto _ : state) {
    show_progress(*screen);
    if (display) display->show_now();
  }
  screen->set_presenter(nullptr);
  state.counters["bytes"] =
      benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ProgressCounter)
    ->ArgName("back_end")
    ->Arg(static_cast<int>(BackEnd::NoDisplay))
    ->Arg(static_cast<int>(BackEnd::None))
    ->Arg(static_cast<int>(BackEnd::Terminal))
    ->Arg(static_cast<int>(BackEnd::Window))
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace talvorin
