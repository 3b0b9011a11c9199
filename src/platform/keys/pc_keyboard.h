// The PC keyboard: the key event each key gives, alone and with Shift, Ctrl
// or Alt, as the PC's keyboard BIOS reports it on the US layout. Every
// keyboard source that knows a physical key (the window), a key by name (the
// key script) or a key with modifiers (the terminal's escape sequences)
// turns it into the program's key events through this one table.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/key.h"
#include "platform/pointer.h"

namespace talvorin::platform {

// clang-format off
enum class PcKey : std::uint8_t {
  // The typing keys.
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
  Grave, Minus, Equals, LeftBracket, RightBracket, Backslash, Semicolon, Apostrophe,
  Comma, Period, Slash, Space,
  // The named keys; the grey cursor keys and the keypad's (Num Lock off)
  // are the same keys.
  Enter, Esc, Backspace, Tab,
  Up, Down, Left, Right, Home, End, PgUp, PgDn, Ins, Del,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  PrtSc, Pause,
  Break,  // the break key itself, whatever is held with it
  // Keypad keys that differ from the others.
  KeypadCenter, KeypadSlash, KeypadStar, KeypadMinus, KeypadPlus, KeypadEnter,
};
// clang-format on
constexpr int kPcKeyCount = static_cast<int>(PcKey::KeypadEnter) + 1;

struct PcModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  friend constexpr bool operator==(PcModifiers, PcModifiers) = default;
};

// What pressing a key does: nothing, a key event for the program, or a
// screenshot (PrtSc is the platform's own and never reaches the program);
// or what the mouse did, which rides the same queue so that it keeps its
// place among the keys.
struct KeyAction {
  enum class Kind : std::uint8_t { Nothing, Key, Screenshot, Pointer };
  Kind kind = Kind::Nothing;
  Key key = {};
  PointerEvent pointer = {};

  static constexpr KeyAction nothing() { return {}; }
  static constexpr KeyAction of(Key key) { return {Kind::Key, key, {}}; }
  static constexpr KeyAction screenshot() { return {Kind::Screenshot, {}, {}}; }
  static constexpr KeyAction of(PointerEvent pointer) { return {Kind::Pointer, {}, pointer}; }
  friend constexpr bool operator==(KeyAction, KeyAction) = default;
};

// The action of `key` pressed with `modifiers`. As on the PC, Alt decides
// before Ctrl and Ctrl before Shift: Ctrl+Alt+X is Alt+X.
KeyAction pc_key_action(PcKey key, PcModifiers modifiers);

// The typing key that gives the ASCII character `character` (32 … 126),
// with Shift when the character is on its shifted side.
struct PcKeyPress {
  PcKey key = PcKey::Space;
  PcModifiers modifiers = {};
};
std::optional<PcKeyPress> pc_key_typing(char character);

}  // namespace talvorin::platform
