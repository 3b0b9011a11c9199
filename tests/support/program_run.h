// Runs the built talvorin as a user's script would: arguments, bytes on
// standard input (or /dev/null), a working folder, a time bound; returns
// what it printed and how it ended. A request may also name another build
// of the program (the sanitizer build), a user to run it as (a root test
// runs it as an ordinary user to meet read-only files) and a limit on the
// size of the files it writes.
//
// In a cross build the built programs cannot run on this machine by
// themselves: each starts under the build's emulator (qemu-aarch64 for the
// arm64 build), named by TALVORIN_PROGRAM_LAUNCHER, words split at blanks.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#ifndef TALVORIN_PROGRAM_LAUNCHER
#define TALVORIN_PROGRAM_LAUNCHER ""
#endif

namespace talvorin::testing {

// The talvorin of this build, the one the tests run.
std::filesystem::path built_program();

// The words that start a program of this build before its own path: the
// emulator and its options in a cross build, none in a native one.
std::vector<std::string> built_program_launcher();

// The words of `text`, split at blanks (a launcher given as one string).
std::vector<std::string> words_of(const std::string& text);

struct ProgramRun {
  int exit_status = -1;      // the status it exited with, or -1
  int killed_by_signal = 0;  // the signal that ended it, or 0
  bool timed_out = false;    // killed at the time bound
  // The most memory it held at once (its resident set), in KiB.
  std::uint64_t largest_resident_kib = 0;
  std::string standard_output;
  std::string standard_error;
};

struct ProgramRequest {
  std::vector<std::string> arguments;         // after the program's name
  std::optional<std::string> standard_input;  // none: /dev/null
  std::filesystem::path working_folder = ".";
  std::chrono::milliseconds time_bound{20000};
  std::filesystem::path binary = built_program();
  // The words before `binary`: empty for a program of this machine (a
  // build for it, or a system tool such as script(1)).
  std::vector<std::string> launcher = built_program_launcher();
  // Run as this user and group (only a root test can).
  std::optional<unsigned> user_id;
  // Standard output a pipe whose reader has gone: every write to it fails.
  bool standard_output_closed = false;
  // RLIMIT_FSIZE of the program: a write past it meets SIGXFSZ, then fails
  // with EFBIG.
  std::optional<std::uint64_t> file_size_limit_bytes;
};

ProgramRun run_talvorin(const ProgramRequest& request);

// The user an ordinary-user test runs as: nobody.
inline constexpr unsigned kNobody = 65534;

// The key script's file in a session's folder.
inline constexpr const char* kKeyScriptName = "keys.txt";

// Runs the built program on the key script `script`, written to keys.txt in
// `folder` (readable by an ordinary user too), in that folder, with
// --display=none and then `options` (`request` gives the rest: a time
// bound, a user, another binary). A command's name ("explore") goes first
// in `command`.
ProgramRun run_key_script(const std::filesystem::path& folder, const std::string& script,
                          const std::vector<std::string>& options = {}, ProgramRequest request = {},
                          const std::string& command = "");

// The parts of a program's output between the separators (its lines, a
// line's cells), the last one's end needing none.
std::vector<std::string> split(const std::string& text, char separator);

// The whole contents of a file, or nothing when it cannot be read.
std::optional<std::string> file_contents(const std::filesystem::path& path);

}  // namespace talvorin::testing
