// Whole sessions of the built program, run as a script runs it: an
// invisible screen, the keys from a key script or from standard input, the
// results file and the reports checked as files and bytes.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "support/program_run.h"
#include "support/temporary_folder.h"

namespace talvorin {
namespace {

using testing::file_contents;
using testing::ProgramRequest;
using testing::ProgramRun;
using testing::run_talvorin;
using testing::TemporaryFolder;

// The default hydrogen calculation up to the zoom question: every default,
// Z = 1, L = 0, E = −0.5, Rmax = 20.
constexpr std::string_view kHydrogen = "\n1\n1\n0\n-0.5\n20\n";
// From the zoom question to the file-name question: no zoom, no new
// energy, a key after the density plot, no other calculation.
constexpr std::string_view kToTheFileName = "\n\nx\n";
// The largest key script taken, 1 MiB: read whole at start-up, so that a
// bad key anywhere is refused before the session starts.
constexpr std::size_t kMostKeyScriptBytes = std::size_t{1} << 20;

// Runs the program on a key script in `folder`.
ProgramRun run_script(const TemporaryFolder& folder, std::string_view script,
                      std::vector<std::string> more_arguments = {}) {
  {
    std::ofstream keys(folder.file("keys.txt"), std::ios::binary);
    keys << script;
  }
  ProgramRequest request;
  request.arguments = {"--display=none", "--keys=" + folder.file("keys.txt")};
  request.arguments.insert(request.arguments.end(), more_arguments.begin(), more_arguments.end());
  request.working_folder = folder.path();
  return run_talvorin(request);
}

std::string expected_file(const std::string& name) {
  const auto contents = file_contents(std::string(TALVORIN_TEST_DATA_DIR) + "/e2e/" + name);
  EXPECT_TRUE(contents) << "tests/data/e2e/" << name;
  return contents.value_or("");
}

// The bytes after the first line (the date and time of the run).
std::string after_first_line(const std::string& text) {
  const auto end = text.find("\r\n");
  return end == std::string::npos ? "" : text.substr(end + 2);
}

std::string first_line(const std::string& text) { return text.substr(0, text.find("\r\n")); }

// Whether `line` has the form "MM-DD-YYYY", a zone move of four blanks,
// "HH:MM:SS", with each field in its range.
bool is_date_and_time(const std::string& line) {
  const std::string form = "99-99-9999    99:99:99";
  if (line.size() != form.size()) return false;
  for (std::size_t k = 0; k < form.size(); ++k) {
    const bool digit = line[k] >= '0' && line[k] <= '9';
    if (form[k] == '9' ? !digit : line[k] != form[k]) return false;
  }
  const auto field = [&line](std::size_t at) { return std::stoi(line.substr(at, 2)); };
  return field(0) >= 1 && field(0) <= 12 && field(3) >= 1 && field(3) <= 31 && field(14) <= 24 &&
         field(17) <= 59 && field(20) <= 59;
}

TEST(Session, ResultsFilesOfTheThreePotentials) {
  struct Row {
    const char* potential;
    std::string script;
    const char* expected;
  };
  const Row rows[] = {
      {"hydrogen-like, all defaults",
       std::string(kHydrogen) + std::string(kToTheFileName) + "out.txt\n", "hydrogen_default.txt"},
      {"Velarquin: 301 points, Z = 3, A = 0.5, a1 = 2, a2 = 0.7, E = -1, Rmax = 15",
       "301\n2\n3\n0.5\n2\n0.7\n0\n-1\n15\n" + std::string(kToTheFileName) + "out.txt\n",
       "velarquin.txt"},
      {"Green-Sellin-Zachor: 401 points, Z = 11, H = 1.5, D = 0.8, N = 11, E = -0.2, Rmax = 25",
       "401\n3\n11\n1.5\n0.8\n11\n0\n-0.2\n25\n" + std::string(kToTheFileName) + "out.txt\n",
       "green_sellin_zachor.txt"},
  };
  for (const Row& row : rows) {
    TemporaryFolder folder;
    const ProgramRun run = run_script(folder, row.script);
    EXPECT_EQ(run.exit_status, 0) << row.potential;
    EXPECT_EQ(run.standard_output, "") << row.potential;
    const auto written = file_contents(folder.file("out.txt"));
    ASSERT_TRUE(written) << row.potential;
    EXPECT_TRUE(is_date_and_time(first_line(*written))) << first_line(*written);
    EXPECT_EQ(after_first_line(*written), after_first_line(expected_file(row.expected)))
        << row.potential;
  }
}

TEST(Session, AnEmptyFileNameWritesNoFile) {
  TemporaryFolder folder;
  const ProgramRun run =
      run_script(folder, std::string(kHydrogen) + std::string(kToTheFileName) + "\n");
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.standard_output, "");
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path()))
    ++entries;
  EXPECT_EQ(entries, 1u) << "only the key script";
}

TEST(Session, ManyPointsGiveWideIndexFields) {
  TemporaryFolder folder;
  const ProgramRun run =
      run_script(folder, "10001\n1\n1\n0\n-0.5\n20\n" + std::string(kToTheFileName) + "many.txt\n");
  ASSERT_EQ(run.exit_status, 0);
  const auto written = file_contents(folder.file("many.txt"));
  ASSERT_TRUE(written);
  std::istringstream lines(*written);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    const int point = number - 7;
    if (point < 1) continue;
    if (point <= 9999) {
      ASSERT_EQ(line.size(), 20u) << "point " << point;
    } else {
      ASSERT_EQ(line.size(), 22u) << "point " << point;
      ASSERT_EQ(line.substr(0, 7), " %" + std::to_string(point)) << "point " << point;
    }
  }
  EXPECT_EQ(number, 7 + 10001);
}

TEST(Session, ReportsOnStandardOutput) {
  struct Row {
    const char* why;
    std::string script;
    const char* report;
  };
  const Row rows[] = {
      {"a positive energy", "\n1\n1\n0\n0.5\n20\n",
       "\r\nIllegal function call in module TALVORIN at address 0002:000C\r\n"},
      {"a negative point count", "-1\n",
       "\r\nSubscript out of range in module TALVORIN at address 0005:0005\r\n"},
      {"16384 points (made 16385)", "16384\n",
       "\r\nSubscript out of range in module TALVORIN at address 0005:0005\r\n"},
      {"40000 points (made 40001)", "40000\n",
       "\r\nOverflow in module TALVORIN at address 0002:0005\r\n"},
      {"a folder that does not exist",
       std::string(kHydrogen) + std::string(kToTheFileName) + "no/such/folder.txt\n",
       "\r\nPath not found in module TALVORIN at address 0004:0018\r\n"},
      {"the keys end at a prompt", std::string(kHydrogen),
       "\r\nInput past end of file in module TALVORIN at address 0001:0012\r\n"},
  };
  for (const Row& row : rows) {
    TemporaryFolder folder;
    const ProgramRun run = run_script(folder, row.script);
    EXPECT_EQ(run.exit_status, 0) << row.why;
    EXPECT_EQ(run.standard_output, row.report) << row.why;
    EXPECT_EQ(run.standard_error, "") << row.why;
  }
}

TEST(Session, RedirectedStandardInputIsTheKeyboard) {
  // The same answers piped in with each form of line end: a text file of
  // this system (LF), of the PC (CR LF), and bare CRs.
  const std::string answers = std::string(kHydrogen) + std::string(kToTheFileName) + "out.txt\n";
  struct Row {
    const char* line_end;
    const char* why;
  };
  const Row rows[] = {{"\n", "LF"}, {"\r\n", "CR LF"}, {"\r", "CR"}};
  for (const Row& row : rows) {
    TemporaryFolder folder;
    ProgramRequest request;
    request.arguments = {"--display=none"};
    request.standard_input = "";
    for (const char c : answers) {
      if (c == '\n') {
        *request.standard_input += row.line_end;
      } else {
        *request.standard_input += c;
      }
    }
    request.working_folder = folder.path();
    const ProgramRun run = run_talvorin(request);
    EXPECT_EQ(run.exit_status, 0) << row.why;
    EXPECT_EQ(run.standard_output, "") << row.why;
    const auto written = file_contents(folder.file("out.txt"));
    ASSERT_TRUE(written) << row.why;
    EXPECT_EQ(after_first_line(*written), after_first_line(expected_file("hydrogen_default.txt")))
        << row.why;
  }

  // Its end while an answer is typed is "Input past end of file".
  ProgramRequest request;
  request.arguments = {"--display=none"};
  request.standard_input = "\n1\n1\r\n0\r-0.";
  const ProgramRun cut = run_talvorin(request);
  EXPECT_EQ(cut.exit_status, 0);
  EXPECT_EQ(cut.standard_output,
            "\r\nInput past end of file in module TALVORIN at address 0001:000A\r\n");
}

TEST(Session, AReportNobodyReadsDoesNotKillTheProgram) {
  TemporaryFolder folder;
  {
    std::ofstream keys(folder.file("keys.txt"), std::ios::binary);
    keys << "\n1\n1\n0\n0.5\n20\n";
  }
  ProgramRequest request;
  request.arguments = {"--display=none", "--keys=" + folder.file("keys.txt")};
  request.standard_output_closed = true;
  const ProgramRun run = run_talvorin(request);
  EXPECT_EQ(run.killed_by_signal, 0);
  EXPECT_EQ(run.exit_status, 0);
}

// A key script of the largest size runs: the session, then keys that are
// never read.
TEST(Session, AKeyScriptOfTheLargestSizeRuns) {
  TemporaryFolder folder;
  std::string script = std::string(kHydrogen) + std::string(kToTheFileName) + "h.txt\n";
  script.resize(kMostKeyScriptBytes, 'x');
  const ProgramRun run = run_script(folder, script);
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.standard_output, "");
  EXPECT_EQ(run.standard_error, "");
  EXPECT_EQ(after_first_line(file_contents(folder.file("h.txt")).value_or("")),
            after_first_line(expected_file("hydrogen_default.txt")));
}

TEST(Session, TheEndOfTheKeysAtTheKeyWaitIsANormalEnd) {
  TemporaryFolder folder;
  const ProgramRun run = run_script(folder, std::string(kHydrogen) + "\n\n");
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.standard_output, "");
}

TEST(Session, TheBreakKeyAtAPromptEndsTheRun) {
  // Standard output is not the console: "*Break*" ends its line there.
  TemporaryFolder folder;
  const ProgramRun run = run_script(folder, "\n1\n1\n0\n-0.{Ctrl+C}");
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.standard_output, "*Break*\r\n");
}

TEST(Session, FailStatusTellsHowTheRunEnded) {
  struct Row {
    const char* ending;
    std::string script;
    int plain_status;  // the program's interface: 0 after every run
    int fail_status;   // with --fail-status
  };
  const Row rows[] = {
      {"results file written", std::string(kHydrogen) + std::string(kToTheFileName) + "out.txt\n",
       0, 0},
      {"no file name", std::string(kHydrogen) + std::string(kToTheFileName) + "\n", 0, 0},
      {"keys end at the key wait", std::string(kHydrogen) + "\n\n", 0, 0},
      {"a positive energy", "\n1\n1\n0\n0.5\n20\n", 0, 1},
      {"a folder that does not exist",
       std::string(kHydrogen) + std::string(kToTheFileName) + "no/such/folder.txt\n", 0, 1},
      {"keys end in an answer", "\n1\n1\n0\n-0.", 0, 1},
      {"the break key", "\n1\n1\n0\n-0.{Ctrl+C}", 0, 130},
      {"Ctrl+Break", "\n1\n{Ctrl+Break}", 0, 130},
  };
  for (const Row& row : rows) {
    for (const bool fail_status : {false, true}) {
      TemporaryFolder folder;
      const ProgramRun run = run_script(
          folder, row.script,
          fail_status ? std::vector<std::string>{"--fail-status"} : std::vector<std::string>{});
      EXPECT_EQ(run.exit_status, fail_status ? row.fail_status : row.plain_status)
          << row.ending << (fail_status ? " with --fail-status" : "");
      EXPECT_EQ(run.standard_error, "") << row.ending;
    }
  }
}

TEST(Session, CommandLineErrors) {
  TemporaryFolder folder;
  {
    std::ofstream keys(folder.file("keys.txt"), std::ios::binary);
    keys << "{Nope}\n";
  }
  std::ofstream(folder.file("afile"), std::ios::binary) << "not a folder";
  std::ofstream(folder.file("large.txt"), std::ios::binary)
      << std::string(kMostKeyScriptBytes + 1, '\n');
  const std::string too_large =
      ": it holds more than 1048576 bytes (1 MiB), the most a key script may hold\n";
  struct Row {
    std::vector<std::string> arguments;
    std::string error;  // the whole line on standard error, up to the usage
  };
  const Row rows[] = {
      {{"--display=sideways"}, "talvorin: --display must be auto, window, terminal or none"},
      {{"--colour"}, "talvorin: unknown option '--colour'"},
      {{"--screenshot-aspect=16:9"},
       "talvorin: --screenshot-aspect must be native or 4:3, not '16:9'"},
      {{"stray"}, "talvorin: unexpected argument 'stray': only options are taken"},
      {{"--keys=/no/such/file"},
       "talvorin: cannot read the key script /no/such/file: No such file or directory\n"},
      // A folder is refused at start-up, before any prompt.
      {{"--display=none", "--keys=" + folder.path().string()},
       "talvorin: cannot read the key script " + folder.path().string() + ": Is a directory\n"},
      {{"--keys=" + folder.file("keys.txt")},
       "talvorin: " + folder.file("keys.txt") + ":1: unknown key {Nope}"},
      // A script beyond the largest, a file or a device with no end.
      {{"--keys=" + folder.file("large.txt")},
       "talvorin: cannot read the key script " + folder.file("large.txt") + too_large},
      {{"--keys=/dev/zero"}, "talvorin: cannot read the key script /dev/zero" + too_large},
      {{"--screenshots=" + folder.file("afile")},
       "talvorin: the screenshot folder " + folder.file("afile") + " is not a folder\n"},
      {{"--screenshots=" + folder.file("missing")},
       "talvorin: the screenshot folder " + folder.file("missing") + " does not exist\n"},
  };
  for (const Row& row : rows) {
    ProgramRequest request;
    request.arguments = row.arguments;
    const ProgramRun run = run_talvorin(request);
    EXPECT_EQ(run.exit_status, 2) << row.arguments[0];
    EXPECT_EQ(run.standard_output, "") << row.arguments[0];
    EXPECT_EQ(run.standard_error.substr(0, row.error.size()), row.error) << run.standard_error;
    EXPECT_EQ(std::count(run.standard_error.begin(), run.standard_error.end(), '\n'), 1)
        << run.standard_error;
    // The program's name is said once, at the start.
    EXPECT_EQ(run.standard_error.find("talvorin: ", 1), std::string::npos) << run.standard_error;
  }
  for (const char* request_word : {"--help", "-h", "--version", "-V"}) {
    ProgramRequest request;
    request.arguments = {request_word};
    const ProgramRun run = run_talvorin(request);
    EXPECT_EQ(run.exit_status, 0) << request_word;
    EXPECT_NE(run.standard_output, "") << request_word;
    EXPECT_EQ(run.standard_error, "") << request_word;
  }
}

}  // namespace
}  // namespace talvorin
