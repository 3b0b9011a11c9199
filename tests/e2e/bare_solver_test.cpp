// The bare solver that the whole-session benchmark measures the program
// against (bench/bare_solver.cpp) computes what a session computes: on the
// same answers it writes the program's results file, byte for byte after
// the first line (the date and time of the run). A yardstick that computed
// less, or otherwise, would make the benchmark's ratio meaningless.
#include <gtest/gtest.h>

#include <string>

#include "support/program_run.h"
#include "support/temporary_folder.h"

namespace talvorin {
namespace {

using testing::file_contents;
using testing::ProgramRequest;
using testing::ProgramRun;
using testing::run_key_script;
using testing::TemporaryFolder;

std::string after_first_line(const std::string& text) {
  const auto end = text.find("\r\n");
  return end == std::string::npos ? "" : text.substr(end + 2);
}

TEST(BareSolver, WritesTheProgramsResultsFile) {
  struct Row {
    const char* name;
    // The answers of the computation, one a line, up to the outer radius.
    std::string computation;
  };
  const Row rows[] = {
      {"hydrogen-like, all defaults", "\n1\n1\n0\n-0.5\n20\n"},
      {"16383 points, the benchmark's long session", "16383\n1\n1\n0\n-0.5\n20\n"},
      {"10001 points: index fields wider than four", "10001\n1\n1\n0\n-0.5\n20\n"},
      {"an even count made odd, L = 2, Z = 3", "20\n1\n3\n2\n-0.5\n30\n"},
      {"E = 0: the start values are 1000 and 1000", "101\n1\n1\n1\n0\n10\n"},
      {"a radius whose start value vanishes, then one that holds", "\n1\n1\n0\n-0.5\n111\n20\n"},
      {"Velarquin", "301\n2\n3\n0.5\n2\n0.7\n0\n-1\n15\n"},
      {"Green-Sellin-Zachor, its asymptotic branch reached",
       "401\n3\n11\n1.5\n0.8\n11\n1\n-0.2\n80\n"},
  };
  for (const Row& row : rows) {
    TemporaryFolder folder;
    // The program: no zoom, no new energy, a key after the density plot,
    // no other calculation, then the file's name.
    const ProgramRun program =
        run_key_script(folder.path(), row.computation + "\n\nx\nprogram.txt\n");
    ASSERT_EQ(program.exit_status, 0) << row.name << "\n" << program.standard_error;

    ProgramRequest request;
    request.binary = TALVORIN_BARE_SOLVER;
    request.launcher = {};
    request.standard_input = row.computation + "bare.txt\n";
    request.working_folder = folder.path();
    const ProgramRun bare = run_talvorin(request);
    ASSERT_EQ(bare.exit_status, 0) << row.name << "\n" << bare.standard_error;

    const auto program_file = file_contents(folder.file("program.txt"));
    const auto bare_file = file_contents(folder.file("bare.txt"));
    ASSERT_TRUE(program_file && bare_file) << row.name;
    EXPECT_EQ(program_file->substr(0, program_file->find("\r\n")).size(),
              bare_file->substr(0, bare_file->find("\r\n")).size())
        << row.name << ": the date and time line";
    EXPECT_TRUE(after_first_line(*program_file) == after_first_line(*bare_file)) << row.name;
  }
}

}  // namespace
}  // namespace talvorin
