#include "platform/terminal/terminal_display.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "dialogue/text_screen.h"
#include "numerics/real.h"
#include "platform/posix/frame_clock.h"
#include "support/terminal_emulator.h"

namespace talvorin::platform {
namespace {

struct Recorded {
  std::vector<std::string> writes;
  std::function<void(std::string_view)> sink() {
    return [this](std::string_view bytes) { writes.emplace_back(bytes); };
  }
};

void write_text(TextScreen& screen, std::string_view text) {
  for (char c : text) screen.write_byte(static_cast<std::uint8_t>(c));
}

TEST(TerminalDisplay, ScreenChangesAreShownAtMostOncePerFrame) {
  TextScreen screen;
  Recorded recorded;
  TerminalDisplay display(screen, {80, 25}, recorded.sink());
  screen.set_presenter(&display);
  screen.select_graphics_screen();
  // A burst of changes: the first is shown at once, the others at most once
  // a frame period while the burst lasts (one more for the coarse clock's
  // tick), and what is left waits for the key wait. The bound comes from the
  // burst's own duration, so a slow machine only allows more frames.
  const auto burst_start = std::chrono::steady_clock::now();
  for (int i = 0; i < 1000; ++i) write_text(screen, "x");
  const auto burst_us = std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::steady_clock::now() - burst_start)
                            .count();
  EXPECT_GE(recorded.writes.size(), 1u);
  EXPECT_LE(recorded.writes.size(),
            static_cast<std::size_t>(2 + burst_us / FrameClock::kFramePeriod_us));
  display.show_now();
  // Nothing changed since: nothing to write.
  const std::size_t shown = recorded.writes.size();
  display.show_now();
  EXPECT_EQ(recorded.writes.size(), shown);

  TestTerminal terminal;
  for (const std::string& bytes : recorded.writes) terminal.apply(bytes);
  EXPECT_EQ(terminal.errors, "");
  EXPECT_EQ(terminal.row_text(12), std::string(80, 'x'));
  EXPECT_EQ(terminal.row_text(13), std::string(40, 'x') + std::string(40, ' '));
}

TEST(TerminalDisplay, ASmallTerminalShowsTheNoticeInstead) {
  TextScreen screen;
  Recorded recorded;
  TerminalDisplay display(screen, {60, 20}, recorded.sink());
  screen.select_graphics_screen();
  write_text(screen, "hola");
  display.show_now();
  ASSERT_EQ(recorded.writes.size(), 1u);
  EXPECT_EQ(recorded.writes[0],
            "\x1b[0m\x1b[2J\x1b[H"
            "\x1b[1;1Htalvorin needs a terminal of 80 x 24 characters;"
            "\x1b[2;1Hthis one has 60 x 20."
            "\x1b[3;1HEnlarge it to go on."
            "\x1b[5;1Hhola");
  // Shown once, not again at every frame.
  display.show_now();
  EXPECT_EQ(recorded.writes.size(), 1u);
}

// A break in a small terminal is seen: the last rows of text stand under the
// notice and follow the screen, as far as they fit and cut to the width.
TEST(TerminalDisplay, ASmallTerminalShowsTheLastRowsOfTextUnderTheNotice) {
  TextScreen screen;
  Recorded recorded;
  TerminalDisplay display(screen, {12, 6}, recorded.sink());
  screen.select_graphics_screen();
  write_text(screen, "energia=-0.5*Break*");
  screen.line_end();
  display.show_now();
  ASSERT_EQ(recorded.writes.size(), 1u);
  EXPECT_TRUE(recorded.writes[0].ends_with("\x1b[5;1Henergia=-0.5")) << recorded.writes[0];
  write_text(screen, "Hit any key to return to system");
  display.show_now();
  ASSERT_EQ(recorded.writes.size(), 2u) << "the change is shown";
  EXPECT_TRUE(recorded.writes[1].ends_with("\x1b[5;1Henergia=-0.5\x1b[6;1HHit any key "))
      << recorded.writes[1];
  EXPECT_EQ(text_under_notice(screen, {80, 4}), "") << "no row left under the notice";
}

// An 80 × 24 terminal shows rows 1 to 23 as they are and rows 24 and 25 in
// its last row: the key line over row 24 while it is on, and the drawing of
// both rows, so that an axis in row 25 stays.
TEST(TerminalDisplay, An80By24TerminalShowsRows24And25InOne) {
  TextScreen screen;
  Recorded recorded;
  TerminalDisplay display(screen, {80, 24}, recorded.sink());
  screen.select_graphics_screen();
  screen.set_colours(1, 7);
  write_text(screen, "numero de puntos para el calculo [500] ? ");
  screen.set_cursor(24, 1);
  write_text(screen, "row 24");
  Canvas& canvas = screen.canvas();
  canvas.set_window(Real(0.0f), Real(0.0f), Real(639.0f), Real(199.0f));
  // A line along pixel row 197 (row 25) from column 80 on.
  canvas.draw_line({Real(80.0f), Real(2.0f)}, {Real(639.0f), Real(2.0f)}, 1);
  display.show_now();
  TestTerminal terminal;
  for (const std::string& bytes : recorded.writes) terminal.apply(bytes);
  EXPECT_EQ(terminal.errors, "");
  EXPECT_EQ(terminal.row_text(1).substr(0, 41), "numero de puntos para el calculo [500] ? ");
  const std::string last = terminal.row_text(24);
  EXPECT_EQ(last.substr(0, 6), "row 24");
  EXPECT_NE(last.find("\u2824"), std::string::npos) << "the row-25 line shows: " << last;
  EXPECT_EQ(terminal.row_text(25), std::string(80, ' ')) << "nothing is written below row 24";

  screen.toggle_key_line();
  display.show_now();
  for (const std::string& bytes : recorded.writes) terminal.apply(bytes);
  EXPECT_EQ(terminal.row_text(24).substr(0, 1), "1") << "the key line over row 24";
  EXPECT_EQ(terminal.row_text(25), std::string(80, ' '));
}

TEST(TerminalDisplay, NoticeIsCutToTheTerminal) {
  EXPECT_EQ(small_terminal_notice({20, 2}),
            "\x1b[1;1Htalvorin needs a ter\x1b[2;1Hthis one has 20 x 2.");
  EXPECT_EQ(small_terminal_notice({10, 1}), "\x1b[1;1Htalvorin n");
}

TEST(TerminalDisplay, TheBellIsBel) {
  TextScreen screen;
  Recorded recorded;
  TerminalDisplay display(screen, {80, 25}, recorded.sink());
  display.ring();
  ASSERT_EQ(recorded.writes.size(), 1u);
  EXPECT_EQ(recorded.writes[0], "\a");
}

}  // namespace
}  // namespace talvorin::platform
