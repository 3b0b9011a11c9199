// Start-up of talvorin: the platform options, then the dialogue.
//
// The command line only chooses how the platform is provided (the display,
// a key script, the screenshots folder, the export of computed functions);
// the dialogue itself takes no arguments. `talvorin levels` is the
// bound-state companion, with a command line of its own (left out of the
// browser edition, whose page has no command line). The dialogue runs to
// its end through the closing steps, which report a run-time error on
// the console (the screen, or standard output when that is not the
// console), close the results file and wait for a key where the console is
// interactive; then the display is restored. The exit status is 0 however
// the dialogue ended, unless --fail-status asks for 1 after a report and
// 130 after a break.
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/program.h"
#include "dialogue/text_screen.h"
#ifndef __EMSCRIPTEN__
#include "levels/levels_command.h"
#endif
#include "results/function_export.h"

int main(int argc, char** argv) {
  using namespace talvorin;

#ifndef __EMSCRIPTEN__
  if (argc > 1 && std::string_view(argv[1]) == "levels") return run_levels_command(argc, argv);
#endif

  TextScreen screen;
  const Console console = open_console(argc, argv, screen);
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

  // --export: a fault of its file is told on standard error at once, or,
  // while the terminal shows the screen, once the terminal is restored.
  std::vector<std::string> held_reports;
  const bool hold_reports = platform.display() == DisplayChoice::Terminal;
  std::optional<FunctionExport> function_export;
  if (console.options.export_file) {
    function_export.emplace(platform.file_system(), *console.options.export_file,
                            [&held_reports, hold_reports](const std::string& message) {
                              if (hold_reports) {
                                held_reports.push_back(message);
                              } else {
                                std::cerr << "talvorin: " << message << std::endl;
                              }
                            });
    program.export_functions_to(&*function_export);
  }

  const RunEnding ending = program.run();
  if (function_export) function_export->close();
  platform.restore();
  for (const std::string& message : held_reports) std::cerr << "talvorin: " << message << "\n";
  return ending.exit_status;
}
