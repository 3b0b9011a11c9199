#include "platform/options.h"

#include "platform/startup_error.h"

#ifndef TALVORIN_VERSION
#error "the build defines TALVORIN_VERSION"
#endif

namespace talvorin {

namespace {

constexpr std::string_view kUsage =
    "talvorin [--display=auto|window|terminal|none] [--keys=FILE] [--screenshots=DIR] "
    "[--screenshot-aspect=native|4:3] [--export=FILE.csv] [--fail-status] [-h|--help] "
    "[-V|--version]";

[[noreturn]] void usage_error(const std::string& what) {
  throw StartupError{what + " (usage: " + std::string(kUsage) + ")"};
}

DisplayChoice display_choice(std::string_view value) {
  if (value == "auto") return DisplayChoice::Auto;
  if (value == "window") return DisplayChoice::Window;
  if (value == "terminal") return DisplayChoice::Terminal;
  if (value == "none") return DisplayChoice::None;
  usage_error("--display must be auto, window, terminal or none, not '" + std::string(value) + "'");
}

ScreenshotAspect screenshot_aspect(std::string_view value) {
  if (value == "native") return ScreenshotAspect::Native;
  if (value == "4:3") return ScreenshotAspect::FourByThree;
  usage_error("--screenshot-aspect must be native or 4:3, not '" + std::string(value) + "'");
}

}  // namespace

CommandLine parse_command_line(std::span<const std::string_view> arguments) {
  CommandLine line;
  bool display_given = false;
  bool keys_given = false;
  bool screenshots_given = false;
  bool aspect_given = false;
  bool export_given = false;
  bool help = false;
  bool version = false;

  for (std::size_t i = 0; i < arguments.size(); ++i) {
    // The short forms of the two requests stand for the long ones.
    std::string_view argument = arguments[i];
    if (argument == "-h") argument = "--help";
    if (argument == "-V") argument = "--version";
    if (!argument.starts_with("-")) {
      usage_error("unexpected argument '" + std::string(argument) + "': only options are taken");
    }
    const std::size_t equals = argument.find('=');
    const std::string_view name = argument.substr(0, equals);
    std::optional<std::string_view> value;
    if (equals != std::string_view::npos) value = argument.substr(equals + 1);

    // --keys FILE is taken as well as --keys=FILE.
    const auto take_value = [&](bool& given) -> std::string_view {
      if (given) usage_error(std::string(name) + " is given twice");
      given = true;
      if (!value) {
        if (i + 1 == arguments.size()) usage_error(std::string(name) + " needs a value");
        value = arguments[++i];
      }
      if (value->empty()) usage_error(std::string(name) + " needs a value");
      return *value;
    };
    const auto take_flag = [&](bool& given) {
      if (value) usage_error(std::string(name) + " takes no value");
      given = true;
    };

    if (name == "--display") {
      line.options.display = display_choice(take_value(display_given));
    } else if (name == "--keys") {
      line.options.keys_file = std::string(take_value(keys_given));
    } else if (name == "--screenshots") {
      line.options.screenshots_folder = std::string(take_value(screenshots_given));
    } else if (name == "--screenshot-aspect") {
      line.options.screenshot_aspect = screenshot_aspect(take_value(aspect_given));
    } else if (name == "--export") {
      line.options.export_file = std::string(take_value(export_given));
    } else if (name == "--fail-status") {
      take_flag(line.options.fail_status);
    } else if (name == "--help") {
      take_flag(help);
    } else if (name == "--version") {
      take_flag(version);
    } else {
      usage_error("unknown option '" + std::string(argument) + "'");
    }
  }

  if (help) {
    line.request = CommandLine::Request::Help;
  } else if (version) {
    line.request = CommandLine::Request::Version;
  }
  return line;
}

std::string help_text() {
  return "Usage: " + std::string(kUsage) +
         "\n"
         "Solves the radial Schroedinger equation of one electron with Numerov's method,\n"
         "in a dialogue on a 640 x 200, 16-colour screen.\n"
         "\n"
         "  --display=auto      a window when a graphical display can be opened, otherwise\n"
         "                      the terminal when standard output is one, otherwise none\n"
         "  --display=window    an SDL window; Alt+Enter toggles full screen\n"
         "  --display=terminal  the screen drawn in the terminal (80 x 25 cells, or 80 x 24)\n"
         "  --display=none      an invisible screen, for scripts and tests\n"
         "  --keys=FILE         take the keys from FILE (UTF-8 text, at most 1 MiB; a line\n"
         "                      break is Enter, {Name} a named key such as {Esc}, {F1},\n"
         "                      {Ctrl+Left}, {PrtSc})\n"
         "  --screenshots=DIR   where PrtSc writes talvorin-NNN.png (default: the current folder)\n"
         "  --screenshot-aspect=native|4:3\n"
         "                      native (the default): 640 x 200 pictures, as the screen's\n"
         "                      own pixels; 4:3: 640 x 480, as the window shows them\n"
         "  --export=FILE.csv   write each computed function to FILE as rows\n"
         "                      calculation,E,L,r,P,P2 under one header line; FILE is\n"
         "                      created, or emptied, when the first function is computed\n"
         "  --fail-status       exit with 1 after a run-time error report and 130 after a\n"
         "                      break (by default every run exits with 0)\n"
         "  -h, --help          show this text\n"
         "  -V, --version       show the version\n"
         "\n"
         "Exit status: 0 after a run (see --fail-status); 2 when the program cannot start:\n"
         "a bad command line, a key script or screenshots folder that cannot be used, or\n"
         "a window that cannot be opened.\n";
}

std::string version_text() { return "talvorin " TALVORIN_VERSION "\n"; }

}  // namespace talvorin
