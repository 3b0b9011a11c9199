// The built program's spectrum: hydrogen's lines against their closed forms,
// the scaling with the nuclear charge, the oscillator strengths' sum rule,
// sodium's levels against `talvorin levels`, the usage errors, and the
// Grotrian diagram read back from its screenshot and its --picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/screenshots/screenshot.h"
#include "spectrum/grotrian_diagram.h"
#include "support/program_run.h"
#include "support/screen_text.h"
#include "support/temporary_folder.h"

namespace talvorin {
namespace {

using nlohmann::json;
using testing::file_contents;
using testing::ProgramRequest;
using testing::ProgramRun;
using testing::run_key_script;
using testing::run_talvorin;
using testing::split;
using testing::TemporaryFolder;

const std::vector<std::string> kSodium = {"--potential=3", "--z=11", "--h=1.6644", "--d=0.584",
                                          "--n=11"};

// The bound is against a program that hangs, not a speed check.
ProgramRun run_spectrum(const std::vector<std::string>& options) {
  ProgramRequest request;
  request.time_bound = std::chrono::minutes(4);
  request.arguments = {"spectrum"};
  request.arguments.insert(request.arguments.end(), options.begin(), options.end());
  return run_talvorin(request);
}

json spectrum_json(const std::vector<std::string>& options) {
  std::vector<std::string> all = options;
  all.emplace_back("--format=json");
  const ProgramRun run = run_spectrum(all);
  EXPECT_EQ(run.exit_status, 0) << run.standard_error;
  return json::parse(run.standard_output);
}

struct StateKey {
  int n = 0;
  int l = 0;
  friend auto operator<=>(const StateKey&, const StateKey&) = default;
};

StateKey key_of(const json& state) { return {state["n"].get<int>(), state["l"].get<int>()}; }

const json& level(const json& spectrum, StateKey key) {
  for (const json& l : spectrum["levels"]) {
    if (key_of(l) == key) return l;
  }
  ADD_FAILURE() << "no level n=" << key.n << " l=" << key.l;
  static const json none;
  return none;
}

const json& line(const json& spectrum, StateKey upper, StateKey lower) {
  for (const json& l : spectrum["lines"]) {
    if (key_of(l["upper"]) == upper && key_of(l["lower"]) == lower) return l;
  }
  ADD_FAILURE() << "no line " << upper.n << "," << upper.l << " -> " << lower.n << "," << lower.l;
  static const json none;
  return none;
}

void expect_relative(double actual, double expected, double tolerance, const std::string& what) {
  EXPECT_NEAR(actual / expected, 1.0, tolerance) << what << ": " << actual << " for " << expected;
}

// Hydrogen's reference values (infinite nuclear mass, non-relativistic),
// from the closed-form radial functions; and He+ on the same table: the
// energies times Z², f unchanged, A times Z⁴, τ over Z⁴, wavelengths over Z².
TEST(SpectrumProgram, HydrogenAndHeliumIonAgainstTheirClosedForms) {
  struct Case {
    double z;
    const char* option;
  };
  constexpr StateKey s1{1, 0}, s2{2, 0}, s3{3, 0}, p2{2, 1}, p3{3, 1}, d3{3, 2}, d4{4, 2};
  for (const Case c : {Case{1, "--z=1"}, Case{2, "--z=2"}}) {
    const json h = spectrum_json({"--potential=1", c.option, "--lmax=2", "--count=5"});
    const double z2 = c.z * c.z;
    const double z4 = z2 * z2;
    const std::string who = std::string("Z=") + c.option;
    expect_relative(level(h, s1)["energy"].get<double>(), -0.5 * z2, 1e-9, who + " 1s energy");
    expect_relative(line(h, p2, s1)["radial_integral"].get<double>(),
                    128 * std::sqrt(6.0) / 243 / c.z, 1e-6, who + " <1s|r|2p>");
    const struct {
      StateKey upper, lower;
      double f;
    } strengths[] = {// From the closed forms, to more digits than the 6 decimals of
                     // the usual table (whose 0.013590 for 2p-3s has only 4).
                     {p2, s1, 0.416196718}, {p3, s1, 0.079101562}, {p3, s2, 0.434865439},
                     {d3, p2, 0.695784702}, {s3, p2, 0.013589545}, {d4, p2, 0.121795107}};
    for (const auto& s : strengths) {
      expect_relative(line(h, s.upper, s.lower)["f"].get<double>(), s.f, 1e-5, who + " f");
    }
    expect_relative(line(h, p2, s1)["A"].get<double>(), 6.26832e8 * z4, 1e-5, who + " A(2p-1s)");
    expect_relative(line(h, p3, s1)["A"].get<double>(), 1.67344e8 * z4, 1e-5, who + " A(3p-1s)");
    expect_relative(line(h, p3, s2)["A"].get<double>(), 2.24605e7 * z4, 1e-5, who + " A(3p-2s)");
    expect_relative(level(h, p2)["lifetime_s"].get<double>(), 1.59533e-9 / z4, 1e-5,
                    who + " τ(2p)");
    expect_relative(level(h, p3)["lifetime_s"].get<double>(), 5.2686e-9 / z4, 1e-5, who + " τ(3p)");
    expect_relative(level(h, d3)["lifetime_s"].get<double>(), 15.4592e-9 / z4, 1e-5,
                    who + " τ(3d)");
    expect_relative(level(h, s3)["lifetime_s"].get<double>(), 158.303e-9 / z4, 1e-5,
                    who + " τ(3s)");
    expect_relative(line(h, p2, s1)["wavelength_vacuum_nm"].get<double>(), 121.5023 / z2, 1e-6,
                    who + " Lyman alpha");
    expect_relative(line(h, s3, p2)["wavelength_vacuum_nm"].get<double>(), 656.1123 / z2, 1e-6,
                    who + " Balmer alpha");
    EXPECT_TRUE(level(h, s1)["lifetime_s"].is_null()) << who << ": 1s has no line down";
    EXPECT_TRUE(line(h, p2, s1)["wavelength_air_nm"].is_null()) << who << ": below 200 nm";
  }
}

// Σ f(1s → np), n = 2 … 20: the bound part of the sum rule as far as the
// listed states go.
TEST(SpectrumProgram, HydrogenOscillatorStrengthsFromTheGroundStateSumAsTheClosedForms) {
  const json h = spectrum_json({"--potential=1", "--lmax=1", "--count=20"});
  double sum = 0;
  int lines = 0;
  for (const json& l : h["lines"]) {
    if (key_of(l["lower"]) == StateKey{1, 0} && l["upper"]["n"].get<int>() <= 20) {
      sum += l["f"].get<double>();
      ++lines;
    }
  }
  EXPECT_EQ(lines, 19);
  EXPECT_NEAR(sum, 0.563140, 1e-6);
}

// Sodium: the 3s-3p line is the difference of the two energies `levels`
// lists, and the quantum defects are those of the alkali's series.
TEST(SpectrumProgram, SodiumLineIsTheDifferenceOfTheLevelsEnergiesAndItsDefectsAreTheSeries) {
  const auto levels_energy = [](int l, int row) {
    ProgramRequest request;
    request.time_bound = std::chrono::minutes(4);
    request.arguments = {"levels", "--format=csv", "--count=3", "--l=" + std::to_string(l)};
    request.arguments.insert(request.arguments.end(), kSodium.begin(), kSodium.end());
    const ProgramRun run = run_talvorin(request);
    EXPECT_EQ(run.exit_status, 0) << run.standard_error;
    const std::vector<std::string> lines = split(run.standard_output, '\n');
    EXPECT_GT(lines.size(), static_cast<std::size_t>(row));
    return std::stod(split(lines[static_cast<std::size_t>(row)], ',')[3]);
  };
  const double s3 = levels_energy(0, 3);
  const double p3 = levels_energy(1, 2);
  std::vector<std::string> options = kSodium;
  options.emplace_back("--count=6");
  const json na = spectrum_json(options);
  EXPECT_NEAR(level(na, {3, 0})["energy"].get<double>(), s3, 1e-15);
  EXPECT_NEAR(level(na, {3, 1})["energy"].get<double>(), p3, 1e-15);
  // Each energy is rounded to its last digit printed: the difference of two
  // roundings is within one unit of that digit of the rounded difference.
  EXPECT_NEAR(line(na, {3, 1}, {3, 0})["energy"].get<double>(), p3 - s3, 1.01e-9);
  const struct {
    StateKey state;
    double defect, tolerance;
  } defects[] = {{{3, 0}, 1.4, 0.05}, {{3, 1}, 0.9, 0.05}, {{3, 2}, 0.01, 0.01}};
  for (const auto& d : defects) {
    EXPECT_NEAR(level(na, d.state)["quantum_defect"].get<double>(), d.defect, d.tolerance)
        << "n=" << d.state.n << " l=" << d.state.l;
  }
  // The core's 1s, 2s and 2p are filled: no line ends there.
  for (const json& l : na["lines"]) EXPECT_GE(l["lower"]["n"].get<int>(), 3) << l.dump();
  EXPECT_TRUE(level(na, {3, 0})["lifetime_s"].is_null());
}

TEST(SpectrumProgram, RefusesBadInputWithASentenceNamingTheOption) {
  const struct {
    std::vector<std::string> options;
    std::string named;
  } cases[] = {
      {{"--potential=4"}, "--potential"},
      {{"--potential=1", "--z=abc"}, "--z"},
      {{"--potential=1", "--lmax=7"}, "--lmax"},
      {{"--potential=1", "--count=0"}, "--count"},
      {{"--potential=1", "--emin=0.5"}, "--emin"},
      {{"--potential=1", "--format=xml"}, "--format"},
      {{"--potential=1", "--table=lines"}, "--table"},
      {{"--potential=1", "--l=1"}, "--l"},
      {{"--potential=1", "--keys=k.txt"}, "--keys"},
      {{"--potential=3", "--z=11", "--h=1.6644", "--d=0.584"}, "--n"},
      {{"--potential=1", "--a=1"}, "--a"},
  };
  for (const auto& c : cases) {
    const ProgramRun run = run_spectrum(c.options);
    EXPECT_EQ(run.exit_status, 2) << c.named << ": " << run.standard_error;
    EXPECT_EQ(run.standard_output, "") << c.named;
    EXPECT_EQ(run.standard_error.rfind("talvorin spectrum: ", 0), 0u) << run.standard_error;
    EXPECT_NE(run.standard_error.find(c.named), std::string::npos) << run.standard_error;
    EXPECT_EQ(std::count(run.standard_error.begin(), run.standard_error.end(), '\n'), 1)
        << run.standard_error;
  }
  const ProgramRun no_state = run_spectrum({"--potential=1", "--z=-1"});
  EXPECT_EQ(no_state.exit_status, 1) << no_state.standard_error;
  EXPECT_NE(no_state.standard_error.find("--z"), std::string::npos) << no_state.standard_error;
}

TEST(SpectrumProgram, SaysThereIsNoLineWhereNoTwoStatesAreALineApart) {
  const struct {
    std::vector<std::string> options;
    const char* why;
  } cases[] = {
      {{"--potential=1", "--lmax=0", "--count=1"}, "one state"},
      {{"--potential=1", "--lmax=0", "--count=3"}, "s states alone"},
  };
  for (const auto& c : cases) {
    const ProgramRun run = run_spectrum(c.options);
    EXPECT_EQ(run.exit_status, 0) << c.why << ": " << run.standard_error;
    EXPECT_NE(run.standard_output.find("# no line"), std::string::npos) << run.standard_output;
    EXPECT_NE(run.standard_error.find("no line"), std::string::npos) << run.standard_error;
    std::vector<std::string> as_json = c.options;
    as_json.emplace_back("--format=json");
    EXPECT_TRUE(json::parse(run_spectrum(as_json).standard_output)["lines"].empty()) << c.why;
  }
}

TEST(SpectrumProgram, CsvTablesHaveTheJsonNamesAsColumns) {
  const ProgramRun levels =
      run_spectrum({"--potential=1", "--lmax=1", "--count=2", "--format=csv"});
  ASSERT_EQ(levels.exit_status, 0) << levels.standard_error;
  const std::vector<std::string> level_rows = split(levels.standard_output, '\n');
  EXPECT_EQ(level_rows.front(), "n,l,energy,n_star,quantum_defect,lifetime_s");
  EXPECT_EQ(level_rows[1], "1,0,-0.500000000,1.00000000,0.00000000,");
  const ProgramRun lines =
      run_spectrum({"--potential=1", "--lmax=1", "--count=2", "--format=csv", "--table=lines"});
  ASSERT_EQ(lines.exit_status, 0) << lines.standard_error;
  EXPECT_EQ(split(lines.standard_output, '\n').front(),
            "upper_n,upper_l,lower_n,lower_l,energy,wavenumber_cm,wavelength_vacuum_nm,"
            "wavelength_air_nm,radial_integral,f,A");
}

// The diagram's pixels: the white level lines of each column, at heights in
// the order of the levels' energies, and a visible line in its colour.
struct LevelMark {
  int column_px = 0;  // where its run of white pixels starts
  int row_px = 0;
};

std::vector<LevelMark> level_marks(const ScreenPicture& picture) {
  std::vector<LevelMark> marks;
  // Below the letters' row, above the footer; a level is at least 16 white
  // pixels in a row (a text cell has at most 8).
  for (int row = 16; row < 192; ++row) {
    int run = 0;
    for (int column = 0; column <= kScreenWidthPx; ++column) {
      const bool white = column < kScreenWidthPx &&
                         picture.colour_numbers[pixel_index(column, row)] == kLevelColour;
      if (white) {
        ++run;
        continue;
      }
      if (run >= 16) marks.push_back({column - run, row});
      run = 0;
    }
  }
  return marks;
}

TEST(SpectrumProgram, DiagramShowsEachColumnsLevelsInTheOrderOfTheirEnergies) {
  TemporaryFolder folder;
  std::vector<std::string> options = kSodium;
  options.emplace_back("--count=4");
  const ProgramRun run = run_key_script(folder.path(), "{PrtSc}{Esc}", options, {}, "spectrum");
  ASSERT_EQ(run.exit_status, 0) << run.standard_error;
  const ScreenPicture shot = read_png(folder.file("talvorin-001.png"));

  std::map<int, std::vector<int>> rows_by_column;
  for (const LevelMark& mark : level_marks(shot))
    rows_by_column[mark.column_px].push_back(mark.row_px);
  // S, P, D, F: four columns, left to right.
  ASSERT_EQ(rows_by_column.size(), 4u);
  const json na = spectrum_json(options);
  std::map<int, std::vector<double>> energies_by_l;
  for (const json& l : na["levels"])
    energies_by_l[l["l"].get<int>()].push_back(l["energy"].get<double>());
  int l = 0;
  for (const auto& [column, rows] : rows_by_column) {
    const std::vector<double>& energies = energies_by_l[l];
    ASSERT_EQ(rows.size(), energies.size()) << "column of l=" << l;
    // The rows from the top are the energies from the highest.
    std::vector<double> from_top = energies;
    std::sort(from_top.rbegin(), from_top.rend());
    std::vector<int> sorted_rows = rows;
    std::sort(sorted_rows.begin(), sorted_rows.end());
    EXPECT_EQ(sorted_rows, rows) << "l=" << l;
    EXPECT_EQ(std::set<int>(rows.begin(), rows.end()).size(), rows.size()) << "l=" << l;
    ++l;
  }
  // Sodium's 3p-3s line (about 545 nm in this model) is green.
  const ColourNumber green = visible_line_colour(544.6);
  EXPECT_EQ(shot.palette[green], kStandardColours[10]);
  EXPECT_NE(std::count(shot.colour_numbers.begin(), shot.colour_numbers.end(), green), 0);

  // --picture writes the very picture the screenshot took.
  std::vector<std::string> with_picture = options;
  with_picture.push_back("--picture=" + folder.file("diagram.png"));
  const ProgramRun written = run_spectrum(with_picture);
  ASSERT_EQ(written.exit_status, 0) << written.standard_error;
  EXPECT_EQ(file_contents(folder.file("diagram.png")),
            file_contents(folder.file("talvorin-001.png")));
}

// Tab and Shift+Tab highlight the levels in their order (by L, then n),
// round from the last to the first: the level's line yellow and thick, its
// facts on row 24; none before the first Tab.
TEST(SpectrumProgram, TabHighlightsTheLevelsInTurnWithTheirFactsBelow) {
  struct Row {
    const char* keys;
    const char* name;  // at the start of row 24
    int l;
    int from_bottom;  // the level's place in its column, the lowest 0
  };
  const Row rows[] = {
      {"{Tab}", "1s  E=", 0, 0},
      {"{Tab}{Tab}{Tab}{Tab}{Tab}", "2p  E=", 1, 0},
      {"{Shift+Tab}", "7f  E=", 3, 3},
      {"{Shift+Tab}{Tab}", "1s  E=", 0, 0},
      {"{Tab}{Shift+Tab}{Shift+Tab}", "6f  E=", 3, 2},
  };
  std::vector<std::string> options = kSodium;
  options.emplace_back("--count=4");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.keys);
    TemporaryFolder folder;
    const ProgramRun run = run_key_script(
        folder.path(), std::string("{PrtSc}") + row.keys + "{PrtSc}{Esc}", options, {}, "spectrum");
    ASSERT_EQ(run.exit_status, 0) << run.standard_error;
    const ScreenPicture before = read_png(folder.file("talvorin-001.png"));
    const ScreenPicture after = read_png(folder.file("talvorin-002.png"));
    // Before, row 24 holds the keys and the scale; after, the level's facts.
    EXPECT_EQ(testing::text_row(before, 24).rfind("Tab nivel", 0), 0u)
        << testing::text_row(before, 24);
    EXPECT_EQ(testing::text_row(after, 24).rfind(row.name, 0), 0u) << testing::text_row(after, 24);

    std::map<int, std::vector<LevelMark>> by_column;
    for (const LevelMark& mark : level_marks(before)) by_column[mark.column_px].push_back(mark);
    ASSERT_EQ(by_column.size(), 4u);
    auto column = by_column.begin();
    std::advance(column, row.l);
    const std::vector<LevelMark>& marks = column->second;
    ASSERT_GT(marks.size(), static_cast<std::size_t>(row.from_bottom));
    const LevelMark chosen = marks[marks.size() - 1 - static_cast<std::size_t>(row.from_bottom)];
    for (const int dy : {-1, 0, 1}) {
      EXPECT_EQ(after.colour_numbers[pixel_index(chosen.column_px + 2, chosen.row_px + dy)],
                kHighlightedLevelColour)
          << "dy=" << dy;
    }
    // Every other level stays white.
    for (const LevelMark& mark : level_marks(before)) {
      if (mark.column_px == chosen.column_px && mark.row_px == chosen.row_px) continue;
      if (std::abs(mark.row_px - chosen.row_px) <= 1 && mark.column_px == chosen.column_px)
        continue;
      EXPECT_EQ(after.colour_numbers[pixel_index(mark.column_px + 2, mark.row_px)], kLevelColour)
          << "level at " << mark.column_px << "," << mark.row_px;
    }
  }
}

// A click on a level highlights it as the Tabs that reach it do: the
// same picture, its facts on the row below.
TEST(SpectrumProgram, AClickOnALevelHighlightsItAsTabDoes) {
  std::vector<std::string> options = kSodium;
  options.emplace_back("--count=4");
  const auto picture_after = [&](const std::string& keys) {
    TemporaryFolder folder;
    const ProgramRun run =
        run_key_script(folder.path(), keys + "{PrtSc}{Esc}", options, {}, "spectrum");
    EXPECT_EQ(run.exit_status, 0) << run.standard_error;
    return read_png(folder.file("talvorin-001.png"));
  };
  std::map<int, std::vector<LevelMark>> by_column;
  for (const LevelMark& mark : level_marks(picture_after(""))) {
    by_column[mark.column_px].push_back(mark);
  }
  ASSERT_EQ(by_column.size(), 4u);
  // The S column's levels from the bottom are the first Tabs' levels; the P
  // column's lowest comes after the S column's four.
  const std::vector<LevelMark>& s = by_column.begin()->second;
  const std::vector<LevelMark>& p = std::next(by_column.begin())->second;
  ASSERT_EQ(s.size(), 4u);
  const struct {
    LevelMark clicked;
    int dy;
    int tabs;
  } rows[] = {{s[3], 0, 1}, {s[2], 2, 2}, {s[0], -2, 4}, {p.back(), 0, 5}};
  for (const auto& row : rows) {
    const std::string click = "{Click " + std::to_string(row.clicked.column_px + 3) + "," +
                              std::to_string(row.clicked.row_px + row.dy) + "}";
    SCOPED_TRACE(click);
    std::string tabs;
    for (int k = 0; k < row.tabs; ++k) tabs += "{Tab}";
    EXPECT_EQ(picture_after(click).colour_numbers, picture_after(tabs).colour_numbers);
  }
}

// The width and height a PNG's header gives (its IHDR chunk, first).
std::pair<int, int> png_size(const std::string& png) {
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_EQ(png.substr(12, 4), "IHDR");
  const auto word = [&](std::size_t at) {
    int value = 0;
    for (std::size_t k = at; k < at + 4; ++k)
      value = value << 8 | static_cast<unsigned char>(png.at(k));
    return value;
  };
  return {word(16), word(20)};
}

// --picture writes a PNG at the screenshots' aspect, as the listing's
// companion: the very picture the diagram's PrtSc takes at that aspect.
TEST(SpectrumProgram, PictureIsTheDiagramsScreenshotAtEitherAspect) {
  const struct {
    const char* aspect;
    int height_px;
  } rows[] = {{"native", 200}, {"4:3", 480}};
  const std::vector<std::string> options = {"--potential=1", "--lmax=2", "--count=3"};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.aspect);
    TemporaryFolder folder;
    const std::string aspect = std::string("--screenshot-aspect=") + row.aspect;
    std::vector<std::string> shown = options;
    shown.push_back(aspect);
    const ProgramRun shot = run_key_script(folder.path(), "{PrtSc}{Esc}", shown, {}, "spectrum");
    ASSERT_EQ(shot.exit_status, 0) << shot.standard_error;
    std::vector<std::string> pictured = shown;
    pictured.push_back("--picture=" + folder.file("diagram.png"));
    const ProgramRun written = run_spectrum(pictured);
    ASSERT_EQ(written.exit_status, 0) << written.standard_error;
    // Beside the listing, which it does not replace.
    EXPECT_NE(written.standard_output.find("# levels"), std::string::npos);
    const std::optional<std::string> picture = file_contents(folder.file("diagram.png"));
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(png_size(*picture), std::make_pair(kScreenWidthPx, row.height_px));
    EXPECT_EQ(picture, file_contents(folder.file("talvorin-001.png")));
  }
}

// --csv-files writes the two CSV listings, beside the diagram as beside the
// listing, each the very text --format=csv prints.
TEST(SpectrumProgram, CsvFilesAreTheCsvListings) {
  std::vector<std::string> options = kSodium;
  options.emplace_back("--count=3");
  for (const bool diagram : {false, true}) {
    SCOPED_TRACE(diagram ? "with the diagram" : "with the listing");
    TemporaryFolder folder;
    std::vector<std::string> given = options;
    given.push_back("--csv-files=" + folder.path().string());
    const ProgramRun run = diagram ? run_key_script(folder.path(), "{Esc}", given, {}, "spectrum")
                                   : run_spectrum(given);
    ASSERT_EQ(run.exit_status, 0) << run.standard_error;
    for (const char* table : {"levels", "lines"}) {
      std::vector<std::string> listing = options;
      listing.emplace_back("--format=csv");
      listing.push_back(std::string("--table=") + table);
      const ProgramRun listed = run_spectrum(listing);
      ASSERT_EQ(listed.exit_status, 0) << listed.standard_error;
      EXPECT_EQ(file_contents(folder.file(std::string(table) + ".csv")), listed.standard_output)
          << table;
    }
  }
  const ProgramRun refused = run_spectrum({"--potential=1", "--csv-files=/nonexistent/folder"});
  EXPECT_EQ(refused.exit_status, 1);
  EXPECT_NE(refused.standard_error.find("--csv-files=/nonexistent/folder"), std::string::npos)
      << refused.standard_error;
}

// A display that cannot be opened (a key script or a screenshot folder
// that is not there) is refused before anything is computed or written:
// no picture, no CSV file, none of the computation's notes.
TEST(SpectrumProgram, ARefusedDisplayWritesNothing) {
  const struct {
    const char* option;
    const char* refusal;
  } rows[] = {{"--keys=/nonexistent/keys.txt", "/nonexistent/keys.txt"},
              {"--screenshots=/nonexistent/folder", "/nonexistent/folder"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.option);
    TemporaryFolder folder;
    const ProgramRun run = run_spectrum({"--potential=1", "--lmax=0", "--count=1", "--display=none",
                                         row.option, "--picture=" + folder.file("diagram.png"),
                                         "--csv-files=" + folder.path().string()});
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_NE(run.standard_error.find(row.refusal), std::string::npos) << run.standard_error;
    EXPECT_EQ(run.standard_error.find("no line"), std::string::npos) << run.standard_error;
    EXPECT_FALSE(file_contents(folder.file("diagram.png")).has_value());
    EXPECT_FALSE(file_contents(folder.file("levels.csv")).has_value());
  }
}

}  // namespace
}  // namespace talvorin
