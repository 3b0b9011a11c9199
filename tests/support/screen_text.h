// The text a screen's picture shows: each 8 × 8 cell's pixels matched
// against the font's shapes, as a person reads a screenshot. A pixel of
// colour number 0 is background, any other a pixel of the character; a
// cell that is no character (a piece of a plot) reads as '?'.
#pragma once

#include <string>

#include "platform/codepage/font_8x8.h"
#include "platform/screen_view.h"

namespace talvorin::testing {

inline char cell_character(const ScreenPicture& picture, int row, int column) {
  Glyph8x8 shape = {};
  for (int y = 0; y < kCellPx; ++y) {
    for (int x = 0; x < kCellPx; ++x) {
      const ColourNumber pixel =
          picture.colour_numbers[pixel_index((column - 1) * kCellPx + x, (row - 1) * kCellPx + y)];
      if (pixel != 0) shape[static_cast<std::size_t>(y)] |= static_cast<std::uint8_t>(0x80 >> x);
    }
  }
  // The printable ASCII characters first: a blank is a space, not code 0.
  for (int code = 32; code < 256; ++code) {
    if (kFont8x8[static_cast<std::size_t>(code)] == shape) return static_cast<char>(code);
  }
  for (int code = 0; code < 32; ++code) {
    if (kFont8x8[static_cast<std::size_t>(code)] == shape) return static_cast<char>(code);
  }
  return '?';
}

// Row `row` (1 … 25) as text, trailing blanks dropped.
inline std::string text_row(const ScreenPicture& picture, int row) {
  std::string text;
  for (int column = 1; column <= kTextColumns; ++column) {
    text += cell_character(picture, row, column);
  }
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

}  // namespace talvorin::testing
