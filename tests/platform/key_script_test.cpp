#include "platform/keys/key_script.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/startup_error.h"
#include "support/key_text.h"

namespace talvorin::platform {
namespace {

std::string script_keys(std::string_view text) {
  return keys_text(parse_key_script(text, "k.txt"));
}

std::string script_error(std::string_view text) {
  try {
    parse_key_script(text, "k.txt");
  } catch (const StartupError& error) {
    return error.message;
  }
  return "(no error)";
}

struct Case {
  const char* script;
  const char* keys;
};

TEST(KeyScript, TypedCharactersAndLineBreaks) {
  const Case cases[] = {
      {"", ""},
      {"500\n", "53 48 48 13"},
      {"a\r\nb", "97 13 98"},  // CR LF is one Enter
      {"a\rb", "97 13 98"},    // so is a CR alone
      {"\n\n", "13 13"},
      {"é ñ ¿", "130 32 164 32 168"},  // code page 437 codes
      {"\t\x1b", "9 27"},              // control characters are the keys that type them
      {"\xEF\xBB\xBFx", "120"},        // a byte-order mark at the start is dropped
      {"{{}}", "123 125"},             // doubled braces
      {"☺⌂", "g1 127"},                // the PC's graphic characters have codes too
  };
  for (const Case& c : cases) EXPECT_EQ(script_keys(c.script), c.keys) << c.script;
}

// A character written in a script is typed as text, whatever its code: the
// graphic characters below 32 never act as the control keys of the same
// code (← is not Esc, ♪ not Enter, § not Ctrl+U, ♥ not Ctrl+C, ¶ not Ctrl+T).
// The keys themselves are named.
TEST(KeyScript, GraphicCharactersAreNeverControlKeys) {
  const Case cases[] = {
      {"12←34♪", "49 50 g27 51 52 g13"},
      {"123§45", "49 50 51 g21 52 53"},
      {"♥¶", "g3 g20"},
      {"◘○◙", "g8 g9 g10"},  // not Backspace, Tab, Ctrl+J
      {"{Esc}{Enter}{Ctrl+U}{Ctrl+C}{Ctrl+T}", "27 13 21 3 20"},
  };
  for (const Case& c : cases) EXPECT_EQ(script_keys(c.script), c.keys) << c.script;
}

TEST(KeyScript, NamedKeys) {
  const Case cases[] = {
      {"{Enter}{Esc}{Backspace}{Tab}", "13 27 8 9"},
      {"{Left}{Right}{Up}{Down}", "x4B x4D x48 x50"},
      {"{Home}{End}{PgUp}{PgDn}{Ins}{Del}", "x47 x4F x49 x51 x52 x53"},
      {"{F1}{F10}{F11}{F12}", "x3B x44 x85 x86"},
      {"{Break}{Ctrl+Break}", "brk brk"},
      {"{PrtSc}", "shot"},
      {"{enter}{ESC}{pgdn}", "13 27 x51"},  // names in any case
      {"{a}{A}{Shift+a}{7}", "97 65 65 55"},
  };
  for (const Case& c : cases) EXPECT_EQ(script_keys(c.script), c.keys) << c.script;
}

TEST(KeyScript, PrefixesGiveThePcCodes) {
  const Case cases[] = {
      {"{Ctrl+Left}{Ctrl+Right}{Ctrl+Home}{Ctrl+End}", "x73 x74 x77 x75"},
      {"{Ctrl+PgUp}{Ctrl+PgDn}{Ctrl+Up}{Ctrl+Down}", "x84 x76 x8D x91"},
      {"{Ctrl+C}{Ctrl+c}{Ctrl+A}{Ctrl+Z}", "3 3 1 26"},
      {"{Alt+X}{Alt+q}{Alt+1}{Alt+0}", "x2D x10 x78 x81"},
      {"{Shift+Tab}{Ctrl+Tab}{Alt+Tab}", "x0F x94 xA5"},
      {"{Shift+F3}{Ctrl+F1}{Alt+F10}", "x56 x5E x71"},
      {"{Shift+F11}{Ctrl+F12}{Alt+F12}", "x87 x8A x8C"},
      {"{Ctrl+2}{Ctrl+6}", "x03 30"},
      {"{Ctrl+Enter}{Ctrl+Backspace}{Alt+Backspace}", "10 127 x0E"},
      {"{Alt+Enter}{Alt+Esc}", "x1C x01"},
      {"{Shift+Left}{Shift+Del}", "x4B x53"},  // Shift leaves the cursor keys alone
      {"{Ctrl+PrtSc}", "x72"},
      // Alt decides before Ctrl, Ctrl before Shift, as on the PC.
      {"{Ctrl+Alt+X}{Ctrl+Shift+a}{Shift+Ctrl+Alt+F1}", "x2D 1 x68"},
  };
  for (const Case& c : cases) EXPECT_EQ(script_keys(c.script), c.keys) << c.script;
}

TEST(KeyScript, UsageErrorsNameTheFileAndLine) {
  const Case cases[] = {
      {"{Foo}", "k.txt:1: unknown key {Foo}"},
      {"ok\n{Hyper+X}", "k.txt:2: unknown key {Hyper+X}"},
      {"{}", "k.txt:1: unknown key {}"},
      {"{Ctrl+}", "k.txt:1: unknown key {Ctrl+}"},
      {"{ab}", "k.txt:1: unknown key {ab}"},
      {"{Ctrl+1}", "k.txt:1: {Ctrl+1} gives no key"},
      {"{Alt+PrtSc}", "k.txt:1: {Alt+PrtSc} gives no key"},
      {"a\n\nb{Enter", "k.txt:3: a '{' without its '}' on the line (write {{ for a brace)"},
      {"{Enter\n}", "k.txt:1: a '{' without its '}' on the line (write {{ for a brace)"},
      {"x}", "k.txt:1: a '}' alone (write }} for a brace)"},
      {"€", "k.txt:1: the character U+20AC '€' has no code page 437 code"},
      {"\r\n\r\n\xC3", "k.txt:3: the text is not UTF-8"},
      {"\xFF", "k.txt:1: the text is not UTF-8"},
  };
  for (const Case& c : cases) EXPECT_EQ(script_error(c.script), c.keys) << c.script;
  // A NUL is no key's character either.
  EXPECT_EQ(script_error(std::string_view("a\0b", 3)),
            "k.txt:1: the character U+0000 has no code page 437 code");
}

// The mouse, named in braces at pixels of the 640 × 200 screen: a click is
// a press and a release; a drag a press, motions at most 8 pixels apart and
// a release; the wheel one event of its steps, at the screen's centre
// unless placed. Mouse events keep their place among the keys.
TEST(KeyScript, MouseEvents) {
  const Case cases[] = {
      {"{Click 120,80}", "press@120,80 release@120,80"},
      {"{click 0,0}{CLICK 639,199}", "press@0,0 release@0,0 press@639,199 release@639,199"},
      {"{Wheel+1}", "wheel@320,100+1"},
      {"{Wheel-3}", "wheel@320,100-3"},
      {"{Wheel+2 500,40}", "wheel@500,40+2"},
      {"{Drag 40,100 40,84}", "press@40,100 motion@40,92 motion@40,84 release@40,84"},
      {"{Drag 10,10 13,11}", "press@10,10 motion@13,11 release@13,11"},
      {"{Drag 5,5 5,5}", "press@5,5 motion@5,5 release@5,5"},
      {"a{Click 1,2}{Tab}", "97 press@1,2 release@1,2 9"},
  };
  for (const Case& c : cases) EXPECT_EQ(script_keys(c.script), c.keys) << c.script;
}

TEST(KeyScript, MalformedMouseEventsAreRefusedWithTheirForm) {
  const std::string position = ", with X,Y a pixel of the 640x200 screen (X 0 to 639, Y 0 to 199)";
  const std::string click = "is not a mouse event: write {Click X,Y}" + position;
  const std::string drag = "is not a mouse event: write {Drag X1,Y1 X2,Y2}" + position;
  const std::string wheel =
      "is not a mouse event: write {Wheel+N} or {Wheel-N} (N 1 to 100) or {Wheel+N X,Y}" + position;
  const struct {
    const char* script;
    std::string error;
  } cases[] = {
      {"{Click}", "k.txt:1: {Click} " + click},
      {"{Click 640,10}", "k.txt:1: {Click 640,10} " + click},
      {"{Click 10,200}", "k.txt:1: {Click 10,200} " + click},
      {"{Click -1,10}", "k.txt:1: {Click -1,10} " + click},
      {"{Click 10 20}", "k.txt:1: {Click 10 20} " + click},
      {"{Click 1,2 3,4}", "k.txt:1: {Click 1,2 3,4} " + click},
      {"x\n{Click 1.5,2}", "k.txt:2: {Click 1.5,2} " + click},
      {"{Drag 1,2}", "k.txt:1: {Drag 1,2} " + drag},
      {"{Drag 1,2 3,999}", "k.txt:1: {Drag 1,2 3,999} " + drag},
      {"{Wheel}", "k.txt:1: {Wheel} " + wheel},
      {"{Wheel+0}", "k.txt:1: {Wheel+0} " + wheel},
      {"{Wheel 1}", "k.txt:1: {Wheel 1} " + wheel},
      {"{Wheel+101}", "k.txt:1: {Wheel+101} " + wheel},
      {"{Wheel+1 700,1}", "k.txt:1: {Wheel+1 700,1} " + wheel},
      {"{Wheel+x}", "k.txt:1: {Wheel+x} " + wheel},
      // A word that only begins like a mouse word is a key's name.
      {"{Clicks 1,2}", "k.txt:1: unknown key {Clicks 1,2}"},
      {"{Ctrl+Click 1,2}", "k.txt:1: unknown key {Ctrl+Click 1,2}"},
  };
  for (const auto& c : cases) EXPECT_EQ(script_error(c.script), c.error) << c.script;
}

}  // namespace
}  // namespace talvorin::platform
