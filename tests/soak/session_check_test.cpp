// The soak's checks catch what they are there for: a results file with a
// line too many or too few, a broken line end, a data line out of form;
// standard output with two reports, an unknown message or stray text; a
// session that did not end. And the same seed gives the same session.
#include "support/session_check.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/screenshots/screenshot.h"
#include "support/program_run.h"
#include "support/session_plan.h"
#include "support/temporary_folder.h"

namespace talvorin::soak {
namespace {

// A missing data file fails the calling test here, yet the function still returns, with an empty
// string, so the caller runs on.
std::string hydrogen_file() {
  const auto bytes =
      testing::file_contents(std::string(TALVORIN_TEST_DATA_DIR) + "/e2e/hydrogen_default.txt");
  EXPECT_TRUE(bytes);
  return bytes.value_or("");
}

// Changes the first match and no other. A text that is not found fails the test by name; otherwise
// a row whose pattern no longer occurs in the data would hand the checker an unchanged file and
// hide the cause.
std::string replaced(std::string text, std::string_view from, std::string_view to) {
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// A terminal session's closing key prompt is read off the screen the bytes
// leave, not off the stream: on a busy machine a frame may be presented
// while the prompt is being written, and the next frame draws the rest of
// it after other rows (the split row below is one met under load).
TEST(TerminalCheck, TheClosingKeyPromptIsReadOffTheScreen) {
  // Switches to the alternate screen, hides the cursor and clears; leave switches back. Each row
  // ends with leave, so the prompt has to be looked for on the screen as it stood before that
  // switch.
  const std::string enter = "\x1b[?1049h\x1b[?25l\x1b[0m\x1b[2J\x1b[H";
  const std::string leave = "\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";
  const std::string report =
      "\x1b[2;1H\x1b[47m\x1b[34mDivision by zero in modul\x1b[2;27H TALVORIN at "
      "address\x1b[2;48H0002:0011";
  struct Row {
    const char* what;
    std::string bytes;
    bool shown;
  };
  // The words are placed by column: Hit at 1, any at 5, key at 9, to at 13, return at 16, to at 23
  // and system at 26. The blanks between them come from the cleared screen and are not in the
  // bytes. In the split row "H" and "it" are apart in the stream, with rows 11 and 25 drawn in
  // between, yet stand side by side on row 4.
  const Row rows[] = {
      {"in one frame",
       report + "\x1b[4;1HHit\x1b[4;5Hany\x1b[4;9Hkey\x1b[4;13Hto\x1b[4;16Hreturn"
                "\x1b[4;23Hto\x1b[4;26Hsystem",
       true},
      {"split between two frames",
       report + "\x1b[4;1HH\x1b[11;1H\xe2\xa1\x87\x1b[25;9H \x1b[4;2H\x1b[47m\x1b[34mit\x1b[4;5Hany"
                "\x1b[4;9Hkey\x1b[4;13Hto\x1b[4;16Hreturn\x1b[4;23Hto\x1b[4;26Hsystem",
       true},
      {"not written", report, false},
      {"its words on two rows", report + "\x1b[4;1HHit any key\x1b[5;1Hto return to system", false},
      {"cleared away", report + "\x1b[4;1HHit any key to return to system\x1b[2J", false},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(shows_closing_key_prompt(enter + row.bytes + leave), row.shown) << row.what;
  }
}

TEST(ResultsFileCheck, WellFormedFilesAreRead) {
  for (const char* name : {"hydrogen_default.txt", "velarquin.txt", "green_sellin_zachor.txt"}) {
    const auto bytes = testing::file_contents(std::string(TALVORIN_TEST_DATA_DIR) + "/e2e/" + name);
    ASSERT_TRUE(bytes) << name;
    std::string problem;
    const auto header = read_results_file(*bytes, problem);
    EXPECT_TRUE(header) << name << ": " << problem;
  }
  std::string problem;
  const auto header = read_results_file(hydrogen_file(), problem);
  ASSERT_TRUE(header) << problem;
  // Both values come out of the file's own text; a session's plan states the same two, and a later
  // test sets them to 501 and 1 to match this file.
  EXPECT_EQ(header->points, 501);
  EXPECT_EQ(header->potential, 1);
}

// Each row spoils a well-formed file in one place, so a row fails when its own rule is no longer
// checked.
TEST(ResultsFileCheck, FaultsAreFound) {
  const std::string good = hydrogen_file();
  struct Row {
    const char* fault;
    std::string bytes;
  };
  const Row rows[] = {
      {"the last data line lost", good.substr(0, good.rfind("  501 "))},
      {"the last line end lost", good.substr(0, good.size() - 2)},
      {"a data line too many", good + "  502      0.00E+00\r\n"},
      {"old bytes after the end", good + "old contents"},
      {"a lone LF", replaced(good, "    2     14.74E-02\r\n", "    2     14.74E-02\n")},
      {"an index out of order", replaced(good, "    3     21.25E-02", "    4     21.25E-02")},
      {"field B with one digit before the point", replaced(good, " 76.72E-03", "  7.67E-02")},
      {"a point count that does not match", replaced(good, "en 501  puntos", "en 499  puntos")},
      {"the zone move too short", replaced(good, "Z= 1          Momento", "Z= 1         Momento")},
      {"no date", replaced(good, "12-22-2026", "2026-12-22")},
      {"empty", ""},
  };
  for (const Row& row : rows) {
    std::string problem;
    EXPECT_FALSE(read_results_file(row.bytes, problem)) << row.fault;
    EXPECT_NE(problem, "") << row.fault;
  }
}

// The exit status, the signal, the time limit and both output streams are judged together: an
// empty standard output does not make a run sound if it hung, crashed, returned 1 or wrote a
// sanitizer's words to standard error.
TEST(SessionCheck, EndingsAreCountedAndFaultsFound) {
  struct Row {
    const char* why;
    testing::ProgramRun run;
    // Compared for the sound rows alone.
    const char* ending;
    bool sound;
  };
  // The defaults describe a run that ended by itself with nothing on standard error, so a row
  // states just what is unusual about it. The hang and the crash pass status -1 together with
  // timed_out or signal 11.
  const auto run = [](int status, std::string out, std::string error = "", bool timed_out = false,
                      int signal = 0) {
    testing::ProgramRun r;
    r.exit_status = status;
    r.standard_output = std::move(out);
    r.standard_error = std::move(error);
    r.timed_out = timed_out;
    r.killed_by_signal = signal;
    return r;
  };
  // A sound report is CR LF, one message with its module and address, CR LF, and nothing else. The
  // message must be in the table, which gives its number (Overflow is 6), and the address must
  // belong to a step: 0002:000D does, 0002:0019 does not.
  const Row rows[] = {
      {"a normal end", run(0, ""), "normal end", true},
      {"the break key", run(0, "*Break*\r\n"), "*Break*", true},
      {"*Break* without its line end", run(0, "*Break*"), "other output", false},
      {"one report", run(0, "\r\nOverflow in module TALVORIN at address 0002:000D\r\n"),
       "error 6 Overflow at 0002:000D", true},
      {"two reports",
       run(0,
           "\r\nOverflow in module TALVORIN at address 0002:000D\r\n\r\nOverflow in module "
           "TALVORIN at address 0002:000D\r\n"),
       "error 0 Overflow in module TALVORIN at address 0002:000D\r\n\r\nOverflow", false},
      {"a message of no error of the table",
       run(0, "\r\nUnprintable error in module TALVORIN at address 0002:000D\r\n"),
       "error 0 Unprintable error", false},
      {"an address of no step", run(0, "\r\nOverflow in module TALVORIN at address 0002:0019\r\n"),
       "error 6 Overflow", false},
      {"text before the report",
       run(0, "x\r\nOverflow in module TALVORIN at address 0002:000D\r\n"), "other output", false},
      {"a sanitizer's words", run(0, "", "==1==ERROR: AddressSanitizer"), "normal end", false},
      {"an exit status", run(1, ""), "normal end", false},
      {"a hang", run(-1, "", "", true), "normal end", false},
      {"a crash", run(-1, "", "", false, 11), "normal end", false},
  };
  for (const Row& row : rows) {
    testing::TemporaryFolder folder;
    // This plan names no results file, so a normal end with an empty folder is sound; the next
    // test covers a plan that names one.
    const SessionOutcome outcome = check_session(SessionPlan{}, row.run, folder.path(), "");
    EXPECT_EQ(outcome.problems.empty(), row.sound) << row.why;
    if (row.sound) {
      EXPECT_EQ(outcome.ending, row.ending) << row.why;
    }
  }
}

TEST(SessionCheck, ANormalEndMustLeaveTheNamedFileWhole) {
  const std::string good = hydrogen_file();
  // Agrees with the hydrogen file in point count and potential, so the rows differ just in what
  // lies in the folder and under which name.
  SessionPlan plan;
  plan.results_file = "out.txt";
  plan.points = 501;
  plan.potential = 1;
  struct Row {
    const char* why;
    std::optional<std::string> file;
    const char* name;
    bool sound;
  };
  const Row rows[] = {
      {"the file, whole", good, "out.txt", true},
      {"no file at all", std::nullopt, "out.txt", false},
      {"the file cut short", good.substr(0, 512), "out.txt", false},
      {"under another name", good, "other.txt", false},
  };
  for (const Row& row : rows) {
    testing::TemporaryFolder folder;
    if (row.file) testing::write_file_bytes(folder.file(row.name), *row.file);
    // Status 0 and no output make this a normal end, so the state of the folder alone decides.
    testing::ProgramRun run;
    run.exit_status = 0;
    const SessionOutcome outcome = check_session(plan, run, folder.path(), "");
    EXPECT_EQ(outcome.problems.empty(), row.sound) << row.why;
  }
}

// An explorer session's endings (its reports at dialogue step 0, a case
// with no state to start from) and its export: whole calculations of the
// same number of rows, numbered from 1.
TEST(ExplorerSessionCheck, EndingsAndExportsAreChecked) {
  // P2 is the square of P: 0.5 gives 0.25 in the first calculation, 0.4 gives 0.16 in the second.
  // Both have two rows, at r = 0 and 1, as calculations in one export must have equal lengths.
  const std::string header = "calculation,E,L,r,P,P2\n";
  const std::string one = "1,-0.5,0,0,0,0\n1,-0.5,0,1,0.5,0.25\n";
  const std::string two = "2,-0.4,0,0,0,0\n2,-0.4,0,1,0.4,0.16\n";
  struct Row {
    const char* why;
    int status;
    std::string out;
    std::string error;
    std::optional<std::string> export_bytes;
    bool sound;
  };
  // two.substr(0, 15) is the first row of the second calculation with its LF: the row itself is
  // whole, and the fault is one row against the first calculation's two. Status 1 with its message
  // is an accepted ending, status 2 is not. The address 0002:000D, sound for a dialogue session
  // above, is a fault here, where a report at 0002:0000 is the accepted one.
  const Row rows[] = {
      {"a normal end, no export", 0, "", "", std::nullopt, true},
      {"two whole calculations", 0, "", "", header + one + two, true},
      {"the break", 0, "*Break*\r\n", "", header + one, true},
      {"a report at step 0", 0, "\r\nOverflow in module TALVORIN at address 0002:0000\r\n", "",
       std::nullopt, true},
      {"no state to start from", 1, "", "talvorin explore: no state to start from: why\n",
       std::nullopt, true},
      {"a report at a dialogue step", 0, "\r\nOverflow in module TALVORIN at address 0002:000D\r\n",
       "", std::nullopt, false},
      {"a usage error", 2, "", "talvorin explore: --z needs a value\n", std::nullopt, false},
      {"no header", 0, "", "", one, false},
      {"a calculation cut short", 0, "", "", header + one + two.substr(0, 15), false},
      {"a calculation skipped", 0, "", "", header + one + replaced(two, "2,", "3,"), false},
      {"a row without its columns", 0, "", "", header + "1,-0.5\n", false},
  };
  for (const Row& row : rows) {
    testing::TemporaryFolder folder;
    if (row.export_bytes)
      testing::write_file_bytes(folder.file(kExplorerExport), *row.export_bytes);
    testing::ProgramRun run;
    run.exit_status = row.status;
    run.standard_output = row.out;
    run.standard_error = row.error;
    const SessionOutcome outcome = check_explorer_session(run, folder.path(), "");
    EXPECT_EQ(outcome.problems.empty(), row.sound) << row.why;
  }
}

// O's lines on standard error are its command lines, each option with its
// value; anything else is left for the check of standard error.
TEST(ExplorerSessionCheck, ReopeningLinesAreCommandLines) {
  struct Row {
    const char* why;
    std::string error;
    std::size_t command_lines;
    std::string rest;
  };
  // A command line counts when it is whole: talvorin explore, at least one option, a value after
  // each = sign and the LF at the end. Text that falls short goes to rest unchanged, with its LF
  // if it had one, and is not dropped.
  const Row rows[] = {
      {"none", "", 0, ""},
      {"two", "talvorin explore --potential=1 --z=1\ntalvorin explore --potential=2 --e=-0.5\n", 2,
       ""},
      {"switches", "talvorin explore --potential=1 --density --no-potential\n", 1, ""},
      {"cut short", "talvorin explore --potential=1", 0, "talvorin explore --potential=1"},
      {"an option without its value", "talvorin explore --potential=1 --z=\n", 0,
       "talvorin explore --potential=1 --z=\n"},
      {"a word that is no option", "talvorin explore --potential=1 z\n", 0,
       "talvorin explore --potential=1 z\n"},
      {"another command", "talvorin levels --potential=1\n", 0, "talvorin levels --potential=1\n"},
      {"no option", "talvorin explore \n", 0, "talvorin explore \n"},
  };
  for (const Row& row : rows) {
    const ReopeningLines lines = reopening_lines(row.error);
    EXPECT_EQ(lines.command_lines.size(), row.command_lines) << row.why;
    EXPECT_EQ(lines.rest, row.rest) << row.why;
  }
  // The program's name is left out of the result: the words start at explore.
  const ReopeningLines one = reopening_lines("talvorin explore --potential=1 --l=2\n");
  ASSERT_EQ(one.command_lines.size(), 1u);
  EXPECT_EQ(one.command_lines[0], (std::vector<std::string>{"explore", "--potential=1", "--l=2"}));

  testing::TemporaryFolder folder;
  testing::ProgramRun run;
  run.exit_status = 0;
  // The same split inside the whole check: a command line alone is no problem, but the line of
  // other text added below is left over and becomes one.
  run.standard_error = "talvorin explore --potential=1 --z=1\n";
  EXPECT_TRUE(check_explorer_session(run, folder.path(), "").problems.empty());
  run.standard_error += "something else\n";
  EXPECT_FALSE(check_explorer_session(run, folder.path(), "").problems.empty());
}

// A spectrum session ends with its listing in its form, or the diagram,
// or a refusal in one line; what it writes is what it was asked for.
TEST(SpectrumSessionCheck, EndingsListingsAndFilesAreChecked) {
  // The last field of the data row is empty but its comma is there, so the row has the six columns
  // of the header. The row cut short below has three.
  const std::string levels =
      "n,l,energy,n_star,quantum_defect,lifetime_s\n1,0,-0.500000000,1.00000000,0.00000000,\n";
  // One level and one line, so both arrays are present and filled. Its first 40 characters end
  // inside the first level, which is why that row does not parse.
  const std::string json =
      R"({"levels": [{"n": 1, "l": 0, "energy": -0.5}], "lines": [{"upper": {"n": 2, "l": 1},)"
      R"( "lower": {"n": 1, "l": 0}, "A": 6.2e8}]})";
  const std::string table = "# Hydrogen-like potential: z=1\n# levels\n  1s\n# no line: fewer\n";
  // A file's bytes that stand for a picture, written as a screenshot is.
  const std::string png = "(a picture)";
  struct Row {
    const char* why;
    std::string format;  // empty: the diagram
    std::optional<std::string> picture;
    int status;
    std::string out;
    std::string error;
    std::vector<std::pair<std::string, std::string>> files;
    bool sound;
  };
  // Status 0 needs output in the form asked for; 1 and 2 need a refusal in one line, and for 2 it
  // must name an option. A refusal must leave no picture behind. On standard error a note that
  // starts with the program's name and command passes with status 0, while a stray word does not.
  const Row rows[] = {
      {"a CSV listing", "csv", std::nullopt, 0, levels, "", {}, true},
      {"a JSON listing with a note",
       "json",
       std::nullopt,
       0,
       json,
       "talvorin spectrum: more than 20 bound states\n",
       {},
       true},
      {"a table", "table", std::nullopt, 0, table, "", {}, true},
      {"the diagram and its picture",
       "",
       kSpectrumPicture,
       0,
       "",
       "",
       {{kSpectrumPicture, png}},
       true},
      {"the diagram's break", "", std::nullopt, 0, "*Break*\r\n", "", {}, true},
      {"a usage error",
       "json",
       std::nullopt,
       2,
       "",
       "talvorin spectrum: --lmax must be 0 to 6\n",
       {},
       true},
      {"no state",
       "table",
       std::nullopt,
       1,
       "",
       "talvorin spectrum: no state with l=0\n",
       {},
       true},
      {"a CSV row cut short", "csv", std::nullopt, 0, levels + "2,0,-0.125\n", "", {}, false},
      {"CSV without its header",
       "csv",
       std::nullopt,
       0,
       levels.substr(levels.find('\n') + 1),
       "",
       {},
       false},
      {"JSON that does not parse", "json", std::nullopt, 0, json.substr(0, 40), "", {}, false},
      {"JSON without its lines", "json", std::nullopt, 0, R"({"levels": []})", "", {}, false},
      {"a table without its levels", "table", std::nullopt, 0, "# Hydrogen\n", "", {}, false},
      {"a stray message", "csv", std::nullopt, 0, levels, "oops\n", {}, false},
      {"the diagram's picture missing", "", kSpectrumPicture, 0, "", "", {}, false},
      {"a picture that is no PNG",
       "",
       kSpectrumPicture,
       0,
       "",
       "",
       {{kSpectrumPicture, "PNG"}},
       false},
      {"a file not asked for", "csv", std::nullopt, 0, levels, "", {{"other.txt", "x"}}, false},
      {"a usage error naming no option",
       "csv",
       std::nullopt,
       2,
       "",
       "talvorin spectrum: no\n",
       {},
       false},
      {"a refusal in two lines",
       "csv",
       std::nullopt,
       1,
       "",
       "talvorin spectrum: a\ntalvorin spectrum: b\n",
       {},
       false},
      {"a refusal that wrote its picture",
       "",
       kSpectrumPicture,
       1,
       "",
       "talvorin spectrum: no\n",
       {{kSpectrumPicture, png}},
       false},
      {"another status", "csv", std::nullopt, 3, "", "", {}, false},
  };
  for (const Row& row : rows) {
    testing::TemporaryFolder folder;
    for (const auto& [name, bytes] : row.files) {
      if (bytes == png) {
        ScreenPicture picture;
        // One colour number for each pixel, 0 throughout: the check needs a readable picture, not
        // a particular image.
        picture.colour_numbers.assign(kScreenWidthPx * kScreenHeightPx, 0);
        write_png(picture, folder.file(name));
      } else {
        testing::write_file_bytes(folder.file(name), bytes);
      }
    }
    SessionPlan plan;
    plan.listing_format = row.format;
    plan.picture = row.picture;
    testing::ProgramRun run;
    run.exit_status = row.status;
    run.standard_output = row.out;
    run.standard_error = row.error;
    const SessionOutcome outcome = check_spectrum_session(plan, run, folder.path(), "");
    EXPECT_EQ(outcome.problems.empty(), row.sound) << row.why;
  }
  // Outside the table because its rows have no field for a signal. A crash is a fault even when
  // nothing was printed and no file was asked for.
  testing::TemporaryFolder folder;
  testing::ProgramRun crashed;
  crashed.killed_by_signal = 11;
  EXPECT_FALSE(check_spectrum_session(SessionPlan{}, crashed, folder.path(), "").problems.empty());
}

// Two builds' exports agree byte for byte, but for a square of P at the
// midpoint of two Reals, which each build rounds its own way (the row is
// one the software and the x87 builds wrote for a Velarquin state).
TEST(ExportComparison, OnlySquaresAtAMidpointMayDiffer) {
  const std::string header = "calculation,E,L,r,P,P2\n";
  // Stops after the comma that follows P, so that a case can add its own P2. P squared is about
  // 3.1058711e-07, almost halfway between the neighbouring Reals 3.10587097e-07 and
  // 3.10587126e-07, so either may be its rounding; 3.10587069e-07 is one Real further down and may
  // not.
  const std::string row = "3,-30.477457,1,1.4156462,0.000557303429,";
  struct Case {
    const char* why;
    std::string second;
    bool agree;
  };
  const Case cases[] = {
      {"the same bytes", row + "3.10587126e-07\n", true},
      {"the other Real beside the square", row + "3.10587097e-07\n", true},
      {"two Reals away", row + "3.10587069e-07\n", false},
      {"another P", "3,-30.477457,1,1.4156462,0.000557303428,3.10587097e-07\n", false},
      {"another radius", "3,-30.477457,1,1.4156463,0.000557303429,3.10587097e-07\n", false},
      {"a row more", row + "3.10587126e-07\n" + row + "3.10587126e-07\n", false},
  };
  for (const Case& c : cases) {
    const auto difference = export_difference(header + row + "3.10587126e-07\n", header + c.second);
    EXPECT_EQ(!difference.has_value(), c.agree) << c.why;
  }
  // 0.5 times 0.5 is 0.25 with nothing to round, so the allowance for a midpoint does not apply
  // and a different P2 counts as a difference.
  const std::string exact = "1,-0.5,0,0.5,0.5,0.25\n";
  EXPECT_TRUE(export_difference(header + exact, header + "1,-0.5,0,0.5,0.5,0.250000015\n"))
      << "a square that is exact in a Real has one rounding";
}

// A session can be repeated from its seed alone, which holds only while a plan draws on nothing
// else, such as the time. For the dialogue sessions the next seed must also give other keys, so
// that new seeds bring new sessions.
TEST(SessionPlan, TheSameSeedGivesTheSameSession) {
  for (const std::uint64_t seed : {1ull, 2ull, 977ull, 123456789ull}) {
    const SessionPlan first = make_session_plan(seed);
    const SessionPlan again = make_session_plan(seed);
    EXPECT_EQ(first.key_script, again.key_script) << "seed " << seed;
    EXPECT_NE(first.key_script, make_session_plan(seed + 1).key_script) << "seed " << seed;
    // In explorer and spectrum plans the command line is compared along with the keys, since
    // repeating such a session takes both.
    const SessionPlan explorer = make_explorer_session_plan(seed);
    EXPECT_EQ(explorer.command, make_explorer_session_plan(seed).command) << "seed " << seed;
    EXPECT_EQ(explorer.key_script, make_explorer_session_plan(seed).key_script) << "seed " << seed;
    const SessionPlan spectrum = make_spectrum_session_plan(seed);
    EXPECT_EQ(spectrum.command, make_spectrum_session_plan(seed).command) << "seed " << seed;
    EXPECT_EQ(spectrum.key_script, make_spectrum_session_plan(seed).key_script) << "seed " << seed;
  }
}

}  // namespace
}  // namespace talvorin::soak
