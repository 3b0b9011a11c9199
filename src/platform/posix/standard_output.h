// Standard output as an output sink: where run-time error reports go when
// standard output is not the console (a file, a pipe, a terminal while the
// display is invisible).
#pragma once

#include <cstdint>
#include <cstdio>

#include "platform/output_sink.h"

namespace talvorin {

class StandardOutput final : public OutputSink {
 public:
  explicit StandardOutput(std::FILE* stream = stdout) : stream_(stream) {}

  // Bytes go out unchanged; a line end is carriage return and line feed, as
  // everywhere else the program ends a line, and sends the line on at once.
  void write_byte(std::uint8_t byte) override;
  int column() const override { return column_; }
  void line_end() override;

  // Called by the start-up before the program exits.
  void flush();

 private:
  std::FILE* stream_ = nullptr;
  int column_ = 0;
};

}  // namespace talvorin
