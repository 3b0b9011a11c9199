/*
 * Checks which action a PC key gives together with Shift, Ctrl and Alt. Characters go to a key
 * press and back again, chosen keys are compared with a table through the text form of their
 * action, and a sweep over all key numbers checks which modifier decides when several are held.
 */
#include "platform/keys/pc_keyboard.h"

#include <gtest/gtest.h>

#include "support/key_text.h"

namespace talvorin::platform {
namespace {

constexpr PcModifiers kPlain = {};
constexpr PcModifiers kShift = {.shift = true};
constexpr PcModifiers kCtrl = {.ctrl = true};
constexpr PcModifiers kAlt = {.alt = true};

// A round trip over codes 32 to 126: the press found for a character must give that same character
// back. Tab, code 9, lies outside this range and has no typing key.
TEST(PcKeyboard, EveryPrintableCharacterHasItsTypingKey) {
  for (int code = 32; code < 127; ++code) {
    const std::optional<PcKeyPress> press = pc_key_typing(static_cast<char>(code));
    // The optional is dereferenced next, so an empty one must end the test.
    ASSERT_TRUE(press.has_value()) << code;
    EXPECT_EQ(pc_key_action(press->key, press->modifiers), KeyAction::of(Key::character(code)))
        << code;
  }
  EXPECT_FALSE(pc_key_typing('\t').has_value());
}

TEST(PcKeyboard, KeysOfTheFourColumns) {
  struct Row {
    PcKey key;
    PcModifiers modifiers;
    const char* action;
  };
  // A bare number is a character code: the keypad's slash gives 47, which is '/', and Ctrl with
  // the left bracket gives 27, which is Escape.
  const Row rows[] = {
      // Keypad and grey keys that differ from the typing keys.
      {PcKey::KeypadEnter, kCtrl, "10"},
      {PcKey::KeypadEnter, kAlt, "xA6"},
      {PcKey::KeypadStar, kAlt, "x37"},
      {PcKey::KeypadMinus, kCtrl, "x8E"},
      {PcKey::KeypadSlash, kPlain, "47"},
      {PcKey::KeypadCenter, kPlain, "none"},  // keypad 5 with Num Lock off
      {PcKey::KeypadCenter, kCtrl, "x8F"},
      // The keys whose Ctrl forms are control codes.
      {PcKey::LeftBracket, kCtrl, "27"},
      {PcKey::Backslash, kCtrl, "28"},
      {PcKey::RightBracket, kCtrl, "29"},
      {PcKey::Minus, kCtrl, "31"},
      {PcKey::Equals, kCtrl, "none"},
      // Alt with punctuation: the enhanced keyboard's codes.
      {PcKey::Minus, kAlt, "x82"},
      {PcKey::Equals, kAlt, "x83"},
      {PcKey::Grave, kAlt, "x29"},
      {PcKey::Slash, kAlt, "x35"},
      {PcKey::Space, kCtrl, "32"},
      {PcKey::Space, kAlt, "32"},
      // Pause is no key without Ctrl; with it, Break.
      {PcKey::Pause, kPlain, "none"},
      {PcKey::Pause, kCtrl, "brk"},
      {PcKey::PrtSc, kShift, "shot"},
      {PcKey::Digit9, kAlt, "x80"},
      {PcKey::F5, kShift, "x58"},
      {PcKey::F9, kCtrl, "x66"},
      {PcKey::F2, kAlt, "x69"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(key_text(pc_key_action(row.key, row.modifiers)), row.action)
        << static_cast<int>(row.key);
  }
}

TEST(PcKeyboard, AltDecidesBeforeCtrlAndCtrlBeforeShift) {
  // The cast relies on the keys being numbered from 0 without gaps. The expected action comes from
  // the same function with fewer modifiers, so no table has to grow with the keys.
  for (int index = 0; index < kPcKeyCount; ++index) {
    const auto key = static_cast<PcKey>(index);
    EXPECT_EQ(pc_key_action(key, {.shift = true, .ctrl = true, .alt = true}),
              pc_key_action(key, kAlt))
        << index;
    EXPECT_EQ(pc_key_action(key, {.shift = true, .ctrl = true}), pc_key_action(key, kCtrl))
        << index;
  }
}

}  // namespace
}  // namespace talvorin::platform
