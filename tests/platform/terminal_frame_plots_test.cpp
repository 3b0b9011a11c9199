// The plots as a terminal shows them: the default hydrogen session run
// through the dialogue, its screen written by the frame writer into a test
// terminal at the wave plot, the zoomed wave plot and the density plot, and
// the terminal's rows compared with recorded transcripts.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <map>
#include <string>

#include "app/program.h"
#include "platform/posix/posix_file_system.h"
#include "platform/terminal/terminal_frame.h"
#include "support/fixed_clock.h"
#include "support/pictures.h"
#include "support/recording_sink.h"
#include "support/scripted_keys.h"
#include "support/silent_bell.h"
#include "support/terminal_emulator.h"

namespace talvorin::platform {
namespace {

// The default run (every default, Z = 1, L = 0, E = −0.5, Rmax = 20), zoom
// 2, then the density plot and its key wait.
constexpr std::string_view kDefaultRun = "\n1\n1\n0\n-0.5\n20\n";
constexpr std::string_view kZoom = "2\n";
constexpr std::string_view kToDensity = "\n\n";

// The terminal's rows at every key wait of the session, by keys read: each
// row as its number, "|" and what its cells show, trailing blanks left out.
std::map<std::size_t, std::string> terminal_rows_of_session() {
  const std::string script =
      std::string(kDefaultRun) + std::string(kZoom) + std::string(kToDensity) + "x\n\n";
  TextScreen screen;
  testing::ScriptedKeys keys(testing::typed(script));
  testing::SilentBell bell;
  PosixFileSystem file_system;
  testing::FixedClock clock;
  testing::RecordingSink standard_output;
  Program program{screen,
                  {.keys = keys,
                   .bell = bell,
                   .clock = clock,
                   .file_system = file_system,
                   .standard_output = standard_output,
                   .console = {}}};
  std::map<std::size_t, std::string> frames;
  keys.on_wait = [&](std::size_t read) {
    TerminalFrameWriter writer;
    std::string bytes;
    writer.write_frame(screen, bytes);
    TestTerminal terminal;
    terminal.apply(bytes);
    EXPECT_EQ(terminal.errors, "") << "at key wait " << read;
    std::string rows;
    for (int row = 1; row <= TestTerminal::kRows; ++row) {
      std::string text = terminal.row_text(row);
      text.erase(text.find_last_not_of(' ') + 1);
      std::array<char, 8> number{};
      std::snprintf(number.data(), number.size(), "%02d|", row);
      rows += number.data() + text + "\n";
    }
    frames[read] = rows;
  };
  program.run_dialogue();
  return frames;
}

const std::map<std::size_t, std::string>& session_frames() {
  static const std::map<std::size_t, std::string> frames = terminal_rows_of_session();
  return frames;
}

constexpr std::size_t kAtWave = kDefaultRun.size();
constexpr std::size_t kAtZoom = kAtWave + kZoom.size();
constexpr std::size_t kAtDensity = kAtZoom + kToDensity.size();

// The characters written over a plot read whole, though the curve, the axis
// and the density's dots go through their cells.
TEST(TerminalFramePlots, TextOverThePlotsReadsWhole) {
  struct Row {
    const char* screen;
    std::size_t at;
    std::string first_row;
  };
  const Row rows[] = {
      // The wave's peak runs thick through "im"; the axis through "m".
      {"wave", kAtWave, "01|maximo valor de la funcion  .7357596  en r= .998004\n"},
      {"zoom", kAtZoom, "01|Ampliar origen un factor escala... [no]?\n"},
      // The axis through "/", the curve's first dots through "r".
      {"density", kAtDensity, "01|/p(r)/^2 (densidad de carga)\n"},
  };
  for (const Row& row : rows) {
    const std::string& frame = session_frames().at(row.at);
    EXPECT_EQ(frame.substr(0, frame.find('\n') + 1), row.first_row) << row.screen;
  }
}

// Whole frames: the text where it was written, and the curves as braille
// everywhere else, unbroken from cell to cell outside the text.
TEST(TerminalFramePlots, WholeFramesAsRecorded) {
  EXPECT_EQ(session_frames().at(kAtWave),
            testing::data_section("terminal_plot_transcripts.txt", "wave"));
  EXPECT_EQ(session_frames().at(kAtZoom),
            testing::data_section("terminal_plot_transcripts.txt", "zoom"));
  EXPECT_EQ(session_frames().at(kAtDensity),
            testing::data_section("terminal_plot_transcripts.txt", "density"));
}

}  // namespace
}  // namespace talvorin::platform
