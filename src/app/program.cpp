#include "app/program.h"

namespace talvorin {

Program::Program(TextScreen& screen, const ProgramServices& services)
    : screen_(screen),
      services_(services),
      results_file_(services.file_system),
      input_(screen, services.keys, services.bell),
      flow_(record_, screen, input_, services.keys, results_file_, services.clock) {}

RunEnding Program::run() {
  ClosingServices closing = closing_services(screen_, services_);
  closing.close_files = [this] { results_file_.close(); };
  closing.dialogue_step = [this] { return flow_.step(); };
  return run_to_the_end([this] { flow_.run(); }, closing);
}

ClosingServices closing_services(TextScreen& screen, const ProgramServices& services) {
  return {
      .console = services.console.output_is_console ? static_cast<OutputSink&>(screen)
                                                    : services.standard_output,
      .report_copy =
          services.console.report_to_standard_output_too ? &services.standard_output : nullptr,
      .keys = services.keys,
      .clock = services.clock,
      .console_flags = services.console,
      .close_files = {},
      .dialogue_step = {},
      .fail_status = services.fail_status,
  };
}

}  // namespace talvorin
