// What the fuzz targets of whole runs share: the test doubles of the
// platform's services (the input's keys, a silent bell, a disk in memory, a
// fixed clock, a console that records the report's bytes), given to the
// program as a front end gives its platform's, and the check of how the
// closing steps ended the run.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "app/closing_steps.h"
#include "app/program.h"
#include "fuzz_keys.h"
#include "platform/key.h"
#include "support/fixed_clock.h"
#include "support/memory_file_system.h"
#include "support/recording_sink.h"
#include "support/scripted_keys.h"
#include "support/silent_bell.h"

namespace talvorin::fuzzing {

struct SessionDoubles {
  explicit SessionDoubles(std::vector<Key> input_keys) : keys(std::move(input_keys)) {}

  // The services of a console that is neither standard input nor standard
  // output: reports go to `console`, and no key waits at the end.
  ProgramServices services() {
    return {.keys = keys,
            .bell = bell,
            .clock = clock,
            .file_system = file_system,
            .standard_output = console,
            .console = {}};
  }

  testing::ScriptedKeys keys;
  testing::SilentBell bell;
  testing::MemoryFileSystem file_system;
  testing::FixedClock clock{{2026, 12, 22}, {23, 59, 59, 50}};
  testing::RecordingSink console{"\r\n"};
};

// Whether `number` is one of the run-time error table's.
inline bool is_table_number(int number) {
  for (const int known :
       {5, 6, 7, 9, 11, 24, 25, 27, 53, 57, 61, 62, 64, 67, 68, 70, 71, 72, 75, 76}) {
    if (number == known) return true;
  }
  return false;
}

// The closing steps ended the run with status 0; its error number is 0 (and
// the console holds nothing), the break's (and the console the break's
// line), or one of the table's, whose report is one line.
inline void check_run_ending(const RunEnding& ending, const std::string& console_text) {
  check(ending.exit_status == 0);
  if (ending.error_number == 0) {
    check(console_text.empty());
  } else if (ending.error_number == 255) {
    // The report's line end: the console is not a screen.
    check(console_text == "*Break*\r\n");
  } else {
    check(is_table_number(ending.error_number));
    check(console_text.starts_with("\r\n") && console_text.ends_with("\r\n") &&
          console_text.find("\r\n", 2) == console_text.size() - 2);
  }
}

}  // namespace talvorin::fuzzing
