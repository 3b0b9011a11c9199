// Arbitrary bytes as the keys of a whole session: the dialogue from the
// first prompt through the solver, the plots and the results file to the
// closing steps, on an invisible screen with a results file in memory.
//
// A byte is the key that gives that character code, a line feed is Enter,
// and 0 starts a two-byte key: 0 then 255 is Ctrl+Break, 0 then 254 is the
// character 0, and 0 then any other byte is the extended key of that scan
// code. A results-file name that starts with "full" names a disk that holds
// only as many 512-byte blocks as the digit after it says.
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

#include "dialogue/dialogue_flow.h"
#include "dialogue/prompted_read.h"
#include "dialogue/text_screen.h"
#include "failures/closing_steps.h"
#include "fuzz_keys.h"
#include "numerics/run_record.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "results/results_file.h"
#include "soak/session_check.h"

namespace {

using namespace talvorin;

using talvorin::fuzzing::check;
using talvorin::fuzzing::decode_keys;

class FuzzKeys final : public KeySource {
 public:
  explicit FuzzKeys(std::vector<Key> keys) : keys_(std::move(keys)) {}
  std::optional<Key> wait_key() override {
    if (next_ == keys_.size()) return std::nullopt;
    return keys_[next_++];
  }
  void discard_waiting_keys() override {}

 private:
  std::vector<Key> keys_;
  std::size_t next_ = 0;
};

class SilentBell final : public Bell {
 public:
  void ring() override {}
};

class FixedClock final : public Clock {
 public:
  CalendarDate date() override { return {2026, 12, 22}; }
  TimeOfDay time_of_day() override { return {23, 59, 59, 50}; }
};

// The results file in memory; a disk of `capacity_bytes` when one is set.
class MemoryFileSystem final : public FileSystem {
 public:
  std::string bytes;
  bool opened = false;
  bool closed = false;
  std::optional<std::size_t> capacity_bytes;

  std::unique_ptr<OutputFile> open_for_writing(const std::string& name) override {
    check(!opened);
    opened = true;
    if (name.starts_with("full")) {
      capacity_bytes = ResultsFile::kBlockBytes *
                       (name.size() > 4 && name[4] >= '0' && name[4] <= '9' ? name[4] - '0' : 0);
    }
    return std::make_unique<File>(*this);
  }

 private:
  class File final : public OutputFile {
   public:
    explicit File(MemoryFileSystem& system) : system_(system) {}
    void write(std::span<const std::uint8_t> block) override {
      check(!system_.closed);
      const std::size_t room =
          system_.capacity_bytes ? *system_.capacity_bytes - system_.bytes.size() : block.size();
      system_.bytes.append(reinterpret_cast<const char*>(block.data()),
                           std::min(room, block.size()));
      if (room < block.size()) raise(ErrorNumber::DiskFull, Subsystem::Results);
    }
    void close() override {
      check(!system_.closed);
      system_.closed = true;
    }

   private:
    MemoryFileSystem& system_;
  };
};

// The console: the report's bytes.
class ReportSink final : public OutputSink {
 public:
  std::string text;
  void write_byte(std::uint8_t byte) override { text += static_cast<char>(byte); }
  int column() const override { return 0; }
  void line_end() override { text += "\r\n"; }
};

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
  FuzzKeys keys(decode_keys(data, size, true));
  SilentBell bell;
  MemoryFileSystem file_system;
  ResultsFile results_file(file_system);
  FixedClock clock;
  RunRecord record;
  PromptedInput input(screen, keys, bell);
  DialogueFlow flow(record, screen, input, keys, results_file, clock);

  ReportSink console;
  ClosingServices closing;
  closing.console = &console;
  closing.keys = &keys;
  closing.close_files = [&results_file] { results_file.close(); };
  closing.dialogue_step = [&flow] { return flow.step(); };
  const RunEnding ending = run_to_the_end([&flow] { flow.run(); }, closing);

  check(ending.exit_status == 0);
  check(!results_file.is_open());
  if (ending.error_number == 0) {
    check(console.text.empty());
    if (file_system.opened && !file_system.capacity_bytes) {
      std::string problem;
      const auto header = soak::read_results_file(file_system.bytes, problem);
      check(header.has_value() && header->points == to_integer(record.npts));
    }
  } else if (ending.error_number == 255) {
    check(console.text == "*Break*\r\n");  // the report's line end: the console is not a screen
  } else {
    check(is_table_number(ending.error_number));
    check(console.text.starts_with("\r\n") && console.text.ends_with("\r\n") &&
          console.text.find("\r\n", 2) == console.text.size() - 2);
  }
  if (file_system.capacity_bytes &&
      ending.error_number == static_cast<int>(ErrorNumber::DiskFull)) {
    check(file_system.bytes.size() == *file_system.capacity_bytes);
  }
  return 0;
}
