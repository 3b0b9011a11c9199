#include "platform/terminal/terminal_display.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>

#include "platform/codepage/utf8.h"
#include "platform/posix/fd_wait.h"
#include "platform/terminal/terminal_mode.h"

namespace talvorin::platform {

namespace {

// The alternate screen, the cursor hidden, no wrap at the right margin (the
// last cell of a row must not move the cursor on), and back; the way back
// ends the mouse's reports too, whether they were asked for or not, so
// that every way out (a signal's too) gives the mouse back.
constexpr std::string_view kEnterOwnScreen = "\x1b[?1049h\x1b[?25l\x1b[?7l\x1b[0m\x1b[2J";
constexpr std::string_view kLeaveOwnScreen =
    "\x1b[?1006l\x1b[?1002l\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";
// The mouse's reports, while a view wants them: a button's presses and
// releases, its motions while held (1002), in the SGR form (1006), whose
// cells have no limit of 223.
constexpr std::string_view kReportMouse = "\x1b[?1002h\x1b[?1006h";
constexpr std::string_view kStopMouse = "\x1b[?1006l\x1b[?1002l";
constexpr std::string_view kClear = "\x1b[0m\x1b[2J\x1b[H";

}  // namespace

std::string small_terminal_notice(TerminalSize size) {
  const std::string lines[] = {
      "talvorin needs a terminal of 80 x 24 characters;",
      "this one has " + std::to_string(size.columns) + " x " + std::to_string(size.rows) + ".",
      "Enlarge it to go on.",
  };
  std::string notice;
  for (int row = 0; row < 3 && row < size.rows; ++row) {
    notice += "\x1b[" + std::to_string(row + 1) + ";1H";
    notice += lines[row].substr(0, static_cast<std::size_t>(std::max(size.columns, 0)));
  }
  return notice;
}

std::string text_under_notice(const ScreenView& screen, TerminalSize size) {
  // The notice's three rows and an empty one come first.
  const int rows_free = size.rows - 4;
  if (rows_free <= 0 || size.columns <= 0) return "";
  // The screen's rows of characters as text; drawing shows as blanks.
  const auto row_text = [&screen](int row) {
    std::u32string text;
    for (int column = 1; column <= kTextColumns; ++column) {
      const char32_t glyph = terminal_cell(screen, CellPos{row, column}).glyph;
      text += glyph >= U'\u2800' && glyph <= U'\u28FF' ? U' ' : glyph;
    }
    while (!text.empty() && text.back() == U' ') text.pop_back();
    return text;
  };
  int last = kTextRows;
  while (last >= 1 && row_text(last).empty()) --last;
  std::string out;
  for (int row = std::max(1, last - rows_free + 1), line = 5; row <= last; ++row, ++line) {
    out += "\x1b[" + std::to_string(line) + ";1H";
    const std::u32string text = row_text(row);
    for (std::size_t i = 0; i < text.size() && i < static_cast<std::size_t>(size.columns); ++i) {
      append_utf8(out, text[i]);
    }
  }
  return out;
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
  if (output_is_terminal_ && ::ioctl(output_fd_, TIOCGWINSZ, &window) == 0 && window.ws_col > 0 &&
      window.ws_row > 0) {
    size_ = {window.ws_col, window.ws_row};
  }
}

void TerminalDisplay::screen_changed() {
  if (!clock_.frame_due()) return;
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
  // A stop gave the terminal back, the mouse with it.
  if (notices.continued && pointer_wanted_) write_out(kReportMouse);
  if (notices.resized || notices.continued) {
    // A resized or re-entered screen may hold anything: draw it all anew.
    clear_first_ = true;
    present();
  }
}

bool TerminalDisplay::wait_readable(int fd, int timeout_ms) {
  const int notices = output_is_terminal_ ? terminal_notice_fd() : -1;
  return poll_readable(fd, notices, timeout_ms).first_ready;
}

void TerminalDisplay::present() {
  if (restored_) return;
  if (size_.columns < TerminalFrameWriter::kColumns ||
      size_.rows < TerminalFrameWriter::kRows - 1) {
    // The notice, and under it the last rows of text as far as they fit,
    // so that what the program writes now (a prompt, "*Break*", the closing
    // key prompt) is seen.
    if (!notice_shown_ || clear_first_ || screen_.change_count() != shown_change_count_) {
      write_out(std::string(kClear) + small_terminal_notice(size_) +
                text_under_notice(screen_, size_));
      notice_shown_ = true;
      clear_first_ = false;
      shown_change_count_ = screen_.change_count();
    }
    return;
  }
  if (notice_shown_) {
    notice_shown_ = false;
    clear_first_ = true;
  }
  if (!clear_first_ && screen_.change_count() == shown_change_count_) return;
  frame_.clear();
  if (clear_first_) {
    frame_ += kClear;
    writer_.invalidate();
    clear_first_ = false;
  }
  shown_change_count_ = screen_.change_count();
  writer_.write_frame(screen_, frame_, std::min(size_.rows, TerminalFrameWriter::kRows));
  write_out(frame_);
}

void TerminalDisplay::write_out(std::string_view bytes) {
  if (bytes.empty()) return;
  write_(bytes);
}

void TerminalDisplay::set_pointer_wanted(bool wanted) {
  if (!output_is_terminal_ || restored_ || wanted == pointer_wanted_) return;
  pointer_wanted_ = wanted;
  write_out(wanted ? kReportMouse : kStopMouse);
}

void TerminalDisplay::restore() {
  if (restored_) return;
  restored_ = true;
  if (output_is_terminal_) restore_terminal();
}

}  // namespace talvorin::platform
