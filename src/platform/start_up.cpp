// Step 1 of the start-up, the same for every build: the command line to
// the platform options, or the help, the version or a usage error.
#include <cstdio>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace talvorin {

StartUp start_up(int argc, const char* const* argv, std::string_view commands) {
  std::vector<std::string_view> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  try {
    const CommandLine line = parse_command_line(arguments);
    switch (line.request) {
      case CommandLine::Request::Help:
        std::fputs(help_text(commands).c_str(), stdout);
        return {std::nullopt, 0};
      case CommandLine::Request::Version:
        std::fputs(version_text().c_str(), stdout);
        return {std::nullopt, 0};
      case CommandLine::Request::Run:
        break;
    }
    return {line.options, 0};
  } catch (const StartupError& error) {
    return {std::nullopt, report_startup_error(error)};
  }
}

int report_startup_error(const StartupError& error) {
  std::fprintf(stderr, "talvorin: %s\n", error.message.c_str());
  return 2;
}

}  // namespace talvorin
