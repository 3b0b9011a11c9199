#include "platform/posix/standard_output.h"

namespace talvorin {

void StandardOutput::write_byte(std::uint8_t byte) {
  std::fputc(byte, stream_);
  ++column_;
}

void StandardOutput::line_end() {
  std::fputs("\r\n", stream_);
  column_ = 0;
  // Each finished line reaches the file or the log at once: a report must
  // be there while the program still waits for its closing key, and even
  // when the program is then ended by a signal.
  std::fflush(stream_);
}

void StandardOutput::flush() { std::fflush(stream_); }

}  // namespace talvorin
