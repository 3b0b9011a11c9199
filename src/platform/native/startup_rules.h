// The start-up rules: from what the platform finds at start (the options,
// which standard streams are terminals or /dev/null, whether a window can be
// opened, the terminal's names) to the set-up it chooses (the back end, the
// key feed, the console flags, the colour depth). A pure function, so that
// every rule can be read in one place and checked as a table; the platform
// session detects the facts and carries the choice out.
//
// When the chosen window then fails to open, the session asks again with
// `window_opens` false: `auto` falls back to the terminal or none, while an
// explicit `window` is a start-up failure before the rules are asked again.
#pragma once

#include <cstdint>
#include <string>

#include "platform/console_flags.h"
#include "platform/options.h"
#include "platform/terminal/colour_depth.h"

namespace talvorin {

struct StartupFacts {
  DisplayChoice display = DisplayChoice::Auto;  // --display
  bool key_script = false;                      // --keys was given
  bool input_is_terminal = false;
  bool input_is_dev_null = false;  // as a desktop launcher starts the program
  bool output_is_terminal = false;
  // A graphical display is named in the environment and a window opened
  // there (or has not failed to open yet). Only `auto` asks: the window
  // module, and SDL with it, is loaded for nothing else.
  bool window_opens = false;
  std::string term;       // TERM
  std::string colorterm;  // COLORTERM
  friend bool operator==(const StartupFacts&, const StartupFacts&) = default;
};

// Where the program's keys come from.
enum class KeyFeedChoice : std::uint8_t {
  Script,    // the key script of --keys
  Window,    // the window's keyboard
  Terminal,  // the terminal on standard input, in raw mode
  Bytes,     // the bytes of a redirected standard input
};

struct StartupChoice {
  DisplayChoice display = DisplayChoice::None;  // never Auto
  KeyFeedChoice keys = KeyFeedChoice::Bytes;
  // The window reads its own keyboard (it then also holds keys typed
  // ahead, as the terminal does).
  bool window_keyboard = false;
  // Keys typed ahead are held by the feed and dropped at the break and at
  // the closing key wait; a script's keys and redirected bytes never are.
  bool holds_typed_ahead = false;
  ConsoleFlags console;
  ColourDepth colour_depth = ColourDepth::TrueColour;
  friend constexpr bool operator==(const StartupChoice&, const StartupChoice&) = default;
};

StartupChoice choose_startup(const StartupFacts& facts);

}  // namespace talvorin
