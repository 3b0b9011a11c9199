#include "levels/levels_command.h"

#include <chrono>
#include <cmath>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "dialogue/level_failure_text.h"
#include "dialogue/potential_options.h"
#include "numerics/potential_kinds.h"
#include "numerics/thread_workers.h"
#include "platform/option_table.h"
#include "platform/posix/standard_error.h"
#include "results/listing_texts.h"

namespace talvorin {

namespace {

// The command's own options; the potential's come first (potential_options.h).
constexpr OptionRow kLevelsRows[] = {
    {.name = "--count",
     .value = "K",
     .help = "the K lowest states, 1 to 20 (default: every state below\n"
             "--emin, at most 20)"},
    {.name = "--emin", .value = "E", .help = "only states below E hartree (default -0.001)"},
    {.name = "--format", .value = "table|csv|json", .help = "the listing's form (default table)"},
    {.name = "--help", .value = "", .help = "show this text", .alias = "-h"},
};

std::string usage() {
  return "talvorin levels " + usage_options({potential_option_rows(), kLevelsRows});
}

// The question's kind: the options give a potential of a kind.
const PotentialKind& kind_of(const LevelQuestion& q) { return *potential_kind_of(q.potential.pot); }

// The parameters of the question, as (name, text) pairs, in the options'
// order. In JSON the electron count N is "electrons", apart from each
// state's principal number "n".
std::vector<std::pair<std::string, std::string>> parameters(const LevelQuestion& q, bool json) {
  std::vector<std::pair<std::string, std::string>> list;
  const PotentialInputs& p = q.potential;
  list.emplace_back("potential", shortest_text(p.pot));
  list.emplace_back("z", shortest_text(p.Z));
  for (const PotentialParameterInfo& parameter : kind_of(q).parameters) {
    list.emplace_back(json ? parameter.json_name : parameter.option.substr(2),
                      shortest_text(p.*parameter.field));
  }
  list.emplace_back("l", std::to_string(q.l));
  if (q.points) list.emplace_back("points", shortest_text(*q.points));
  if (q.rmax) list.emplace_back("rmax", shortest_text(*q.rmax));
  if (q.count) list.emplace_back("count", std::to_string(*q.count));
  list.emplace_back("emin", shortest_text(q.emin));
  return list;
}

// One state's columns, in the order of the header. `fit` is a column of
// every listing, the last: a grid the search chooses can fail to hold a
// state as a given one can.
std::vector<std::string> column_names(const LevelQuestion& q) {
  std::vector<std::string> names = {"n",      "l",    "nodes",  "energy",  "grid_energy",
                                    "points", "rmax", "mean_r", "mean_r2", "r_of_max"};
  if (kind_of(q).exact_energy != nullptr) names.emplace_back("exact");
  names.emplace_back("fit");
  return names;
}

std::string fit_text(StateFit fit) {
  switch (fit) {
    case StateFit::RadiusCuts:
      return "rmax-cuts-state";
    case StateFit::GridTooCoarse:
      return "grid-too-coarse";
    case StateFit::NoGridEnergy:
      return "no-grid-energy";
    case StateFit::RealRounding:
      return "real-rounding";
    case StateFit::Held:
      break;
  }
  return "held";
}

// `missing`: the text of a grid_energy the dialogue cannot have.
std::vector<std::string> columns(const LevelQuestion& q, const BoundState& s,
                                 const std::string& missing) {
  std::vector<std::string> values = {
      std::to_string(s.n),
      std::to_string(s.l),
      std::to_string(s.nodes),
      significant_kept_text(s.energy, 9),
      s.grid_energy ? significant_text(s.grid_energy->value(), 9) : missing,
      shortest_text(s.points),
      shortest_text(s.rmax),
      significant_text(s.mean_r, 9),
      significant_text(s.mean_r2, 9),
      significant_text(s.r_of_max, 9)};
  if (const auto exact_energy = kind_of(q).exact_energy)
    values.push_back(significant_kept_text(exact_energy(q.potential, s.n), 9));
  values.push_back(fit_text(s.fit));
  return values;
}

// Why a state has no grid_energy, for standard error.
std::string why_no_grid_energy(const BoundState& s) {
  const std::string grid = "points=" + shortest_text(s.points) + " rmax=" + shortest_text(s.rmax);
  switch (s.grid_energy_gap) {
    case GridEnergyGap::StartUnderflows:
      return "at rmax=" + shortest_text(s.rmax) +
             " the dialogue's start value underflows (\"radio maximo demasiado grande\")";
    case GridEnergyGap::TooFewPoints:
      return "the grid " + grid +
             " has too few points near the origin for l=" + std::to_string(s.l);
    case GridEnergyGap::SolverFails:
      return "the dialogue's solver fails on the grid " + grid;
    case GridEnergyGap::NoSignChange:
    case GridEnergyGap::None:
      break;
  }
  return "the dialogue's function does not turn over at the origin near this energy on the "
         "grid " +
         grid;
}

// Why a state's grid does not hold it, for standard error.
std::string why_not_held(const BoundState& s) {
  if (s.fit == StateFit::RadiusCuts) {
    std::string why = "rmax=" + shortest_text(s.rmax) + " cuts the state: ";
    if (s.turning_point > s.rmax.value()) {
      why += "its classical turning point r=" + significant_text(s.turning_point, 4) +
             " lies beyond rmax";
    } else {
      why += "its tail at rmax is " + significant_text(s.tail, 2) + " of its largest value";
    }
    return why + "; without the cut it lies at " + significant_kept_text(s.unbounded_energy, 9) +
           " hartree";
  }
  const std::string grid =
      "the grid points=" + shortest_text(s.points) + " rmax=" + shortest_text(s.rmax);
  if (s.fit == StateFit::RealRounding && s.grid_energy && s.grid_step_energy) {
    const double grid_energy = s.grid_energy->value();
    const double apart = std::fabs(grid_energy - *s.grid_step_energy) / std::fabs(s.energy);
    return "the dialogue's Real arithmetic moves the state on " + grid + " to " +
           significant_text(grid_energy, 9) +
           " hartree: the same grid in double precision puts it at " +
           significant_kept_text(*s.grid_step_energy, 9) + " (" + significant_text(100 * apart, 2) +
           "% apart)";
  }
  // Too coarse: the step's own eigenvalue, or where there is none the
  // dialogue's.
  const bool step_known = s.grid_step_energy.has_value();
  const double put_at =
      step_known ? *s.grid_step_energy : static_cast<double>(s.grid_energy.value_or(0_r).value());
  const double off = std::fabs(put_at / s.energy - 1);
  return grid + " is too coarse for the state: the dialogue's grid puts it at " +
         significant_text(put_at, 6) + " hartree" +
         (step_known ? " even without its Real rounding" : "") + " (" +
         significant_text(100 * off, 2) + "% off)";
}

std::string table(const LevelsRequest& request, const std::vector<BoundState>& states) {
  const LevelQuestion& q = request.question;
  std::string text = "# " + std::string(kind_of(q).name) + " potential:";
  for (const auto& [name, value] : parameters(q, false))
    text.append(" ").append(name).append("=").append(value);
  text += "\n";
  std::vector<std::vector<std::string>> rows = {column_names(q)};
  for (const BoundState& s : states) rows.push_back(columns(q, s, "-"));
  std::vector<std::size_t> widths(rows.front().size(), 0);
  for (const auto& row : rows) {
    for (std::size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], row[c].size());
  }
  for (const auto& row : rows) {
    std::string line;
    for (std::size_t c = 0; c < row.size(); ++c) {
      if (c > 0) line += "  ";
      line += std::string(widths[c] - row[c].size(), ' ') + row[c];
    }
    text += line + "\n";
  }
  if (states.empty()) text += "# no bound state below emin\n";
  return text;
}

std::string csv(const LevelsRequest& request, const std::vector<BoundState>& states) {
  const auto join = [](const std::vector<std::string>& cells) {
    std::string line;
    for (std::size_t c = 0; c < cells.size(); ++c) line += (c > 0 ? "," : "") + cells[c];
    return line + "\n";
  };
  std::string text = join(column_names(request.question));
  for (const BoundState& s : states) text += join(columns(request.question, s, ""));
  return text;
}

std::string json(const LevelsRequest& request, const std::vector<BoundState>& states) {
  const LevelQuestion& q = request.question;
  nlohmann::ordered_json listing;
  for (const auto& [name, value] : parameters(q, true)) listing[name] = json_number(value);
  listing["states"] = nlohmann::ordered_json::array();
  const std::vector<std::string> names = column_names(q);
  for (const BoundState& s : states) {
    const std::vector<std::string> values = columns(q, s, "");
    nlohmann::ordered_json state;
    for (std::size_t c = 0; c < names.size(); ++c) {
      state[names[c]] =
          names[c] == "fit" ? nlohmann::ordered_json(values[c]) : json_number(values[c]);
    }
    listing["states"].push_back(state);
  }
  return listing.dump(2) + "\n";
}

// ---------------------------------------------------------------------------
// The search's progress line (its workers are numerics/thread_workers.h).

// The line "talvorin levels: 5 of 20 states, n=7 at -0.0102…", rewritten as
// states are finished once the search has taken half a second, and erased
// at the end.
class ProgressLine final : public LevelProgress {
 public:
  explicit ProgressLine(std::ostream& err) : err_(err) {}
  ~ProgressLine() override { erase(); }
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  void state_done(const BoundState& state, int done, int total) override {
    if (std::chrono::steady_clock::now() - start_ < std::chrono::milliseconds(500)) return;
    err_ << "\r\x1b[K"
         << "talvorin levels: " << done << " of " << total << " states, n=" << state.n << " at "
         << significant_kept_text(state.energy, 9) << std::flush;
    shown_ = true;
  }

  void erase() {
    if (shown_) err_ << "\r\x1b[K" << std::flush;
    shown_ = false;
  }

 private:
  std::ostream& err_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  bool shown_ = false;
};

}  // namespace

LevelsRequest parse_levels_arguments(std::span<const std::string_view> arguments) {
  LevelsRequest request;
  LevelQuestion& q = request.question;
  try {
    const GivenOptions given = parse_options({potential_option_rows(), kLevelsRows}, arguments);
    if (given.has("--help")) {
      request.help = true;
      return request;
    }
    if (given.has("--z")) {
      // A nuclear charge is a positive Real: the dialogue's range of a Real
      // (which takes 0) is not the one to tell.
      const std::string_view text = given.value("--z");
      try {
        dialogue_number("--z", text);
      } catch (const OptionError&) {
        throw OptionError{"--z must be from 1.4e-45 to 3.4028235e+38 (a positive Real), not '" +
                          std::string(text) + "'"};
      }
    }
    const PotentialChoice choice = read_potential_options(given, true);
    q.potential = choice.potential;
    q.l = *choice.l;
    q.points = choice.points;
    q.rmax = choice.rmax;
    const StateSelection selection = read_state_selection(given);
    q.count = selection.count;
    if (selection.emin) q.emin = *selection.emin;
    if (given.has("--format")) {
      constexpr LevelFormat kFormats[] = {LevelFormat::Table, LevelFormat::Csv, LevelFormat::Json};
      request.format =
          kFormats[choice_value("--format", given.value("--format"), {"table", "csv", "json"})];
    }
    if (q.rmax) {
      // Beyond this radius the dialogue's start value underflows for every
      // state below emin: no state could be typed into it there.
      const double largest = largest_start_radius(q.emin);
      if (q.rmax->value() > largest) {
        out_of_range("--rmax", given.value("--rmax"),
                     "at most " + significant_text(std::floor(largest * 10) / 10, 6) +
                         " with emin=" + shortest_text(q.emin) +
                         " (beyond it the dialogue's start value underflows for every state "
                         "below emin)");
      }
    }
  } catch (const OptionError& error) {
    throw LevelsUsageError{error.message};
  }
  return request;
}

std::string format_levels(const LevelsRequest& request, const std::vector<BoundState>& states) {
  switch (request.format) {
    case LevelFormat::Csv:
      return csv(request, states);
    case LevelFormat::Json:
      return json(request, states);
    case LevelFormat::Table:
      break;
  }
  return table(request, states);
}

int run_levels(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& err,
               bool progress_line) {
  const auto usage_error = [&err](const std::string& message) {
    err << "talvorin levels: " << message << " (usage: " << usage() << ")\n";
    return 2;
  };
  LevelsRequest request;
  try {
    request = parse_levels_arguments(arguments);
  } catch (const LevelsUsageError& error) {
    return usage_error(error.message);
  }
  if (request.help) {
    out << levels_help_text();
    return 0;
  }
  const LevelQuestion& q = request.question;
  ThreadWorkers workers;
  std::optional<ProgressLine> progress;
  if (progress_line) progress.emplace(err);
  LevelSearchOptions options;
  options.workers = &workers;
  if (progress) options.progress = &*progress;
  const LevelSearch answer = search_bound_states(q, options);
  if (progress) progress->erase();
  if (answer.failure.cause == LevelFailure::RadiusTooLarge)
    return usage_error(level_failure_text(answer.failure, q));
  if (answer.failure.cause != LevelFailure::None) {
    err << "talvorin levels: " << level_failure_text(answer.failure, q) << "\n";
    return 1;
  }
  const std::vector<BoundState>& states = answer.states;
  out << format_levels(request, states);
  out.flush();
  for (const BoundState& s : states) {
    if (!s.grid_energy) {
      err << "talvorin levels: n=" << s.n << " has no grid_energy: " << why_no_grid_energy(s)
          << "\n";
    }
    // A state without grid_energy has its cause told above.
    if (s.fit != StateFit::Held && s.fit != StateFit::NoGridEnergy)
      err << "talvorin levels: n=" << s.n << ": " << why_not_held(s) << "\n";
  }
  const std::string below = "below emin=" + shortest_text(q.emin);
  if (q.count && static_cast<int>(states.size()) < *q.count) {
    err << "talvorin levels: only " << states.size()
        << (states.size() == 1 ? " bound state lies " : " bound states lie ") << below << "\n";
  }
  if (answer.more_below_emin) {
    err << "talvorin levels: more than " << kMostLevels << " bound states with l=" << q.l << " lie "
        << below << ": the lowest " << kMostLevels << " are listed (a lower --emin lists fewer)\n";
  }
  if (!out) {
    err << "talvorin levels: standard output cannot be written\n";
    return 1;
  }
  return 0;
}

int run_levels_command(int argc, const char* const* argv) {
  std::vector<std::string_view> arguments;
  for (int i = 2; i < argc; ++i) arguments.emplace_back(argv[i]);
  return run_levels(arguments, std::cout, std::cerr, standard_error_is_terminal());
}

std::string levels_help_text() {
  return "Usage: " + usage() +
         "\n"
         "Lists the bound states of one potential and one angular momentum L, lowest first,\n"
         "found with the dialogue's own potentials, Numerov solver and arithmetic.\n"
         "\n" +
         options_help({potential_option_rows(), kLevelsRows}, 25) +
         "\n"
         "Each number is read as the dialogue reads an answer: the parameters are the\n"
         "dialogue's 32-bit Reals, and energy is exact for those. Without --rmax each state\n"
         "gets the radius where |P| has fallen below 1e-8 of its largest value; without\n"
         "--points the dialogue's grid where grid_energy comes near energy (see the manual\n"
         "for the bound).\n"
         "\n"
         "Columns: n, l, nodes, energy (converged, hartree), grid_energy (the energy to type\n"
         "into the dialogue with the listed points and rmax), points, rmax, mean_r <r>,\n"
         "mean_r2 <r^2>, r_of_max (where |P| is largest), for potential 1 exact, and fit\n"
         "(held, rmax-cuts-state, grid-too-coarse, no-grid-energy or real-rounding). In JSON\n"
         "the parameter N is \"electrons\". Standard error tells why a state has no\n"
         "grid_energy, a state its grid does not hold, and more than 20 states below --emin.\n"
         "Exit status: 0; 1 when no state can be listed; 2 for a usage error.\n";
}

}  // namespace talvorin
