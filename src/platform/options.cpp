/*
 * Turns the program's arguments into a CommandLine and builds the usage, help and version texts.
 * Two constant tables drive both directions: parse_options checks the arguments against them, and
 * usage_options and options_help print from them, so a row added there shows up in all three. What
 * was given then passes through read_display_options, which other commands can call with their own
 * tables. Faults travel as OptionError until parse_command_line turns them into StartupError.
 */
#include "platform/options.h"

#include "platform/option_table.h"
#include "platform/startup_error.h"

#ifndef TALVORIN_VERSION
#error "the build defines TALVORIN_VERSION"
#endif

namespace talvorin {

namespace {

// Feeds the help only; the values accepted are listed again in read_display_options, and the usage
// text in the --display row, so a new value has to go into all three.
constexpr OptionChoice kDisplayChoices[] = {
    {"auto",
     "a window when a graphical display can be opened, otherwise\n"
     "the terminal when standard output is one, otherwise none"},
    {"window", "an SDL window; Alt+Enter toggles full screen"},
    {"terminal", "the screen drawn in the terminal (80 x 25 cells, or 80 x 24)"},
    {"none", "an invisible screen, for scripts and tests"},
};

// The display options, the dialogue's and the explorer's.
constexpr OptionRow kDisplayRows[] = {
    {.name = "--display",
     .value = "auto|window|terminal|none",
     .help = "",
     .choices = kDisplayChoices},
    {.name = "--keys",
     .value = "FILE",
     .help = "take the keys from FILE (UTF-8 text, at most 1 MiB; a line\n"
             "break is Enter, {Name} a named key such as {Esc}, {F1},\n"
             "{Ctrl+Left}, {PrtSc})"},
    {.name = "--screenshots",
     .value = "DIR",
     .help = "where PrtSc writes talvorin-NNN.png (default: the current folder)"},
    {.name = "--screenshot-aspect",
     .value = "native|4:3",
     .help = "native (the default): 640 x 200 pictures, as the screen's\n"
             "own pixels; 4:3: 640 x 480, as the window shows them"},
    {.name = "--export",
     .value = "FILE.csv",
     .help = "write each computed function to FILE as rows\n"
             "calculation,E,L,r,P,P2 under one header line; FILE is\n"
             "created, or emptied, when the first function is computed"},
    {.name = "--fail-status",
     .value = "",
     .help = "exit with 1 after a run-time error report and 130 after a\n"
             "break (by default every run exits with 0)"},
};

// Kept apart from the display rows so that display_option_rows hands other commands the display
// options alone.
constexpr OptionRow kHelpRows[] = {
    {.name = "--help", .value = "", .help = "show this text", .alias = "-h"},
    {.name = "--version", .value = "", .help = "show the version", .alias = "-V"},
};

// The command line's table, from which the parser, the usage and --help
// are made: the display options, then help and version.
std::string usage() { return "talvorin " + usage_options({kDisplayRows, kHelpRows}); }

// Appends the whole usage to the message, in parentheses, so the fault and the remedy stay in one
// line.
[[noreturn]] void usage_error(const std::string& what) {
  throw StartupError{what + " (usage: " + usage() + ")"};
}

}  // namespace

std::span<const OptionRow> display_option_rows() { return kDisplayRows; }

// Starts from the defaults of PlatformOptions and overwrites only what was given. Each value is
// asked for after has(), since value() expects an option that was given.
PlatformOptions read_display_options(const GivenOptions& given) {
  PlatformOptions options;
  if (given.has("--display")) {
    // Must keep the order of the words passed to choice_value, whose index picks the entry:
    // "terminal" is index 2 and gives DisplayChoice::Terminal. Browser is left out, so no argument
    // can select it.
    constexpr DisplayChoice kDisplays[] = {DisplayChoice::Auto, DisplayChoice::Window,
                                           DisplayChoice::Terminal, DisplayChoice::None};
    options.display = kDisplays[choice_value("--display", given.value("--display"),
                                             {"auto", "window", "terminal", "none"})];
  }
  if (given.has("--keys")) options.keys_file = std::string(given.value("--keys"));
  if (given.has("--screenshots")) {
    options.screenshots_folder = std::string(given.value("--screenshots"));
  }
  if (given.has("--screenshot-aspect")) {
    options.screenshot_aspect =
        choice_value("--screenshot-aspect", given.value("--screenshot-aspect"),
                     {"native", "4:3"}) == 0
            ? ScreenshotAspect::Native
            : ScreenshotAspect::FourByThree;
  }
  if (given.has("--export")) options.export_file = std::string(given.value("--export"));
  options.fail_status = given.has("--fail-status");
  return options;
}

CommandLine parse_command_line(std::span<const std::string_view> arguments) {
  CommandLine line;
  try {
    const GivenOptions given = parse_options({kDisplayRows, kHelpRows}, arguments);
    // The values are read before help and version are looked at, so a bad --display value is an
    // error even beside --help.
    line.options = read_display_options(given);
    // Help wins when both are given; with neither, the request stays Run.
    if (given.has("--help")) {
      line.request = CommandLine::Request::Help;
    } else if (given.has("--version")) {
      line.request = CommandLine::Request::Version;
    }
  } catch (const OptionError& error) {
    usage_error(error.message);
  }
  return line;
}

// The 22 is the column where the options' help begins. Without commands the closing section is
// dropped, heading included.
std::string help_text(std::string_view commands) {
  return "Usage: " + usage() +
         "\n"
         "Solves the radial Schroedinger equation of one electron with Numerov's method,\n"
         "in a dialogue on a 640 x 200, 16-colour screen.\n"
         "\n" +
         options_help({kDisplayRows, kHelpRows}, 22) +
         "\n"
         "Exit status: 0 after a run (see --fail-status); 2 when the program cannot start:\n"
         "a bad command line, a key script or screenshots folder that cannot be used, or\n"
         "a window that cannot be opened.\n" +
         (commands.empty() ? std::string()
                           : "\nCommands, each with a command line and a --help of its own:\n" +
                                 std::string(commands));
}

// TALVORIN_VERSION must be a string literal, as it is joined to its neighbours at compile time.
std::string version_text() { return "talvorin " TALVORIN_VERSION "\n"; }

}  // namespace talvorin
