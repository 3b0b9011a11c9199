#include "platform/native/startup_rules.h"

namespace talvorin {

namespace {

DisplayChoice resolve_display(const StartupFacts& facts) {
  if (facts.display != DisplayChoice::Auto) return facts.display;
  if (facts.window_opens) return DisplayChoice::Window;
  return facts.output_is_terminal ? DisplayChoice::Terminal : DisplayChoice::None;
}

}  // namespace

StartupChoice choose_startup(const StartupFacts& facts) {
  StartupChoice choice;
  choice.display = resolve_display(facts);
  const bool window = choice.display == DisplayChoice::Window;

  // With the window, a standard input of /dev/null (a desktop launcher's)
  // is the console, and the window's keyboard is read, as it is for a
  // terminal on standard input; a key script replaces either.
  choice.window_keyboard =
      window && !facts.key_script && (facts.input_is_terminal || facts.input_is_dev_null);

  if (facts.key_script) {
    choice.keys = KeyFeedChoice::Script;
  } else if (choice.window_keyboard) {
    choice.keys = KeyFeedChoice::Window;
  } else if (facts.input_is_terminal) {
    choice.keys = KeyFeedChoice::Terminal;
  } else {
    choice.keys = KeyFeedChoice::Bytes;
  }
  choice.holds_typed_ahead =
      choice.keys == KeyFeedChoice::Window || choice.keys == KeyFeedChoice::Terminal;

  // Started as a desktop launcher starts it: nobody reads standard output
  // (a log, /dev/null), so the window is the console for both streams, and
  // the report is copied to standard output for the log.
  const bool launched = choice.window_keyboard && !facts.input_is_terminal;

  choice.console.input_is_console =
      facts.key_script || facts.input_is_terminal || choice.window_keyboard;
  choice.console.output_is_console =
      (facts.output_is_terminal && choice.display != DisplayChoice::None) || launched;
  choice.console.report_to_standard_output_too = launched;

  // The terminal's colours: 24-bit where COLORTERM says the terminal has
  // them, else 256 where TERM names a 256-colour terminal, else the 16
  // standard colours every terminal has.
  if (facts.colorterm == "truecolor" || facts.colorterm == "24bit") {
    choice.colour_depth = ColourDepth::TrueColour;
  } else if (facts.term.find("256col") != std::string::npos) {
    choice.colour_depth = ColourDepth::Colours256;
  } else {
    choice.colour_depth = ColourDepth::Colours16;
  }
  return choice;
}

}  // namespace talvorin
