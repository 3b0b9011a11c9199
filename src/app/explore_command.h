// `talvorin explore`: the explorer's command line, its defaults and its run
// on the platform the display options choose.
//
//   talvorin explore --potential=1|2|3 [--z=Z] [--a=A --a1=A1 --a2=A2]
//                    [--h=H --d=D --n=N] [--l=L] [--points=NPTS] [--rmax=RMAX]
//                    [--e=E] [--step=STEP] [--view-rmax=R] [--density]
//                    [--no-potential] [--display=...] [--keys=FILE] [--screenshots=DIR]
//                    [--screenshot-aspect=native|4:3] [--export=FILE.csv]
//                    [--fail-status]
//
// The potential's options are those of `talvorin levels` (the same names,
// parsing and messages), the display options those of the dialogue. Without
// --points the grid has 2001 points; without --rmax its radius is the
// larger of the first two states' own (where their |P| has fallen below
// 1e-8 of its largest value, as the levels search chooses one); without
// --e the trial energy starts a tenth of the lowest state's above it. A
// screened atom (the charge its potential shows far out below 0.9 Z)
// without --e starts at 1.1 times its valence state's energy, and without
// --rmax on a radius and grid that hold that state and the next two.
//
// A usage error is one line on standard error with exit status 2; a
// potential with no bound state to start from (without --e and --rmax) is
// told with exit status 1. The exploration ends with 0 at Esc, or as the
// dialogue ends (the break, the end of a key script, a run-time error).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "explore/explorer.h"
#include "platform/options.h"

namespace talvorin {

struct ExploreRequest {
  bool help = false;
  PotentialInputs potential;
  int l = 0;
  std::optional<Real> npts;         // odd; none: the default grid
  std::optional<Real> rmax;         // none: chosen from the states
  std::optional<Real> E;            // none: chosen from the lowest state
  std::optional<Real> step;         // none: chosen from E
  std::optional<double> view_rmax;  // none: fitted to the state at E
  bool density = false;
  bool potential_shown = true;
  std::optional<Real> marked;  // the eigenvalue marked, as Enter marks it …
  int marked_nodes = 0;        // … of the state with this many nodes
  PlatformOptions platform;    // the display options
};

// A usage error: the message names the option.
struct ExploreUsageError {
  std::string message;
};

// Parses the arguments after `explore`. Throws ExploreUsageError.
ExploreRequest parse_explore_arguments(std::span<const std::string_view> arguments);

// The explorer's start: the request's grid and energy, the defaults found
// by the bound-state search. Throws ExploreUsageError when a default
// cannot be found (the message says why).
ExplorerStart resolve_explorer_start(const ExploreRequest& request);

std::string explore_help_text();

// The whole command from main()'s arguments, when argv[1] is "explore".
// Returns the exit status.
int run_explore_command(int argc, const char* const* argv);

// What the command does, in one line of the dialogue's --help.
inline constexpr std::string_view kExploreSummary =
    "the trial energy under the arrow keys, drawn at once";

}  // namespace talvorin
