// The end of the program: the one report of a run-time error, the break
// message, and the closing steps common to every end.
//
// run_to_the_end runs the dialogue. However the dialogue ends (normally, by
// a run-time error, by the break key, or by the end of the input at a key
// wait), the closing steps follow in this order: the report or the break
// message, the open files closed (a failure there is reported once more and
// the file forgotten), then, after an error and when both standard input
// and standard output are the console, "Hit any key to return to system"
// and one key. The caller restores the display afterwards; the exit status
// is 0 in every case, unless the run asked for failures to show in it.
#pragma once

#include <functional>
#include <string>

#include "base/run_time_error.h"
#include "platform/clock.h"
#include "platform/console_flags.h"
#include "platform/key_source.h"
#include "platform/output_sink.h"

namespace talvorin {

// What the closing steps use, given by the program's assembly.
struct ClosingServices {
  // Where reports go: the text screen when standard output is the console,
  // otherwise standard output itself.
  OutputSink& console;
  // Where the report and the break message are written as well (standard
  // output, when the console is a window that a desktop launcher started);
  // none: nowhere.
  OutputSink* report_copy = nullptr;
  KeySource& keys;
  // The pause before the closing key wait.
  Clock& clock;
  ConsoleFlags console_flags;
  // Flushes and closes every open file; raises the matching run-time error
  // once for a file that fails, having forgotten it. May be empty.
  std::function<void()> close_files;
  // The step of the dialogue running now: the second group of the report's
  // address. Empty: step 0.
  std::function<int()> dialogue_step;
  // --fail-status: a run that ends with a report exits with 1, one ended by
  // the break key (or its window closed) with 130.
  bool fail_status = false;
};

// How the run ended, for the caller and the tests.
struct RunEnding {
  int error_number = 0;  // 0 after a normal end; 255 after the break key
  int exit_status = 0;
};

// The exit status after a run that left `error_number` (0 after a normal
// end): 0 without `fail_status`, otherwise 0, 1 after a report or 130 after
// a break.
int exit_status_of(int error_number, bool fail_status);

// Runs `dialogue` and then the closing steps.
RunEnding run_to_the_end(const std::function<void()>& dialogue, const ClosingServices& services);

// The report line of a run-time error, without its line ends:
// "<message> in module TALVORIN at address SSSS:TTTT", SSSS the subsystem
// that raised it and TTTT the dialogue step, in upper-case hexadecimal.
std::string report_text(const RunTimeError& error, int dialogue_step);

}  // namespace talvorin
