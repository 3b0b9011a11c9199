/*
 * Checks what is done once the dialogue stops, whether it returns, raises a run-time error, is
 * broken off or meets the end of input. A test builds a Fixture and passes its services to
 * run_to_the_end with a lambda that plays the dialogue, then reads the console text, the counters
 * and the RunEnding returned. The text and the counters only grow, so a new Fixture is made for
 * each run.
 */
#include "failures/closing_steps.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <utility>

namespace talvorin {
namespace {

// A sink that records what it receives as text, a line end as "\n".
class RecordingSink : public OutputSink {
 public:
  void write_byte(std::uint8_t byte) override {
    text += static_cast<char>(byte);
    // Counts the bytes since the last line end, which tells a writer whether a line is open: 0
    // after line_end(), 10 after "energia=12".
    ++column_;
  }
  int column() const override { return column_; }
  void line_end() override {
    text += '\n';
    column_ = 0;
  }
  std::string text;

 private:
  int column_ = 0;
};

class ScriptedKeys : public KeySource {
 public:
  explicit ScriptedKeys(std::deque<Key> keys) : keys_(std::move(keys)) {}
  std::optional<Key> wait_key() override {
    ++waits;
    // An exhausted script answers nullopt at once where a real keyboard would block, so a wait too
    // many shows in `waits` and does not hang the test.
    if (keys_.empty()) return std::nullopt;
    const Key key = keys_.front();
    keys_.pop_front();
    return key;
  }
  void discard_waiting_keys() override {
    ++discards;
    // Empties the script as well as counting: when keys are discarded before a wait, the fixture's
    // one key is gone and that wait gets nullopt.
    keys_.clear();
  }
  int waits = 0;
  int discards = 0;

 private:
  std::deque<Key> keys_;
};

// The services point into this object and close_files captures `this`, so the fixture must outlive
// them and stay where it is while they are in use.
struct Fixture {
  RecordingSink console;
  ScriptedKeys keys{{Key::character('x')}};
  int closes = 0;
  ClosingServices services(bool console_in, bool console_out) {
    ClosingServices result;
    result.console = &console;
    result.keys = &keys;
    result.input_is_console = console_in;
    result.output_is_console = console_out;
    result.close_files = [this] { ++closes; };
    // A fixed step makes the address in a report predictable: 12 is 000C after the colon.
    result.dialogue_step = [] { return 12; };
    return result;
  }
};

TEST(ReportText, MessageModuleAndAddress) {
  // The half before the colon follows the subsystem, 0002 for Numerics and 0004 for Results; the
  // half after it is the step in hexadecimal, so 24 = 16 + 8 gives 0018.
  EXPECT_EQ(report_text(RunTimeError(ErrorNumber::IllegalFunctionCall, Subsystem::Numerics), 12),
            "Illegal function call in module TALVORIN at address 0002:000C");
  EXPECT_EQ(report_text(RunTimeError(ErrorNumber::PathNotFound, Subsystem::Results), 24),
            "Path not found in module TALVORIN at address 0004:0018");
}

TEST(RunToTheEnd, NormalEndWritesNothingAndWaitsForNothing) {
  Fixture fixture;
  const RunEnding ending = run_to_the_end([] {}, fixture.services(true, true));
  EXPECT_EQ(ending.error_number, 0);
  EXPECT_EQ(ending.exit_status, 0);
  EXPECT_EQ(fixture.console.text, "");
  EXPECT_EQ(fixture.closes, 1);
  // Both streams are the console here, so it is the normal end alone that leaves out the key wait.
  EXPECT_EQ(fixture.keys.waits, 0);
}

TEST(RunToTheEnd, ARunTimeErrorIsReportedThenTheKeyWaitOnTheConsole) {
  Fixture fixture;
  // Leaves the console in the middle of a line, at column 1, so the expected text shows the report
  // starting on a line of its own.
  fixture.console.write_byte('a');
  const RunEnding ending =
      run_to_the_end([] { raise(ErrorNumber::IllegalFunctionCall, Subsystem::Numerics); },
                     fixture.services(true, true));
  EXPECT_EQ(ending.error_number, 5);
  EXPECT_EQ(ending.exit_status, 0);
  EXPECT_EQ(fixture.console.text,
            "a\n"
            "Illegal function call in module TALVORIN at address 0002:000C\n"
            "\n"
            "Hit any key to return to system\n");
  EXPECT_EQ(fixture.keys.discards, 1) << "keys typed ahead are dropped";
  EXPECT_EQ(fixture.keys.waits, 1);
  EXPECT_EQ(fixture.closes, 1);
}

TEST(RunToTheEnd, NoKeyWaitUnlessBothStreamsAreTheConsole) {
  // The fourth pair, both true, is the case of the test before. The column is still 0 here, yet
  // the expected text opens with a line end.
  for (const auto& [in, out] :
       {std::pair{false, true}, std::pair{true, false}, std::pair{false, false}}) {
    Fixture fixture;
    run_to_the_end([] { raise(ErrorNumber::Overflow, Subsystem::Numerics); },
                   fixture.services(in, out));
    EXPECT_EQ(fixture.console.text, "\nOverflow in module TALVORIN at address 0002:000C\n");
    EXPECT_EQ(fixture.keys.waits, 0);
  }
}

TEST(RunToTheEnd, TheBreakKeyWritesBreakAfterTheTypedCharacters) {
  Fixture fixture;
  const RunEnding ending = run_to_the_end(
      [&] {
        // Leaves a line open: "*Break*" must follow on that same line, unlike a report, which
        // starts a new one.
        for (const char c : std::string("energia=12")) fixture.console.write_byte(c);
        throw BreakRequest{};
      },
      fixture.services(true, true));
  EXPECT_NE(ending.error_number, 0);
  EXPECT_EQ(fixture.console.text, "energia=12*Break*\nHit any key to return to system\n");
  EXPECT_EQ(fixture.keys.waits, 1);

  Fixture closed;
  // Both streams are the console again, but with the window closed neither the line end nor the
  // prompt is written.
  run_to_the_end([] { throw BreakRequest{.window_closed = true}; }, closed.services(true, true));
  EXPECT_EQ(closed.console.text, "*Break*");
  EXPECT_EQ(closed.keys.waits, 0) << "a closed window has no key to wait for";
}

TEST(RunToTheEnd, BreakEndsItsLineWhenTheOutputIsNotTheConsole) {
  // Written to a file or a pipe, "*Break*" gets the line end a report has,
  // so that a shell's prompt does not run into it.
  for (const bool window_closed : {false, true}) {
    for (const bool input_is_console : {false, true}) {
      Fixture fixture;
      run_to_the_end([&] { throw BreakRequest{.window_closed = window_closed}; },
                     fixture.services(input_is_console, false));
      EXPECT_EQ(fixture.console.text, "*Break*\n")
          << "window closed " << window_closed << ", input the console " << input_is_console;
      EXPECT_EQ(fixture.keys.waits, 0);
    }
  }
}

TEST(RunToTheEnd, ExitStatusOfEachEnding) {
  struct Row {
    const char* ending;
    std::function<void()> dialogue;
    int plain_status;  // the program's interface: always 0
    int fail_status;   // with --fail-status
  };
  const Row rows[] = {
      {"normal end", [] {}, 0, 0},
      {"end of input at a key wait", [] { throw NormalEndRequest{}; }, 0, 0},
      {"run-time error", [] { raise(ErrorNumber::IllegalFunctionCall, Subsystem::Numerics); }, 0,
       1},
      {"input past end of file",
       [] { raise(ErrorNumber::InputPastEndOfFile, Subsystem::Dialogue); }, 0, 1},
      {"break key", [] { throw BreakRequest{}; }, 0, 130},
      {"window closed", [] { throw BreakRequest{.window_closed = true}; }, 0, 130},
  };
  for (const Row& row : rows) {
    for (const bool fail_status : {false, true}) {
      Fixture fixture;
      // With neither stream the console no key wait comes in, and only fail_status differs between
      // the two runs of a row.
      ClosingServices services = fixture.services(false, false);
      services.fail_status = fail_status;
      const RunEnding ending = run_to_the_end(row.dialogue, services);
      EXPECT_EQ(ending.exit_status, fail_status ? row.fail_status : row.plain_status)
          << row.ending << (fail_status ? " with --fail-status" : "");
    }
  }

  // A results file that fails to close after a normal end is a report too.
  Fixture fixture;
  ClosingServices services = fixture.services(false, false);
  services.fail_status = true;
  bool failed_once = false;
  services.close_files = [&] {
    // std::exchange returns the old value, so the first call sees false and raises, while later
    // calls see true and return. Raising each time would make the attempt that follows a failure
    // fail too.
    if (!std::exchange(failed_once, true)) raise(ErrorNumber::DiskFull, Subsystem::Results);
  };
  EXPECT_EQ(run_to_the_end([] {}, services).exit_status, 1);
}

TEST(RunToTheEnd, TheEndOfInputAtAKeyWaitIsANormalEnd) {
  Fixture fixture;
  const RunEnding ending =
      run_to_the_end([] { throw NormalEndRequest{}; }, fixture.services(true, true));
  // The dialogue left by an exception, yet the error number is 0 and no key is asked for:
  // NormalEndRequest counts as a plain return.
  EXPECT_EQ(ending.error_number, 0);
  EXPECT_EQ(fixture.console.text, "");
  EXPECT_EQ(fixture.keys.waits, 0);
}

TEST(RunToTheEnd, AFileThatFailsToCloseIsReportedOnce) {
  Fixture fixture;
  ClosingServices services = fixture.services(false, false);
  int attempts = 0;
  // Replaces the fixture's own counter, so `attempts` does the counting here and not `closes`.
  services.close_files = [&] {
    // The first attempt forgets the failing file and raises; the second
    // finds nothing left to close.
    if (attempts++ == 0) raise(ErrorNumber::DiskFull, Subsystem::Results);
  };
  const RunEnding ending = run_to_the_end([] {}, services);
  // The dialogue itself ended normally; this error number comes from the failed close.
  EXPECT_EQ(ending.error_number, 61);
  EXPECT_EQ(attempts, 2);
  EXPECT_EQ(fixture.console.text, "\nDisk full in module TALVORIN at address 0004:000C\n");

  // After an earlier error the failure of the file is a second report.
  Fixture second;
  ClosingServices second_services = second.services(false, false);
  int second_attempts = 0;
  second_services.close_files = [&] {
    if (second_attempts++ == 0) raise(ErrorNumber::DiskFull, Subsystem::Results);
  };
  run_to_the_end([] { raise(ErrorNumber::Overflow, Subsystem::Numerics); }, second_services);
  // The reports stand in the order of the failures, each with its own line end before and after
  // it.
  EXPECT_EQ(second.console.text,
            "\nOverflow in module TALVORIN at address 0002:000C\n"
            "\nDisk full in module TALVORIN at address 0004:000C\n");
}

}  // namespace
}  // namespace talvorin
