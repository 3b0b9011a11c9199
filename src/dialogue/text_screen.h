// The text screen: 25 rows of 80 character cells laid over the canvas.
//
// Data flow. The dialogue writes texts and numbers through the output
// writers, which hand this sink one byte at a time (write_byte) and line
// ends; the line editor writes its answer with put_character and moves the
// cursor itself. Each character replaces the whole 8 × 8 cell under the
// cursor in the canvas's pixels (shape pixels in the foreground colour, the
// rest 0), and the cell remembers which character it received. A line end
// below row 24 scrolls rows 1 … 24, pixels and remembered characters alike;
// row 25, the row of the function-key line, never scrolls.
//
// The screen owns the canvas: the plots draw on canvas(), the display back
// ends read the pixels and the palette there and the cells here. Every
// operation that changes pixels, the palette or a cell tells the presenter
// (through the canvas).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/key.h"
#include "platform/key_source.h"
#include "platform/output_sink.h"
#include "platform/presenter.h"
#include "platform/screen_view.h"
#include "plots/canvas.h"

namespace talvorin {

inline constexpr int kViewportLastRow = 24;  // rows 1 … 24 scroll
inline constexpr int kKeyLineRow = 25;
inline constexpr int kPendingWrapColumn = 81;

class TextScreen final : public OutputSink, public ScreenView {
 public:
  // The screen as selecting the graphics screen leaves it: all blank,
  // foreground 15, cursor at row 1, column 1, function-key line off.
  explicit TextScreen(Presenter* presenter = nullptr);

  // The presenter told after each change; may be null.
  void set_presenter(Presenter* presenter) { canvas_.set_presenter(presenter); }
  // A long computation has shown its progress (Presenter::between_steps).
  void between_steps() const { canvas_.between_steps(); }

  Canvas& canvas() { return canvas_; }
  const Canvas& canvas() const { return canvas_; }

  // The output sink. write_byte writes one character at the cursor (a line
  // end first in the pending-wrap state) and moves the cursor right; column
  // is the cursor column less one (0 … 80); line_end moves to column 1 of
  // the next row, scrolling the viewport on rows 24 and 25.
  void write_byte(std::uint8_t byte) override;
  int column() const override { return cursor_.column - 1; }
  void line_end() override;
  int line_width() const override { return kTextColumns; }

  CellPos cursor() const { return cursor_; }
  int cursor_row() const { return cursor_.row; }
  int cursor_column() const { return cursor_.column; }

  // Every pixel 0 (the canvas cleared), every cell blank, row 25 included;
  // the cursor to row 1, column 1.
  void clear_screen();
  // The 640 × 200 graphics screen: the canvas as selected (standard
  // palette, foreground 15, every pixel 0), every cell blank, cursor home.
  void select_graphics_screen();
  // Foreground f for text and drawing; palette entry 0 shows colour b.
  // Both must lie in 0 … 15, else "Illegal function call".
  void set_colours(int foreground, int background);

  // The function-key line on row 25. hide_key_line blanks row 25 if the
  // line was shown; toggle_key_line (Ctrl+T in the line editor) shows or
  // hides it. Neither moves the cursor.
  void hide_key_line();
  void toggle_key_line();
  bool key_line_shown() const { return key_line_shown_; }

  // The cursor to (row, column): row 1 … 24, or 25 while the function-key
  // line is off, and column 1 … 80; anything else raises "Illegal function
  // call".
  void set_cursor(int row, int column);

  // Waits for a key that ends the key wait (see ends_key_wait) and drops it;
  // other keys are taken and dropped. The end of the input ends the program
  // as its normal end does (NormalEndRequest).
  void wait_key(KeySource& keys);

  // For the line editor.
  //
  // The cursor to any cell of the grid, column 81 included; no checks
  // beyond the grid itself.
  void move_cursor(CellPos cell);
  // Draws `byte` in `cell` (column 1 … 80) as write_byte would, without
  // moving the cursor, wrapping or scrolling.
  void put_character(CellPos cell, std::uint8_t byte);
  // How often the viewport has scrolled: a text written from a remembered
  // cell has moved up one row for each scroll since.
  std::uint64_t scroll_count() const { return scroll_count_; }
  // Shows the cursor mark at the cursor cell (column 80 in the pending-wrap
  // state), in the foreground colour; a mark already shown is hidden first.
  // Every other drawing operation of the text screen hides the mark first.
  void show_cursor_mark(bool insert_mode);
  // Takes the mark away, leaving the pixels as they were; nothing when none
  // is shown.
  void hide_cursor_mark();

  // The screen view the display back ends read.
  std::span<const ColourNumber> pixels() const override { return canvas_.pixels(); }
  std::array<Rgb, kPaletteSize> palette() const override { return canvas_.palette_rgb(); }
  std::uint64_t change_count() const override { return canvas_.change_count(); }
  PixelRows rows_changed_since(std::uint64_t count) const override {
    return canvas_.rows_changed_since(count);
  }
  const CellContent& cell(CellPos cell) const override { return cells_[index_of(cell)]; }
  std::optional<CursorMark> cursor_mark() const override { return cursor_mark_; }
  ScreenPicture picture_without_cursor_mark() const override;

 private:
  static std::size_t index_of(CellPos cell) {
    return static_cast<std::size_t>(cell.row - 1) * kTextColumns +
           static_cast<std::size_t>(cell.column - 1);
  }
  void draw_character(CellPos cell, std::uint8_t byte);
  void blank_all_cells();
  void blank_key_line();
  void scroll();

  Canvas canvas_;
  std::array<CellContent, std::size_t{kTextRows} * kTextColumns> cells_{};
  CellPos cursor_;
  bool key_line_shown_ = false;
  std::optional<CursorMark> cursor_mark_;
  std::uint64_t scroll_count_ = 0;
};

// Whether `key` ends the key wait: a key that gives a character (Ctrl+Break
// included), or an extended key the line editor knows (the one table of
// extended keys, dialogue/private/extended_keys.h): the cursor keys with
// their Ctrl forms, Shift+Tab, Ctrl+2, F1 … F12 alone or with Shift, Ctrl or
// Alt, and Alt with a letter or a digit.
bool ends_key_wait(Key key);

// True exactly when both texts have the same bytes in the same order.
bool texts_equal(std::string_view a, std::string_view b);

}  // namespace talvorin
