// Runs the built talvorin as a user's script would: arguments, bytes on
// standard input (or /dev/null), a working folder, a time bound; returns
// what it printed and how it ended.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace talvorin::testing {

struct ProgramRun {
  int exit_status = -1;     // the status it exited with, or -1
  int killed_by_signal = 0;  // the signal that ended it, or 0
  bool timed_out = false;    // killed at the time bound
  std::string standard_output;
  std::string standard_error;
};

struct ProgramRequest {
  std::vector<std::string> arguments;           // after the program's name
  std::optional<std::string> standard_input;    // none: /dev/null
  std::filesystem::path working_folder = ".";
  std::chrono::milliseconds time_bound{20000};
  bool nobody_reads_standard_output = false;    // its pipe is closed at once
};

ProgramRun run_talvorin(const ProgramRequest& request);

// The whole contents of a file, or nothing when it cannot be read.
std::optional<std::string> file_contents(const std::filesystem::path& path);

}  // namespace talvorin::testing
