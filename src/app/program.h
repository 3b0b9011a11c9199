// The program assembled: the dialogue flow over its run record, the prompted
// input, the results file and the closing steps, on a text screen and the
// services a platform gives. The program itself, its fuzzer, its benchmark
// and the dialogue tests all put it together here, so that each runs what
// the others run.
//
// Call order: Program(screen, services), then run(): the dialogue, then the
// closing steps, however the dialogue ended. On a platform the front end
// (front_end.h) gives the screen and the services and restores the
// platform afterwards.
#pragma once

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

// The closing steps' services for a run on `screen` with `services`: the
// report on the screen when standard output is the console, else on
// standard output (and copied there where the console asks for it); no
// files to close, and step 0 in a report's address.
ClosingServices closing_services(TextScreen& screen, const ProgramServices& services);

}  // namespace talvorin
