// The screen as 80 × 25 terminal cells, and the bytes that draw them.
//
// Data flow: the screen's pixels, palette, remembered characters and
// cursor mark → one TerminalCell each (the character it last received
// unless a drawing covers most of the cell, otherwise a braille pattern of
// its pixels) → the bytes that change what the terminal shows into that:
// only the cells that differ from the frame written before, with cursor
// moves and colours only where they change. Colours are written in the
// terminal's depth: 24-bit, the nearest of xterm's 256 (its colour cube and
// grey ramp), or the nearest of the 16 standard colours as the terminal's
// own 16.
#pragma once

#include <array>
#include <string>

#include "platform/screen_view.h"
#include "platform/terminal/colour_depth.h"

namespace talvorin::platform {

struct TerminalCell {
  char32_t glyph = U' ';
  Rgb foreground;
  Rgb background;
  friend constexpr bool operator==(const TerminalCell&, const TerminalCell&) = default;
};

// How cell `cell` of the screen is shown:
// - when it holds a character (one whose glyph is not blank) and at most
//   three quarters of its pixels (48 of 64) differ from that glyph in the
//   colour it was written in on colour number 0, or when its pixels are
//   exactly that glyph: that character (code page 437 to Unicode) in that
//   colour, so that text written over a plot stays readable;
// - otherwise its pixels of colour numbers other than 0 as a braille
//   pattern, a dot for each 4 × 2 block with any such pixel, in the most
//   frequent of those colours (a blank when there is none);
// - the background is always the colour of palette entry 0; the cell of the
//   line editor's cursor mark shows the cell under the mark in reverse video
//   (the mark's colour behind the cell's background colour).
TerminalCell terminal_cell(const ScreenView& screen, CellPos cell);

// What column `column` of the last row of a 24-row terminal shows: rows 24
// and 25 of the screen in one. The key line's characters (row 25, shown
// only while the user has switched it on) are drawn over row 24; otherwise
// row 24's character, or the drawing of both rows as one braille pattern,
// so that a plot's bottom row (its axis) is not lost.
TerminalCell last_row_of_24(const ScreenView& screen, int column);

// The control sequence that sets the foreground (or the background) to
// `colour` in `depth`.
std::string colour_sequence(bool background, Rgb colour, ColourDepth depth);

class TerminalFrameWriter {
 public:
  static constexpr int kRows = kTextRows;
  static constexpr int kColumns = kTextColumns;

  explicit TerminalFrameWriter(ColourDepth depth = ColourDepth::TrueColour) : depth_(depth) {}

  // Appends to `out` the bytes that make the terminal show `screen`, given
  // that it shows the frame written last (or, after `invalidate`, anything).
  // A terminal of 24 rows shows rows 24 and 25 together (last_row_of_24).
  void write_frame(const ScreenView& screen, std::string& out, int terminal_rows = kRows);

  // The terminal's contents are unknown (a new or cleared screen): the next
  // frame writes every cell.
  void invalidate() { shown_valid_ = false; }

 private:
  ColourDepth depth_ = ColourDepth::TrueColour;
  std::array<TerminalCell, std::size_t{kRows} * kColumns> shown_{};
  bool shown_valid_ = false;
  bool shown_rows_24_and_25_as_one_ = false;
};

}  // namespace talvorin::platform
