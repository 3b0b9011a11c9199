#include "app/program.h"

namespace talvorin {

Program::Program(TextScreen& screen, const ProgramServices& services)
    : screen_(screen),
      services_(services),
      results_file_(services.file_system),
      input_(screen, services.keys, services.bell),
      flow_(record_, screen, input_, services.keys, results_file_, services.clock) {}

RunEnding Program::run() {
  const ClosingServices closing{
      .console = services_.console.output_is_console ? static_cast<OutputSink&>(screen_)
                                                     : services_.standard_output,
      .report_copy =
          services_.console.report_to_standard_output_too ? &services_.standard_output : nullptr,
      .keys = services_.keys,
      .clock = services_.clock,
      .console_flags = services_.console,
      .close_files = [this] { results_file_.close(); },
      .dialogue_step = [this] { return flow_.step(); },
      .fail_status = services_.fail_status,
  };
  return run_to_the_end([this] { flow_.run(); }, closing);
}

Console open_console(int argc, const char* const* argv, TextScreen& screen,
                     std::string_view commands) {
  const StartUp start = start_up(argc, argv, commands);
  if (!start.options) return {nullptr, start.exit_status, {}};
  Console console;
  try {
    console.platform = Platform::open(*start.options, screen);
  } catch (const StartupError& error) {
    return {nullptr, report_startup_error(error), {}};
  }
  screen.set_presenter(&console.platform->presenter());
  console.options = *start.options;
  return console;
}

}  // namespace talvorin
