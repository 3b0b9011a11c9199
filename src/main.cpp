// Start-up of talvorin: the platform options, then the dialogue.
//
// The command line only chooses how the platform is provided (the display,
// a key script, the screenshots folder); the dialogue itself takes no
// arguments. The dialogue runs to its end through the closing steps, which
// report a run-time error on the console (the screen, or standard output
// when that is not the console), close the results file and wait for a key
// where the console is interactive; then the display is restored. The exit
// status is 0 however the dialogue ended.
#include <memory>

#include "dialogue/dialogue_flow.h"
#include "dialogue/prompted_read.h"
#include "dialogue/text_screen.h"
#include "failures/closing_steps.h"
#include "numerics/run_record.h"
#include "platform/platform.h"
#include "platform/program_file_system.h"
#include "platform/standard_output.h"
#include "platform/system_clock.h"
#include "results/results_file.h"

int main(int argc, char** argv) {
  using namespace talvorin;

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
  ProgramFileSystem file_system;
  ResultsFile results_file(file_system);
  SystemClock clock;
  RunRecord record;
  PromptedInput input(screen, platform->keys(), platform->bell());
  DialogueFlow flow(record, screen, input, platform->keys(), results_file, clock);

  ClosingServices closing;
  closing.console =
      console.output_is_console ? static_cast<OutputSink*>(&screen) : &standard_output;
  closing.keys = &platform->keys();
  closing.input_is_console = console.input_is_console;
  closing.output_is_console = console.output_is_console;
  closing.close_files = [&results_file] { results_file.close(); };
  closing.dialogue_step = [&flow] { return flow.step(); };

  const RunEnding ending = run_to_the_end([&flow] { flow.run(); }, closing);
  standard_output.flush();
  platform->restore();
  return ending.exit_status;
}
