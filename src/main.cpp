// Start-up of talvorin: the platform options, then the dialogue.
//
// The command line only chooses how the platform is provided (the display,
// a key script, the screenshots folder); the dialogue itself takes no
// arguments. The dialogue runs to its end through the closing steps, which
// report a run-time error on the console (the screen, or standard output
// when that is not the console), close the results file and wait for a key
// where the console is interactive; then the display is restored. The exit
// status is 0 however the dialogue ended.
#include "dialogue/program.h"
#include "dialogue/text_screen.h"
#include "platform/posix_file_system.h"
#include "platform/standard_output.h"
#include "platform/system_clock.h"

int main(int argc, char** argv) {
  using namespace talvorin;

  TextScreen screen;
  const Console console = open_console(argc, argv, screen);
  if (!console.platform) return console.exit_status;
  Platform& platform = *console.platform;

  StandardOutput standard_output;
  PosixFileSystem file_system;
  SystemClock clock;
  Program program(screen, {
                              .keys = platform.keys(),
                              .bell = platform.bell(),
                              .clock = clock,
                              .file_system = file_system,
                              .standard_output = standard_output,
                              .console = platform.console_flags(),
                          });
  const RunEnding ending = program.run();
  standard_output.flush();
  platform.restore();
  return ending.exit_status;
}
