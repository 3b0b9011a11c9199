#include "platform/terminal/terminal_frame.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/codepage/cp437.h"
#include "platform/codepage/font_8x8.h"
#include "platform/codepage/utf8.h"

namespace talvorin::platform {

namespace {

constexpr char32_t kBraille = U'\u2800';

// Braille dot bits by dot position: column 0 or 1, row 0 … 3.
constexpr std::array<std::array<std::uint8_t, 4>, 2> kDotBits = {{
    {0x01, 0x02, 0x04, 0x40},
    {0x08, 0x10, 0x20, 0x80},
}};

using CellPixels = std::array<std::array<ColourNumber, kCellPx>, kCellPx>;

CellPixels pixels_of(std::span<const ColourNumber> screen_pixels, CellPos cell) {
  CellPixels pixels{};
  const int left = cell_left_px(cell);
  const int top = cell_top_px(cell);
  for (int y = 0; y < kCellPx; ++y) {
    for (int x = 0; x < kCellPx; ++x) pixels[y][x] = screen_pixels[pixel_index(left + x, top + y)];
  }
  return pixels;
}

// The pixels of the cell that differ from the glyph it last received,
// drawn in its colour on colour number 0: where a drawing went over the
// character or beside it.
int drawing_pixels_over(const CellPixels& pixels, const CellContent& content) {
  const Glyph8x8& glyph = kFont8x8[content.character];
  int count = 0;
  for (int y = 0; y < kCellPx; ++y) {
    for (int x = 0; x < kCellPx; ++x) {
      const bool set = ((glyph[y] >> (7 - x)) & 1) != 0;
      if (pixels[y][x] != (set ? content.colour : 0)) ++count;
    }
  }
  return count;
}

bool glyph_is_blank(std::uint8_t character) {
  return std::ranges::all_of(kFont8x8[character], [](std::uint8_t row) { return row == 0; });
}

// Whether a cell holding a character shows it: it does unless a drawing
// covers most of the cell, more than three quarters of its 64 pixels. Lines
// through the cell (an axis, a curve crossing a word, even the thick stretch
// of curve at a wave's peak, which covers about half a cell) leave the
// character readable, so text written over a plot reads whole; the curve
// goes on as braille in every cell beside the text, and a filled area still
// shows. A blank character has nothing to show, so its cell shows any
// drawing.
bool shows_character(const CellPixels& pixels, const CellContent& content) {
  const int drawn = drawing_pixels_over(pixels, content);
  if (drawn == 0) return true;  // exactly the glyph, a blank included
  if (glyph_is_blank(content.character)) return false;
  return drawn * 4 <= kCellPx * kCellPx * 3;
}

int squared_distance(Rgb a, Rgb b) {
  const int red = a.red - b.red;
  const int green = a.green - b.green;
  const int blue = a.blue - b.blue;
  return red * red + green * green + blue * blue;
}

// The levels of xterm's 6 × 6 × 6 colour cube (indices 16 … 231) and of its
// grey ramp (232 … 255: 8, 18 … 238). Its first 16 entries are each
// terminal's own, so they are not counted on.
constexpr std::array<int, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};

int nearest_cube_level(int value) {
  int best = 0;
  for (int i = 1; i < 6; ++i) {
    if (std::abs(kCubeLevels[i] - value) < std::abs(kCubeLevels[best] - value)) best = i;
  }
  return best;
}

int nearest_256(Rgb colour) {
  const int red = nearest_cube_level(colour.red);
  const int green = nearest_cube_level(colour.green);
  const int blue = nearest_cube_level(colour.blue);
  const auto level = [](int i) { return static_cast<std::uint8_t>(kCubeLevels[i]); };
  int best = 16 + 36 * red + 6 * green + blue;
  int best_distance = squared_distance(colour, {level(red), level(green), level(blue)});
  for (int grey = 0; grey < 24; ++grey) {
    const auto value = static_cast<std::uint8_t>(8 + 10 * grey);
    const int distance = squared_distance(colour, {value, value, value});
    if (distance < best_distance) {
      best = 232 + grey;
      best_distance = distance;
    }
  }
  return best;
}

// The terminal's colour number (ANSI order: black, red, green, yellow, blue,
// magenta, cyan, white, then the bright ones) of each standard colour.
constexpr std::array<int, kPaletteSize> kAnsiOfStandard = {0, 4,  2,  6,  1, 5,  3,  7,
                                                           8, 12, 10, 14, 9, 13, 11, 15};

int nearest_16(Rgb colour) {
  int best = 0;
  for (int i = 1; i < kPaletteSize; ++i) {
    if (squared_distance(colour, kStandardColours[i]) <
        squared_distance(colour, kStandardColours[best])) {
      best = i;
    }
  }
  return kAnsiOfStandard[best];
}

}  // namespace

std::string colour_sequence(bool background, Rgb colour, ColourDepth depth) {
  std::array<char, 24> text{};
  int length = 0;
  switch (depth) {
    case ColourDepth::TrueColour:
      length = std::snprintf(text.data(), text.size(), "\x1b[%d;2;%u;%u;%um", background ? 48 : 38,
                             colour.red, colour.green, colour.blue);
      break;
    case ColourDepth::Colours256:
      length = std::snprintf(text.data(), text.size(), "\x1b[%d;5;%dm", background ? 48 : 38,
                             nearest_256(colour));
      break;
    case ColourDepth::Colours16: {
      const int ansi = nearest_16(colour);
      const int base = (background ? 40 : 30) + (ansi >= 8 ? 60 : 0);
      length = std::snprintf(text.data(), text.size(), "\x1b[%dm", base + ansi % 8);
      break;
    }
  }
  return {text.data(), static_cast<std::size_t>(length)};
}

TerminalCell terminal_cell(const ScreenView& screen, CellPos cell) {
  const std::array<Rgb, kPaletteSize> palette = screen.palette();
  CellPixels pixels = pixels_of(screen.pixels(), cell);

  // The cell under the cursor mark: the mark is an exclusive-or, so the same
  // exclusive-or takes it away again.
  const std::optional<CursorMark> mark = screen.cursor_mark();
  const bool marked = mark && mark->cell == cell;
  if (marked) {
    for (int y = mark->insert_mode ? 4 : 0; y < kCellPx; ++y) {
      for (ColourNumber& pixel : pixels[y]) pixel ^= mark->colour;
    }
  }

  TerminalCell shown;
  shown.background = palette[0];
  const CellContent& content = screen.cell(cell);
  if (shows_character(pixels, content)) {
    const char32_t glyph = cp437_to_unicode(content.character);
    // Code 0 and the no-break space show as blanks; a blank needs no colour.
    shown.glyph = glyph == 0 || glyph == U'\u00A0' ? U' ' : glyph;
    shown.foreground = palette[content.colour];
  } else {
    std::array<int, kPaletteSize> counts{};
    std::uint8_t dots = 0;
    for (int y = 0; y < kCellPx; ++y) {
      for (int x = 0; x < kCellPx; ++x) {
        if (pixels[y][x] == 0) continue;
        ++counts[pixels[y][x]];
        dots |= kDotBits[x / 4][y / 2];
      }
    }
    int main_colour = 1;
    for (int colour = 1; colour < kPaletteSize; ++colour) {
      if (counts[colour] > counts[main_colour]) main_colour = colour;
    }
    shown.glyph = dots == 0 ? U' ' : kBraille + dots;
    shown.foreground = palette[main_colour];
  }
  if (shown.glyph == U' ') shown.foreground = shown.background;
  if (marked) {
    shown.foreground = shown.background;
    shown.background = palette[mark->colour];
  }
  return shown;
}

namespace {

bool is_braille(char32_t glyph) { return glyph >= kBraille && glyph <= kBraille + 0xFF; }

}  // namespace

TerminalCell last_row_of_24(const ScreenView& screen, int column) {
  const TerminalCell key_line = terminal_cell(screen, CellPos{kTextRows, column});
  const TerminalCell above = terminal_cell(screen, CellPos{kTextRows - 1, column});
  if (key_line.glyph != U' ' && !is_braille(key_line.glyph)) return key_line;
  if (above.glyph != U' ' && !is_braille(above.glyph)) return above;
  if (!is_braille(key_line.glyph)) return above;
  if (!is_braille(above.glyph)) return key_line;
  // Drawing in both: the dots of each, in the colour of the upper one.
  TerminalCell both = above;
  both.glyph = kBraille + ((above.glyph - kBraille) | (key_line.glyph - kBraille));
  return both;
}

void TerminalFrameWriter::write_frame(const ScreenView& screen, std::string& out,
                                      int terminal_rows) {
  // Where the terminal's cursor stands after the last byte written (0: not
  // known), and the colours in force.
  int cursor_row = 0;
  int cursor_column = 0;
  std::optional<Rgb> foreground;
  std::optional<Rgb> background;

  const auto set_colour = [&out, this](int selector, Rgb colour) {
    out += colour_sequence(selector == 48, colour, depth_);
  };

  const bool rows_24_and_25_as_one = terminal_rows < kRows;
  if (rows_24_and_25_as_one != shown_rows_24_and_25_as_one_) {
    shown_valid_ = false;
    shown_rows_24_and_25_as_one_ = rows_24_and_25_as_one;
  }
  const int last_row = rows_24_and_25_as_one ? kRows - 1 : kRows;
  for (int row = 1; row <= last_row; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      const TerminalCell cell = rows_24_and_25_as_one && row == last_row
                                    ? last_row_of_24(screen, column)
                                    : terminal_cell(screen, CellPos{row, column});
      TerminalCell& last = shown_[(static_cast<std::size_t>(row) - 1) * kColumns +
                                  (static_cast<std::size_t>(column) - 1)];
      if (shown_valid_ && cell == last) continue;
      last = cell;

      if (cursor_row != row || cursor_column != column) {
        std::array<char, 16> text{};
        const int length = std::snprintf(text.data(), text.size(), "\x1b[%d;%dH", row, column);
        out.append(text.data(), static_cast<std::size_t>(length));
      }
      if (background != cell.background) set_colour(48, cell.background);
      background = cell.background;
      if (cell.glyph != U' ' && foreground != cell.foreground) {
        set_colour(38, cell.foreground);
        foreground = cell.foreground;
      }
      append_utf8(out, cell.glyph);
      // After the last column, and after a character some terminals draw two
      // cells wide (box drawing and Greek are "ambiguous" in East Asian
      // locales; braille never is), the next cell is addressed anew.
      const bool narrow_for_sure =
          cell.glyph < 0x80 || (cell.glyph >= kBraille && cell.glyph <= 0x28FF);
      if (column < kColumns && narrow_for_sure) {
        cursor_row = row;
        cursor_column = column + 1;
      } else {
        cursor_row = 0;
      }
    }
  }
  shown_valid_ = true;
}

}  // namespace talvorin::platform
