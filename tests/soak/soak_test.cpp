// The soak, bounded for the suite: a few hundred random sessions of the
// built program, side by side, each ending by itself with status 0, normally
// (its results file well formed) or with exactly one report or the break
// message; one in ten runs on a terminal, one in five takes its keys from
// standard input. In a cross build each session also runs on the native
// reference build and must leave the same bytes. The counts of endings are
// printed and written to soak-summary.txt in the test's folder; a failing
// session is printed with its seed, its walk and its key script.
//
// TALVORIN_SOAK_SESSIONS and TALVORIN_SOAK_SEED change the count and the
// first seed; talvorin_soak runs a soak by hand, as long as wanted.
#include "soak/soak.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "support/program_run.h"

namespace talvorin::soak {
namespace {

std::uint64_t from_environment(const char* name, std::uint64_t fallback) {
  const char* value = std::getenv(name);
  return value && *value ? std::stoull(value) : fallback;
}

TEST(Soak, RandomSessionsEndSoundly) {
  SoakOptions options;
  options.binary = testing::built_program();
  options.first_seed = from_environment("TALVORIN_SOAK_SEED", 1);
  options.sessions = from_environment("TALVORIN_SOAK_SESSIONS", 300);
  options.terminal_every = 10;
  options.standard_input_every = 5;
  // The bound only stops a session that hangs. Under a cross build's
  // emulator a session runs some twenty times slower: the longest (a plot
  // loop run to its 2^24 index limit in software arithmetic) takes half a
  // minute or more there.
  options.session_bound =
      std::chrono::seconds(testing::built_program_launcher().empty() ? 60 : 300);
  options.total_bound = std::chrono::seconds(400);
#ifdef TALVORIN_REFERENCE_BINARY
  // A cross build's sessions run again on the native reference build, and
  // each must leave the same bytes there.
  options.compare_binary = TALVORIN_REFERENCE_BINARY;
#endif

  const SoakTally tally = run_soak(options);
  const std::string summary = describe(tally, options);
  std::cout << summary;
  std::ofstream("soak-summary.txt") << summary;

  EXPECT_EQ(tally.failed_sessions, 0u) << "first seed " << options.first_seed;
  EXPECT_FALSE(tally.out_of_time) << "only " << tally.sessions << " of " << options.sessions
                                  << " sessions ran";
  EXPECT_EQ(tally.sessions, options.sessions);
}

}  // namespace
}  // namespace talvorin::soak
