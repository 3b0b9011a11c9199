// What a finished session must show, whatever its keys were: the program
// ended by itself with status 0 and nothing on standard error, and either
// ended normally (its results file, if it wrote one, well formed: the
// header and exactly npts data lines of the picture form) or printed
// exactly one run-time error report of the table, or the break message.
//
// A session on a terminal (the terminal back end in a pseudo-terminal)
// shows its report on the screen, so only this is checked: status 0,
// nothing on standard error, the terminal's bytes ending with those that
// leave the program's screen, and any results file well formed.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/program_run.h"
#include "support/session_plan.h"

namespace talvorin::soak {

struct SessionOutcome {
  // How it ended, as the soak counts it: "normal end", "normal end, results
  // file written", "*Break*", or "error 62 Input past end of file at
  // 0001:000A" (the report's address).
  std::string ending;
  std::vector<std::string> problems;  // empty when the session is sound
};

// Checks the run of `plan` in `folder`; `existing_before` is what
// kExistingFile held before the run.
SessionOutcome check_session(const SessionPlan& plan, const testing::ProgramRun& run,
                             const std::filesystem::path& folder, std::string_view existing_before);

// The same for a session run on a terminal, whose standard output is the
// bytes the program wrote to the terminal.
SessionOutcome check_terminal_session(const SessionPlan& plan, const testing::ProgramRun& run,
                                      const std::filesystem::path& folder,
                                      std::string_view existing_before);

// The same for an explorer session (make_explorer_session_plan): status 0
// and nothing on standard error but O's command lines, or status 1 with the one line that says
// its case has no state to start from; standard output empty, one report
// of the table (at dialogue step 0) or the break message; its export, if
// any, the header and whole calculations numbered 1, 2, … of the same
// number of rows; its screenshots PNG pictures; no other file written
// (kExistingFile still `existing_before`).
SessionOutcome check_explorer_session(const testing::ProgramRun& run,
                                      const std::filesystem::path& folder,
                                      std::string_view existing_before);

// The command lines the explorer's O wrote on standard error, one a line
// ("talvorin explore --potential=1 --z=1 …"), each as its arguments after
// the program's name ("explore", "--potential=1", …); what else standard
// error holds is `rest`.
struct ReopeningLines {
  std::vector<std::vector<std::string>> command_lines;
  std::string rest;
};
ReopeningLines reopening_lines(std::string_view standard_error);

// The same for a spectrum session (make_spectrum_session_plan): not
// stopped by its time bound or a signal; status 0 with standard error's
// lines all the command's notes ("talvorin spectrum: …") and a listing
// that reads back in its form (the JSON's levels and lines, the CSV's
// header and rows of as many cells, the table's sections), or on the
// diagram standard output empty or the break message; --picture a PNG
// picture, --csv-files both tables, the screenshots PNG pictures; or
// status 2 with one line naming an option, or status 1 with one sentence,
// and then no file written.
SessionOutcome check_spectrum_session(const SessionPlan& plan, const testing::ProgramRun& run,
                                      const std::filesystem::path& folder,
                                      std::string_view existing_before);

// The first difference between two builds' exports of one explorer
// session (their first differing line), or none. Rows that differ only in
// P2 agree where both builds' squares of the row's P are the two Reals
// beside the exact square, which lies within 2^-61 of it of their
// midpoint: the power's contract (numerics/real.h) leaves the rounding of
// such a square to each build's 2^(2·log2 P), as it leaves the squares of
// the density plot.
std::optional<std::string> export_difference(std::string_view first, std::string_view second);

// Whether the terminal that took `bytes` (the program's own screen, up to
// where it leaves it) shows the closing key prompt "Hit any key to return
// to system" on one of its rows.
bool shows_closing_key_prompt(std::string_view bytes);

// What the header of a well-formed results file says.
struct ResultsHeader {
  int points = 0;     // npts, from the line "Valores de la función…"
  int potential = 0;  // 1, 2, 3 from the potential line; 0 without one
};

// The header of a well-formed results file, or the first thing wrong with
// it in `problem`.
std::optional<ResultsHeader> read_results_file(std::string_view bytes, std::string& problem);

}  // namespace talvorin::soak
