#include "dialogue/text_screen.h"

#include <algorithm>
#include <cassert>
#include <string>

#include "base/run_time_error.h"
#include "dialogue/private/extended_keys.h"
#include "platform/codepage/font_8x8.h"

namespace talvorin {

namespace {

constexpr CellContent kBlankCell{};
// Insert mode marks the lower half of the cell.
constexpr int kInsertMarkFirstRow = 4;

// The function-key line: ten entries of 8 columns, one for each of F1 …
// F10, each the key's number followed by its text, which is empty for every
// key in this program.
constexpr int kKeyLineEntryColumns = 8;
constexpr int kKeyLineEntries = kTextColumns / kKeyLineEntryColumns;

[[noreturn]] void raise_illegal_function_call() {
  raise(ErrorNumber::IllegalFunctionCall, Subsystem::Dialogue);
}

}  // namespace

TextScreen::TextScreen(Presenter* presenter) : canvas_(presenter) {}

void TextScreen::draw_character(CellPos cell, std::uint8_t byte) {
  assert(cell.row >= 1 && cell.row <= kTextRows && cell.column >= 1 && cell.column <= kTextColumns);
  const ColourNumber colour = canvas_.foreground_colour();
  // The cell is remembered before the pixels change, so a presenter that
  // shows the screen on the canvas's notice sees both.
  cells_[index_of(cell)] = CellContent{byte, colour};
  canvas_.draw_cell(cell_left_px(cell), cell_top_px(cell), kFont8x8[byte], colour);
}

void TextScreen::write_byte(std::uint8_t byte) {
  hide_cursor_mark();
  if (cursor_.column == kPendingWrapColumn) line_end();
  draw_character(cursor_, byte);
  ++cursor_.column;
}

void TextScreen::line_end() {
  hide_cursor_mark();
  // In the pending-wrap state the cursor is still on the row just filled,
  // so a text that fills its row exactly leaves no empty row.
  cursor_.column = 1;
  if (cursor_.row >= kViewportLastRow) {
    scroll();
    cursor_.row = kViewportLastRow;
  } else {
    ++cursor_.row;
  }
}

void TextScreen::scroll() {
  canvas_.scroll_text_viewport();
  const auto row_begin = [this](int row) {
    return cells_.begin() + static_cast<std::ptrdiff_t>((row - 1) * kTextColumns);
  };
  std::copy(row_begin(2), row_begin(kViewportLastRow + 1), row_begin(1));
  std::fill(row_begin(kViewportLastRow), row_begin(kViewportLastRow + 1), kBlankCell);
  ++scroll_count_;
}

void TextScreen::blank_all_cells() { cells_.fill(kBlankCell); }

void TextScreen::clear_screen() {
  // Every pixel goes to 0, so a mark shown goes with the rest.
  cursor_mark_.reset();
  blank_all_cells();
  canvas_.clear_canvas();
  cursor_ = CellPos{1, 1};
}

void TextScreen::select_graphics_screen() {
  cursor_mark_.reset();
  blank_all_cells();
  canvas_.select_graphics_mode();
  cursor_ = CellPos{1, 1};
}

void TextScreen::set_colours(int foreground, int background) {
  if (foreground < 0 || foreground >= kPaletteSize || background < 0 ||
      background >= kPaletteSize) {
    raise_illegal_function_call();
  }
  canvas_.set_foreground_colour(static_cast<ColourNumber>(foreground));
  canvas_.set_palette_entry(0, static_cast<std::uint8_t>(background));
}

void TextScreen::blank_key_line() {
  for (int column = 1; column <= kTextColumns; ++column) {
    draw_character(CellPos{kKeyLineRow, column}, ' ');
  }
}

void TextScreen::hide_key_line() {
  if (!key_line_shown_) return;
  hide_cursor_mark();
  blank_key_line();
  key_line_shown_ = false;
}

void TextScreen::toggle_key_line() {
  if (key_line_shown_) {
    hide_key_line();
    return;
  }
  hide_cursor_mark();
  blank_key_line();
  for (int key = 1; key <= kKeyLineEntries; ++key) {
    const std::string number = std::to_string(key);
    int column = (key - 1) * kKeyLineEntryColumns + 1;
    for (const char digit : number) {
      draw_character(CellPos{kKeyLineRow, column++}, static_cast<std::uint8_t>(digit));
    }
  }
  key_line_shown_ = true;
}

void TextScreen::set_cursor(int row, int column) {
  const int last_row = key_line_shown_ ? kViewportLastRow : kKeyLineRow;
  if (row < 1 || row > last_row || column < 1 || column > kTextColumns) {
    raise_illegal_function_call();
  }
  cursor_ = CellPos{row, column};
}

// A member although it reads no state: the key wait is one of the screen's
// operations, beside the prompts it follows.
// NOLINTNEXTLINE(readability-convert-member-functions-to-static)
void TextScreen::wait_key(KeySource& keys) {
  for (;;) {
    const std::optional<Key> key = keys.wait_key();
    if (!key) throw NormalEndRequest{};
    if (ends_key_wait(*key)) return;
  }
}

void TextScreen::move_cursor(CellPos cell) {
  assert(cell.row >= 1 && cell.row <= kTextRows && cell.column >= 1 &&
         cell.column <= kPendingWrapColumn);
  cursor_ = cell;
}

void TextScreen::put_character(CellPos cell, std::uint8_t byte) {
  hide_cursor_mark();
  draw_character(cell, byte);
}

void TextScreen::show_cursor_mark(bool insert_mode) {
  hide_cursor_mark();
  const CursorMark mark{
      .cell = CellPos{cursor_.row, std::min(cursor_.column, kTextColumns)},
      .insert_mode = insert_mode,
      .colour = canvas_.foreground_colour(),
  };
  cursor_mark_ = mark;
  canvas_.xor_cell(cell_left_px(mark.cell), cell_top_px(mark.cell),
                   insert_mode ? kInsertMarkFirstRow : 0, mark.colour);
}

void TextScreen::hide_cursor_mark() {
  if (!cursor_mark_) return;
  const CursorMark mark = *cursor_mark_;
  cursor_mark_.reset();
  canvas_.xor_cell(cell_left_px(mark.cell), cell_top_px(mark.cell),
                   mark.insert_mode ? kInsertMarkFirstRow : 0, mark.colour);
}

ScreenPicture TextScreen::picture_without_cursor_mark() const {
  ScreenPicture picture = canvas_.picture();
  if (cursor_mark_) {
    const CursorMark& mark = *cursor_mark_;
    const int first_row = cell_top_px(mark.cell) + (mark.insert_mode ? kInsertMarkFirstRow : 0);
    for (int row = first_row; row < cell_top_px(mark.cell) + kCellPx; ++row) {
      for (int column = cell_left_px(mark.cell); column < cell_left_px(mark.cell) + kCellPx;
           ++column) {
        picture.colour_numbers[pixel_index(column, row)] ^= mark.colour;
      }
    }
  }
  return picture;
}

bool ends_key_wait(Key key) {
  return key.kind != Key::Kind::Extended || extended_key_action(key.code).has_value();
}

bool texts_equal(std::string_view a, std::string_view b) { return a == b; }

}  // namespace talvorin
