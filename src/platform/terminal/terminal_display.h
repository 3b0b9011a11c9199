// The terminal display: the screen drawn in the terminal on standard output,
// 80 × 25 cells on the terminal's alternate screen (see terminal_frame.h
// for what each cell shows); a terminal of 80 × 24 shows rows 24 and 25 in
// one. A smaller terminal shows a notice instead, with the last rows of
// text under it, redrawn as it is resized and as the screen changes. The
// bell is BEL.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/keys/display.h"
#include "platform/posix/fd_wait.h"
#include "platform/posix/frame_clock.h"
#include "platform/screen_view.h"
#include "platform/terminal/terminal_frame.h"

namespace talvorin::platform {

struct TerminalSize {
  int columns = 80;
  int rows = 25;
};

// The notice shown while the terminal is smaller than 80 × 24, cut to fit.
std::string small_terminal_notice(TerminalSize size);

// Shown under the notice: the screen's last rows that hold characters, as
// many as fit from the terminal's fifth row, each cut to its width.
std::string text_under_notice(const ScreenView& screen, TerminalSize size);

class TerminalDisplay final : public Display, public DescriptorWait {
 public:
  // Switches `output_fd` to the own screen (see terminal_mode.h). When it is
  // not a terminal the display draws into it as into one of 80 × 25.
  TerminalDisplay(const ScreenView& screen, int output_fd, ColourDepth depth);
  // Draws through `write` as into a terminal of `size` that never resizes,
  // touching no terminal (for measurements and tests).
  TerminalDisplay(const ScreenView& screen, TerminalSize size,
                  std::function<void(std::string_view)> write,
                  ColourDepth depth = ColourDepth::TrueColour);
  ~TerminalDisplay() override;
  TerminalDisplay(const TerminalDisplay&) = delete;
  TerminalDisplay& operator=(const TerminalDisplay&) = delete;

  void screen_changed() override;
  void ring() override;
  void show_now() override;
  void handle_events() override;
  void restore() override;
  void set_pointer_wanted(bool wanted) override;
  // Wakes for the terminal's resizing and continuing too.
  bool wait_readable(int fd, int timeout_ms) override;

 private:
  void present();
  void measure();
  void write_out(std::string_view bytes);

  const ScreenView& screen_;
  int output_fd_ = -1;
  bool output_is_terminal_ = false;
  std::function<void(std::string_view)> write_;
  TerminalSize size_;
  bool notice_shown_ = false;
  bool clear_first_ = true;
  std::uint64_t shown_change_count_ = 0;
  bool restored_ = false;
  bool pointer_wanted_ = false;  // the mouse's reports asked for
  FrameClock clock_;
  TerminalFrameWriter writer_;
  std::string frame_;
};

}  // namespace talvorin::platform
