#include "platform/private/terminal_frame.h"

#include <cstdio>

#include "platform/cp437.h"
#include "platform/font_8x8.h"
#include "platform/private/utf8.h"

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

bool shows_glyph(const CellPixels& pixels, const CellContent& content) {
  const Glyph8x8& glyph = kFont8x8[content.character];
  for (int y = 0; y < kCellPx; ++y) {
    for (int x = 0; x < kCellPx; ++x) {
      const bool set = ((glyph[y] >> (7 - x)) & 1) != 0;
      if (pixels[y][x] != (set ? content.colour : 0)) return false;
    }
  }
  return true;
}

}  // namespace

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
  if (shows_glyph(pixels, content)) {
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

void TerminalFrameWriter::write_frame(const ScreenView& screen, std::string& out) {
  // Where the terminal's cursor stands after the last byte written (0: not
  // known), and the colours in force.
  int cursor_row = 0;
  int cursor_column = 0;
  std::optional<Rgb> foreground;
  std::optional<Rgb> background;

  const auto set_colour = [&out](int selector, Rgb colour) {
    std::array<char, 24> text{};
    const int length = std::snprintf(text.data(), text.size(), "\x1b[%d;2;%u;%u;%um", selector,
                                     colour.red, colour.green, colour.blue);
    out.append(text.data(), static_cast<std::size_t>(length));
  };

  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      const TerminalCell cell = terminal_cell(screen, CellPos{row, column});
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
