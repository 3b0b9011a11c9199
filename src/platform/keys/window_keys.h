// The window's keys: key-down and text-input events to the program's keys.
//
// A typed character comes from the text the window system makes of a key
// with the user's layout (é, ñ, ¿ on a Spanish keyboard, dead keys
// included), turned into its code page 437 code. Every other key, and the
// Ctrl and Alt combinations, come from the PC keyboard table by the key's
// physical position. Each key-down is paired with the text event that
// follows it: the text of a key already taken from the table is dropped.
//
// Right Alt is Alt on a US keyboard and AltGr on most others, and the
// window system does not say which: a key pressed with it waits for its
// text. Text that the key gives without modifiers (x for the X key) means
// Alt; other text (@ for AltGr+2 on a Spanish keyboard) is the character.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/keys/pc_keyboard.h"

namespace talvorin::platform {

// A physical key by its USB HID usage code (SDL's scancodes are the same
// numbers).
// clang-format off
enum class UsbKey : std::uint16_t {
  Unknown = 0,
  A = 4, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Digit1 = 30, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9, Digit0,
  Enter = 40,
  Esc = 41,
  Backspace = 42,
  Tab = 43,
  Space = 44,
  Minus = 45,
  Equals = 46,
  LeftBracket = 47,
  RightBracket = 48,
  Backslash = 49,
  NonUsHash = 50,
  Semicolon = 51,
  Apostrophe = 52,
  Grave = 53,
  Comma = 54,
  Period = 55,
  Slash = 56,
  CapsLock = 57,
  F1 = 58, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  PrintScreen = 70,
  ScrollLock = 71,
  Pause = 72,
  Insert = 73,
  Home = 74,
  PageUp = 75,
  Delete = 76,
  End = 77,
  PageDown = 78,
  Right = 79,
  Left = 80,
  Down = 81,
  Up = 82,
  NumLock = 83,
  KeypadDivide = 84,
  KeypadMultiply = 85,
  KeypadMinus = 86,
  KeypadPlus = 87,
  KeypadEnter = 88,
  Keypad1 = 89, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
  Keypad0 = 98,
  KeypadPeriod = 99,
  NonUsBackslash = 100,
  Cancel = 155,  // what some systems report for Ctrl+Pause (Break)
  LeftCtrl = 224,
  LeftShift = 225,
  LeftAlt = 226,
  LeftGui = 227,
  RightCtrl = 228,
  RightShift = 229,
  RightAlt = 230,
  RightGui = 231,
};
// clang-format on

struct WindowModifiers {
  bool shift = false;
  bool ctrl = false;
  bool left_alt = false;
  bool right_alt = false;
  bool num_lock = false;
};

class WindowKeyTranslator {
 public:
  // A key went down or repeats. `unmodified_character` is what the key
  // types with the user's layout and no modifiers (0 when nothing).
  void key_down(UsbKey key, WindowModifiers modifiers, char32_t unmodified_character,
                std::vector<KeyAction>& actions);

  // The text the window system made of the last key-down (UTF-8).
  void text_input(std::string_view text, std::vector<KeyAction>& actions);

  // No more events are waiting: a key that waited for its text and got
  // none is taken from the table, and text from now on is the user's.
  void events_done(std::vector<KeyAction>& actions);

 private:
  enum class Awaiting : unsigned char {
    Text,             // the key's text is the key (a plain typing key)
    Nothing,          // the key was taken from the table: its text is dropped
    RightAltDecides,  // a typing key with Right Alt: its text decides
  };
  void take_waiting_key(std::vector<KeyAction>& actions);

  Awaiting awaiting_ = Awaiting::Text;
  PcKey waiting_key_ = PcKey::Space;
  bool waiting_has_key_ = false;
  PcModifiers waiting_modifiers_ = {};
  char32_t waiting_character_ = 0;
};

}  // namespace talvorin::platform
