// Start-up of talvorin: the platform options, then the dialogue.
//
// The command line only chooses how the platform is provided (the display,
// a key script, the screenshots folder); the dialogue itself takes no
// arguments. The dialogue runs to its end through the closing steps, which
// report a run-time error on the console (the screen, or standard output
// when that is not the console), close the results file and wait for a key
// where the console is interactive; then the display is restored. The exit
// status is 0 however the dialogue ended.
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dialogue/dialogue_flow.h"
#include "dialogue/prompted_read.h"
#include "dialogue/text_screen.h"
#include "failures/closing_steps.h"
#include "levels/levels_command.h"
#include "numerics/run_record.h"
#include "platform/platform.h"
#include "platform/posix_file_system.h"
#include "platform/standard_output.h"
#include "platform/system_clock.h"
#include "results/function_export.h"
#include "results/results_file.h"

int main(int argc, char** argv) {
  using namespace talvorin;

  // The bound-state companion has a command line of its own.
  if (argc > 1 && std::string_view(argv[1]) == "levels") return run_levels_command(argc, argv);

  const StartUp start = start_up(argc, argv);
  if (!start.options) return start.exit_status;

  TextScreen screen;
  std::unique_ptr<Platform> platform;
  try {
    platform = Platform::open(*start.options, screen);
  } catch (const StartupError& error) {
    return report_startup_error(error);
  }
  screen.set_presenter(&platform->presenter());
  const ConsoleFlags console = platform->console_flags();

  StandardOutput standard_output;
  PosixFileSystem file_system;
  ResultsFile results_file(file_system);
  SystemClock clock;
  RunRecord record;
  PromptedInput input(screen, platform->keys(), platform->bell());
  DialogueFlow flow(record, screen, input, platform->keys(), results_file, clock);

  // --export: a fault of its file is told on standard error at once, or,
  // while the terminal shows the screen, once the terminal is restored.
  std::vector<std::string> held_reports;
  const bool hold_reports = platform->display() == DisplayChoice::Terminal;
  std::optional<FunctionExport> function_export;
  if (start.options->export_file) {
    function_export.emplace(file_system, *start.options->export_file,
                            [&held_reports, hold_reports](const std::string& message) {
                              if (hold_reports) {
                                held_reports.push_back(message);
                              } else {
                                std::cerr << "talvorin: " << message << std::endl;
                              }
                            });
    flow.export_functions_to(&*function_export);
  }

  ClosingServices closing;
  closing.console =
      console.output_is_console ? static_cast<OutputSink*>(&screen) : &standard_output;
  closing.keys = &platform->keys();
  closing.input_is_console = console.input_is_console;
  closing.output_is_console = console.output_is_console;
  closing.close_files = [&results_file] { results_file.close(); };
  closing.dialogue_step = [&flow] { return flow.step(); };

  const RunEnding ending = run_to_the_end([&flow] { flow.run(); }, closing);
  if (function_export) function_export->close();
  standard_output.flush();
  platform->restore();
  for (const std::string& message : held_reports) std::cerr << "talvorin: " << message << "\n";
  return ending.exit_status;
}
