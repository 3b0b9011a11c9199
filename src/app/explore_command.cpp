#include "app/explore_command.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <locale>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/answers_typed_first.h"
#include "app/front_end.h"
#include "base/run_time_error.h"
#include "dialogue/level_failure_text.h"
#include "dialogue/potential_options.h"
#include "explore/view_radius.h"
#include "numerics/bound_states.h"
#include "numerics/numerov.h"
#include "numerics/point_array.h"
#include "platform/option_table.h"
#include "target_choices.h"

namespace talvorin {

namespace {

// The explorer's own options, between the potential's and the display's.
constexpr OptionRow kExploreRows[] = {
    {.name = "--e",
     .value = "E",
     .help = "the trial energy to start from, below 0 (default: a tenth\n"
             "of the lowest state's energy above it; for a screened atom just\n"
             "below its valence state, on a radius and grid that hold it and\n"
             "the next two)"},
    {.name = "--step",
     .value = "STEP",
     .help = "what Up and Down add to E and take from it, above 0 (default:\n"
             "a hundredth of E's order of magnitude)"},
    {.name = "--view-rmax",
     .value = "R",
     .help = "where the plot's radius axis ends, above 0 (default: a few\n"
             "times the outer turning point of the state at E)"},
    {.name = "--density", .value = "", .help = "|P(r)|^2 drawn, not P(r) (the D key)"},
    {.name = "--no-potential",
     .value = "",
     .help = "the effective potential not drawn (the V key)"},
    {.name = "--marked",
     .value = "E",
     .help = "the eigenvalue marked, as Enter marks it, below 0 (with\n"
             "--marked-nodes)"},
    {.name = "--marked-nodes",
     .value = "N",
     .help = "the node count of the state marked, 0 or more (with --marked)"},
};

// The most nodes a marked state can have: a state of the largest grid.
constexpr int kMostMarkedNodes = 100000;

constexpr OptionRow kHelpRows[] = {
    {.name = "--help", .value = "", .help = "show this text", .alias = "-h"},
};

// The grid the explorer has without --points.
constexpr float kDefaultPoints = 2001.0f;

// The states whose radii the default radius holds: the lowest two, on a
// grid fine enough for the lowest (hydrogen's 1s within 1e-4 hartree).
constexpr int kStatesHeld = 2;

std::string usage() {
  return "talvorin explore " + usage_options({potential_option_rows(false), kExploreRows,
                                              display_option_rows(), kHelpRows});
}

}  // namespace

ExploreRequest parse_explore_arguments(std::span<const std::string_view> arguments) {
  ExploreRequest request;
  try {
    const GivenOptions given = parse_options(
        {potential_option_rows(false), kExploreRows, display_option_rows(), kHelpRows}, arguments);
    if (given.has("--help")) {
      request.help = true;
      return request;
    }
    const PotentialChoice choice = read_potential_options(given, false);
    request.potential = choice.potential;
    request.l = choice.l.value_or(0);
    request.npts = choice.points;
    request.rmax = choice.rmax;
    if (given.has("--e")) {
      const std::string_view text = given.value("--e");
      const Real E = dialogue_number("--e", text);
      if (!(E < 0_r)) out_of_range("--e", text, "below 0");
      request.E = E;
    }
    if (given.has("--step")) {
      const std::string_view text = given.value("--step");
      const Real step = dialogue_number("--step", text);
      if (!(step > 0_r)) out_of_range("--step", text, "above 0");
      request.step = step;
    }
    if (given.has("--view-rmax")) {
      const std::string_view text = given.value("--view-rmax");
      // A double in full, as O writes the plot's radius (the shortest text
      // of that very double), read the same in every locale.
      std::istringstream in{std::string(text)};
      in.imbue(std::locale::classic());
      double radius = 0;
      in >> radius;
      if (in.fail() || !in.eof() || !(radius > 0) || !std::isfinite(radius))
        out_of_range("--view-rmax", text, "a number above 0");
      request.view_rmax = radius;
    }
    if (given.has("--marked") != given.has("--marked-nodes"))
      throw OptionError{"--marked and --marked-nodes go together"};
    if (given.has("--marked")) {
      const std::string_view text = given.value("--marked");
      const Real marked = dialogue_number("--marked", text);
      if (!(marked < 0_r)) out_of_range("--marked", text, "below 0");
      request.marked = marked;
      const std::string_view nodes_text = given.value("--marked-nodes");
      int nodes = -1;
      const auto [end, error] =
          std::from_chars(nodes_text.data(), nodes_text.data() + nodes_text.size(), nodes);
      if (error != std::errc{} || end != nodes_text.data() + nodes_text.size() || nodes < 0 ||
          nodes > kMostMarkedNodes)
        out_of_range("--marked-nodes", nodes_text, "a whole number from 0 to 100000");
      request.marked_nodes = nodes;
    }
    request.density = given.has("--density");
    request.potential_shown = !given.has("--no-potential");
    request.platform = read_display_options(given);
  } catch (const OptionError& error) {
    throw ExploreUsageError{error.message + " (usage: " + usage() + ")"};
  }
  return request;
}

namespace {

// The charge the potential's tail shows an electron far out, −r·V(r) at
// kFarRadius: the nucleus's own for a hydrogen-like potential, less for a
// screened atom (1 for a neutral one).
constexpr float kFarRadius = 100.0f;

double charge_seen_far_out(const PotentialInputs& potential) {
  NumerovRecord at;
  at.potential = potential;
  at.L = 0_r;
  at.E = 0_r;
  at.r = Real(kFarRadius);
  try {
    return -kFarRadius * evaluate(at).value() / 2;
  } catch (const RunTimeError&) {
    return static_cast<double>(potential.Z.value());
  }
}

// A screened atom's states of one L that a student looks for: its valence
// state (the lowest above the core, whose states lie below −Zc²/2 for the
// charge Zc seen far out) and the next kStatesAboveValence.
constexpr int kStatesAboveValence = 2;
constexpr int kStatesSearched = 10;
// The radius holds the highest of them out to this many times its turning
// point (a thousandth of its largest value or less beyond).
constexpr double kTurningPointsHeld = 2.0;

struct ScreenedDefaults {
  Real rmax;
  Real npts;
  double valence_energy = 0;
};

std::optional<ScreenedDefaults> screened_defaults(const ExploreRequest& request) {
  const double far_charge = charge_seen_far_out(request.potential);
  const double Z = request.potential.Z.value();
  if (!(far_charge > 0) || !(far_charge < 0.9 * Z)) return std::nullopt;
  LevelQuestion question;
  question.potential = request.potential;
  question.l = request.l;
  question.count = kStatesSearched;
  const LevelSearch search = search_bound_states(question);
  std::vector<const BoundState*> outer;
  for (const BoundState& state : search.states) {
    if (state.energy > -far_charge * far_charge / 2) outer.push_back(&state);
  }
  if (outer.empty()) return std::nullopt;
  const std::size_t wanted = std::min<std::size_t>(outer.size(), kStatesAboveValence + 1);
  const BoundState& highest = *outer[wanted - 1];
  // The grid steps the search chose for them: the finest is the explorer's.
  double step = highest.rmax.value() / highest.points.value();
  for (std::size_t k = 0; k < wanted; ++k)
    step = std::min(step, static_cast<double>(outer[k]->rmax.value() / outer[k]->points.value()));
  const double turning =
      outer_turning_point(request.potential, request.l, Real(static_cast<float>(highest.energy)),
                          Real(static_cast<float>(10 * highest.rmax.value())));
  const double radius = std::ceil(kTurningPointsHeld * std::max(turning, 1.0) / 5) * 5;
  const double points = std::clamp(radius / step, 2001.0, double{PointArray::kMostPoints});
  const int odd = static_cast<int>(points) / 2 * 2 + 1;
  return ScreenedDefaults{.rmax = Real(static_cast<float>(radius)),
                          .npts = Real(static_cast<float>(std::min(odd, PointArray::kMostPoints))),
                          .valence_energy = outer.front()->energy};
}

// How far a start energy is brought towards 0 to find one the grid starts.
constexpr int kHalvingsToAStart = 60;

// Whether the dialogue's solver starts at E on the grid (its outer value
// does not underflow), so that the first frame shows a curve.
bool starts_at(const ExplorerStart& start, Real E) {
  NumerovRecord record;
  record.npts = start.npts;
  record.potential = start.potential;
  record.L = Real(static_cast<float>(start.l));
  record.Rmax = start.rmax;
  record.E = E;
  record.P = PointArray::create(start.npts);
  try {
    return start_values(record);
  } catch (const RunTimeError&) {
    return false;
  }
}

}  // namespace

ExplorerStart resolve_explorer_start(const ExploreRequest& request) {
  ExplorerStart start{.potential = request.potential,
                      .l = request.l,
                      .npts = request.npts.value_or(Real(kDefaultPoints)),
                      .rmax = request.rmax.value_or(Real{}),
                      .E = request.E.value_or(Real{}),
                      .step = request.step,
                      .view_rmax = request.view_rmax,
                      .density = request.density,
                      .potential_shown = request.potential_shown,
                      .marked = request.marked,
                      .marked_nodes = request.marked_nodes};
  if (request.rmax && request.E) return start;
  // A screened atom, no energy given: the radius and the grid for its
  // valence states, and an energy just below the valence state's, so that
  // Tab goes to it. (An energy given asks for its own state, on the radius
  // of the lowest states below.)
  if (!request.E) {
    if (const std::optional<ScreenedDefaults> screened = screened_defaults(request)) {
      if (!request.rmax) {
        start.rmax = screened->rmax;
        if (!request.npts) start.npts = screened->npts;
      }
      start.E = Real(static_cast<float>(1.1 * screened->valence_energy));
      if (starts_at(start, start.E)) return start;
    }
  }
  // The first states, each at its own radius.
  LevelQuestion question;
  question.potential = request.potential;
  question.l = request.l;
  question.count = kStatesHeld;
  const LevelSearch search = search_bound_states(question);
  if (search.states.empty()) {
    throw ExploreUsageError{
        "no state to start from: " + level_failure_text(search.failure, question) +
        " (give --e and --rmax to explore there anyway)"};
  }
  if (!request.rmax && start.rmax.value() <= 0) {
    Real rmax = search.states.front().rmax;
    for (const BoundState& state : search.states)
      rmax = std::max(rmax, state.rmax, [](Real a, Real b) { return a.value() < b.value(); });
    start.rmax = rmax;
  }
  if (!request.E) {
    // A tenth of the lowest state's energy above it, or of the lowest whose
    // function the grid starts.
    start.E = Real(static_cast<float>(0.9 * search.states.front().energy));
    for (const BoundState& state : search.states) {
      const Real E = Real(static_cast<float>(0.9 * state.energy));
      if (starts_at(start, E)) {
        start.E = E;
        break;
      }
    }
    // On a radius too large for them all: nearer 0, where it does.
    for (int halving = 0; halving < kHalvingsToAStart && !starts_at(start, start.E); ++halving)
      start.E = Real(start.E.value() / 2);
  }
  return start;
}

std::string explore_help_text() {
  return "Usage: " + usage() +
         "\n"
         "Explores the bound states of one potential: the trial energy under the arrow keys,\n"
         "the function the dialogue's solver gives for it drawn at once, the states of the\n"
         "grid on a ladder at the right.\n"
         "\n" +
         options_help(
             {potential_option_rows(false), kExploreRows, display_option_rows(), kHelpRows}, 22) +
         "\n"
         "Keys: Up/Down the energy by its step; PgUp/PgDn the step times or over 10,\n"
         "from |E|/10^6 up to |E|; Tab/Shift+Tab the next state up or down the ladder;\n"
         "Enter the grid's eigenvalue nearest the energy, marked (and exported with\n"
         "--export, once for each eigenvalue marked); Left/Right L down or up;\n"
         "D P(r) or |P(r)|^2; V the effective potential shown or not; E an energy typed;\n"
         "T the whole radius or the state's; R the points and Rmax typed; C this case\n"
         "handed to the dialogue (its answers typed, then the keyboard's); O the command\n"
         "line that reopens this state, on standard error (after the end, where the\n"
         "terminal shows the screen); G the case's Grotrian diagram (L up to 3, as\n"
         "`talvorin spectrum` draws it), where Tab/Shift+Tab highlight a level, Enter\n"
         "opens its state here (marked at its grid eigenvalue, or at its converged\n"
         "energy where the grid has none) and G or Esc go back; F1 the keys on the\n"
         "screen; PrtSc a screenshot; Esc the end; Ctrl+C the break.\n"
         "\n"
         "Exit status: 0 after an exploration (see --fail-status); 1 when there is no state\n"
         "to start from; 2 for a usage error or a platform that cannot be used.\n";
}

int run_explore_command(int argc, const char* const* argv) {
  std::vector<std::string_view> arguments;
  for (int i = 2; i < argc; ++i) arguments.emplace_back(argv[i]);
  ExploreRequest request;
  ExplorerStart start;
  try {
    request = parse_explore_arguments(arguments);
    if (request.help) {
      std::fputs(explore_help_text().c_str(), stdout);
      return 0;
    }
  } catch (const ExploreUsageError& error) {
    std::cerr << "talvorin explore: " << error.message << "\n";
    return 2;
  }
  try {
    start = resolve_explorer_start(request);
  } catch (const ExploreUsageError& error) {
    std::cerr << "talvorin explore: " << error.message << "\n";
    return 1;
  }

  return run_front_end(request.platform, [&start](FrontEnd& front_end) {
    Explorer explorer(front_end.screen(), front_end.platform().keys(), front_end.platform().bell(),
                      start, target::kBackgroundThreads, front_end.function_export());
    explorer.link_state_to(&front_end.platform().state_link());
    const RunEnding ending = front_end.run_to_the_end([&explorer] { explorer.run(); });
    if (ending.error_number != 0 || !explorer.dialogue_answers()) return ending;
    // C: the dialogue on this case, its answers typed, then the keyboard's;
    // its functions exported as the explorer's were.
    AnswersTypedFirst keys(*explorer.dialogue_answers(), front_end.platform().keys());
    return run_dialogue(front_end, keys);
  });
}

}  // namespace talvorin
