// Where output items go: the text screen and the results file.
#pragma once

#include <cstdint>
#include <string_view>

namespace talvorin {

class OutputSink {
 public:
  virtual ~OutputSink() = default;

  // Writes one byte of code page 437 text (code 32 or more).
  virtual void write_byte(std::uint8_t byte) = 0;

  // Writes the bytes in order, as write_byte would one by one; a sink may
  // take them faster at once.
  virtual void write_bytes(std::string_view bytes) {
    for (const char byte : bytes) write_byte(static_cast<std::uint8_t>(byte));
  }

  // The current column, counted from 0 at the start of a line.
  virtual int column() const = 0;

  // Ends the line: CR LF in the results file, the cursor to the next row
  // (scrolling at the bottom) on the text screen.
  virtual void line_end() = 0;

  // The line length the sink imposes on items and zone moves: 80 on the
  // text screen; 0 for none (the results file never breaks a line).
  virtual int line_width() const { return 0; }
};

}  // namespace talvorin
