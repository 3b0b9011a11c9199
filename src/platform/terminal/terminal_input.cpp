#include "platform/terminal/terminal_input.h"

#include <optional>

#include "platform/codepage/utf8.h"
#include "platform/keys/typed_text.h"
#include "platform/screen_view.h"

namespace talvorin::platform {

namespace {

constexpr char kEsc = '\x1b';

// One decoded piece: `length` bytes, giving `press` (a key with its
// modifiers), or `character` (a character typed as text), or nothing.
// Length 0: the bytes end too early to tell.
struct Piece {
  std::size_t length = 0;
  std::optional<PcKeyPress> press;
  std::optional<Key> character;
  std::optional<PointerEvent> pointer = {};
};

Piece need_more() { return {}; }
Piece skip(std::size_t length) { return {length, std::nullopt, std::nullopt}; }
Piece key(std::size_t length, PcKey pc_key, PcModifiers modifiers = {}) {
  return {length, PcKeyPress{pc_key, modifiers}, std::nullopt};
}

// The xterm modifier parameter: 1 + (1 Shift, 2 Alt, 4 Ctrl, 8 Meta).
PcModifiers modifiers_of(int parameter) {
  const int bits = parameter > 1 ? parameter - 1 : 0;
  return {.shift = (bits & 1) != 0, .ctrl = (bits & 4) != 0, .alt = (bits & (2 | 8)) != 0};
}

// The key a byte stands for when it comes alone: the typing keys, and the
// control codes as the Ctrl key that gives them.
std::optional<PcKeyPress> press_of_byte(unsigned char byte) {
  constexpr PcModifiers kCtrl = {.ctrl = true};
  switch (byte) {
    case 0x00:
      return PcKeyPress{PcKey::Digit2, kCtrl};  // Ctrl+@, Ctrl+Space
    case 0x08:
    case 0x7F:
      return PcKeyPress{PcKey::Backspace, {}};  // terminals differ in which they send
    case 0x09:
      return PcKeyPress{PcKey::Tab, {}};
    case 0x0D:
      return PcKeyPress{PcKey::Enter, {}};
    case 0x1B:
      return PcKeyPress{PcKey::Esc, {}};
    case 0x1C:
      return PcKeyPress{PcKey::Backslash, kCtrl};
    case 0x1D:
      return PcKeyPress{PcKey::RightBracket, kCtrl};
    case 0x1E:
      return PcKeyPress{PcKey::Digit6, kCtrl};
    case 0x1F:
      return PcKeyPress{PcKey::Minus, kCtrl};
    default:
      break;
  }
  if (byte >= 0x01 && byte <= 0x1A) {
    return PcKeyPress{static_cast<PcKey>(static_cast<int>(PcKey::A) + byte - 1), kCtrl};
  }
  if (byte >= 0x20 && byte < 0x7F) return pc_key_typing(static_cast<char>(byte));
  return std::nullopt;
}

// The key of `CSI number ~`.
std::optional<PcKey> tilde_key(int number) {
  switch (number) {
    case 1:
    case 7:
      return PcKey::Home;  // 1 in screen and the Linux console, 7 in rxvt
    case 2:
      return PcKey::Ins;
    case 3:
      return PcKey::Del;
    case 4:
    case 8:
      return PcKey::End;
    case 5:
      return PcKey::PgUp;
    case 6:
      return PcKey::PgDn;
    case 11:
      return PcKey::F1;
    case 12:
      return PcKey::F2;
    case 13:
      return PcKey::F3;
    case 14:
      return PcKey::F4;
    case 15:
      return PcKey::F5;
    case 17:
      return PcKey::F6;
    case 18:
      return PcKey::F7;
    case 19:
      return PcKey::F8;
    case 20:
      return PcKey::F9;
    case 21:
      return PcKey::F10;
    case 23:
      return PcKey::F11;
    case 24:
      return PcKey::F12;
    default:
      return std::nullopt;
  }
}

// The key of a final letter shared by CSI and SS3 (`ESC O A`, `ESC [ 1;5A`).
std::optional<PcKey> letter_key(char final) {
  switch (final) {
    case 'A':
      return PcKey::Up;
    case 'B':
      return PcKey::Down;
    case 'C':
      return PcKey::Right;
    case 'D':
      return PcKey::Left;
    case 'H':
      return PcKey::Home;
    case 'F':
      return PcKey::End;
    case 'E':
      return PcKey::KeypadCenter;
    case 'P':
      return PcKey::F1;
    case 'Q':
      return PcKey::F2;
    case 'R':
      return PcKey::F3;
    case 'S':
      return PcKey::F4;
    default:
      return std::nullopt;
  }
}

// The keypad in application mode: `ESC O` and a letter from j to y.
std::optional<PcKey> keypad_key(char final) {
  switch (final) {
    case 'M':
      return PcKey::KeypadEnter;
    case 'j':
      return PcKey::KeypadStar;
    case 'k':
      return PcKey::KeypadPlus;
    case 'm':
      return PcKey::KeypadMinus;
    case 'n':
      return PcKey::Period;
    case 'o':
      return PcKey::KeypadSlash;
    default:
      break;
  }
  if (final >= 'p' && final <= 'y') {
    return static_cast<PcKey>(static_cast<int>(PcKey::Digit0) + (final - 'p'));
  }
  return std::nullopt;
}

// The numbers of a parameter string "1;5": each missing one is 0.
struct Parameters {
  int first = 0;
  int second = 0;
  int count = 0;
};
Parameters parameters_of(std::string_view text) {
  Parameters parameters;
  int* target = &parameters.first;
  parameters.count = text.empty() ? 0 : 1;
  for (char c : text) {
    if (c == ';') {
      ++parameters.count;
      target = parameters.count == 2 ? &parameters.second : nullptr;
    } else if (c >= '0' && c <= '9' && target != nullptr && *target < 10000) {
      *target = *target * 10 + (c - '0');
    }
  }
  return parameters;
}

// The screen pixel of a terminal cell (1-based column and row): the middle
// of the screen's 8 × 8 character cell there.
PointerEvent pointer_in_cell(PointerEvent::Kind kind, int column, int row) {
  return PointerEvent::at(kind, (column - 1) * kCellPx + kCellPx / 2,
                          (row - 1) * kCellPx + kCellPx / 2);
}

// A mouse report's button word (xterm's: the low two bits the button, 0 the
// left, 32 for a motion, 64 for the wheel, the modifiers 4, 8 and 16) and
// cell as the program's mouse event; none for the other buttons, a
// motion without the left button and a sideways wheel.
std::optional<PointerEvent> pointer_of_report(int button, int column, int row, bool released) {
  const int which = button & 3;
  if ((button & 64) != 0) {
    if (which > 1) return std::nullopt;
    PointerEvent wheel = pointer_in_cell(PointerEvent::Kind::Wheel, column, row);
    wheel.wheel_steps = which == 0 ? 1 : -1;
    return wheel;
  }
  if ((button & 32) != 0) {
    if (which != 0) return std::nullopt;
    return pointer_in_cell(PointerEvent::Kind::Motion, column, row);
  }
  if (which != 0) return std::nullopt;
  return pointer_in_cell(released ? PointerEvent::Kind::Release : PointerEvent::Kind::Press, column,
                         row);
}

Piece pointer_piece(std::size_t length, std::optional<PointerEvent> pointer) {
  Piece piece = skip(length);
  piece.pointer = pointer;
  return piece;
}

// The SGR mouse report, ESC [ < button ; column ; row M (pressed, moved)
// or m (released), its `text` the part between < and the final letter.
Piece decode_sgr_mouse(std::size_t length, std::string_view text, bool released) {
  int numbers[3] = {0, 0, 0};
  int count = 1;
  for (const char c : text) {
    if (c == ';') {
      if (++count > 3) return skip(length);
    } else if (c >= '0' && c <= '9') {
      int& number = numbers[count - 1];
      if (number < 10000) number = number * 10 + (c - '0');
    } else {
      return skip(length);
    }
  }
  if (count != 3 || numbers[1] < 1 || numbers[2] < 1) return skip(length);
  return pointer_piece(length, pointer_of_report(numbers[0], numbers[1], numbers[2], released));
}

// The old mouse report of a terminal without the SGR form: ESC [ M and
// three bytes, each 32 more than the button word, the column and the row;
// release is button 3, which does not say which button went up.
Piece decode_old_mouse(std::string_view bytes) {
  if (bytes.size() < 6) return need_more();
  const int button = static_cast<unsigned char>(bytes[3]) - 32;
  const int column = static_cast<unsigned char>(bytes[4]) - 32;
  const int row = static_cast<unsigned char>(bytes[5]) - 32;
  if (button < 0 || column < 1 || row < 1) return skip(6);
  const bool released = (button & 64) == 0 && (button & 3) == 3;
  return pointer_piece(6,
                       pointer_of_report(released ? button & ~3 : button, column, row, released));
}

// A control sequence, at `bytes` = ESC [ …
Piece decode_csi(std::string_view bytes) {
  // The Linux console's F1 … F5: ESC [ [ A … E.
  if (bytes.size() >= 3 && bytes[2] == '[') {
    if (bytes.size() < 4) return need_more();
    if (bytes[3] >= 'A' && bytes[3] <= 'E') {
      return key(4, static_cast<PcKey>(static_cast<int>(PcKey::F1) + (bytes[3] - 'A')));
    }
    return skip(4);
  }
  std::size_t end = 2;
  while (end < bytes.size() && static_cast<unsigned char>(bytes[end]) >= 0x20 &&
         static_cast<unsigned char>(bytes[end]) <= 0x3F) {
    ++end;
  }
  if (end == bytes.size()) return need_more();
  const char final = bytes[end];
  const std::size_t length = end + 1;
  if (static_cast<unsigned char>(final) < 0x40 || static_cast<unsigned char>(final) > 0x7E) {
    // Not a sequence after all: drop what was read, the odd byte included.
    return skip(length);
  }
  if (bytes[2] == '<' && (final == 'M' || final == 'm'))
    return decode_sgr_mouse(length, bytes.substr(3, end - 3), final == 'm');
  if (final == 'M' && end == 2) return decode_old_mouse(bytes);
  const Parameters parameters = parameters_of(bytes.substr(2, end - 2));
  const PcModifiers modifiers = modifiers_of(parameters.second);

  if (final == '~') {
    if (const std::optional<PcKey> found = tilde_key(parameters.first)) {
      return key(length, *found, modifiers);
    }
    return skip(length);
  }
  if (final == 'Z') return key(length, PcKey::Tab, {.shift = true});
  if (final >= 'a' && final <= 'd') {
    // rxvt's Shift with an arrow: the arrow itself on a PC.
    return key(length, *letter_key(static_cast<char>(final - 'a' + 'A')));
  }
  if (const std::optional<PcKey> found = letter_key(final)) return key(length, *found, modifiers);
  return skip(length);
}

// ESC O and a final letter, maybe with a modifier parameter before it.
Piece decode_ss3(std::string_view bytes) {
  std::size_t end = 2;
  while (end < bytes.size() && ((bytes[end] >= '0' && bytes[end] <= '9') || bytes[end] == ';')) {
    ++end;
  }
  if (end == bytes.size()) return need_more();
  const char final = bytes[end];
  const std::size_t length = end + 1;
  const Parameters parameters = parameters_of(bytes.substr(2, end - 2));
  // "ESC O 5 P" carries its modifier as the only parameter, "ESC O 1;5P" as
  // the second.
  const PcModifiers modifiers =
      modifiers_of(parameters.count >= 2 ? parameters.second : parameters.first);

  if (final >= 'a' && final <= 'd') {
    // rxvt's Ctrl with an arrow.
    return key(length, *letter_key(static_cast<char>(final - 'a' + 'A')), {.ctrl = true});
  }
  if (const std::optional<PcKey> found = letter_key(final)) return key(length, *found, modifiers);
  if (const std::optional<PcKey> found = keypad_key(final)) return key(length, *found, modifiers);
  return skip(length);
}

// One byte or UTF-8 character that does not start with ESC.
Piece decode_plain(std::string_view bytes, bool at_timeout) {
  const auto byte = static_cast<unsigned char>(bytes[0]);
  if (byte < 0x80) {
    if (const std::optional<PcKeyPress> press = press_of_byte(byte)) return {1, press, {}};
    return skip(1);
  }
  const Utf8Decoded decoded = decode_utf8(bytes);
  switch (decoded.status) {
    case Utf8Decoded::Status::Truncated:
      return at_timeout ? skip(bytes.size()) : need_more();
    case Utf8Decoded::Status::Invalid:
      return skip(decoded.length_bytes);
    case Utf8Decoded::Status::Ok:
      break;
  }
  // A UTF-8 character is typed text: ← is the character, not Esc.
  return {decoded.length_bytes, std::nullopt, key_of_typed_character(decoded.character)};
}

Piece decode_piece(std::string_view bytes, bool at_timeout) {
  if (bytes[0] != kEsc) return decode_plain(bytes, at_timeout);
  if (bytes.size() == 1) return at_timeout ? key(1, PcKey::Esc) : need_more();

  const char second = bytes[1];
  if (second == '[' || second == 'O') {
    const Piece piece = second == '[' ? decode_csi(bytes) : decode_ss3(bytes);
    if (piece.length != 0 || !at_timeout) return piece;
    // Cut off: ESC [ or ESC O alone was Alt with that key; anything longer
    // is a sequence that lost its end.
    if (bytes.size() == 2) {
      return key(2, second == '[' ? PcKey::LeftBracket : PcKey::O, {.alt = true});
    }
    return skip(bytes.size());
  }
  if (second == kEsc) {
    // ESC before a whole sequence is Alt with the sequence's key (what
    // terminals send for Alt+Up and the like); ESC ESC alone is Alt+Esc.
    if (bytes.size() == 2) return at_timeout ? key(2, PcKey::Esc, {.alt = true}) : need_more();
    if (bytes[2] == '[' || bytes[2] == 'O') {
      Piece inner = decode_piece(bytes.substr(1), at_timeout);
      if (inner.length == 0) return inner;
      inner.length += 1;
      if (inner.press) inner.press->modifiers.alt = true;
      return inner;
    }
    return key(1, PcKey::Esc);
  }
  // ESC and a key: that key with Alt. A byte with no such key leaves the ESC
  // as the Esc key, and the byte is read on its own.
  if (std::optional<PcKeyPress> press = press_of_byte(static_cast<unsigned char>(second))) {
    press->modifiers.alt = true;
    return {2, press, {}};
  }
  return key(1, PcKey::Esc);
}

}  // namespace

void TerminalInputDecoder::feed(std::string_view bytes, std::vector<KeyAction>& actions) {
  kept_.append(bytes);
  decode(false, actions);
}

void TerminalInputDecoder::flush_after_timeout(std::vector<KeyAction>& actions) {
  decode(true, actions);
}

void TerminalInputDecoder::decode(bool at_timeout, std::vector<KeyAction>& actions) {
  std::size_t position = 0;
  while (position < kept_.size()) {
    const Piece piece = decode_piece(std::string_view(kept_).substr(position), at_timeout);
    if (piece.length == 0) break;
    position += piece.length;
    if (piece.press) {
      const KeyAction action = pc_key_action(piece.press->key, piece.press->modifiers);
      if (action.kind != KeyAction::Kind::Nothing) actions.push_back(action);
    } else if (piece.character) {
      actions.push_back(KeyAction::of(*piece.character));
    } else if (piece.pointer) {
      actions.push_back(KeyAction::of(*piece.pointer));
    }
  }
  kept_.erase(0, position);
}

}  // namespace talvorin::platform
