/*
 * Replays lists of window events through a WindowKeyTranslator and compares the resulting key
 * actions, written as text, with the expected string. One physical press can arrive as a key event
 * and a separate text event, so the cases fix which of the two gives the key and when the other is
 * dropped. The translator keeps state between events, hence a fresh one for each case and an
 * end-of-batch call that settles what is still pending. In the expected text a plain number is a
 * character code, x an extended key code in hexadecimal and g a graphic character below 32.
 */
#include "platform/keys/window_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "support/key_text.h"

namespace talvorin::platform {
namespace {

// The events of one key press, as the window system delivers them.
struct Down {
  UsbKey key;
  WindowModifiers modifiers = {};
  // The character the layout gives for this key with no modifier held, so Shift+A still carries
  // U'a'. It is 0 for a dead key and where a case does not depend on it.
  char32_t unmodified = 0;
};
struct Text {
  const char* utf8;
};
// A Done ends a batch of events (the queue was drained).
struct Done {};
using Event = std::variant<Down, Text, Done>;

std::string translated(const std::vector<Event>& events) {
  WindowKeyTranslator translator;
  std::vector<KeyAction> actions;
  for (const Event& event : events) {
    // Ending a batch separates a key from later text: after Enter and Done, "é" is a character of
    // its own and not Enter's text.
    if (std::holds_alternative<Done>(event)) {
      translator.events_done(actions);
      continue;
    }
    if (const auto* down = std::get_if<Down>(&event)) {
      translator.key_down(down->key, down->modifiers, down->unmodified, actions);
    } else {
      translator.text_input(std::get<Text>(event).utf8, actions);
    }
  }
  // A Right Alt press waits to see whether text follows. Without this last call a case that ends
  // on such a press would lose its key.
  translator.events_done(actions);
  return keys_text(actions);
}

constexpr WindowModifiers kShift = {.shift = true};
constexpr WindowModifiers kCtrl = {.ctrl = true};
constexpr WindowModifiers kAlt = {.left_alt = true};
constexpr WindowModifiers kRightAlt = {.right_alt = true};
constexpr WindowModifiers kNumLock = {.num_lock = true};

struct Case {
  const char* name;
  std::vector<Event> events;
  const char* keys;
};

// The case name goes into the failure message, since all cases of a test fail at this same line.
void expect_cases(std::initializer_list<Case> cases) {
  for (const Case& c : cases) EXPECT_EQ(translated(c.events), c.keys) << c.name;
}

// In these cases the text event decides the character, not the key's position: the key at
// Semicolon gives 164 because its text is "ñ". A dead key gives nothing by itself, and the
// accented letter comes with the next key's text.
TEST(WindowKeys, TypedTextComesFromTheLayout) {
  expect_cases({
      {"a letter", {Down{UsbKey::A, {}, U'a'}, Text{"a"}}, "97"},
      {"Shift gives the layout's capital", {Down{UsbKey::A, kShift, U'a'}, Text{"A"}}, "65"},
      {"ñ on a Spanish keyboard", {Down{UsbKey::Semicolon, {}, U'ñ'}, Text{"ñ"}}, "164"},
      {"a dead key, then e",
       {Down{UsbKey::Apostrophe, {}, 0}, Down{UsbKey::E, {}, U'e'}, Text{"é"}},
       "130"},
      {"¿ on a Spanish keyboard", {Down{UsbKey::Equals, {}, U'¡'}, Text{"¿"}}, "168"},
      {"the <> key", {Down{UsbKey::NonUsBackslash, {}, U'<'}, Text{"<"}}, "60"},
      {"a key the window system made up", {Down{UsbKey::Unknown, {}, 0}, Text{"é"}}, "130"},
      {"text without code page 437 code", {Down{UsbKey::E, kRightAlt, U'e'}, Text{"€"}}, ""},
      {"an input method's text", {Text{"ab"}}, "97 98"},
      {"text typed with no key, after a table key",
       {Down{UsbKey::Enter}, Done{}, Text{"é"}},
       "13 130"},
      {"a digit", {Down{UsbKey::Digit7, {}, U'7'}, Text{"7"}}, "55"},
      {"space", {Down{UsbKey::Space, {}, U' '}, Text{" "}}, "32"},
      // Text is typed text: a graphic character below 32 is that character,
      // never the control key of its code (§ is Shift+3 on German keys).
      {"§ is not Ctrl+U", {Down{UsbKey::Digit3, kShift, U'3'}, Text{"§"}}, "g21"},
      {"← and ♪ from an input method are not Esc and Enter", {Text{"←♪"}}, "g27 g13"},
  });
}

// Enter, Tab, the cursor and function keys, and Ctrl or Alt with a key give their code at the key
// event. Any text that follows must be swallowed, or Ctrl+C would give "3 99" instead of "3".
TEST(WindowKeys, TableKeysDropTheirText) {
  expect_cases({
      {"Enter", {Down{UsbKey::Enter}}, "13"},
      {"keypad Enter", {Down{UsbKey::KeypadEnter}}, "13"},
      {"Backspace, Tab, Esc",
       {Down{UsbKey::Backspace}, Down{UsbKey::Tab}, Down{UsbKey::Esc}},
       "8 9 27"},
      {"Shift+Tab", {Down{UsbKey::Tab, kShift}}, "x0F"},
      {"arrows",
       {Down{UsbKey::Left}, Down{UsbKey::Right}, Down{UsbKey::Up}, Down{UsbKey::Down}},
       "x4B x4D x48 x50"},
      {"Ctrl+arrows", {Down{UsbKey::Left, kCtrl}, Down{UsbKey::Up, kCtrl}}, "x73 x8D"},
      {"Ctrl+Home/End/PgUp/PgDn",
       {Down{UsbKey::Home, kCtrl}, Down{UsbKey::End, kCtrl}, Down{UsbKey::PageUp, kCtrl},
        Down{UsbKey::PageDown, kCtrl}},
       "x77 x75 x84 x76"},
      {"F1, Shift+F1, Ctrl+F1, Alt+F1",
       {Down{UsbKey::F1}, Down{UsbKey::F1, kShift}, Down{UsbKey::F1, kCtrl},
        Down{UsbKey::F1, kAlt}},
       "x3B x54 x5E x68"},
      {"F12 with Shift", {Down{UsbKey::F12, kShift}}, "x88"},
      {"Ctrl+C by position, its text dropped", {Down{UsbKey::C, kCtrl, U'c'}, Text{"c"}}, "3"},
      {"Alt+X by position, its text dropped", {Down{UsbKey::X, kAlt, U'x'}, Text{"x"}}, "x2D"},
      {"Alt+digit", {Down{UsbKey::Digit0, kAlt, U'0'}, Text{"0"}}, "x81"},
      {"Ctrl+Pause is Ctrl+Break", {Down{UsbKey::Pause, kCtrl}}, "brk"},
      {"the Break key some systems report", {Down{UsbKey::Cancel, kCtrl}}, "brk"},
      {"Pause alone is no key", {Down{UsbKey::Pause}}, ""},
      {"PrtSc takes a screenshot", {Down{UsbKey::PrintScreen}}, "shot"},
      {"modifiers alone give nothing",
       {Down{UsbKey::LeftShift}, Down{UsbKey::LeftCtrl}, Down{UsbKey::RightAlt}},
       ""},
  });
}

// Shift reverses Num Lock, and Ctrl overrides it, so keypad 7 with both Ctrl and Num Lock is still
// Ctrl+Home. The keypad * has no cursor meaning and types its text unless Alt is held.
TEST(WindowKeys, KeypadFollowsNumLock) {
  expect_cases({
      {"Num Lock on: the digit's text", {Down{UsbKey::Keypad7, kNumLock, U'7'}, Text{"7"}}, "55"},
      {"Num Lock off: Home", {Down{UsbKey::Keypad7, {}, U'7'}}, "x47"},
      {"Num Lock on with Shift: Home",
       {Down{UsbKey::Keypad7, {.shift = true, .num_lock = true}}},
       "x47"},
      {"Ctrl+keypad 7: Ctrl+Home whatever Num Lock",
       {Down{UsbKey::Keypad7, {.ctrl = true, .num_lock = true}}},
       "x77"},
      {"keypad 0 and point as Ins and Del",
       {Down{UsbKey::Keypad0}, Down{UsbKey::KeypadPeriod}},
       "x52 x53"},
      {"keypad 1 off: End", {Down{UsbKey::Keypad1}}, "x4F"},
      {"keypad 5 off: nothing", {Down{UsbKey::Keypad5}}, ""},
      {"keypad *", {Down{UsbKey::KeypadMultiply, {}, U'*'}, Text{"*"}}, "42"},
      {"Alt+keypad *", {Down{UsbKey::KeypadMultiply, kAlt, U'*'}, Text{"*"}}, "x37"},
  });
}

// The text is compared with the unmodified character. On Digit2, "@" differs from U'2', so the
// press was AltGr and types 64; on X, "x" matches, so it was Alt+X. Case is ignored, as "X" with
// Shift shows. With no text, the next key or the end of the batch settles it as Alt.
TEST(WindowKeys, RightAltIsAltOrAltGrByItsText) {
  expect_cases({
      {"AltGr+2 on a Spanish keyboard types @",
       {Down{UsbKey::Digit2, kRightAlt, U'2'}, Text{"@"}},
       "64"},
      {"Right Alt+X on a US keyboard is Alt+X",
       {Down{UsbKey::X, kRightAlt, U'x'}, Text{"x"}},
       "x2D"},
      {"Right Alt+Shift+X",
       {Down{UsbKey::X, {.shift = true, .right_alt = true}, U'x'}, Text{"X"}},
       "x2D"},
      {"Right Alt with no text is Alt", {Down{UsbKey::Q, kRightAlt, U'q'}}, "x10"},
      {"Right Alt, no text, then the next key",
       {Down{UsbKey::Q, kRightAlt, U'q'}, Down{UsbKey::B, {}, U'b'}, Text{"b"}},
       "x10 98"},
      {"Right Alt with a cursor key", {Down{UsbKey::Left, kRightAlt}}, "x9B"},
  });
}

}  // namespace
}  // namespace talvorin::platform
