#include "platform/private/terminal_display.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogue/text_screen.h"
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
  // A burst of changes, far quicker than a frame: the first is shown at
  // once, the rest wait for the key wait.
  for (int i = 0; i < 1000; ++i) write_text(screen, "x");
  EXPECT_EQ(recorded.writes.size(), 1u);
  display.show_now();
  ASSERT_EQ(recorded.writes.size(), 2u);
  // Nothing changed: nothing to write.
  display.show_now();
  EXPECT_EQ(recorded.writes.size(), 2u);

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
            "\x1b[1;1Htalvorin needs a terminal of 80 x 25 characters;"
            "\x1b[2;1Hthis one has 60 x 20."
            "\x1b[3;1HEnlarge it to go on.");
  // Shown once, not again at every frame.
  display.show_now();
  EXPECT_EQ(recorded.writes.size(), 1u);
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
