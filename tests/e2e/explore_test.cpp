// The built program's explorer: the function it marks is the dialogue's own
// for the same answers, bit for bit; the physics of its keys on hydrogen
// and sodium; its command line's faults.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/screenshots/screenshot.h"
#include "spectrum/grotrian_diagram.h"
#include "support/program_run.h"
#include "support/screen_text.h"
#include "support/temporary_folder.h"

namespace talvorin {
namespace {

namespace fs = std::filesystem;
using testing::file_contents;
using testing::ProgramRequest;
using testing::ProgramRun;
using testing::run_key_script;
using testing::run_talvorin;
using testing::split;
using testing::TemporaryFolder;

// The export's rows of one calculation: its E and its (r, P, P2) texts.
struct Calculation {
  std::string E;
  std::vector<std::string> points;  // "r,P,P2" of each grid point
};

std::vector<Calculation> calculations(const std::string& text) {
  std::vector<Calculation> found;
  const std::vector<std::string> lines = split(text, '\n');
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::vector<std::string> cells = split(lines[i], ',');
    if (cells.size() != 6) continue;
    const auto number = static_cast<std::size_t>(std::stoi(cells[0]));
    if (found.size() < number) found.push_back({cells[1], {}});
    found.back().points.push_back(cells[3] + "," + cells[4] + "," + cells[5]);
  }
  return found;
}

// The sign changes of P in a calculation's rows, from the first point out.
int nodes_of(const Calculation& calculation) {
  int nodes = 0;
  int last = 0;
  for (const std::string& point : calculation.points) {
    const double p = std::stod(split(point, ',')[1]);
    if (p == 0) continue;
    const int sign = p < 0 ? -1 : 1;
    if (last != 0 && sign != last) ++nodes;
    last = sign;
  }
  return nodes;
}

struct Case {
  const char* name;
  std::vector<std::string> potential;  // the explorer's options
  std::string answers;                 // the dialogue's: potential and parameters
  std::string l;
  std::string points;
  std::string rmax;
  std::string keys;  // the explorer's keys before Enter
};

// For each potential: the explorer marks an eigenvalue and exports its
// function; the dialogue, given the same answers and that energy, exports
// the same rows, digit for digit (nine digits: the same Reals).
TEST(Explore, TheMarkedFunctionIsTheDialoguesOwn) {
  const Case cases[] = {
      {"hydrogen 1s", {"--potential=1"}, "1\n1\n", "0", "2001", "23", ""},
      {"Z = 3, 2p", {"--potential=1", "--z=3"}, "1\n3\n", "1", "1501", "20", "{Tab}"},
      {"Velarquin",
       {"--potential=2", "--z=3", "--a=0.4", "--a1=2.5", "--a2=0.9"},
       "2\n3\n0.4\n2.5\n0.9\n",
       "0",
       "2001",
       "25",
       ""},
      {"sodium 3s",
       {"--potential=3", "--z=11", "--h=1.6644", "--d=0.584", "--n=11"},
       "3\n11\n1.6644\n0.584\n11\n",
       "0",
       "4001",
       "40",
       "{Tab}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TemporaryFolder explored;
    std::vector<std::string> options = c.potential;
    options.push_back("--l=" + c.l);
    options.push_back("--points=" + c.points);
    options.push_back("--rmax=" + c.rmax);
    options.push_back("--export=" + explored.file("explored.csv"));
    const ProgramRun exploration =
        run_key_script(explored.path(), c.keys + "{Enter}{Esc}", options, {}, "explore");
    ASSERT_EQ(exploration.exit_status, 0) << exploration.standard_error;
    const std::vector<Calculation> marked =
        calculations(file_contents(explored.file("explored.csv")).value_or(""));
    ASSERT_EQ(marked.size(), 1u);

    TemporaryFolder typed;
    const std::string dialogue =
        c.points + "\n" + c.answers + c.l + "\n" + marked[0].E + "\n" + c.rmax + "\n\n\nx\n\n";
    const ProgramRun run =
        run_key_script(typed.path(), dialogue, {"--export=" + typed.file("typed.csv")});
    ASSERT_EQ(run.exit_status, 0) << run.standard_error;
    const std::vector<Calculation> computed =
        calculations(file_contents(typed.file("typed.csv")).value_or(""));
    ASSERT_EQ(computed.size(), 1u);
    EXPECT_EQ(computed[0].E, marked[0].E);
    ASSERT_EQ(computed[0].points.size(), marked[0].points.size());
    EXPECT_TRUE(computed[0].points == marked[0].points);
  }
}

// Hydrogen from its default start (E = -0.45): Enter marks the grid's 1s,
// with no node, near -0.5; Tab then Enter the 2s, with one, near -0.125.
TEST(Explore, HydrogensLowestStatesFromTheDefaults) {
  TemporaryFolder folder;
  const ProgramRun run =
      run_key_script(folder.path(), "{Enter}{Tab}{Enter}{Esc}",
                     {"--potential=1", "--export=" + folder.file("states.csv")}, {}, "explore");
  ASSERT_EQ(run.exit_status, 0) << run.standard_error;
  const std::vector<Calculation> marked =
      calculations(file_contents(folder.file("states.csv")).value_or(""));
  ASSERT_EQ(marked.size(), 2u);
  EXPECT_NEAR(std::stod(marked[0].E), -0.5, 1e-4);
  EXPECT_EQ(nodes_of(marked[0]), 0);
  EXPECT_NEAR(std::stod(marked[1].E), -0.125, 1e-4);
  EXPECT_EQ(nodes_of(marked[1]), 1);
}

// Sodium's 3s on the explorer's grid: the eigenvalue Enter marks is the
// grid_energy `talvorin levels` lists for the same grid, to the Real or its
// neighbour (Enter keeps the side of the sign change where the state's node
// count holds). The explorer starts just below the valence state: one Tab.
TEST(Explore, SodiumsValenceStateIsTheOneTheLevelsCommandLists) {
  ProgramRequest levels;
  levels.arguments = {"levels",        "--potential=3", "--z=11",      "--h=1.6644",
                      "--d=0.584",     "--n=11",        "--l=0",       "--count=3",
                      "--points=4001", "--rmax=40",     "--format=csv"};
  levels.time_bound = std::chrono::minutes(2);
  const ProgramRun listed = run_talvorin(levels);
  ASSERT_EQ(listed.exit_status, 0) << listed.standard_error;
  const std::vector<std::string> rows = split(listed.standard_output, '\n');
  ASSERT_GE(rows.size(), 4u);
  const float grid_energy = std::stof(split(rows[3], ',')[4]);

  TemporaryFolder folder;
  const ProgramRun run =
      run_key_script(folder.path(), "{Tab}{Enter}{Esc}",
                     {"--potential=3", "--z=11", "--h=1.6644", "--d=0.584", "--n=11",
                      "--points=4001", "--rmax=40", "--export=" + folder.file("3s.csv")},
                     {}, "explore");
  ASSERT_EQ(run.exit_status, 0) << run.standard_error;
  const std::vector<Calculation> marked =
      calculations(file_contents(folder.file("3s.csv")).value_or(""));
  ASSERT_EQ(marked.size(), 1u);
  const float E = std::stof(marked[0].E);
  EXPECT_TRUE(E == grid_energy || std::nextafter(E, 0.0f) == grid_energy ||
              std::nextafter(E, -1.0f) == grid_energy)
      << "marked " << marked[0].E << ", listed " << grid_energy;
  EXPECT_EQ(nodes_of(marked[0]), 2);
}

// A fine sweep of Up presses across hydrogen's 1s and 2s: the screenshot
// after each press shows the nodes and the value at the origin, and the
// count changes exactly where that value changes sign.
TEST(Explore, TheNodesChangeExactlyWhereTheOriginValueChangesSign) {
  // The step from -0.53 is 0.001: 440 presses go up to -0.09, past the 1s
  // and the 2s.
  constexpr int kPresses = 440;
  std::string keys = "{PrtSc}";
  for (int i = 0; i < kPresses; ++i) keys += "{Up}{PrtSc}";
  keys += "{Esc}";
  TemporaryFolder folder;
  ProgramRequest request;
  request.time_bound = std::chrono::minutes(3);  // against a hang: 441 pictures on a busy machine
  const ProgramRun run = run_key_script(
      folder.path(), keys, {"--potential=1", "--e=-0.53", "--rmax=40", "--screenshots=."}, request,
      "explore");
  ASSERT_EQ(run.exit_status, 0) << run.standard_error;
  struct Reading {
    int nodes = -1;
    bool origin_negative = false;
    std::string line;
  };
  std::vector<Reading> readings;
  for (int shot = 1; shot <= kPresses + 1; ++shot) {
    char name[32];
    std::snprintf(name, sizeof name, "talvorin-%03d.png", shot);
    const std::string line = testing::text_row(read_png(folder.file(name)), 1);
    const auto nodes_at = line.find("nodos=");
    const auto origin_at = line.find("P(0)=");
    ASSERT_NE(nodes_at, std::string::npos) << line;
    ASSERT_NE(origin_at, std::string::npos) << line;
    readings.push_back({std::stoi(line.substr(nodes_at + 6)), line[origin_at + 5] == '-', line});
  }
  int changes = 0;
  for (std::size_t i = 1; i < readings.size(); ++i) {
    const bool count_changed = readings[i].nodes != readings[i - 1].nodes;
    const bool sign_changed = readings[i].origin_negative != readings[i - 1].origin_negative;
    EXPECT_EQ(count_changed, sign_changed) << readings[i - 1].line << "\n" << readings[i].line;
    if (count_changed) ++changes;
  }
  EXPECT_EQ(readings.front().nodes, 0) << "below the ground state";
  EXPECT_EQ(changes, 2) << "the 1s and the 2s are passed";
}

// The screenshots of a run in `folder`, in the order they were taken.
std::vector<ScreenPicture> pictures_in(const TemporaryFolder& folder) {
  std::vector<ScreenPicture> pictures;
  for (int shot = 1;; ++shot) {
    char name[32];
    std::snprintf(name, sizeof name, "talvorin-%03d.png", shot);
    if (!fs::exists(folder.file(name))) return pictures;
    pictures.push_back(read_png(folder.file(name)));
  }
}

// What the screen says after the keys, the exploration going on: an
// energy beyond the Reals refused, the step's range at a large energy, the
// eigenvalue on row 2 only while E is at it, a typed energy's step.
TEST(Explore, WhatTheScreenSaysAfterTheKeys) {
  struct Row {
    const char* why;
    std::vector<std::string> options;
    std::string keys;  // before {PrtSc}{PgDn}{PrtSc}{Esc}
    int row;
    const char* says;  // at the start of row 24; anywhere in rows 1 and 2, a word
    const char* lacks = nullptr;
  };
  const Row rows[] = {
      {"Down past the largest Real, typed",
       {"--potential=1"},
       "e-3.4E38{Enter}{Down}",
       24,
       "la energia no cabe en un Real"},
      {"Down past the largest Real, given",
       {"--potential=1", "--e=-3.4e38", "--rmax=20"},
       "{Down}",
       24,
       "la energia no cabe en un Real"},
      {"Up to 0",
       {"--potential=1", "--e=-0.5"},
       "{PgUp}{PgUp}{Up}{Up}{Up}{Up}{Up}{Up}",
       24,
       "la energia debe ser negativa"},
      {"PgDn at -1E10 down to |E|/10^6, no further",
       {"--potential=1"},
       "e-1E10{Enter}{PgDn}{PgDn}{PgDn}{PgDn}{PgDn}{PgDn}",
       1,
       "paso=10000 "},
      {"PgUp at -1E10 up to |E|",
       {"--potential=1"},
       "e-1E10{Enter}{PgUp}{PgUp}{PgUp}",
       1,
       "paso=1E+10 "},
      {"Tab leaves the eigenvalue marked",
       {"--potential=1"},
       "{Enter}{Tab}",
       2,
       "potencial 1",
       "autovalor"},
      {"back at it, it is told again",
       {"--potential=1"},
       "{Enter}{Tab}{Shift+Tab}",
       2,
       "autovalor -0.499997318"},
      {"Up leaves it", {"--potential=1"}, "{Enter}{Up}", 2, "potencial 1", "autovalor"},
      // The dialogue's Real arithmetic puts Z = 60's 3s on this grid at
      // -197.191589, where double precision holds it at -200.
      {"an eigenvalue the Real rounding moves is told so",
       {"--potential=1", "--z=60", "--points=16383", "--rmax=0.87"},
       "{Tab}{Tab}{Enter}",
       2,
       "E=-197.191589  redondeo: en doble -200"},
      {"a typed energy keeps the step chosen",
       {"--potential=1"},
       "{PgDn}e-0.3{Enter}",
       1,
       "paso=0.0001 "},
      {"or takes one fit for its scale",
       {"--potential=1"},
       "{PgUp}e-0.003{Enter}",
       1,
       "paso=1E-05 "},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    TemporaryFolder folder;
    std::vector<std::string> options = row.options;
    options.push_back("--screenshots=.");
    options.push_back("--fail-status");
    const ProgramRun run = run_key_script(folder.path(), row.keys + "{PrtSc}{PgDn}{PrtSc}{Esc}",
                                          options, {}, "explore");
    ASSERT_EQ(run.exit_status, 0) << run.standard_error;
    EXPECT_EQ(run.standard_error, "");
    const std::vector<ScreenPicture> pictures = pictures_in(folder);
    ASSERT_EQ(pictures.size(), 2u) << "the exploration goes on after the keys";
    const std::string text = testing::text_row(pictures[0], row.row);
    if (row.row == 24) {
      EXPECT_EQ(text.rfind(row.says, 0), 0u) << text;
      EXPECT_EQ(testing::text_row(pictures[1], 24).rfind("F1 ayuda", 0), 0u)
          << "the next key ends the refusal";
    } else {
      EXPECT_NE((text + " ").find(row.says), std::string::npos) << text;
    }
    if (row.lacks != nullptr) EXPECT_EQ(text.find(row.lacks), std::string::npos) << text;
  }
}

// G shows the case's Grotrian diagram; a level opened there with Enter is
// the state Enter marks on the explorer's grid, exported the same; G or
// Esc go back with nothing changed; a level the grid does not hold opens
// at its converged energy, at its L, and says so.
TEST(Explore, TheDiagramsLevelsOpenTheirStates) {
  const std::vector<std::string> sodium = {"--potential=3", "--z=11",         "--h=1.6644",
                                           "--d=0.584",     "--n=11",         "--points=4001",
                                           "--rmax=40",     "--screenshots=."};
  const auto exported = [&](const std::string& keys) {
    TemporaryFolder folder;
    std::vector<std::string> options = sodium;
    options.push_back("--export=" + folder.file("marked.csv"));
    const ProgramRun run = run_key_script(folder.path(), keys, options, {}, "explore");
    EXPECT_EQ(run.exit_status, 0) << run.standard_error;
    return file_contents(folder.file("marked.csv")).value_or("");
  };
  // The screened atom starts just below its valence state: one Tab.
  const std::string by_enter = exported("{Tab}{Enter}{Esc}");
  ASSERT_EQ(calculations(by_enter).size(), 1u);
  EXPECT_EQ(exported("G{Tab}{Tab}{Tab}{Enter}{Esc}"), by_enter) << "3s, the third S level";

  for (const char* back : {"G{Esc}", "G{Tab}{Tab}g", "gG"}) {
    SCOPED_TRACE(back);
    TemporaryFolder folder;
    const ProgramRun run = run_key_script(
        folder.path(), std::string("{PrtSc}") + back + "{PrtSc}{Esc}", sodium, {}, "explore");
    ASSERT_EQ(run.exit_status, 0) << run.standard_error;
    const std::vector<ScreenPicture> pictures = pictures_in(folder);
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[0].colour_numbers, pictures[1].colour_numbers);
  }

  TemporaryFolder folder;
  const ProgramRun run = run_key_script(
      folder.path(), "G{PrtSc}{Shift+Tab}{Enter}{PrtSc}{Esc}",
      {"--potential=1", "--points=501", "--rmax=20", "--screenshots=."}, {}, "explore");
  ASSERT_EQ(run.exit_status, 0) << run.standard_error;
  const std::vector<ScreenPicture> pictures = pictures_in(folder);
  ASSERT_EQ(pictures.size(), 2u);
  EXPECT_EQ(testing::text_row(pictures[0], 1).rfind("Grotrian  potencial 1  Z=1", 0), 0u);
  EXPECT_NE(testing::text_row(pictures[1], 1).find("L=3"), std::string::npos)
      << testing::text_row(pictures[1], 1);
  EXPECT_EQ(testing::text_row(pictures[1], 2).rfind("la red no tiene el ", 0), 0u)
      << testing::text_row(pictures[1], 2);
}

// The mouse does what its keys do, to the pixel: a click on a rung (or its
// label) goes to that state as Tab and Shift+Tab do, the wheel moves E as
// Up and Down, a drag on the plot's energy axis moves E a step a pixel, a
// click closes the help as a key does, and a click on a level of the
// diagram opens it as Tab and Enter there. A click or a drag away from
// them changes nothing.
TEST(Explore, TheMouseDoesWhatItsKeysDo) {
  const std::vector<std::string> hydrogen = {"--potential=1", "--screenshots=."};
  const auto picture_after = [&](const std::string& keys) {
    TemporaryFolder folder;
    const ProgramRun run =
        run_key_script(folder.path(), keys + "{PrtSc}{Esc}", hydrogen, {}, "explore");
    EXPECT_EQ(run.exit_status, 0) << run.standard_error;
    const std::vector<ScreenPicture> pictures = pictures_in(folder);
    return pictures.empty() ? ScreenPicture{} : pictures.back();
  };
  const auto at = [](const ScreenPicture& picture, int x, int y) {
    return picture.colour_numbers[static_cast<std::size_t>(y * kScreenWidthPx + x)];
  };
  const auto repeated = [](const std::string& key, int times) {
    std::string keys;
    for (int k = 0; k < times; ++k) keys += key;
    return keys;
  };
  const auto click = [](int x, int y) {
    return "{Click " + std::to_string(x) + "," + std::to_string(y) + "}";
  };
  // The rungs where the ladder draws them, from the top: 3s, 2s, 1s.
  const ScreenPicture start = picture_after("");
  std::vector<int> rungs;
  constexpr int kRungX = 494;  // right of the ladder's axis, left of the labels' ties
  for (int y = 40; y < 184; ++y) {
    if (at(start, kRungX, y) != at(start, kRungX, 30)) rungs.push_back(y);
  }
  ASSERT_EQ(rungs.size(), 3u);
  // The diagram's levels of the S column, from the bottom: 1s, 2s …
  const ScreenPicture diagram = picture_after("G");
  std::vector<std::pair<int, int>> s_levels;
  for (int y = 199; y >= 16; --y) {
    for (int x = 0, run = 0; x < kScreenWidthPx && run < 16; ++x) {
      run = at(diagram, x, y) == kLevelColour ? run + 1 : 0;
      if (run == 16) s_levels.emplace_back(x - 8, y);
    }
  }
  ASSERT_GE(s_levels.size(), 2u);
  const int s_column_x = s_levels.front().first;
  std::erase_if(s_levels, [&](const auto& level) { return level.first > s_column_x + 40; });

  const struct {
    std::string mouse;
    std::string keys;
  } rows[] = {
      {click(kRungX, rungs[1]), "{Tab}"},
      {click(kRungX, rungs[2] + 2), "{Shift+Tab}"},
      {click(540, rungs[1]), "{Tab}"},  // on the label
      {click(kRungX, rungs[0]), "{Tab}{Tab}"},
      {"{Wheel+1}", "{Up}"},
      {"{Wheel-2}", "{Down}{Down}"},
      {"{PgDn}{Wheel+3 100,50}", "{PgDn}{Up}{Up}{Up}"},
      {"{Drag 8,100 8,90}", repeated("{Up}", 10)},
      {"{Drag 2,100 5,103}", repeated("{Down}", 3)},
      {"{Drag 8,100 8,70}{Drag 8,70 8,80}", repeated("{Up}", 30) + repeated("{Down}", 10)},
      {"{Drag 300,100 300,60}", ""},
      {click(300, 100), ""},
      {"{F1}" + click(300, 100), ""},
      {"{F1}" + click(kRungX, rungs[1]), ""},
      {"G" + click(s_levels[1].first, s_levels[1].second), "G{Tab}{Tab}{Enter}"},
      {"G" + click(s_levels[0].first, s_levels[0].second + 3), "G{Tab}{Enter}"},
      {"G" + click(s_column_x - 20, s_levels[1].second), "G"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.mouse);
    const ScreenPicture by_mouse = picture_after(row.mouse);
    const ScreenPicture by_keys = picture_after(row.keys);
    ASSERT_FALSE(by_mouse.colour_numbers.empty());
    EXPECT_EQ(by_mouse.colour_numbers, by_keys.colour_numbers)
        << testing::text_row(by_mouse, 1) << " | " << testing::text_row(by_keys, 1);
  }
}

// The energy's prompt leaves the screen as it was but for its bottom row:
// Esc and an empty answer keep E and the keys' row; a refused answer is
// told on that row.
TEST(Explore, TheEnergysPromptChangesOnlyTheBottomRow) {
  struct Row {
    const char* answer;  // after E
    const char* bottom_row;
  };
  const Row rows[] = {
      {"abc{Enter}", "no es un numero: abc"},
      {"1{Enter}", "la energia debe ser negativa"},
      {"-1e39{Enter}", "la energia no cabe en un Real"},
      {"-0.3{Esc}", "F1 ayuda"},
      {"{Enter}", "F1 ayuda"},
  };
  constexpr std::size_t kBottomRowFirstPixel = std::size_t{23} * 8 * 640;
  constexpr std::size_t kBottomRowEndPixel = std::size_t{24} * 8 * 640;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.answer);
    TemporaryFolder folder;
    const ProgramRun run =
        run_key_script(folder.path(), std::string("{PrtSc}e") + row.answer + "{PrtSc}{Esc}",
                       {"--potential=1", "--screenshots=."}, {}, "explore");
    ASSERT_EQ(run.exit_status, 0) << run.standard_error;
    const std::vector<ScreenPicture> pictures = pictures_in(folder);
    ASSERT_EQ(pictures.size(), 2u);
    const std::vector<ColourNumber>& before = pictures[0].colour_numbers;
    const std::vector<ColourNumber>& after = pictures[1].colour_numbers;
    ASSERT_EQ(before.size(), after.size());
    std::size_t differing_elsewhere = 0;
    for (std::size_t k = 0; k < before.size(); ++k) {
      const bool bottom_row = k >= kBottomRowFirstPixel && k < kBottomRowEndPixel;
      if (!bottom_row && before[k] != after[k]) ++differing_elsewhere;
    }
    EXPECT_EQ(differing_elsewhere, 0u) << "pixels changed outside the bottom row";
    const std::string bottom = testing::text_row(pictures[1], 24);
    EXPECT_EQ(bottom.rfind(row.bottom_row, 0), 0u) << bottom;
  }
}

// Enter exports the function of each eigenvalue it marks once: an Enter on
// the eigenvalue marked already writes nothing.
TEST(Explore, AnEigenvalueMarkedAgainIsNotExportedAgain) {
  struct Row {
    const char* keys;
    std::size_t exported;
  };
  const Row rows[] = {
      {"{Enter}{Enter}", 1},
      {"{Enter}{Tab}{Shift+Tab}{Enter}", 1},
      {"{Enter}{Tab}{Enter}{Shift+Tab}{Enter}", 3},
      {"{Enter}{Right}{Left}{Enter}", 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.keys);
    TemporaryFolder folder;
    const ProgramRun run =
        run_key_script(folder.path(), std::string(row.keys) + "{Esc}",
                       {"--potential=1", "--export=" + folder.file("marked.csv")}, {}, "explore");
    ASSERT_EQ(run.exit_status, 0) << run.standard_error;
    const std::vector<Calculation> marked =
        calculations(file_contents(folder.file("marked.csv")).value_or(""));
    EXPECT_EQ(marked.size(), row.exported);
  }
}

// How an exploration ends: Esc and the script's end normally, Ctrl+C as
// the dialogue's break ("*Break*", 130 with --fail-status).
TEST(Explore, ItsEndings) {
  struct Row {
    const char* keys;
    int status;
    const char* written;  // on standard output, the console being none
  };
  const Row rows[] = {
      {"{Up}{Esc}", 0, ""},
      {"{Up}{Down}", 0, ""},
      {"{Up}{Ctrl+C}", 130, "*Break*"},
      {"{Ctrl+Break}", 130, "*Break*"},
  };
  for (const Row& row : rows) {
    TemporaryFolder folder;
    const ProgramRun run =
        run_key_script(folder.path(), row.keys, {"--potential=1", "--fail-status"}, {}, "explore");
    EXPECT_EQ(run.exit_status, row.status) << row.keys;
    EXPECT_NE(run.standard_output.find(row.written), std::string::npos) << row.keys;
    EXPECT_EQ(run.standard_error, "") << row.keys;
  }
}

// O writes the command line that reopens the state on the screen: run, it
// opens that very screen, the ladder, the plot's radius and the rows alike
// (a typed energy of nine digits, a step PgDn chose, another grid, L, a
// screened atom's parameters, the plot's radius fitted before E moved on,
// what D, V and T show, the eigenvalue Enter marked).
TEST(Explore, ItsCommandLineReopensTheScreen) {
  struct Row {
    const char* why;
    std::vector<std::string> options;
    std::string keys;  // before {PrtSc}O{Esc}
  };
  const Row rows[] = {
      {"Up, Up, Right", {"--potential=1"}, "{Up}{Up}{Right}"},
      {"a typed energy, a smaller step", {"--potential=1"}, "e-0.123456789{Enter}{PgDn}{Up}"},
      {"the next state, another grid", {"--potential=1"}, "r1001{Enter}33{Enter}{Tab}{Down}"},
      {"sodium's 3s, its parameters",
       {"--potential=3", "--z=11", "--h=1.6644", "--d=0.584", "--n=11"},
       "{Tab}{Right}{Left}{PgUp}{Down}"},
      {"Velarquin", {"--potential=2", "--z=3", "--a=0.4", "--a1=2.5", "--a2=0.9"}, "{Up}"},
      {"the density, no potential, the whole radius", {"--potential=1"}, "{Tab}DVT{Down}"},
      {"the density and the state's radius again", {"--potential=1"}, "TDT{PgDn}{Up}"},
      {"an eigenvalue Enter marked, E moved on", {"--potential=1"}, "{Tab}{Enter}{Up}"},
      {"sodium's 3s marked, E below it",
       {"--potential=3", "--z=11", "--h=1.6644", "--d=0.584", "--n=11"},
       "{Tab}{Enter}{Down}{Down}"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    TemporaryFolder shown;
    std::vector<std::string> options = row.options;
    options.push_back("--screenshots=.");
    const ProgramRun first =
        run_key_script(shown.path(), row.keys + "{PrtSc}O{Esc}", options, {}, "explore");
    ASSERT_EQ(first.exit_status, 0) << first.standard_error;
    const std::string prefix = "talvorin explore ";
    ASSERT_EQ(first.standard_error.rfind(prefix, 0), 0u) << first.standard_error;
    const std::string line = first.standard_error.substr(0, first.standard_error.find('\n'));

    std::vector<std::string> reopening = split(line.substr(prefix.size()), ' ');
    reopening.push_back("--screenshots=.");
    TemporaryFolder reopened;
    const ProgramRun second =
        run_key_script(reopened.path(), "{PrtSc}{Esc}", reopening, {}, "explore");
    ASSERT_EQ(second.exit_status, 0) << line << "\n" << second.standard_error;
    const std::vector<ScreenPicture> before = pictures_in(shown);
    const std::vector<ScreenPicture> after = pictures_in(reopened);
    ASSERT_EQ(before.size(), 1u);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_TRUE(before[0].colour_numbers == after[0].colour_numbers) << line;
  }
}

TEST(Explore, CommandLineFaults) {
  struct Row {
    std::vector<std::string> arguments;
    int status;
    const char* said;  // in standard error
  };
  const Row rows[] = {
      {{"--potential=4"}, 2, "--potential must be from 1 to 3"},
      {{"--potential=1", "--e=0.5"}, 2, "--e must be below 0"},
      {{"--potential=1", "--bogus"}, 2, "unknown option '--bogus'"},
      {{"--potential=1", "--l=31"}, 2, "--l must be from 0 to 30"},
      {{"--potential=1", "--step=0"}, 2, "--step must be above 0"},
      {{"--potential=1", "--step=x"}, 2, "--step"},
      {{"--potential=1", "--view-rmax=-1"}, 2, "--view-rmax must be a number above 0, not '-1'"},
      {{"--potential=1", "--marked=-0.125"}, 2, "--marked and --marked-nodes go together"},
      {{"--potential=1", "--marked-nodes=1"}, 2, "--marked and --marked-nodes go together"},
      {{"--potential=1", "--marked=0", "--marked-nodes=1"}, 2, "--marked must be below 0"},
      {{"--potential=1", "--marked=-0.125", "--marked-nodes=-1"},
       2,
       "--marked-nodes must be a whole number from 0 to 100000, not '-1'"},
      {{"--potential=1", "--view-rmax=1e999"}, 2, "--view-rmax must be a number above 0"},
      {{"--potential=1", "--density=1"}, 2, "--density"},
      {{"--potential=2", "--a=1", "--a1=1"}, 2, "--a2 is missing"},
      {{"--potential=1", "--z=-1", "--display=none"}, 1, "no state to start from"},
  };
  for (const Row& row : rows) {
    ProgramRequest request;
    request.arguments = {"explore"};
    request.arguments.insert(request.arguments.end(), row.arguments.begin(), row.arguments.end());
    const ProgramRun run = run_talvorin(request);
    EXPECT_EQ(run.exit_status, row.status) << row.said;
    EXPECT_NE(run.standard_error.find(row.said), std::string::npos) << run.standard_error;
  }
}

}  // namespace
}  // namespace talvorin
