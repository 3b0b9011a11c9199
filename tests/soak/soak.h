// The soak: many random sessions of the built program, run side by side,
// each checked by check_session, their endings counted.
//
// Session k of a soak uses the seed first_seed + k, so any session can be
// run again alone from its seed (talvorin_soak --replay=SEED). A share of
// the sessions may run a second build of the program, the sanitizer one.
// The soak is bounded in count and in time: it starts no new session once
// its time is up.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/session_plan.h"

namespace talvorin::soak {

struct SoakOptions {
  std::uint64_t first_seed = 1;
  std::uint64_t sessions = 300;
  unsigned jobs = 0;  // sessions run at once; 0: one for each core
  std::filesystem::path binary;
  // The words that start `binary` and `second_binary`: the emulator when
  // they are a cross build's programs (testing::built_program_launcher()
  // for the build's own), none for a program of this machine.
  std::vector<std::string> launcher;
  // Every `second_binary_every`-th session runs this build instead.
  std::optional<std::filesystem::path> second_binary;
  unsigned second_binary_every = 4;
  // Every session runs again on this build (the same seed, keys and kind)
  // and must leave the same bytes: every file it wrote (results files and
  // screenshots; the date and time line of a results file aside), its
  // standard output (on a terminal, whose frames depend on timing, not that)
  // and its ending. It is a program of this machine, started as it is,
  // also in a cross build (whose own programs run under the emulator).
  std::optional<std::filesystem::path> compare_binary;
  // Every `terminal_every`-th session (0: none) runs on a terminal: the
  // terminal back end in a pseudo-terminal of 100 × 30 made by script(1).
  unsigned terminal_every = 0;
  // Every `standard_input_every`-th session (0: none) takes its keys from a
  // redirected standard input instead of a key script (sessions that would
  // also run on a terminal run there).
  unsigned standard_input_every = 0;
  // Every `explorer_every`-th session (0: none) is an explorer session
  // (make_explorer_session_plan) instead, from a key script; none of these
  // runs on a terminal or from standard input.
  unsigned explorer_every = 0;
  // Every `spectrum_every`-th session (0: none) of those left is a
  // spectrum session (make_spectrum_session_plan) instead.
  unsigned spectrum_every = 0;
  std::chrono::milliseconds session_bound{30000};
  std::chrono::milliseconds total_bound{240000};
  std::size_t failures_kept = 10;  // failures described in full
};

// One session as it ran: its plan, its ending and what was wrong with it
// (nothing, for a sound session).
struct SessionReport {
  std::uint64_t seed = 0;
  std::string binary;
  std::string launcher;  // its words, joined with blanks
  bool on_terminal = false;
  bool from_standard_input = false;
  bool explorer = false;
  bool spectrum = false;
  // An explorer session whose last O's command line was run again and
  // its screen compared.
  bool reopening_compared = false;
  std::uint64_t largest_resident_kib = 0;
  std::vector<std::string> problems;
  std::string ending;
  SessionPlan plan;
  std::string standard_output;
};

struct SoakTally {
  std::uint64_t sessions = 0;
  std::uint64_t second_binary_sessions = 0;
  std::uint64_t compared_sessions = 0;
  std::uint64_t differing_sessions = 0;
  std::uint64_t terminal_sessions = 0;
  std::uint64_t standard_input_sessions = 0;
  std::uint64_t explorer_sessions = 0;
  std::uint64_t reopenings_compared = 0;
  std::uint64_t spectrum_sessions = 0;
  std::uint64_t failed_sessions = 0;
  bool out_of_time = false;
  std::map<std::string, std::uint64_t> endings;
  std::vector<SessionReport> failures;  // the first failed sessions, by seed
  std::chrono::milliseconds longest_session{0};
  std::uint64_t longest_session_seed = 0;
  std::uint64_t largest_resident_kib = 0;
  std::uint64_t largest_resident_seed = 0;
  std::chrono::milliseconds elapsed{0};
};

SoakTally run_soak(const SoakOptions& options);

// How a session is fed and shown.
enum class SessionKind { KeyScript, Terminal, StandardInput, Explorer, Spectrum };

// One session alone, in a fresh folder: its ending and its problems.
// `launcher` as in SoakOptions.
SessionReport run_one_session(std::uint64_t seed, const std::filesystem::path& binary,
                              const std::vector<std::string>& launcher,
                              std::chrono::milliseconds bound,
                              SessionKind kind = SessionKind::KeyScript);

// The counts, one line each, and every kept failure in full.
std::string describe(const SoakTally& tally, const SoakOptions& options);
std::string describe(const SessionReport& failure);

}  // namespace talvorin::soak
