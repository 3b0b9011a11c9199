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

}  // namespace
}  // namespace talvorin::platform
