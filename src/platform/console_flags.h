// Which standard streams are the console, as the closing steps need to know.
#pragma once

namespace talvorin {

// Set once at start. Standard input is the console when it is a terminal,
// when a key script replaces the keyboard, or, with the window, when it is
// /dev/null (a desktop launcher's). Standard output is the console when it
// is a terminal and the display is not `none`, and, with the window, when
// standard input is /dev/null: the window is then the console for both, and
// the report goes to standard output as well, where the launcher's log
// keeps it.
struct ConsoleFlags {
  bool input_is_console = false;
  bool output_is_console = false;
  bool report_to_standard_output_too = false;
  friend constexpr bool operator==(ConsoleFlags, ConsoleFlags) = default;
};

}  // namespace talvorin
