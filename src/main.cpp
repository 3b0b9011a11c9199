// Start-up of talvorin: the command, else the platform options, then the
// dialogue.
//
// `talvorin NAME ...` runs one of the edition's commands (program_commands.h:
// `explore`, and `levels` in the installed program), each with a command
// line of its own. Otherwise the command line only chooses how the platform
// is provided (the display, a key script, the screenshots folder, the
// export of computed functions); the dialogue itself takes no arguments.
// The dialogue runs to its end through the closing steps, which report a
// run-time error on the console (the screen, or standard output when that
// is not the console), close the results file and wait for a key where the
// console is interactive; then the display is restored. The exit status is
// 0 however the dialogue ended, unless --fail-status asks for 1 after a
// report and 130 after a break.
#include <algorithm>
#include <cstddef>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/held_export.h"
#include "app/program.h"
#include "dialogue/text_screen.h"
#include "program_commands.h"

int main(int argc, char** argv) {
  using namespace talvorin;

  if (argc > 1) {
    for (const ProgramCommand& command : program_commands()) {
      if (std::string_view(argv[1]) == command.name) return command.run(argc, argv);
    }
  }

  std::string commands;
  for (const ProgramCommand& command : program_commands()) {
    commands += "  talvorin " + std::string(command.name) +
                std::string(std::max<std::size_t>(2, 10 - command.name.size()), ' ') +
                std::string(command.summary) + "\n";
  }
  TextScreen screen;
  const Console console = open_console(argc, argv, screen, commands);
  if (!console.platform) return console.exit_status;
  Platform& platform = *console.platform;

  Program program(screen, {
                              .keys = platform.keys(),
                              .bell = platform.bell(),
                              .clock = platform.clock(),
                              .file_system = platform.file_system(),
                              .standard_output = platform.standard_output(),
                              .console = platform.console_flags(),
                              .fail_status = console.options.fail_status,
                          });

  HeldExport function_export(platform, console.options.export_file);
  program.export_functions_to(function_export.function_export());
  const RunEnding ending = program.run();
  function_export.close();
  platform.restore();
  function_export.tell_held_faults();
  return ending.exit_status;
}
