// Arbitrary bytes as the keys of a whole session: the dialogue from the
// first prompt through the solver, the plots and the results file to the
// closing steps, on an invisible screen with a results file in memory.
//
// A byte is the key that gives that character code, a line feed is Enter,
// and 0 starts a two-byte key: 0 then 255 is Ctrl+Break, 0 then 254 is the
// character 0, and 0 then any other byte is the extended key of that scan
// code. A results-file name that starts with "full" names a disk that holds
// only as many 512-byte blocks as the digit after it says. The program is
// assembled as talvorin assembles it, with the test doubles of its services.
//
// What must hold: the closing steps always end the run with status 0;
// the error number is 0, the break's, or one of the table, and its report
// is one line; a normal end that wrote the results file leaves it well
// formed with npts data lines; a full disk keeps every block written
// before it filled.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/program.h"
#include "dialogue/text_screen.h"
#include "fuzz_keys.h"
#include "results/results_file.h"
#include "support/fixed_clock.h"
#include "support/memory_file_system.h"
#include "support/recording_sink.h"
#include "support/scripted_keys.h"
#include "support/session_check.h"
#include "support/silent_bell.h"

namespace {

using namespace talvorin;

using talvorin::fuzzing::check;
using talvorin::fuzzing::decode_keys;

using testing::FixedClock;
using testing::MemoryFileSystem;
using testing::RecordingSink;
using testing::ScriptedKeys;
using testing::SilentBell;

// A results-file name that starts with "full" names a disk of as many
// 512-byte blocks as the digit after it says.
void plan_full_disk(const std::string& name, testing::FileLog& log) {
  if (!name.starts_with("full")) return;
  const bool digit = name.size() > 4 && name[4] >= '0' && name[4] <= '9';
  log.capacity_bytes =
      ResultsFile::kBlockBytes * static_cast<std::size_t>(digit ? name[4] - '0' : 0);
}

bool is_table_number(int number) {
  for (const int known :
       {5, 6, 7, 9, 11, 24, 25, 27, 53, 57, 61, 62, 64, 67, 68, 70, 71, 72, 75, 76}) {
    if (number == known) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TextScreen screen;
  ScriptedKeys keys(decode_keys(data, size, true));
  SilentBell bell;
  MemoryFileSystem file_system;
  file_system.on_open = plan_full_disk;
  FixedClock clock({2026, 12, 22}, {23, 59, 59, 50});
  // The console: the report's bytes.
  RecordingSink console("\r\n");
  Program program(screen, {
                              .keys = keys,
                              .bell = bell,
                              .clock = clock,
                              .file_system = file_system,
                              .standard_output = console,
                              .console = {},
                          });
  const RunEnding ending = program.run();
  const testing::FileLog& file = file_system.log;

  check(ending.exit_status == 0);
  check(!program.results_file().is_open());
  check(file.opened.size() <= 1 && file.closes <= 1 && file.writes_after_close == 0);
  if (ending.error_number == 0) {
    check(console.text.empty());
    if (!file.opened.empty() && !file.capacity_bytes) {
      std::string problem;
      const auto header = soak::read_results_file(file.contents, problem);
      check(header.has_value() && header->points == to_integer(program.record().solver.npts));
    }
  } else if (ending.error_number == 255) {
    check(console.text == "*Break*\r\n");  // the report's line end: the console is not a screen
  } else {
    check(is_table_number(ending.error_number));
    check(console.text.starts_with("\r\n") && console.text.ends_with("\r\n") &&
          console.text.find("\r\n", 2) == console.text.size() - 2);
  }
  if (file.capacity_bytes && ending.error_number == static_cast<int>(ErrorNumber::DiskFull)) {
    check(file.contents.size() == *file.capacity_bytes);
  }
  return 0;
}
