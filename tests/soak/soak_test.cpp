// The soak, bounded for the suite: a few hundred random sessions of the
// built program, side by side, each ending by itself with status 0, normally
// (its results file well formed) or with exactly one report or the break
// message; one in ten runs on a terminal, one in five takes its keys from
// standard input, and one in five is an explorer session instead (random
// cases and keys, mouse entries among them, its export and screenshots checked, and the command
// line O writes run again), and one in seven of the rest a spectrum session (random options, its
// listing, picture and tables, or its diagram with random keys). In a cross build each session also
// runs on the native reference build and must leave the same bytes. The counts of endings are
// printed and written to soak-summary.txt in the test's folder; a failing session is printed with
// its seed, its walk and its key script.
//
// TALVORIN_SOAK_SESSIONS and TALVORIN_SOAK_SEED change the count and the
// first seed; talvorin_soak runs a soak by hand, as long as wanted.
//
// A cross build runs this test from the native reference build, not under
// the emulator: the program under test is the cross build's, started through
// its launcher, and the soak around it, which starts sessions from many
// threads at once, is a program of this machine (the emulator's fork of a
// process with many threads can hang the child before it starts the
// program). TALVORIN_SOAK_BINARY, TALVORIN_SOAK_LAUNCHER and
// TALVORIN_SOAK_COMPARE_BINARY name that program, its launcher and the
// build whose sessions it must repeat.
#include "soak/soak.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

#include "support/program_run.h"
#include "support/session_plan.h"

namespace talvorin::soak {
namespace {

std::uint64_t from_environment(const char* name, std::uint64_t fallback) {
  const char* value = std::getenv(name);
  return value && *value ? std::stoull(value) : fallback;
}

std::optional<std::string> text_from_environment(const char* name) {
  const char* value = std::getenv(name);
  if (value && *value) return value;
  return std::nullopt;
}

TEST(Soak, RandomSessionsEndSoundly) {
  SoakOptions options;
  options.binary = testing::built_program();
  options.launcher = testing::built_program_launcher();
  if (const auto binary = text_from_environment("TALVORIN_SOAK_BINARY")) {
    options.binary = *binary;
    options.launcher =
        testing::words_of(text_from_environment("TALVORIN_SOAK_LAUNCHER").value_or(""));
  }
  options.first_seed = from_environment("TALVORIN_SOAK_SEED", 1);
  options.sessions = from_environment("TALVORIN_SOAK_SESSIONS", 300);
  options.terminal_every = 10;
  options.standard_input_every = 5;
  options.explorer_every = 5;
  options.spectrum_every = 7;
  // The bound only stops a session that hangs. Under a cross build's
  // emulator a session runs some twenty times slower: the longest (a plot
  // loop run to its 2^24 index limit in software arithmetic) takes half a
  // minute or more there.
  options.session_bound = std::chrono::seconds(options.launcher.empty() ? 60 : 300);
  options.total_bound = std::chrono::seconds(400);
  // A cross build's sessions run again on the native reference build, and
  // each must leave the same bytes there.
  if (const auto reference = text_from_environment("TALVORIN_SOAK_COMPARE_BINARY")) {
    options.compare_binary = *reference;
  }

  const SoakTally tally = run_soak(options);
  const std::string summary = describe(tally, options);
  std::cout << summary;
  std::ofstream("soak-summary.txt") << summary;

  EXPECT_EQ(tally.failed_sessions, 0u) << "first seed " << options.first_seed;
  EXPECT_FALSE(tally.out_of_time) << "only " << tally.sessions << " of " << options.sessions
                                  << " sessions ran";
  EXPECT_EQ(tally.sessions, options.sessions);
}

// A session of each kind, replayed from its seed as --replay does, ends
// soundly, and the same way twice; among the explorer's sessions that end
// with O, the first few seeds hold one whose command line was run again.
TEST(Soak, EachKindReplaysFromItsSeed) {
  struct Row {
    const char* kind_name;
    SessionKind kind;
    // The first seed from 1 whose session is of the row's kind.
    bool (*wanted)(const SessionPlan& plan, const SessionReport& report);
  };
  const auto any = [](const SessionPlan&, const SessionReport&) { return true; };
  const Row rows[] = {
      {"a key script", SessionKind::KeyScript, any},
      {"standard input", SessionKind::StandardInput, any},
      {"the explorer", SessionKind::Explorer, any},
      {"the explorer, reopened by O", SessionKind::Explorer,
       [](const SessionPlan& plan, const SessionReport& report) {
         return plan.reopening_checked && report.reopening_compared;
       }},
      {"the spectrum's listing", SessionKind::Spectrum,
       [](const SessionPlan& plan, const SessionReport&) { return !plan.listing_format.empty(); }},
      {"the spectrum's diagram", SessionKind::Spectrum,
       [](const SessionPlan& plan, const SessionReport&) { return plan.listing_format.empty(); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.kind_name);
    const auto replay = [&](std::uint64_t seed) {
      return run_one_session(seed, testing::built_program(), testing::built_program_launcher(),
                             std::chrono::seconds(60), row.kind);
    };
    std::optional<SessionReport> first;
    for (std::uint64_t seed = 1; seed <= 20 && !first; ++seed) {
      SessionReport report = replay(seed);
      if (row.wanted(report.plan, report)) first = std::move(report);
    }
    ASSERT_TRUE(first) << "no such session among the first 20 seeds";
    EXPECT_TRUE(first->problems.empty()) << describe(*first);
    const SessionReport again = replay(first->seed);
    EXPECT_EQ(again.ending, first->ending) << "seed " << first->seed;
    EXPECT_EQ(again.reopening_compared, first->reopening_compared) << "seed " << first->seed;
  }
}

}  // namespace
}  // namespace talvorin::soak
