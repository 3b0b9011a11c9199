// The start-up rules as one table: the facts found at start, the set-up
// chosen from them.
#include "platform/native/startup_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace talvorin {
namespace {

using Feed = KeyFeedChoice;
using Shown = DisplayChoice;

// The facts of a row, by the streams: "t" a terminal, "n" /dev/null, "r"
// redirected (a file or a pipe).
StartupFacts facts(DisplayChoice display, const char* input, const char* output, bool window_opens,
                   bool key_script = false) {
  // The letters are compared as strings, not as pointers. "n" for the output sets no fact of its
  // own: it gives the same facts as "r", since only the input is asked about /dev/null. The
  // terminal's names are fixed here because only the colour depth test varies them.
  return {
      .display = display,
      .key_script = key_script,
      .input_is_terminal = std::string(input) == "t",
      .input_is_dev_null = std::string(input) == "n",
      .output_is_terminal = std::string(output) == "t",
      .window_opens = window_opens,
      .term = "xterm-256color",
      .colorterm = "",
  };
}

// Under auto the rows give the window if it opens, else the terminal if the output is one, else
// none; an explicit choice stands whatever window_opens says. A key script outranks every other
// source of keys. Without one, a terminal as input means the window's keyboard or the terminal's
// own, and a pipe means its bytes. /dev/null counts as the window's keyboard when there is a
// window, and as bytes otherwise.
TEST(StartupRules, EachCaseChoosesItsSetUp) {
  struct Case {
    const char* name;
    StartupFacts facts;
    Shown display;
    Feed keys;
    // True in the rows whose keys are typed live, at the window or the terminal; false for bytes
    // and scripts, which are there beforehand.
    bool holds_typed_ahead;
    // False just in the rows where the keys are the bytes of standard input. A key script leaves
    // it true, even with a pipe as input.
    bool input_is_console;
    // Needs a display other than none, and an output that is a terminal. The one exception is a
    // launcher's start, a window with /dev/null as input and no key script, where the window is
    // the console whatever the output is.
    bool output_is_console;
    // Set in the three launcher rows alone; the others leave it out and take false.
    bool report_copied = false;  // to standard output as well
  };
  const Case cases[] = {
      // auto
      {"auto in a desktop terminal: the window, its keyboard", facts(Shown::Auto, "t", "t", true),
       Shown::Window, Feed::Window, true, true, true},
      {"auto without a graphical display: the terminal", facts(Shown::Auto, "t", "t", false),
       Shown::Terminal, Feed::Terminal, true, true, true},
      // A launcher's start: the window is the console for both streams, the
      // report also goes to the launcher's log (or to a terminal, if any).
      {"auto from a desktop launcher: the window is the console",
       facts(Shown::Auto, "n", "r", true), Shown::Window, Feed::Window, true, true, true, true},
      {"window from a launcher, output /dev/null: the window is the console",
       facts(Shown::Window, "n", "n", true), Shown::Window, Feed::Window, true, true, true, true},
      {"window with /dev/null, output a terminal: the report there too",
       facts(Shown::Window, "n", "t", true), Shown::Window, Feed::Window, true, true, true, true},
      {"window with a terminal, output redirected: the report in the file alone",
       facts(Shown::Window, "t", "r", true), Shown::Window, Feed::Window, true, true, false},
      {"auto with input from a pipe and a window: the bytes are the keys",
       facts(Shown::Auto, "r", "t", true), Shown::Window, Feed::Bytes, false, false, true},
      {"auto, both redirected, no display: none, the bytes are the keys",
       facts(Shown::Auto, "r", "r", false), Shown::None, Feed::Bytes, false, false, false},
      {"auto, output redirected, input a terminal, no display: none in raw mode",
       facts(Shown::Auto, "t", "r", false), Shown::None, Feed::Terminal, true, true, false},
      {"auto with /dev/null, output a terminal, no display: /dev/null is no console",
       facts(Shown::Auto, "n", "t", false), Shown::Terminal, Feed::Bytes, false, false, true},
      // A window that failed to open under auto is asked again without it:
      // a launcher's start falls back to none.
      {"auto from a launcher after the window failed", facts(Shown::Auto, "n", "r", false),
       Shown::None, Feed::Bytes, false, false, false},
      // explicit choices
      {"window chosen without a display named: still the window",
       facts(Shown::Window, "t", "t", false), Shown::Window, Feed::Window, true, true, true},
      {"window with input from a pipe: the bytes", facts(Shown::Window, "r", "r", true),
       Shown::Window, Feed::Bytes, false, false, false},
      {"terminal chosen where a window opens", facts(Shown::Terminal, "t", "t", true),
       Shown::Terminal, Feed::Terminal, true, true, true},
      {"terminal chosen with output redirected: output is no console",
       facts(Shown::Terminal, "t", "r", false), Shown::Terminal, Feed::Terminal, true, true, false},
      {"none on a terminal: output is no console, the keys in raw mode",
       facts(Shown::None, "t", "t", true), Shown::None, Feed::Terminal, true, true, false},
      // key scripts
      {"a key script with the window: the script, input is the console",
       facts(Shown::Auto, "t", "t", true, true), Shown::Window, Feed::Script, false, true, true},
      {"a key script with the window and /dev/null: no launcher's console",
       facts(Shown::Window, "n", "r", true, true), Shown::Window, Feed::Script, false, true, false},
      {"a key script from a pipe and none", facts(Shown::None, "r", "r", false, true), Shown::None,
       Feed::Script, false, true, false},
      {"a key script on a terminal", facts(Shown::Terminal, "r", "t", false, true), Shown::Terminal,
       Feed::Script, false, true, true},
  };
  for (const Case& c : cases) {
    // The choice comes from the facts alone, so a row needs no real terminal, window or pipe.
    const StartupChoice choice = choose_startup(c.facts);
    // EXPECT and not ASSERT: a wrong row reports all its wrong fields under its name, and the rows
    // after it still run.
    EXPECT_EQ(choice.display, c.display) << c.name;
    EXPECT_EQ(choice.keys, c.keys) << c.name;
    // Has no column in the table, because it follows from the keys: a window fed by a pipe or a
    // script is shown, but its keyboard is not used.
    EXPECT_EQ(choice.window_keyboard, c.keys == Feed::Window) << c.name;
    EXPECT_EQ(choice.holds_typed_ahead, c.holds_typed_ahead) << c.name;
    EXPECT_EQ(choice.console.input_is_console, c.input_is_console) << c.name;
    EXPECT_EQ(choice.console.output_is_console, c.output_is_console) << c.name;
    EXPECT_EQ(choice.console.report_to_standard_output_too, c.report_copied) << c.name;
  }
}

// COLORTERM is asked first and counts only as exactly "truecolor" or "24bit". Any other value,
// such as "yes", leaves it to TERM, where the names with 256color give 256 colours and the rest,
// the empty name too, give 16.
TEST(StartupRules, TheTerminalsColourDepthComesFromItsNames) {
  struct Case {
    const char* term;
    const char* colorterm;
    ColourDepth depth;
  };
  const Case cases[] = {
      {"xterm-256color", "truecolor", ColourDepth::TrueColour},
      {"xterm", "24bit", ColourDepth::TrueColour},
      {"linux", "truecolor", ColourDepth::TrueColour},  // COLORTERM decides first
      {"xterm-256color", "", ColourDepth::Colours256},
      {"screen-256color", "", ColourDepth::Colours256},
      {"tmux-256color", "yes", ColourDepth::Colours256},  // a COLORTERM of no depth
      {"rxvt-unicode-256color", "", ColourDepth::Colours256},
      {"linux", "", ColourDepth::Colours16},
      {"xterm", "", ColourDepth::Colours16},
      {"vt100", "", ColourDepth::Colours16},
      {"", "", ColourDepth::Colours16},
      {"xterm", "TrueColor", ColourDepth::Colours16},  // the values are lower case
  };
  for (const Case& c : cases) {
    StartupFacts terminal = facts(Shown::Terminal, "t", "t", false);
    // Both names are replaced. With the xterm-256color that facts() fills in, the rows expecting
    // 16 colours would get 256.
    terminal.term = c.term;
    terminal.colorterm = c.colorterm;
    // The message gives both names, since these rows have no name of their own.
    EXPECT_EQ(choose_startup(terminal).colour_depth, c.depth) << c.term << " " << c.colorterm;
  }
}

}  // namespace
}  // namespace talvorin
