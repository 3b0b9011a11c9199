// The line editor of a prompted read, as a model: the answer line, its
// cursor and the insert mode, changed one key at a time.
//
// Each key gives an EditStep that says what the screen must do about it:
// which part of the line to show again (from `changed_from` to the end, with
// the cells up to `old_length` blanked when the line got shorter), whether
// to ring the bell or switch the function-key line, and whether the line is
// finished (Enter) or the program is to break. The prompted read draws the
// line from it; the model itself never touches the screen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/key.h"

namespace talvorin {

// What a key means to the line editor.
enum class EditAction : std::uint8_t {
  Type,           // the key's character goes into the line
  Enter,          // Enter, Ctrl+M
  Backspace,      // Backspace, Ctrl+H
  Delete,         // Del
  Left,           // Left, Ctrl+]
  Right,          // Right, Ctrl+Backslash
  Home,           // Home, Ctrl+K
  End,            // End, Ctrl+N
  WordLeft,       // Ctrl+Left, Ctrl+B
  WordRight,      // Ctrl+Right, Ctrl+F
  EraseToEnd,     // Ctrl+End, Ctrl+E
  EraseLine,      // Esc, Ctrl+U
  ToggleInsert,   // Ins, Ctrl+R
  Tab,            // Tab, Ctrl+I
  InsertOff,      // Ctrl+J: nothing but insert mode off
  ToggleKeyLine,  // Ctrl+T
  Break,          // Ctrl+C, Ctrl+Break
  Bell,           // keys with no use here that ring the bell
  Ignore,         // every other key: nothing, silently
};

EditAction edit_action(Key key);

struct EditStep {
  enum class Outcome : std::uint8_t { Editing, Enter, Break };

  // No character of the line changed.
  static constexpr std::size_t kNoChange = static_cast<std::size_t>(-1);

  Outcome outcome = Outcome::Editing;
  bool bell = false;
  bool toggle_key_line = false;
  std::size_t changed_from = kNoChange;  // the first index whose character changed
  std::size_t old_length = 0;            // the line's length before the key
};

class LineEditor {
 public:
  // The answer line never holds more characters than this.
  static constexpr std::size_t kMaxLength = 255;

  // A new read: empty line, cursor at 0, overwrite mode.
  LineEditor() = default;

  EditStep press(Key key);

  const std::string& line() const { return line_; }
  std::size_t cursor() const { return cursor_; }
  bool insert_mode() const { return insert_mode_; }

 private:
  // Types one character at the cursor; false (and nothing changes) when
  // the line is full.
  bool type(char character, EditStep& step);
  void erase(std::size_t from, std::size_t count, EditStep& step);
  // The cursor keys (Left, Right, Home, End, WordLeft, WordRight), which
  // leave insert mode.
  void move_cursor(EditAction action, EditStep& step);

  std::string line_;
  std::size_t cursor_ = 0;
  bool insert_mode_ = false;
};

}  // namespace talvorin
