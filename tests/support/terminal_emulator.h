// A small terminal for tests: it understands what the terminal presenter
// writes (cursor positioning, 24-bit colours, UTF-8 text) and records the
// cells; anything else is recorded as an error.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/codepage/utf8.h"
#include "platform/terminal/terminal_frame.h"

namespace talvorin::platform {

class TestTerminal {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;

  void apply(std::string_view bytes) {
    while (!bytes.empty()) {
      if (bytes[0] == '\x1b') {
        bytes = control(bytes);
        continue;
      }
      const Utf8Decoded decoded = decode_utf8(bytes);
      if (decoded.status != Utf8Decoded::Status::Ok) {
        errors += "bad UTF-8;";
        bytes.remove_prefix(1);
        continue;
      }
      if (row_ >= 1 && row_ <= kRows && column_ >= 1 && column_ <= kColumns) {
        // A blank shows no foreground colour.
        cells[index(row_, column_)] = TerminalCell{
            decoded.character, decoded.character == U' ' ? background_ : foreground_, background_};
      } else {
        errors += "text outside the screen;";
      }
      ++column_;
      bytes.remove_prefix(decoded.length_bytes);
    }
  }

  const TerminalCell& at(int row, int column) const { return cells[index(row, column)]; }

  // The glyphs of a row as UTF-8, trailing blanks kept.
  std::string row_text(int row) const {
    std::string text;
    for (int column = 1; column <= kColumns; ++column) append_utf8(text, at(row, column).glyph);
    return text;
  }

  std::array<TerminalCell, std::size_t{kRows} * kColumns> cells{};
  std::string errors;

 private:
  static std::size_t index(int row, int column) {
    return static_cast<std::size_t>((row - 1) * kColumns + (column - 1));
  }

  std::string_view control(std::string_view bytes) {
    if (bytes.size() < 2 || bytes[1] != '[') {
      errors += "not a CSI;";
      return bytes.substr(1);
    }
    std::size_t end = 2;
    while (end < bytes.size() &&
           (std::isdigit(static_cast<unsigned char>(bytes[end])) || bytes[end] == ';')) {
      ++end;
    }
    if (end == bytes.size()) {
      errors += "cut-off CSI;";
      return {};
    }
    const std::string parameters(bytes.substr(2, end - 2));
    const char final = bytes[end];
    int numbers[8] = {};
    int count = 0;
    for (std::size_t i = 0, start = 0; !parameters.empty() && i <= parameters.size() && count < 8;
         ++i) {
      if (i == parameters.size() || parameters[i] == ';') {
        numbers[count++] = std::atoi(parameters.substr(start, i - start).c_str());
        start = i + 1;
      }
    }
    if (final == 'H' && count == 2) {
      row_ = numbers[0];
      column_ = numbers[1];
    } else if (final == 'H' && count == 0) {
      row_ = column_ = 1;
    } else if (final == 'J' && count == 1 && numbers[0] == 2) {
      cells.fill(TerminalCell{U' ', {}, {}});
    } else if (final == 'm' && count == 1 && numbers[0] == 0) {
      foreground_ = background_ = Rgb{};
    } else if (final == 'm' && count == 5 && numbers[1] == 2 &&
               (numbers[0] == 38 || numbers[0] == 48)) {
      const Rgb colour{static_cast<std::uint8_t>(numbers[2]), static_cast<std::uint8_t>(numbers[3]),
                       static_cast<std::uint8_t>(numbers[4])};
      (numbers[0] == 38 ? foreground_ : background_) = colour;
    } else {
      errors += "unknown CSI " + parameters + final + ";";
    }
    return bytes.substr(end + 1);
  }

  int row_ = 0;
  int column_ = 0;
  Rgb foreground_;
  Rgb background_;
};

}  // namespace talvorin::platform
