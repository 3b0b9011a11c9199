// The line editor and its table of character keys (the extended keys have
// theirs in private/extended_keys.cpp). Keys arrive in the PC's form: a
// character code (Ctrl with a letter gives the codes 1 … 26, so every
// editing key has a control-code twin), an extended key by its scan code,
// Ctrl+Break, or a character below 32 typed as text, which is only ever
// typed (or refused with the bell), never taken as the twin of its code.
#include "dialogue/line_editor.h"

#include <algorithm>

#include "dialogue/private/extended_keys.h"

namespace talvorin {

namespace {

bool is_word_character(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// The control codes that are typed as characters (their glyphs show).
bool typed_as_character(std::uint8_t code) {
  switch (code) {
    case 1:   // Ctrl+A
    case 4:   // Ctrl+D
    case 15:  // Ctrl+O
    case 16:  // Ctrl+P
    case 17:  // Ctrl+Q
    case 19:  // Ctrl+S
    case 22:  // Ctrl+V
    case 23:  // Ctrl+W
    case 24:  // Ctrl+X
    case 25:  // Ctrl+Y
    case 26:  // Ctrl+Z
      return true;
    default:
      return false;
  }
}

EditAction character_action(std::uint8_t code) {
  if (code >= 32 || typed_as_character(code)) return EditAction::Type;
  switch (code) {
    case 2:  // Ctrl+B
      return EditAction::WordLeft;
    case ascii::kCtrlC:
      return EditAction::Break;
    case 5:  // Ctrl+E
      return EditAction::EraseToEnd;
    case 6:  // Ctrl+F
      return EditAction::WordRight;
    case ascii::kBackspace:  // and Ctrl+H
      return EditAction::Backspace;
    case ascii::kTab:  // and Ctrl+I
      return EditAction::Tab;
    case 10:  // Ctrl+J
      return EditAction::InsertOff;
    case 11:  // Ctrl+K
      return EditAction::Home;
    case ascii::kEnter:  // and Ctrl+M
      return EditAction::Enter;
    case 14:  // Ctrl+N
      return EditAction::End;
    case 18:  // Ctrl+R
      return EditAction::ToggleInsert;
    case 20:  // Ctrl+T
      return EditAction::ToggleKeyLine;
    case 21:  // Ctrl+U
    case ascii::kEsc:
      return EditAction::EraseLine;
    case 28:  // Ctrl+Backslash
      return EditAction::Right;
    case 29:  // Ctrl+]
      return EditAction::Left;
    case 7:   // Ctrl+G
    case 12:  // Ctrl+L
    case 30:  // Ctrl+^
    case 31:  // Ctrl+_
      return EditAction::Bell;
    default:  // code 0: no character
      return EditAction::Ignore;
  }
}

}  // namespace

EditAction edit_action(Key key) {
  switch (key.kind) {
    case Key::Kind::Character:
      return character_action(key.code);
    case Key::Kind::Extended:
      return extended_key_action(key.code).value_or(EditAction::Ignore);
    case Key::Kind::CtrlBreak:
      return EditAction::Break;
    case Key::Kind::Glyph:
      // A character typed as text is never an editing key: the line takes
      // it when it takes that code as a character, otherwise the bell.
      return typed_as_character(key.code) ? EditAction::Type : EditAction::Bell;
  }
  return EditAction::Ignore;
}

bool LineEditor::type(char character, EditStep& step) {
  if (insert_mode_ || cursor_ == line_.size()) {
    if (line_.size() >= kMaxLength) return false;
    line_.insert(cursor_, 1, character);
  } else {
    line_[cursor_] = character;
  }
  step.changed_from = std::min(step.changed_from, cursor_);
  ++cursor_;
  return true;
}

void LineEditor::erase(std::size_t from, std::size_t count, EditStep& step) {
  if (count == 0) return;
  line_.erase(from, count);
  step.changed_from = std::min(step.changed_from, from);
}

void LineEditor::move_cursor(EditAction action, EditStep& step) {
  insert_mode_ = false;
  switch (action) {
    case EditAction::Left:
      if (cursor_ > 0) --cursor_;
      break;
    case EditAction::Right:
      // Past the end of the line: a blank typed there.
      if (cursor_ < line_.size()) {
        ++cursor_;
      } else if (!type(' ', step)) {
        step.bell = true;
      }
      break;
    case EditAction::Home:
      cursor_ = 0;
      break;
    case EditAction::End:
      cursor_ = line_.size();
      break;
    case EditAction::WordLeft:
      while (cursor_ > 0 && !is_word_character(line_[cursor_ - 1])) --cursor_;
      while (cursor_ > 0 && is_word_character(line_[cursor_ - 1])) --cursor_;
      break;
    case EditAction::WordRight:
      while (cursor_ < line_.size() && is_word_character(line_[cursor_])) ++cursor_;
      while (cursor_ < line_.size() && !is_word_character(line_[cursor_])) ++cursor_;
      break;
    default:
      break;
  }
}

EditStep LineEditor::press(Key key) {
  EditStep step;
  step.old_length = line_.size();
  const EditAction action = edit_action(key);
  switch (action) {
    case EditAction::Type:
      if (!type(static_cast<char>(key.code), step)) step.bell = true;
      break;
    case EditAction::Enter:
      insert_mode_ = false;
      step.outcome = EditStep::Outcome::Enter;
      break;
    case EditAction::Backspace:
      if (cursor_ > 0) {
        --cursor_;
        erase(cursor_, 1, step);
      } else {
        erase(0, std::min<std::size_t>(1, line_.size()),
              step);  // at the start: the character under it
      }
      break;
    case EditAction::Delete:
      if (cursor_ < line_.size()) erase(cursor_, 1, step);
      break;
    case EditAction::Left:
    case EditAction::Right:
    case EditAction::Home:
    case EditAction::End:
    case EditAction::WordLeft:
    case EditAction::WordRight:
      move_cursor(action, step);
      break;
    case EditAction::EraseToEnd:
      insert_mode_ = false;
      erase(cursor_, line_.size() - cursor_, step);
      break;
    case EditAction::EraseLine:
      insert_mode_ = false;
      erase(0, line_.size(), step);
      cursor_ = 0;
      break;
    case EditAction::ToggleInsert:
      insert_mode_ = !insert_mode_;
      break;
    case EditAction::Tab:
      // Blanks up to the next multiple of 8 of the answer's own positions.
      do {
        if (!type(' ', step)) {
          step.bell = true;
          break;
        }
      } while (cursor_ % 8 != 0);
      break;
    case EditAction::InsertOff:
      insert_mode_ = false;
      break;
    case EditAction::ToggleKeyLine:
      step.toggle_key_line = true;
      break;
    case EditAction::Break:
      step.outcome = EditStep::Outcome::Break;
      break;
    case EditAction::Bell:
      step.bell = true;
      break;
    case EditAction::Ignore:
      break;
  }
  return step;
}

}  // namespace talvorin
