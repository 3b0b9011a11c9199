// The screen side of the line editor. The answer occupies consecutive cells
// from the one after the prompt, row after row; its character i stands at
// the i-th cell from there. The viewport scrolls up when the answer needs a
// cell below row 24, and every scroll moves the whole answer up one row, so
// a cell is found from the start cell, the index and the scrolls since the
// read began.
//
// After each key the part of the line from the first changed character to
// its end is drawn again and the cells the line gave up are blanked; then
// the cursor is put on the cursor's cell and the cursor mark shown there
// before the next key is read. The text screen hides the mark before it
// draws anything else.
#include "dialogue/prompted_read.h"

#include <cstddef>
#include <optional>

#include "base/run_time_error.h"
#include "dialogue/line_editor.h"
#include "dialogue/real_conversion.h"
#include "dialogue/refusal.h"
#include "dialogue/text_conversion.h"
#include "results/output_items.h"

namespace talvorin {

namespace {

// Where the characters of an answer stand on the screen.
class AnswerCells {
 public:
  // The answer starts at the cursor; in the pending-wrap state that is
  // column 1 of the next row.
  explicit AnswerCells(TextScreen& screen)
      : screen_(screen),
        start_cell_(static_cast<long>(screen.cursor_row() - 1) * kTextColumns +
                    (screen.cursor_column() - 1)),
        start_pending_(screen.cursor_column() == kPendingWrapColumn),
        scrolls_at_start_(screen.scroll_count()) {}

  // Draws character `index` of the answer, scrolling the viewport first when
  // its cell lies below row 24.
  void draw(std::size_t index, std::uint8_t byte) {
    while (row_of(cell_number(index)) > kViewportLastRow) {
      screen_.move_cursor(CellPos{kViewportLastRow, 1});
      screen_.line_end();  // on row 24: scrolls the viewport up one row
    }
    screen_.put_character(cell_of(cell_number(index)), byte);
  }

  // The cursor to the cell of index `cursor` of a line of `length`
  // characters. Past a last character that filled its row (or past a prompt
  // that did), the cursor stays on that row in the pending-wrap state, as
  // after writing it.
  void place_cursor(std::size_t cursor, std::size_t length) {
    const long number = cell_number(cursor);
    const bool row_just_filled = number % kTextColumns == 0 && (cursor > 0 || start_pending_);
    if (cursor == length && row_just_filled) {
      screen_.move_cursor(CellPos{row_of(number - 1), kPendingWrapColumn});
    } else {
      screen_.move_cursor(cell_of(number));
    }
  }

 private:
  // Cells are numbered (row − 1)·80 + column − 1 from row 1, column 1.
  long cell_number(std::size_t index) const {
    const auto scrolls = static_cast<long>(screen_.scroll_count() - scrolls_at_start_);
    return start_cell_ + static_cast<long>(index) - scrolls * kTextColumns;
  }
  static int row_of(long number) { return static_cast<int>(number / kTextColumns) + 1; }
  static CellPos cell_of(long number) {
    return CellPos{row_of(number), static_cast<int>(number % kTextColumns) + 1};
  }

  TextScreen& screen_;
  long start_cell_ = 0;  // the cell of the answer's first character
  bool start_pending_ = false;
  std::uint64_t scrolls_at_start_ = 0;
};

}  // namespace

void PromptedInput::show_prompt(std::string_view prompt, PromptForm form) {
  // By the character rule alone: no line end in front when it does not fit.
  for (const char c : prompt) screen_.write_byte(static_cast<std::uint8_t>(c));
  if (form == PromptForm::Q) {
    screen_.write_byte('?');
    screen_.write_byte(' ');
  }
}

std::string PromptedInput::edit_line() {
  LineEditor editor;
  AnswerCells cells(screen_);
  const auto finish_at_end = [&]() {
    screen_.hide_cursor_mark();
    cells.place_cursor(editor.line().size(), editor.line().size());
  };
  for (;;) {
    cells.place_cursor(editor.cursor(), editor.line().size());
    screen_.show_cursor_mark(editor.insert_mode());
    const std::optional<Key> key = keys_.wait_key();
    if (!key) {
      finish_at_end();
      raise(ErrorNumber::InputPastEndOfFile, Subsystem::Dialogue);
    }
    const EditStep step = editor.press(*key);
    screen_.hide_cursor_mark();
    if (step.changed_from != EditStep::kNoChange) {
      const std::string& line = editor.line();
      for (std::size_t i = step.changed_from; i < line.size(); ++i) {
        cells.draw(i, static_cast<std::uint8_t>(line[i]));
      }
      for (std::size_t i = line.size(); i < step.old_length; ++i) cells.draw(i, ' ');
    }
    if (step.bell) bell_.ring();
    if (step.toggle_key_line) screen_.toggle_key_line();
    switch (step.outcome) {
      case EditStep::Outcome::Editing:
        break;
      case EditStep::Outcome::Enter:
        // Column 1 of the row below the cursor's row, wherever the cursor stood.
        cells.place_cursor(editor.cursor(), editor.line().size());
        screen_.line_end();
        return editor.line();
      case EditStep::Outcome::Break:
        finish_at_end();
        keys_.discard_waiting_keys();
        throw BreakRequest{};
    }
  }
}

void PromptedInput::show_refusal(std::string_view message) {
  // The cursor stands at column 1 of the row after the answer, so the first
  // line end leaves that row empty.
  screen_.line_end();
  if (!message.empty()) write_text(screen_, message, Ending::LineEnd);
  write_text(screen_, kRedoFromStart, Ending::LineEnd);
}

Real PromptedInput::read_real(std::string_view prompt, PromptForm form) {
  for (;;) {
    show_prompt(prompt, form);
    const RealAnswer answer = convert_real_answer(edit_line());
    if (answer.refusal == Refusal::None) return answer.value;
    show_refusal(refusal_message(answer.refusal));
  }
}

std::string PromptedInput::read_text(std::string_view prompt, PromptForm form) {
  for (;;) {
    show_prompt(prompt, form);
    TextAnswer answer = convert_text_answer(edit_line());
    if (answer.refusal == Refusal::None) return std::move(answer.text);
    show_refusal(refusal_message(answer.refusal));
  }
}

}  // namespace talvorin
