// The screen as every back end sees it: the value types of the 640 × 200,
// 16-colour picture with its 80 × 25 grid of 8 × 8 character cells, and a
// read-only view of the screen that the program keeps.
//
// This is the ground floor: the program's screen model (the text screen
// over the graphics canvas) implements ScreenView, and the display back
// ends, the screenshot writer and the terminal frame writer only read it.
// None of them learns how the program keeps its screen.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace talvorin {

// The screen's one definition of its sizes.
inline constexpr int kScreenWidthPx = 640;
inline constexpr int kScreenHeightPx = 200;
inline constexpr int kCellPx = 8;                              // a character cell is 8 × 8 pixels
inline constexpr int kTextColumns = kScreenWidthPx / kCellPx;  // 80
inline constexpr int kTextRows = kScreenHeightPx / kCellPx;    // 25
inline constexpr int kPaletteSize = 16;

static_assert(kTextColumns == 80 && kTextRows == 25);

// What a pixel holds, 0 … 15; 0 is the background.
using ColourNumber = std::uint8_t;

// Where pixel (column, row) of the screen lies in the row-by-row pixels.
constexpr std::size_t pixel_index(int column, int row) {
  return static_cast<std::size_t>(row) * kScreenWidthPx + static_cast<std::size_t>(column);
}

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend constexpr bool operator==(Rgb, Rgb) = default;
};

// The standard 16 displayed colours, by their numbers 0 … 15.
inline constexpr std::array<Rgb, kPaletteSize> kStandardColours = {{
    {0, 0, 0},        // black
    {0, 0, 170},      // blue
    {0, 170, 0},      // green
    {0, 170, 170},    // cyan
    {170, 0, 0},      // red
    {170, 0, 170},    // magenta
    {170, 85, 0},     // brown
    {170, 170, 170},  // light grey
    {85, 85, 85},     // dark grey
    {85, 85, 255},    // light blue
    {85, 255, 85},    // light green
    {85, 255, 255},   // light cyan
    {255, 85, 85},    // light red
    {255, 85, 255},   // light magenta
    {255, 255, 85},   // yellow
    {255, 255, 255},  // white
}};

// A text cell, counted from 1: row 1 … 25, column 1 … 80 (and 81 for the
// cursor in the pending-wrap state).
struct CellPos {
  int row = 1;
  int column = 1;
  friend constexpr bool operator==(CellPos, CellPos) = default;
};

// The top-left pixel of a cell of the grid.
constexpr int cell_left_px(CellPos cell) { return (cell.column - 1) * kCellPx; }
constexpr int cell_top_px(CellPos cell) { return (cell.row - 1) * kCellPx; }

// What a cell last received: the character and the colour it was drawn in.
// A cleared or scrolled-in cell holds a blank in colour 0. Drawing over a
// cell does not change this; the pixels tell whether it still shows.
struct CellContent {
  std::uint8_t character = ' ';
  ColourNumber colour = 0;
  friend constexpr bool operator==(CellContent, CellContent) = default;
};

// The line editor's cursor mark while it is shown: the text colour
// exclusive-ored into the cell's pixels, the whole cell in overwrite mode,
// its lower half (pixel rows 4 … 7) in insert mode.
struct CursorMark {
  CellPos cell;
  bool insert_mode = false;
  ColourNumber colour = 0;
  friend constexpr bool operator==(CursorMark, CursorMark) = default;
};

// A band of pixel rows: `top` (inclusive) down to `bottom` (exclusive); no
// row when they are equal.
struct PixelRows {
  int top = 0;
  int bottom = 0;
  bool empty() const { return bottom <= top; }
  friend constexpr bool operator==(PixelRows, PixelRows) = default;
};

// The whole picture as the display shows it: colour numbers row by row from
// the top, and the displayed colour of each colour number.
struct ScreenPicture {
  std::vector<ColourNumber> colour_numbers;  // 640 × 200
  std::array<Rgb, kPaletteSize> palette{};
};

// The screen as a back end reads it. The program calls its presenter after
// each change (Presenter::screen_changed) and before each key wait; there a
// back end reads, in this order:
//   1. change_count(): when it equals the count of the frame shown last,
//      nothing changed and nothing need be read;
//   2. rows_changed_since(the count of the frame shown last): the band of
//      pixel rows that changed since, which is all a back end that keeps
//      its last frame (the window, the page) needs to present anew;
//   3. pixels() and palette(): the picture, cursor mark included;
//   4. cell() and cursor_mark(), for a back end that shows characters
//      rather than pixels (the terminal);
// and picture_without_cursor_mark() for a screenshot. Every value stays
// valid until the program next changes the screen, which it never does
// while a back end is reading.
class ScreenView {
 public:
  virtual ~ScreenView() = default;

  // The pixels, row by row from the top, 640 to a row.
  virtual std::span<const ColourNumber> pixels() const = 0;
  // The displayed colour of each colour number.
  virtual std::array<Rgb, kPaletteSize> palette() const = 0;
  // Counts every change of pixels or palette since the screen was made.
  virtual std::uint64_t change_count() const = 0;
  // The rows that the changes after the `count`th touched (every row for a
  // change of the palette), as one band from the first to the last: empty
  // when nothing changed since.
  virtual PixelRows rows_changed_since(std::uint64_t count) const = 0;
  // What `cell` (row 1 … 25, column 1 … 80) last received.
  virtual const CellContent& cell(CellPos cell) const = 0;
  // The cursor mark, if it is shown now.
  virtual std::optional<CursorMark> cursor_mark() const = 0;
  // The picture as a screenshot shows it: without the cursor mark.
  virtual ScreenPicture picture_without_cursor_mark() const = 0;

 protected:
  ScreenView() = default;
  ScreenView(const ScreenView&) = default;
  ScreenView& operator=(const ScreenView&) = default;
};

}  // namespace talvorin
