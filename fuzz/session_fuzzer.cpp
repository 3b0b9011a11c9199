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
#include "fuzz_session.h"
#include "results/results_file.h"
#include "support/memory_file_system.h"
#include "support/session_check.h"

namespace {

using namespace talvorin;

using talvorin::fuzzing::check;
using talvorin::fuzzing::decode_keys;

// A results-file name that starts with "full" names a disk of as many
// 512-byte blocks as the digit after it says.
void plan_full_disk(const std::string& name, testing::FileLog& log) {
  if (!name.starts_with("full")) return;
  const bool digit = name.size() > 4 && name[4] >= '0' && name[4] <= '9';
  log.capacity_bytes =
      ResultsFile::kBlockBytes * static_cast<std::size_t>(digit ? name[4] - '0' : 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TextScreen screen;
  fuzzing::SessionDoubles doubles(decode_keys(data, size, true));
  testing::MemoryFileSystem& file_system = doubles.file_system;
  file_system.on_open = plan_full_disk;
  Program program(screen, doubles.services());
  const RunEnding ending = program.run();
  const testing::FileLog& file = file_system.log;

  fuzzing::check_run_ending(ending, doubles.console.text);
  check(!program.results_file().is_open());
  check(file.opened.size() <= 1 && file.closes <= 1 && file.writes_after_close == 0);
  if (ending.error_number == 0 && !file.opened.empty() && !file.capacity_bytes) {
    std::string problem;
    const auto header = soak::read_results_file(file.contents, problem);
    check(header.has_value() && header->points == to_integer(program.record().solver.npts));
  }
  if (file.capacity_bytes && ending.error_number == static_cast<int>(ErrorNumber::DiskFull)) {
    check(file.contents.size() == *file.capacity_bytes);
  }
  return 0;
}
