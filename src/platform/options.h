// The command line: the options that choose how the platform is provided.
// The dialogue itself takes no arguments.
//
//   talvorin [--display=auto|window|terminal|none] [--keys=FILE]
//            [--screenshots=DIR] [--screenshot-aspect=native|4:3]
//            [--export=FILE.csv] [--fail-status] [-h|--help] [-V|--version]
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/option_table.h"

namespace talvorin {

enum class DisplayChoice : unsigned char {
  Auto,      // a window when a graphical display opens, else the terminal when
             // standard output is one, else none
  Window,    // an SDL window showing the screen at a 4:3 picture
  Terminal,  // the screen drawn in the terminal, keys read in raw mode
  None,      // an invisible screen in memory
  Browser,   // the browser edition's page (its only display; not an option)
};

// The shape of the pictures PrtSc writes.
enum class ScreenshotAspect : unsigned char {
  Native,       // the screen's own 640 × 200 pixels, tall pixels noted in the file
  FourByThree,  // 640 × 480, as the window shows it: each screen row repeated
};

struct PlatformOptions {
  DisplayChoice display = DisplayChoice::Auto;
  std::optional<std::string> keys_file;  // --keys: the key script replacing the keyboard
  std::string screenshots_folder = ".";  // --screenshots: where PrtSc writes its pictures
  ScreenshotAspect screenshot_aspect = ScreenshotAspect::Native;  // --screenshot-aspect
  std::optional<std::string> export_file;  // --export: each computed function's rows, as CSV
  bool fail_status = false;                // --fail-status: a report exits 1, a break 130
};

struct CommandLine {
  enum class Request : unsigned char { Run, Help, Version };
  Request request = Request::Run;
  PlatformOptions options;
};

// The display options (--display, --keys, --screenshots,
// --screenshot-aspect, --export, --fail-status) of every command that shows
// the screen, as rows of its table (option_table.h), and their values read
// from what was given. read_display_options throws OptionError.
std::span<const OptionRow> display_option_rows();
PlatformOptions read_display_options(const GivenOptions& given);

// Parses the arguments after the program's name. Throws StartupError with a
// one-line message for an unknown option, a bad or missing value, an option
// given twice or an argument that is not an option.
CommandLine parse_command_line(std::span<const std::string_view> arguments);

// What --help and --version print on standard output (each ends in a line
// feed). `commands` lists the commands of the program besides the dialogue,
// one line each, for the help's end (none: no such section).
std::string help_text(std::string_view commands = {});
std::string version_text();

}  // namespace talvorin
