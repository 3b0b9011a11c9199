// `talvorin levels`: the bound states of one potential and one angular
// momentum, found by the program's own solver, listed for people (an aligned
// table), for spreadsheets (CSV) or for programs (JSON).
//
//   talvorin levels --potential=1|2|3 [--z=Z] [--a=A --a1=A1 --a2=A2]
//                   [--h=H --d=D --n=N] --l=L [--points=NPTS] [--rmax=RMAX]
//                   [--count=K] [--emin=E] [--format=table|csv|json]
//
// The numbers are read as the dialogue reads its answers, so each parameter
// is the very Real the dialogue would store. A missing or bad option is a
// one-line usage error on standard error that names it, with exit status 2;
// a search that cannot be done on the given grid is reported with status 1.
#pragma once

#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "numerics/bound_states.h"

namespace talvorin {

enum class LevelFormat : unsigned char { Table, Csv, Json };

struct LevelsRequest {
  LevelQuestion question;
  LevelFormat format = LevelFormat::Table;
  bool help = false;
};

// A usage error: the message names the option.
struct LevelsUsageError {
  std::string message;
};

// Parses the arguments after `levels`. Throws LevelsUsageError.
LevelsRequest parse_levels_arguments(std::span<const std::string_view> arguments);

// The listing of `states` in `format`, every line ended by a line feed.
std::string format_levels(const LevelsRequest& request, const std::vector<BoundState>& states);

// The whole command: parse, search, print. Returns the exit status.
int run_levels(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& err);

// The same from main()'s arguments, when argv[1] is "levels".
int run_levels_command(int argc, const char* const* argv);

std::string levels_help_text();

}  // namespace talvorin
