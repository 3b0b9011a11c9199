// The program assembled: the dialogue flow over its run record, the prompted
// input, the results file and the closing steps, on a text screen and the
// services a platform gives. The program itself, its fuzzer, its benchmark
// and the dialogue tests all put it together here, so that each runs what
// the others run.
//
// Call order:
//   1. open_console(argc, argv, screen) (the program and the back-end
//      probe): the options, the platform opened over the screen, the
//      screen presenting through it;
//   2. Program(screen, services), then run(): the dialogue, then the
//      closing steps, however the dialogue ended;
//   3. the caller flushes standard output and restores the platform.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/closing_steps.h"
#include "dialogue/dialogue_flow.h"
#include "dialogue/prompted_read.h"
#include "dialogue/run_record.h"
#include "dialogue/text_screen.h"
#include "platform/bell.h"
#include "platform/clock.h"
#include "platform/console_flags.h"
#include "platform/file_system.h"
#include "platform/key_source.h"
#include "platform/output_sink.h"
#include "platform/platform.h"
#include "results/function_export.h"
#include "results/results_file.h"

namespace talvorin {

// What the program is given from outside; each must outlive the Program.
struct ProgramServices {
  KeySource& keys;
  Bell& bell;
  Clock& clock;
  FileSystem& file_system;
  // Where run-time error reports go when standard output is not the console.
  OutputSink& standard_output;
  ConsoleFlags console;
  // --fail-status: a report exits with 1 and a break with 130, not 0.
  bool fail_status = false;
};

class Program {
 public:
  // `screen` must outlive the Program.
  Program(TextScreen& screen, const ProgramServices& services);
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // The whole run: the dialogue, then the closing steps (the report, the
  // results file closed, the closing key wait). Raises nothing.
  RunEnding run();

  // The dialogue alone, without the closing steps: a run-time error or a
  // break reaches the caller, and the results file stays open.
  void run_dialogue() { flow_.run(); }

  // Hands each computed function to `export_to` as well (none: no export).
  // Set before run().
  void export_functions_to(FunctionExport* export_to) { flow_.export_functions_to(export_to); }

  RunRecord& record() { return record_; }
  ResultsFile& results_file() { return results_file_; }
  const DialogueFlow& flow() const { return flow_; }

 private:
  TextScreen& screen_;
  ProgramServices services_;
  RunRecord record_;
  ResultsFile results_file_;
  PromptedInput input_;
  DialogueFlow flow_;
};

// The start-up of a process that shows `screen`: parses the options of
// argv, opens the platform they choose over `screen` and makes the screen
// present through it. Without a platform, `exit_status` is what the process
// exits with: the help or the version printed (0), or a bad option or a
// start-up failure reported on standard error (2).
struct Console {
  std::unique_ptr<Platform> platform;
  int exit_status = 0;
  PlatformOptions options;  // what the command line asked for
};
// `commands`: the help's list of the program's other commands (help_text).
Console open_console(int argc, const char* const* argv, TextScreen& screen,
                     std::string_view commands = {});

}  // namespace talvorin
