// An output sink for tests: what it received as text, each line end as the
// text it is given ("\n" unless told otherwise).
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "platform/output_sink.h"

namespace talvorin::testing {

class RecordingSink final : public OutputSink {
 public:
  explicit RecordingSink(std::string line_end_text = "\n")
      : line_end_text_(std::move(line_end_text)) {}

  void write_byte(std::uint8_t byte) override {
    text += static_cast<char>(byte);
    ++column_;
  }
  int column() const override { return column_; }
  void line_end() override {
    text += line_end_text_;
    column_ = 0;
  }

  std::string text;

 private:
  std::string line_end_text_;
  int column_ = 0;
};

}  // namespace talvorin::testing
