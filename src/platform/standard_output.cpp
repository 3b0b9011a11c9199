#include "platform/standard_output.h"

namespace talvorin {

void StandardOutput::write_byte(std::uint8_t byte) {
  std::fputc(byte, stream_);
  ++column_;
}

void StandardOutput::line_end() {
  std::fputs("\r\n", stream_);
  column_ = 0;
}

void StandardOutput::flush() { std::fflush(stream_); }

}  // namespace talvorin
