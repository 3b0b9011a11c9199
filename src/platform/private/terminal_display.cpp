/*
 * Draws the screen on a terminal, or a notice while the terminal is too small. screen_changed,
 * show_now and handle_events all lead to present(), which decides what has to be written and sends
 * it through write_, to the descriptor or to the function given at construction. clear_first_ asks
 * for a full redraw, and shown_change_count_ keeps an unchanged screen from being written again.
 * After restore(), present() draws nothing.
 */
#include "platform/private/terminal_display.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/private/fd_wait.h"
#include "platform/private/terminal_mode.h"

namespace talvorin::platform {

namespace {

// The alternate screen, the cursor hidden, no wrap at the right margin (the
// last cell of a row must not move the cursor on), and back.
constexpr std::string_view kEnterOwnScreen = "\x1b[?1049h\x1b[?25l\x1b[?7l\x1b[0m\x1b[2J";
// Undoes the settings above, leaving the alternate screen last.
constexpr std::string_view kLeaveOwnScreen = "\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";
constexpr std::string_view kClear = "\x1b[0m\x1b[2J\x1b[H";

}  // namespace

std::string small_terminal_notice(TerminalSize size) {
  const std::string lines[] = {
      "talvorin needs a terminal of 80 x 25 characters;",
      "this one has " + std::to_string(size.columns) + " x " + std::to_string(size.rows) + ".",
      "Enlarge it to go on.",
  };
  std::string notice;
  // Cut to fit: a terminal of 20 x 2 gets the first two lines, 20 characters of each.
  for (int row = 0; row < 3 && row < size.rows; ++row) {
    notice += "\x1b[" + std::to_string(row + 1) + ";1H";
    notice += lines[row].substr(0, static_cast<std::size_t>(std::max(size.columns, 0)));
  }
  return notice;
}

TerminalDisplay::TerminalDisplay(const ScreenView& screen, int output_fd, ColourDepth depth)
    : screen_(screen),
      output_fd_(output_fd),
      output_is_terminal_(::isatty(output_fd) == 1),
      write_([output_fd](std::string_view bytes) {
        write_fully(output_fd, bytes.data(), bytes.size());
      }),
      writer_(depth) {
  if (output_is_terminal_) enter_own_screen(output_fd_, kEnterOwnScreen, kLeaveOwnScreen);
  measure();
}

TerminalDisplay::TerminalDisplay(const ScreenView& screen, TerminalSize size,
                                 std::function<void(std::string_view)> write, ColourDepth depth)
    : screen_(screen), write_(std::move(write)), size_(size), writer_(depth) {}

TerminalDisplay::~TerminalDisplay() { restore(); }

void TerminalDisplay::measure() {
  winsize window = {};
  // If the size cannot be read or has a zero in it, size_ stays as it was.
  if (output_is_terminal_ && ::ioctl(output_fd_, TIOCGWINSZ, &window) == 0 && window.ws_col > 0 &&
      window.ws_row > 0) {
    size_ = {window.ws_col, window.ws_row};
  }
}

void TerminalDisplay::screen_changed() {
  // A change skipped here is not lost: the change counts still differ, so a later present() draws
  // it.
  if (!clock_.frame_due()) return;
  // Takes in a resize before drawing. If this already drew the screen, the present() below finds
  // nothing new and writes nothing.
  handle_events();
  present();
}

void TerminalDisplay::show_now() {
  clock_.frame_shown();
  present();
}

void TerminalDisplay::ring() { write_out("\a"); }

void TerminalDisplay::handle_events() {
  if (!output_is_terminal_) return;
  const TerminalNotices notices = take_terminal_notices();
  if (notices.resized) measure();
  if (notices.resized || notices.continued) {
    // A resized or re-entered screen may hold anything: draw it all anew.
    clear_first_ = true;
    present();
  }
}

bool TerminalDisplay::wait(int fd, int timeout_ms) {
  // Watching the notices too lets a resize end the wait; the result is then false unless `fd` is
  // also ready.
  const int notices = output_is_terminal_ ? terminal_notice_fd() : -1;
  return wait_readable(fd, notices, timeout_ms).first_ready;
}

void TerminalDisplay::present() {
  if (restored_) return;
  if (size_.columns < TerminalFrameWriter::kColumns || size_.rows < TerminalFrameWriter::kRows) {
    if (!notice_shown_ || clear_first_) {
      write_out(std::string(kClear) + small_terminal_notice(size_));
      notice_shown_ = true;
      clear_first_ = false;
    }
    return;
  }
  if (notice_shown_) {
    notice_shown_ = false;
    // The terminal is large enough again, so the notice has to be wiped.
    clear_first_ = true;
  }
  if (!clear_first_ && screen_.change_count() == shown_change_count_) return;
  frame_.clear();
  if (clear_first_) {
    frame_ += kClear;
    // After the clear the writer's record of shown cells is out of date; without this it would
    // skip unchanged cells and leave them blank.
    writer_.invalidate();
    clear_first_ = false;
  }
  shown_change_count_ = screen_.change_count();
  writer_.write_frame(screen_, frame_);
  write_out(frame_);
}

void TerminalDisplay::write_out(std::string_view bytes) {
  if (bytes.empty()) return;
  write_(bytes);
}

void TerminalDisplay::restore() {
  if (restored_) return;
  // Makes a second call harmless, such as the destructor's after an explicit restore().
  restored_ = true;
  if (output_is_terminal_) restore_terminal();
}

}  // namespace talvorin::platform
