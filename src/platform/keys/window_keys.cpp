#include "platform/keys/window_keys.h"

#include <algorithm>
#include <optional>

#include "platform/codepage/utf8.h"
#include "platform/keys/typed_text.h"

namespace talvorin::platform {

namespace {

struct Physical {
  std::optional<PcKey> key;  // the key of the PC table, if it has one
  bool types_text = false;   // without Ctrl or Alt, the key's text is its key
};

int offset(UsbKey key, UsbKey first) { return static_cast<int>(key) - static_cast<int>(first); }
PcKey pc_key_plus(PcKey first, int steps) {
  return static_cast<PcKey>(static_cast<int>(first) + steps);
}
bool within(UsbKey key, UsbKey first, UsbKey last) { return key >= first && key <= last; }

// The keypad's digits and point: with Num Lock on (and no Shift) they type
// their characters; otherwise they are the cursor keys printed on them.
Physical keypad_key(UsbKey key, bool digits) {
  static constexpr PcKey kCursorKeys[] = {PcKey::End,  PcKey::Down,         PcKey::PgDn,
                                          PcKey::Left, PcKey::KeypadCenter, PcKey::Right,
                                          PcKey::Home, PcKey::Up,           PcKey::PgUp};
  if (key == UsbKey::Keypad0) return {digits ? PcKey::Digit0 : PcKey::Ins, digits};
  if (key == UsbKey::KeypadPeriod) return {digits ? PcKey::Period : PcKey::Del, digits};
  const int index = offset(key, UsbKey::Keypad1);
  return {digits ? pc_key_plus(PcKey::Digit1, index) : kCursorKeys[index], digits};
}

// The keys that are neither letters, digits, function keys nor the keypad's
// digits: each with its PC key (none for Shift, Ctrl, Alt, the lock keys
// and the system keys, which give no key) and whether its text is its key.
struct PhysicalEntry {
  UsbKey usb;
  Physical physical;
};
constexpr PhysicalEntry kPhysicalKeys[] = {
    {UsbKey::Enter, {PcKey::Enter, false}},
    {UsbKey::Esc, {PcKey::Esc, false}},
    {UsbKey::Backspace, {PcKey::Backspace, false}},
    {UsbKey::Tab, {PcKey::Tab, false}},
    {UsbKey::Space, {PcKey::Space, true}},
    {UsbKey::Minus, {PcKey::Minus, true}},
    {UsbKey::Equals, {PcKey::Equals, true}},
    {UsbKey::LeftBracket, {PcKey::LeftBracket, true}},
    {UsbKey::RightBracket, {PcKey::RightBracket, true}},
    {UsbKey::Backslash, {PcKey::Backslash, true}},
    {UsbKey::NonUsHash, {PcKey::Backslash, true}},  // the same key on a PC
    {UsbKey::Semicolon, {PcKey::Semicolon, true}},
    {UsbKey::Apostrophe, {PcKey::Apostrophe, true}},
    {UsbKey::Grave, {PcKey::Grave, true}},
    {UsbKey::Comma, {PcKey::Comma, true}},
    {UsbKey::Period, {PcKey::Period, true}},
    {UsbKey::Slash, {PcKey::Slash, true}},
    {UsbKey::PrintScreen, {PcKey::PrtSc, false}},
    {UsbKey::Pause, {PcKey::Pause, false}},
    {UsbKey::Cancel, {PcKey::Break, false}},
    {UsbKey::Insert, {PcKey::Ins, false}},
    {UsbKey::Home, {PcKey::Home, false}},
    {UsbKey::PageUp, {PcKey::PgUp, false}},
    {UsbKey::Delete, {PcKey::Del, false}},
    {UsbKey::End, {PcKey::End, false}},
    {UsbKey::PageDown, {PcKey::PgDn, false}},
    {UsbKey::Right, {PcKey::Right, false}},
    {UsbKey::Left, {PcKey::Left, false}},
    {UsbKey::Down, {PcKey::Down, false}},
    {UsbKey::Up, {PcKey::Up, false}},
    {UsbKey::KeypadDivide, {PcKey::KeypadSlash, true}},
    {UsbKey::KeypadMultiply, {PcKey::KeypadStar, true}},
    {UsbKey::KeypadMinus, {PcKey::KeypadMinus, true}},
    {UsbKey::KeypadPlus, {PcKey::KeypadPlus, true}},
    {UsbKey::KeypadEnter, {PcKey::KeypadEnter, false}},
    {UsbKey::CapsLock, {std::nullopt, false}},
    {UsbKey::ScrollLock, {std::nullopt, false}},
    {UsbKey::NumLock, {std::nullopt, false}},
    {UsbKey::LeftCtrl, {std::nullopt, false}},
    {UsbKey::LeftShift, {std::nullopt, false}},
    {UsbKey::LeftAlt, {std::nullopt, false}},
    {UsbKey::LeftGui, {std::nullopt, false}},
    {UsbKey::RightCtrl, {std::nullopt, false}},
    {UsbKey::RightShift, {std::nullopt, false}},
    {UsbKey::RightAlt, {std::nullopt, false}},
    {UsbKey::RightGui, {std::nullopt, false}},
};

Physical physical(UsbKey key, WindowModifiers modifiers) {
  if (within(key, UsbKey::A, UsbKey::Z))
    return {pc_key_plus(PcKey::A, offset(key, UsbKey::A)), true};
  if (within(key, UsbKey::Digit1, UsbKey::Digit0)) {
    return {key == UsbKey::Digit0 ? PcKey::Digit0
                                  : pc_key_plus(PcKey::Digit1, offset(key, UsbKey::Digit1)),
            true};
  }
  if (within(key, UsbKey::F1, UsbKey::F12))
    return {pc_key_plus(PcKey::F1, offset(key, UsbKey::F1)), false};
  if (within(key, UsbKey::Keypad1, UsbKey::KeypadPeriod)) {
    // With Ctrl they are always the cursor keys (Ctrl+Home …); with Alt
    // they give nothing (on a PC they would enter a character code).
    if (modifiers.left_alt || modifiers.right_alt) return {std::nullopt, false};
    return keypad_key(key, modifiers.num_lock && !modifiers.shift && !modifiers.ctrl);
  }
  for (const PhysicalEntry& entry : kPhysicalKeys) {
    if (entry.usb == key) return entry.physical;
  }
  // A key the PC has not (the <> key of European keyboards, keys of other
  // layouts, keys the window system made up): its text, if it has one.
  return {std::nullopt, true};
}

void append_text_keys(std::string_view text, std::vector<KeyAction>& actions) {
  while (!text.empty()) {
    const Utf8Decoded decoded = decode_utf8(text);
    if (decoded.status == Utf8Decoded::Status::Ok) {
      // A character code page 437 does not have types nothing; one that
      // shares its code with a control key (← and Esc) is the character.
      if (const std::optional<Key> key = key_of_typed_character(decoded.character)) {
        actions.push_back(KeyAction::of(*key));
      }
    }
    text.remove_prefix(std::min(decoded.length_bytes, text.size()));
  }
}

char32_t lower_ascii(char32_t c) { return c >= U'A' && c <= U'Z' ? c - U'A' + U'a' : c; }

}  // namespace

void WindowKeyTranslator::key_down(UsbKey key, WindowModifiers modifiers,
                                   char32_t unmodified_character, std::vector<KeyAction>& actions) {
  take_waiting_key(actions);
  const Physical found = physical(key, modifiers);
  const bool any_alt = modifiers.left_alt || modifiers.right_alt;
  if (!found.key && !found.types_text) {
    awaiting_ = Awaiting::Nothing;  // a modifier or lock key alone
    return;
  }
  if (found.types_text && !modifiers.ctrl && !modifiers.left_alt) {
    if (!modifiers.right_alt) {
      awaiting_ = Awaiting::Text;
      return;
    }
    awaiting_ = Awaiting::RightAltDecides;
    waiting_has_key_ = found.key.has_value();
    waiting_key_ = found.key.value_or(PcKey::Space);
    waiting_modifiers_ = {.shift = modifiers.shift, .alt = true};
    waiting_character_ = unmodified_character;
    return;
  }
  awaiting_ = Awaiting::Nothing;
  if (!found.key) return;
  const KeyAction action =
      pc_key_action(*found.key, {.shift = modifiers.shift, .ctrl = modifiers.ctrl, .alt = any_alt});
  if (action.kind != KeyAction::Kind::Nothing) actions.push_back(action);
}

void WindowKeyTranslator::text_input(std::string_view text, std::vector<KeyAction>& actions) {
  const Awaiting awaiting = awaiting_;
  // Any further text (an input method's) is the user's text.
  awaiting_ = Awaiting::Text;
  switch (awaiting) {
    case Awaiting::Nothing:
      return;
    case Awaiting::Text:
      append_text_keys(text, actions);
      return;
    case Awaiting::RightAltDecides:
      break;
  }
  const Utf8Decoded decoded = text.empty() ? Utf8Decoded{} : decode_utf8(text);
  const bool plain_text = decoded.status == Utf8Decoded::Status::Ok &&
                          decoded.length_bytes == text.size() && waiting_character_ != 0 &&
                          lower_ascii(decoded.character) == lower_ascii(waiting_character_);
  if (plain_text && waiting_has_key_) {
    awaiting_ = Awaiting::RightAltDecides;  // so take_waiting_key takes it
    take_waiting_key(actions);
    awaiting_ = Awaiting::Text;
    return;
  }
  append_text_keys(text, actions);
}

void WindowKeyTranslator::events_done(std::vector<KeyAction>& actions) {
  take_waiting_key(actions);
  // A key's text comes in the same batch of events as its key-down; text
  // after that (a character the window system typed with no key of the
  // layout, as xdotool does) is text of its own.
  awaiting_ = Awaiting::Text;
}

void WindowKeyTranslator::take_waiting_key(std::vector<KeyAction>& actions) {
  if (awaiting_ != Awaiting::RightAltDecides) return;
  awaiting_ = Awaiting::Nothing;
  if (!waiting_has_key_) return;
  const KeyAction action = pc_key_action(waiting_key_, waiting_modifiers_);
  if (action.kind != KeyAction::Kind::Nothing) actions.push_back(action);
}

}  // namespace talvorin::platform
