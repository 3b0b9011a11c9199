/*
 * Runs run_to_the_end with small lambdas in place of the dialogue, which return, raise a run-time
 * error or throw a break or normal-end request, and checks the console text, the key waits, the
 * close attempts and the exit status. Fixture supplies the recording services, and a test
 * overrides single members such as close_files before the run. The expected texts fix an order:
 * the report of the run's own error, then that of a file failing to close, then the key prompt.
 */
#include "app/closing_steps.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <string>
#include <utility>

#include "support/fixed_clock.h"
#include "support/recording_sink.h"
#include "support/scripted_keys.h"

namespace talvorin {
namespace {

using testing::FixedClock;
using testing::RecordingSink;
using testing::ScriptedKeys;

// The close_files lambda captures this, so a Fixture must stay in place and outlive the run it
// serves. dialogue_step gives 12 in each run, which is why the reported addresses end in 000C.
struct Fixture {
  RecordingSink console;
  ScriptedKeys keys{{Key::character('x')}};
  int closes = 0;
  FixedClock clock;
  ClosingServices services(bool console_in, bool console_out) {
    return {
        .console = console,
        .keys = keys,
        .clock = clock,
        .console_flags = {.input_is_console = console_in, .output_is_console = console_out},
        .close_files = [this] { ++closes; },
        .dialogue_step = [] { return 12; },
    };
  }
};

// The address is two four-digit hexadecimal numbers. The first goes with the subsystem (0002 for
// Numerics, 0004 for Results); the second is the step passed in, so 12 reads 000C and 24 reads
// 0018.
TEST(ReportText, MessageModuleAndAddress) {
  EXPECT_EQ(report_text(RunTimeError(ErrorNumber::IllegalFunctionCall, Subsystem::Numerics), 12),
            "Illegal function call in module TALVORIN at address 0002:000C");
  EXPECT_EQ(report_text(RunTimeError(ErrorNumber::PathNotFound, Subsystem::Results), 24),
            "Path not found in module TALVORIN at address 0004:0018");
}

// Both streams are the console here, so the missing prompt comes from the normal end and not from
// redirection.
TEST(RunToTheEnd, NormalEndWritesNothingAndWaitsForNothing) {
  Fixture fixture;
  const RunEnding ending = run_to_the_end([] {}, fixture.services(true, true));
  EXPECT_EQ(ending.error_number, 0);
  EXPECT_EQ(ending.exit_status, 0);
  EXPECT_EQ(fixture.console.text, "");
  EXPECT_EQ(fixture.closes, 1);
  EXPECT_EQ(fixture.keys.waits, 0);
}

TEST(RunToTheEnd, ARunTimeErrorIsReportedThenTheKeyWaitOnTheConsole) {
  Fixture fixture;
  // Leaves the console in mid-line, so that the line end before the report finishes this line. On
  // an empty console the same line end shows as a blank first line.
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
  EXPECT_EQ(fixture.clock.paused, std::chrono::milliseconds(200))
      << "the prompt stands a moment before the keys typed ahead are dropped";
}

// The report is written in all three cases; only the prompt and the wait depend on the two flags.
TEST(RunToTheEnd, NoKeyWaitUnlessBothStreamsAreTheConsole) {
  for (const auto& [in, out] :
       {std::pair{false, true}, std::pair{true, false}, std::pair{false, false}}) {
    Fixture fixture;
    run_to_the_end([] { raise(ErrorNumber::Overflow, Subsystem::Numerics); },
                   fixture.services(in, out));
    EXPECT_EQ(fixture.console.text, "\nOverflow in module TALVORIN at address 0002:000C\n");
    EXPECT_EQ(fixture.keys.waits, 0);
  }
}

// Unlike a report, "*Break*" gets no line end before it and continues the typed line. The line end
// after it comes with the key prompt: the closed-window run below has no prompt, and its text
// stops at "*Break*".
TEST(RunToTheEnd, TheBreakKeyWritesBreakAfterTheTypedCharacters) {
  Fixture fixture;
  const RunEnding ending = run_to_the_end(
      [&] {
        for (const char c : std::string("energia=12")) fixture.console.write_byte(c);
        throw BreakRequest{};
      },
      fixture.services(true, true));
  EXPECT_NE(ending.error_number, 0);
  EXPECT_EQ(fixture.console.text, "energia=12*Break*\nHit any key to return to system\n");
  EXPECT_EQ(fixture.keys.waits, 1);

  Fixture closed;
  run_to_the_end([] { throw BreakRequest{.window_closed = true}; }, closed.services(true, true));
  EXPECT_EQ(closed.console.text, "*Break*");
  EXPECT_EQ(closed.keys.waits, 0) << "a closed window has no key to wait for";
}

// A window started from a desktop launcher is the console, and its report
// and break message are copied to standard output for the launcher's log;
// only the screen shows the key prompt.
TEST(RunToTheEnd, TheReportIsCopiedWhereTheConsoleSaysSo) {
  Fixture fixture;
  RecordingSink log;
  ClosingServices services = fixture.services(true, true);
  services.report_copy = &log;
  // The first call raises and later ones succeed, which gives the run two errors to report. Both
  // reports stand before the prompt, so the files are closed before the key wait.
  services.close_files = [&, attempts = 0]() mutable {
    if (attempts++ == 0) raise(ErrorNumber::DiskFull, Subsystem::Results);
  };
  run_to_the_end([] { raise(ErrorNumber::PathNotFound, Subsystem::Results); }, services);
  EXPECT_EQ(fixture.console.text,
            "\nPath not found in module TALVORIN at address 0004:000C\n"
            "\nDisk full in module TALVORIN at address 0004:000C\n"
            "\nHit any key to return to system\n");
  EXPECT_EQ(log.text,
            "\nPath not found in module TALVORIN at address 0004:000C\n"
            "\nDisk full in module TALVORIN at address 0004:000C\n");
  EXPECT_EQ(fixture.keys.waits, 1);

  Fixture broken;
  RecordingSink break_log;
  ClosingServices break_services = broken.services(true, true);
  break_services.report_copy = &break_log;
  run_to_the_end([] { throw BreakRequest{}; }, break_services);
  EXPECT_EQ(broken.console.text, "*Break*\nHit any key to return to system\n");
  EXPECT_EQ(break_log.text, "*Break*\n") << "the log's line ends";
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

// With fail_status off every ending here gives 0. With it on, a run-time error gives 1 and a break
// 130, while a request for a normal end still counts as success.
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
    // std::exchange sets the flag and hands back its old value before the raise, so only the first
    // call fails.
    if (!std::exchange(failed_once, true)) raise(ErrorNumber::DiskFull, Subsystem::Results);
  };
  EXPECT_EQ(run_to_the_end([] {}, services).exit_status, 1);
}

// Both flags are set, so a prompt would show up if this request were handled as an error or a
// break.
TEST(RunToTheEnd, TheEndOfInputAtAKeyWaitIsANormalEnd) {
  Fixture fixture;
  const RunEnding ending =
      run_to_the_end([] { throw NormalEndRequest{}; }, fixture.services(true, true));
  EXPECT_EQ(ending.error_number, 0);
  EXPECT_EQ(fixture.console.text, "");
  EXPECT_EQ(fixture.keys.waits, 0);
}

TEST(RunToTheEnd, AFileThatFailsToCloseIsReportedOnce) {
  Fixture fixture;
  ClosingServices services = fixture.services(false, false);
  int attempts = 0;
  services.close_files = [&] {
    // The first attempt forgets the failing file and raises; the second
    // finds nothing left to close.
    if (attempts++ == 0) raise(ErrorNumber::DiskFull, Subsystem::Results);
  };
  const RunEnding ending = run_to_the_end([] {}, services);
  // The number of DiskFull: with no earlier error, the failed close gives the run its error
  // number.
  EXPECT_EQ(ending.error_number, 61);
  // ResultsFile::close fits this second call: it moves its file out before writing, so a later
  // call returns at once.
  EXPECT_EQ(attempts, 2);
  EXPECT_EQ(fixture.console.text, "\nDisk full in module TALVORIN at address 0004:000C\n");

  // After an earlier error the failure of the file is a second report.
  Fixture second;
  ClosingServices second_services = second.services(false, false);
  int second_attempts = 0;
  second_services.close_files = [&] {
    if (second_attempts++ == 0) raise(ErrorNumber::DiskFull, Subsystem::Results);
  };
  // The subsystem part changes from 0002 to 0004 between the two reports, while the step stays 12.
  // Each report has its own line end before and after, which leaves an empty line between them.
  run_to_the_end([] { raise(ErrorNumber::Overflow, Subsystem::Numerics); }, second_services);
  EXPECT_EQ(second.console.text,
            "\nOverflow in module TALVORIN at address 0002:000C\n"
            "\nDisk full in module TALVORIN at address 0004:000C\n");
}

}  // namespace
}  // namespace talvorin
