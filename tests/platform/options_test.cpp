/*
 * Runs command lines through the parser and compares the request, the options or the error text
 * that comes out. Each case is a plain list of arguments: `parse` hands it over, and `error_of`
 * turns a thrown StartupError into a string, so that accepted and refused lines can both be
 * checked from tables. The later tests read the help text, with and without a list of further
 * commands. No state is kept between the tests, so their order does not matter.
 */
#include "platform/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/startup_error.h"

namespace talvorin {
namespace {

// Taking a vector lets a test write a braced list at the call, `{}` for an empty one. The views in
// it point at string literals throughout these tests, so the text outlives the vector.
CommandLine parse(std::vector<std::string_view> arguments) { return parse_command_line(arguments); }

// Gives the error without its usage part, so that the tables need not repeat the usage. An
// exception of another type is not caught here and fails the test.
std::string error_of(std::vector<std::string_view> arguments) {
  try {
    parse(arguments);
  } catch (const StartupError& error) {
    // For "--keys needs a value (usage: ..." this keeps "--keys needs a value". If the marker is
    // absent, find gives npos and substr keeps the whole message.
    return error.message.substr(0, error.message.find(" (usage: "));
  }
  // An accepted line gives a text that matches no row, so a missing error shows plainly in the
  // failure.
  return "(no error)";
}

// The list holds only what follows the program's name, so an empty one is a bare start.
TEST(CommandLine, NoArgumentsRunWithTheDefaults) {
  const CommandLine line = parse({});
  EXPECT_EQ(line.request, CommandLine::Request::Run);
  EXPECT_EQ(line.options.display, DisplayChoice::Auto);
  EXPECT_FALSE(line.options.keys_file.has_value());
  EXPECT_EQ(line.options.screenshots_folder, ".");
  EXPECT_EQ(line.options.screenshot_aspect, ScreenshotAspect::Native);
  EXPECT_FALSE(line.options.fail_status);
}

TEST(CommandLine, EachOptionWithItsValue) {
  struct Row {
    std::vector<std::string_view> arguments;
    DisplayChoice display;
  };
  // Each row is a complete command line, parsed alone: the four values joined by =, then one given
  // as a separate argument.
  const Row rows[] = {
      {{"--display=auto"}, DisplayChoice::Auto},
      {{"--display=window"}, DisplayChoice::Window},
      {{"--display=terminal"}, DisplayChoice::Terminal},
      {{"--display=none"}, DisplayChoice::None},
      {{"--display", "none"}, DisplayChoice::None},  // the value as the next argument
  };
  for (const Row& row : rows) EXPECT_EQ(parse(row.arguments).options.display, row.display);

  // Both ways of giving a value in one line. The argument after --screenshots is consumed as its
  // value, space included, and is not refused as a stray argument.
  const CommandLine line = parse({"--keys=answers.txt", "--screenshots", "shots/a b"});
  EXPECT_EQ(line.options.keys_file, "answers.txt");
  EXPECT_EQ(line.options.screenshots_folder, "shots/a b");
  EXPECT_EQ(parse({"--keys=x=y"}).options.keys_file, "x=y");  // only the first = splits
  EXPECT_TRUE(parse({"--fail-status"}).options.fail_status);
  EXPECT_TRUE(parse({"--display=none", "--fail-status"}).options.fail_status);
  EXPECT_EQ(parse({"--screenshot-aspect=native"}).options.screenshot_aspect,
            ScreenshotAspect::Native);
  EXPECT_EQ(parse({"--screenshot-aspect=4:3"}).options.screenshot_aspect,
            ScreenshotAspect::FourByThree);
  EXPECT_EQ(parse({"--screenshot-aspect", "4:3"}).options.screenshot_aspect,
            ScreenshotAspect::FourByThree);
}

// Help is expected even when --version comes first, and an ordinary option beside --version does
// not turn the request back into a run.
TEST(CommandLine, HelpAndVersion) {
  EXPECT_EQ(parse({"--help"}).request, CommandLine::Request::Help);
  EXPECT_EQ(parse({"--version"}).request, CommandLine::Request::Version);
  EXPECT_EQ(parse({"--version", "--help"}).request, CommandLine::Request::Help);
  EXPECT_EQ(parse({"--display=none", "--version"}).request, CommandLine::Request::Version);
  // The short forms.
  EXPECT_EQ(parse({"-h"}).request, CommandLine::Request::Help);
  EXPECT_EQ(parse({"-V"}).request, CommandLine::Request::Version);
  EXPECT_EQ(parse({"-V", "-h"}).request, CommandLine::Request::Help);
  // 16 is the length of "Usage: talvorin " with its closing space.
  EXPECT_EQ(help_text().substr(0, 16), "Usage: talvorin ");
  EXPECT_EQ(version_text(), "talvorin 1.0.0\n");
}

TEST(CommandLine, BadArgumentsAreUsageErrors) {
  struct Row {
    std::vector<std::string_view> arguments;
    const char* error;
  };
  // The texts must match in full. An empty value counts as a missing one, so "--keys=" and a final
  // "--keys" give the same error; a repeated option is refused even when both values agree, as
  // with --display=none twice.
  const Row rows[] = {
      {{"--frobnicate"}, "unknown option '--frobnicate'"},
      {{"-x"}, "unknown option '-x'"},
      {{"-hV"}, "unknown option '-hV'"},  // short forms are not combined
      {{"-v"}, "unknown option '-v'"},    // the version is -V
      {{"input.txt"}, "unexpected argument 'input.txt': only options are taken"},
      {{"--display=none", "levels.txt"},
       "unexpected argument 'levels.txt': only options are taken"},
      {{"--display=tv"}, "--display must be auto, window, terminal or none, not 'tv'"},
      {{"--display="}, "--display needs a value"},
      {{"--display"}, "--display needs a value"},
      {{"--keys"}, "--keys needs a value"},
      {{"--keys="}, "--keys needs a value"},
      {{"--screenshots="}, "--screenshots needs a value"},
      {{"--screenshot-aspect=16:9"}, "--screenshot-aspect must be native or 4:3, not '16:9'"},
      {{"--screenshot-aspect=4/3"}, "--screenshot-aspect must be native or 4:3, not '4/3'"},
      {{"--screenshot-aspect=NATIVE"},
       "--screenshot-aspect must be native or 4:3, not 'NATIVE'"},  // values are lower case
      {{"--screenshot-aspect="}, "--screenshot-aspect needs a value"},
      {{"--screenshot-aspect=4:3", "--screenshot-aspect=native"},
       "--screenshot-aspect is given twice"},
      {{"--keys=a", "--keys=b"}, "--keys is given twice"},
      {{"--display=none", "--display=none"}, "--display is given twice"},
      {{"--help=yes"}, "--help takes no value"},
      {{"--version=2"}, "--version takes no value"},
      {{"--fail-status=yes"}, "--fail-status takes no value"},
      // A bad option wins over --help: nothing is done before it is found.
      {{"--help", "--bad"}, "unknown option '--bad'"},
  };
  for (const Row& row : rows) EXPECT_EQ(error_of(row.arguments), row.error) << row.error;
}

TEST(CommandLine, UsageErrorIsOneLineWithTheUsage) {
  try {
    parse({"--bad"});
    // Reached only when nothing was thrown. FAIL records the failure and returns, so the handler
    // below cannot hide it.
    FAIL();
  } catch (const StartupError& error) {
    EXPECT_EQ(error.message.find('\n'), std::string::npos);
    EXPECT_NE(error.message.find("usage: talvorin [--display=auto|window|terminal|none]"),
              std::string::npos);
  }
}

// The program's other commands close the help, under a line that says
// where their own options are; without any the help has no such section.
TEST(CommandLine, HelpEndsWithTheCommandsGiven) {
  const std::string commands = "  talvorin levels    the bound states\n";
  const std::string help = help_text(commands);
  // The sizes are unsigned: with a shorter help the subtraction below would wrap to a huge
  // position and substr would throw, so the test stops here instead.
  ASSERT_GE(help.size(), commands.size());
  EXPECT_EQ(help.substr(help.size() - commands.size()), commands);
  // The newlines at both ends make sure that the heading has a line to itself.
  EXPECT_NE(help.find("\nCommands, each with a command line and a --help of its own:\n"),
            std::string::npos);
  EXPECT_EQ(help_text().find("Commands"), std::string::npos);
}

TEST(CommandLine, HelpNamesEveryOption) {
  const std::string help = help_text();
  for (const char* option :
       {"--display=auto", "--display=window", "--display=terminal", "--display=none", "--keys=FILE",
        "--screenshots=DIR", "--screenshot-aspect=native|4:3", "--fail-status", "-h, --help",
        "-V, --version"}) {
    EXPECT_NE(help.find(option), std::string::npos) << option;
  }
}

}  // namespace
}  // namespace talvorin
