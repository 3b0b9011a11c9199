// The built program's bound-state command and its function export: the
// energy `talvorin levels` lists is the one at which the dialogue, given the
// same grid through its keyboard, turns its function's origin value over;
// the export's rows and its file faults; the usage errors.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/program_run.h"
#include "support/temporary_folder.h"

namespace talvorin {
namespace {

namespace fs = std::filesystem;
using testing::file_contents;
using testing::kNobody;
using testing::ProgramRequest;
using testing::ProgramRun;
using testing::run_talvorin;
using testing::split;
using testing::TemporaryFolder;

// Runs `talvorin levels --format=csv` with `options`. The bound is against
// a program that hangs, not a speed check: the search takes seconds in the
// sanitizer build and under the cross build's emulator on a busy machine.
ProgramRun run_levels_csv(const std::vector<std::string>& options) {
  ProgramRequest levels;
  levels.time_bound = std::chrono::minutes(4);
  levels.arguments = {"levels", "--format=csv"};
  levels.arguments.insert(levels.arguments.end(), options.begin(), options.end());
  return run_talvorin(levels);
}

// Runs the dialogue on `script` in `folder`, with `extra` options.
ProgramRun run_dialogue(const fs::path& folder, const std::string& script,
                        const std::vector<std::string>& extra, ProgramRequest request = {}) {
  return testing::run_key_script(folder, script, extra, std::move(request));
}

// One export row: calculation, E, L, r, P, P2.
struct ExportRow {
  int calculation = 0;
  double E = 0, L = 0, r = 0, P = 0, P2 = 0;
};

std::vector<ExportRow> export_rows(const std::string& text) {
  std::vector<ExportRow> rows;
  const std::vector<std::string> lines = split(text, '\n');
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::vector<std::string> cells = split(lines[i], ',');
    EXPECT_EQ(cells.size(), 6u) << lines[i];
    if (cells.size() != 6) continue;
    rows.push_back({std::stoi(cells[0]), std::stod(cells[1]), std::stod(cells[2]),
                    std::stod(cells[3]), std::stod(cells[4]), std::stod(cells[5])});
  }
  return rows;
}

// The value of calculation `c` extrapolated to the origin from its first
// four grid points, as the search reads it.
double origin_value(const std::vector<ExportRow>& rows, int c) {
  std::vector<double> p;
  for (const ExportRow& row : rows) {
    if (row.calculation == c) p.push_back(row.P);
  }
  EXPECT_GT(p.size(), 5u);
  if (p.size() < 5) return 0;
  return 4 * p[1] - 6 * p[2] + 4 * p[3] - p[4];
}

std::string text_of(double x) {
  std::ostringstream stream;
  stream.precision(9);
  stream << x;
  return stream.str();
}

TEST(LevelsProgram, GridEnergyTypedIntoTheDialogueTurnsTheOriginValueOver) {
  struct Row {
    const char* why;
    std::vector<std::string> levels;  // the options after `levels`
    int state_row;                    // the state's row in the CSV, from 1
    std::string potential_answers;    // pot, Z and the potential's parameters
    std::string l;
  };
  const Row rows[] = {
      {"hydrogen 1s on the default grid",
       {"--potential=1", "--l=0", "--count=1", "--points=501", "--rmax=20"},
       1,
       "1\n1\n",
       "0"},
      {"sodium 3s",
       {"--potential=3", "--z=11", "--h=1.66440", "--d=0.584", "--n=11", "--l=0", "--count=3",
        "--points=1001", "--rmax=40"},
       3,
       "3\n11\n1.66440\n0.584\n11\n",
       "0"},
  };
  for (const Row& row : rows) {
    const ProgramRun listing = run_levels_csv(row.levels);
    ASSERT_EQ(listing.exit_status, 0) << row.why << ": " << listing.standard_error;
    const std::vector<std::string> lines = split(listing.standard_output, '\n');
    ASSERT_GT(lines.size(), static_cast<std::size_t>(row.state_row)) << listing.standard_output;
    const std::vector<std::string> cells = split(lines[row.state_row], ',');
    ASSERT_GE(cells.size(), 7u);
    const double grid_energy = std::stod(cells[4]);
    const std::string points = cells[5];
    const std::string rmax = cells[6];

    // One session: the energy a small step below, then a small step above.
    const double step = 1e-5 * std::fabs(grid_energy);
    TemporaryFolder folder;
    const std::string script = points + "\n" + row.potential_answers + row.l + "\n" +
                               text_of(grid_energy - step) + "\n" + rmax + "\n\n" +
                               text_of(grid_energy + step) + "\n" + rmax + "\n\n\nx\n\n";
    const ProgramRun session =
        run_dialogue(folder.path(), script, {"--export=" + folder.file("p.csv")});
    ASSERT_EQ(session.exit_status, 0) << row.why;
    EXPECT_EQ(session.standard_output, "") << row.why;
    const std::vector<ExportRow> exported =
        export_rows(file_contents(folder.file("p.csv")).value_or(""));
    const double below = origin_value(exported, 1);
    const double above = origin_value(exported, 2);
    EXPECT_TRUE((below < 0) != (above < 0))
        << row.why << ": " << below << " at " << grid_energy - step << ", " << above << " at "
        << grid_energy + step;
  }
}

// The hydrogen calculation: 21 points, E = −0.5, a second energy −0.4,
// then the results file `results`.
std::string two_energies(const std::string& results) {
  return "21\n1\n1\n0\n-0.5\n20\n\n-0.4\n20\n\n\nx\n" + results + "\n";
}

TEST(LevelsProgram, ExportHasOneHeaderAndTheRowsOfEachCalculation) {
  TemporaryFolder folder;
  const ProgramRun run =
      run_dialogue(folder.path(), two_energies("with.txt"), {"--export=" + folder.file("p.csv")});
  ASSERT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.standard_error, "");
  const std::string text = file_contents(folder.file("p.csv")).value_or("");
  EXPECT_EQ(text.rfind("calculation,E,L,r,P,P2\n", 0), 0u);
  EXPECT_EQ(text.find('\r'), std::string::npos) << "LF line ends only";
  const std::vector<ExportRow> rows = export_rows(text);
  ASSERT_EQ(rows.size(), 2u * 22u) << "points 0 … 21, twice";
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const ExportRow& row = rows[k];
    const bool first = k < 22;
    EXPECT_EQ(row.calculation, first ? 1 : 2);
    EXPECT_EQ(static_cast<float>(row.E), first ? -0.5f : -0.4f);
    EXPECT_EQ(row.L, 0);
    EXPECT_NEAR(row.r, static_cast<double>(k % 22) * 20.0 / 21.0, 1e-6);
    EXPECT_NEAR(row.P2, row.P * row.P, 1e-6 * std::max(1.0, row.P2));
  }
  // The same session without the export writes the same results file.
  const ProgramRun plain = run_dialogue(folder.path(), two_energies("without.txt"), {});
  ASSERT_EQ(plain.exit_status, 0);
  const std::string with = file_contents(folder.file("with.txt")).value_or("");
  const std::string without = file_contents(folder.file("without.txt")).value_or("");
  ASSERT_GT(with.size(), 22u);
  EXPECT_EQ(with.substr(22), without.substr(22)) << "after the date and time";
}

// A file fault of the export is told on standard error with the file's name;
// the session goes on to its results file and ends with status 0.
TEST(LevelsProgram, ExportFileFaultsDoNotEndTheSession) {
  struct Row {
    const char* why;
    std::string export_name;  // in the folder unless absolute
    const char* message;
    bool as_nobody;
  };
  const Row rows[] = {
      {"a full disk", "/dev/full", "Disk full", false},
      {"a read-only file met by an ordinary user", "locked.csv", "Path/File access error", true},
  };
  for (const Row& row : rows) {
    if (row.as_nobody && ::geteuid() != 0) {
      ADD_FAILURE() << "switching to an ordinary user needs root; skipped: " << row.why;
      continue;
    }
    TemporaryFolder folder;
    fs::permissions(folder.path(), fs::perms::all);
    std::ofstream(folder.path() / "locked.csv") << "kept";
    fs::permissions(folder.path() / "locked.csv", fs::perms::owner_read | fs::perms::others_read);
    ProgramRequest request;
    if (row.as_nobody) {
      request.user_id = kNobody;
      request.binary = folder.path() / "talvorin";
      fs::copy_file(testing::built_program(), request.binary);
      fs::permissions(request.binary,
                      fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    }
    const std::string name =
        row.export_name.front() == '/' ? row.export_name : folder.file(row.export_name);
    const ProgramRun run =
        run_dialogue(folder.path(), two_energies("results.txt"), {"--export=" + name}, request);
    EXPECT_EQ(run.exit_status, 0) << row.why;
    EXPECT_EQ(run.standard_output, "") << row.why;
    EXPECT_NE(run.standard_error.find("'" + name + "'"), std::string::npos) << run.standard_error;
    EXPECT_NE(run.standard_error.find(row.message), std::string::npos) << run.standard_error;
    EXPECT_EQ(split(run.standard_error, '\n').size(), 1u) << "told once: " << run.standard_error;
    EXPECT_TRUE(fs::exists(folder.path() / "results.txt")) << row.why;
    EXPECT_EQ(file_contents(folder.path() / "locked.csv"), "kept") << row.why;
  }
}

TEST(LevelsProgram, UsageErrorsExitWithTwoNamingTheOption) {
  struct Row {
    std::vector<std::string> arguments;
    const char* named;
  };
  const Row rows[] = {
      {{"levels", "--potential=9", "--l=0"}, "--potential"},
      {{"levels", "--potential=1"}, "--l is missing"},
      {{"levels", "--potential=1", "--l=0", "--format=yaml"}, "--format"},
      {{"--export"}, "--export needs a value"},
      {{"--export=a.csv", "--export=b.csv"}, "--export is given twice"},
  };
  for (const Row& row : rows) {
    ProgramRequest request;
    request.arguments = row.arguments;
    const ProgramRun run = run_talvorin(request);
    EXPECT_EQ(run.exit_status, 2) << row.named;
    EXPECT_EQ(run.standard_output, "") << row.named;
    EXPECT_NE(run.standard_error.find(row.named), std::string::npos) << run.standard_error;
  }
}

// Runs whose coarse trial grids once stopped the whole listing: every state
// asked for is listed, each with its grid_energy, and the run ends 0.
TEST(LevelsProgram, ManyStatesOfTheScreenedPotentialsAreAllListed) {
  struct Row {
    const char* atom;
    std::vector<std::string> levels;
    int count;
  };
  const Row rows[] = {
      {"sodium",
       {"--potential=3", "--z=11", "--h=1.6644", "--d=0.584", "--n=11", "--l=0", "--count=8"},
       8},
      {"potassium",
       {"--potential=3", "--z=19", "--h=2.49872", "--d=0.78867", "--n=19", "--l=0", "--count=6"},
       6},
      {"hydrogen 11n", {"--potential=1", "--l=10", "--count=1"}, 1},
  };
  for (const Row& row : rows) {
    const ProgramRun listing = run_levels_csv(row.levels);
    EXPECT_EQ(listing.exit_status, 0) << row.atom << ": " << listing.standard_error;
    EXPECT_EQ(listing.standard_error, "") << row.atom;
    const std::vector<std::string> lines = split(listing.standard_output, '\n');
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(row.count) + 1) << listing.standard_output;
    for (std::size_t i = 1; i < lines.size(); ++i) {
      const std::vector<std::string> cells = split(lines[i], ',');
      ASSERT_GE(cells.size(), 5u) << lines[i];
      EXPECT_NE(cells[4], "") << row.atom << ": " << lines[i];
    }
  }
}

// A given radius too small for a state: the state is listed, marked in its
// row's fit column and told on standard error; a radius beyond what the
// dialogue's start value allows for any state below emin is a usage error
// naming --rmax; more states below emin than the twenty listed are told.
TEST(LevelsProgram, RadiusesThatCannotHoldAStateAreToldAndTheCapIsSaid) {
  const ProgramRun cut = run_levels_csv({"--potential=1", "--l=0", "--count=5", "--rmax=30"});
  ASSERT_EQ(cut.exit_status, 0) << cut.standard_error;
  const std::vector<std::string> lines = split(cut.standard_output, '\n');
  ASSERT_EQ(lines.size(), 6u) << cut.standard_output;
  EXPECT_EQ(lines[0].substr(lines[0].rfind(',') + 1), "fit");
  EXPECT_EQ(lines[1].substr(lines[1].rfind(',') + 1), "held") << "1s fits in 30 bohr";
  EXPECT_EQ(lines[5].substr(lines[5].rfind(',') + 1), "rmax-cuts-state");
  EXPECT_NE(cut.standard_error.find("n=5: rmax=30 cuts the state: its classical turning point"),
            std::string::npos)
      << cut.standard_error;
  EXPECT_NE(cut.standard_error.find("without the cut it lies at -0.0200000000"), std::string::npos)
      << cut.standard_error;

  for (const char* radius : {"--rmax=1e5", "--rmax=5e5"}) {
    const ProgramRun far = run_levels_csv({"--potential=1", "--l=0", radius});
    EXPECT_EQ(far.exit_status, 2) << radius;
    EXPECT_EQ(far.standard_output, "") << radius;
    EXPECT_EQ(far.standard_error.rfind("talvorin levels: --rmax must be at most 2479.3", 0), 0u)
        << far.standard_error;
  }

  const ProgramRun capped = run_levels_csv({"--potential=1", "--l=0"});
  ASSERT_EQ(capped.exit_status, 0) << capped.standard_error;
  EXPECT_EQ(split(capped.standard_output, '\n').size(), 21u);
  EXPECT_EQ(capped.standard_error,
            "talvorin levels: more than 20 bound states with l=0 lie below emin=-0.001: the "
            "lowest 20 are listed (a lower --emin lists fewer)\n");
}

// Parameters with which no state can be listed, among them those on which
// the search once ran without end: each ends with status 1 and one line
// naming the cause or the option.
TEST(LevelsProgram, BadParametersEndWithTheirCause) {
  struct Row {
    std::vector<std::string> options;
    const char* told;
  };
  const std::vector<std::string> sodium = {"--potential=3", "--z=11", "--l=0"};
  const auto with = [&sodium](std::initializer_list<std::string> more) {
    std::vector<std::string> options = sodium;
    options.insert(options.end(), more);
    return options;
  };
  const Row rows[] = {
      {with({"--h=1.6644", "--d=-0.584", "--n=11"}), "--d=-0.584 must be positive"},
      {with({"--h=1.6644", "--d=-0.584", "--n=11", "--count=1"}), "--d=-0.584 must be positive"},
      {with({"--h=-1e-3", "--d=0.584", "--n=11"}), "--h=-0.001 must be positive"},
      {with({"--h=0", "--d=0.584", "--n=11"}), "--h=0 must be positive"},
      {with({"--h=1.6644", "--d=0.584", "--n=0"}), "--n=0 must be positive"},
      {with({"--h=1.6644", "--d=0.584", "--n=-3"}), "--n=-3 must be positive"},
      {{"--potential=1", "--z=0", "--l=0"}, "--z=0 is not a nuclear charge"},
      {{"--potential=1", "--z=-2", "--l=1"}, "--z=-2 is not a nuclear charge"},
      {{"--potential=1", "--z=1e-30", "--l=0"}, "no state with l=0 lies below emin=-0.001"},
      {{"--potential=1", "--z=1e30", "--l=0"}, "beyond the largest Real"},
      {{"--potential=2", "--z=3", "--a=0.5", "--a1=-1", "--a2=2", "--l=0"},
       "--a1=-1 must not be negative"},
      {{"--potential=2", "--z=3", "--a=0.5", "--a1=1", "--a2=-2", "--l=0"},
       "--a2=-2 must not be negative"},
      {{"--potential=3", "--z=3", "--h=1", "--d=1", "--n=30", "--l=0"},
       "no state with l=0 lies below emin=-0.001"},
      {{"--potential=1", "--l=0", "--rmax=0.1"},
       "no state with l=0 lies below emin=-0.001 within "
       "rmax=0.1"},
  };
  for (const Row& row : rows) {
    const ProgramRun run = run_levels_csv(row.options);
    EXPECT_EQ(run.exit_status, 1) << row.told << ": " << run.standard_error;
    EXPECT_EQ(run.standard_output, "") << row.told;
    EXPECT_NE(run.standard_error.find(row.told), std::string::npos) << run.standard_error;
    EXPECT_EQ(split(run.standard_error, '\n').size(), 1u) << run.standard_error;
  }
}

}  // namespace
}  // namespace talvorin
