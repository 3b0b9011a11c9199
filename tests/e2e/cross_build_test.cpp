// The cross build against a build of this machine: the same keys, given to
// the program of each build in a folder of its own, must end the same way
// (status, standard output) and leave the same files byte for byte: the
// results file (its first line, the date and time of the run, by its form
// only) and the screenshots taken at the plots.
//
// The build under test is this build's program, started under the cross build's
// emulator; the reference is TALVORIN_REFERENCE_BINARY, started as it is.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "support/program_run.h"
#include "support/temporary_folder.h"

namespace talvorin {
namespace {

namespace fs = std::filesystem;
using testing::file_contents;
using testing::ProgramRequest;
using testing::ProgramRun;
using testing::run_talvorin;
using testing::TemporaryFolder;

struct Session {
  const char* name;
  std::string keys;
  const char* results_file;  // or nullptr: none
  int screenshots = 0;       // talvorin-001.png on
};

// The files a session must leave, in name order.
std::vector<std::string> expected_names(const Session& session) {
  std::vector<std::string> names;
  if (session.results_file) names.push_back(session.results_file);
  for (int k = 1; k <= session.screenshots; ++k) {
    char name[32];
    std::snprintf(name, sizeof name, "talvorin-%03d.png", k);
    names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// What a session left behind: how it ended and every file it wrote.
struct Outcome {
  ProgramRun run;
  std::map<std::string, std::string> files;  // by name, the key script aside
};

Outcome run_session(const fs::path& binary, std::vector<std::string> launcher,
                    const std::string& keys) {
  TemporaryFolder folder;
  ProgramRequest request;
  request.binary = binary;
  request.launcher = std::move(launcher);
  // The biggest grid in software arithmetic under an emulator takes some
  // seconds; the bound only stops a program that hangs.
  request.time_bound = std::chrono::minutes(5);
  Outcome outcome;
  outcome.run = testing::run_key_script(folder.path(), keys, {}, request);
  for (const auto& entry : fs::directory_iterator(folder.path())) {
    const std::string name = entry.path().filename().string();
    if (name != testing::kKeyScriptName) {
      outcome.files[name] = file_contents(entry.path()).value_or("");
    }
  }
  return outcome;
}

// Whether `line` has the form of the results file's date and time,
// "MM-DD-YYYY    HH:MM:SS".
bool has_date_and_time_form(const std::string& line) {
  const std::string form = "99-99-9999    99:99:99";
  if (line.size() != form.size()) return false;
  for (std::size_t k = 0; k < form.size(); ++k) {
    const bool digit = line[k] >= '0' && line[k] <= '9';
    if (form[k] == '9' ? !digit : line[k] != form[k]) return false;
  }
  return true;
}

// The results file with its first line set aside, once its form is checked.
std::string without_date_and_time(const std::string& name, const std::string& contents) {
  const auto end = contents.find("\r\n");
  EXPECT_NE(end, std::string::npos) << name;
  if (end == std::string::npos) return contents;
  EXPECT_TRUE(has_date_and_time_form(contents.substr(0, end))) << name;
  return contents.substr(end + 2);
}

TEST(CrossBuild, SessionsWriteTheSameFilesAsTheReferenceBuild) {
  const fs::path reference = TALVORIN_REFERENCE_BINARY;
  ASSERT_TRUE(fs::exists(reference))
      << reference << " is missing: the native release build is the reference "
      << "(cmake --preset release && cmake --build --preset release)";

  // From the zoom question on: screenshots of the wave-function plot and of
  // the density plot, no zoom, no new energy, a key after the density
  // plot, no other calculation.
  const std::string plots_to_the_file_name = "{PrtSc}\n\n{PrtSc}x\n";
  const Session sessions[] = {
      {"the default run: hydrogen-like, every default",
       "\n1\n1\n0\n-0.5\n20\n" + plots_to_the_file_name + "out.txt\n", "out.txt", 2},
      {"Velarquin: 301 points, Z = 3, A = 0.5, a1 = 2, a2 = 0.7, L = 0, E = -1, Rmax = 15",
       "301\n2\n3\n0.5\n2\n0.7\n0\n-1\n15\n" + plots_to_the_file_name + "out.txt\n", "out.txt", 2},
      {"Green-Sellin-Zachor: 401 points, Z = 11, H = 1.5, D = 0.8, N = 11, L = 1, E = -0.2, "
       "Rmax = 25",
       "401\n3\n11\n1.5\n0.8\n11\n1\n-0.2\n25\n" + plots_to_the_file_name + "out.txt\n", "out.txt",
       2},
      // Every loop of the dialogue: a zoom of 5, a new energy with its own
      // outer radius, after the key wait another calculation ("s") with
      // L = 1.
      {"hydrogen-like, zoomed, a new energy, another calculation",
       "\n1\n1\n0\n-0.5\n20\n5\n{PrtSc}\n-0.125\n30\n\n\n{PrtSc}xs\n1\n-0.125\n40\n\n\nx\n"
       "out.txt\n",
       "out.txt", 2},
      {"the biggest grid: 16383 points, hydrogen-like, Z = 2, L = 2, E = -0.2, Rmax = 60",
       "16383\n1\n2\n2\n-0.2\n60\n" + plots_to_the_file_name + "big.txt\n", "big.txt", 2},
      {"a run-time error: a positive energy", "\n1\n1\n0\n0.5\n20\n", nullptr, 0},
  };

  for (const Session& session : sessions) {
    SCOPED_TRACE(session.name);
    const Outcome expected = run_session(reference, {}, session.keys);
    const Outcome got =
        run_session(testing::built_program(), testing::built_program_launcher(), session.keys);
    // The reference itself ran the session through.
    ASSERT_FALSE(expected.run.timed_out);
    ASSERT_EQ(expected.run.exit_status, 0);
    std::vector<std::string> expected_files, got_files;
    for (const auto& [name, contents] : expected.files) expected_files.push_back(name);
    for (const auto& [name, contents] : got.files) got_files.push_back(name);
    ASSERT_EQ(expected_files, expected_names(session));
    ASSERT_FALSE(got.run.timed_out);
    EXPECT_EQ(got.run.exit_status, expected.run.exit_status);
    EXPECT_EQ(got.run.killed_by_signal, expected.run.killed_by_signal);
    EXPECT_EQ(got.run.standard_output, expected.run.standard_output);
    EXPECT_EQ(got.run.standard_error, expected.run.standard_error);

    ASSERT_EQ(got_files, expected_files);
    for (const auto& [name, contents] : expected.files) {
      const std::string& written = got.files.at(name);
      if (session.results_file && name == session.results_file) {
        EXPECT_TRUE(without_date_and_time(name, written) == without_date_and_time(name, contents))
            << name << " differs";
      } else {
        EXPECT_TRUE(written == contents) << name << " differs";
      }
    }
  }
}

}  // namespace
}  // namespace talvorin
