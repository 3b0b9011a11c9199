#include "levels/levels_command.h"

#include <charconv>
#include <cmath>
#include <iostream>
#include <optional>
#include <vector>

#include "dialogue/real_conversion.h"
#include "failures/point_array.h"
#include "failures/run_time_error.h"

namespace talvorin {

namespace {

constexpr std::string_view kUsage =
    "talvorin levels --potential=1|2|3 [--z=Z] [--a=A --a1=A1 --a2=A2] [--h=H --d=D --n=N] "
    "--l=L [--points=NPTS] [--rmax=RMAX] [--count=K] [--emin=E] [--format=table|csv|json]";

[[noreturn]] void usage_error(const std::string& what) {
  throw LevelsUsageError{what + " (usage: " + std::string(kUsage) + ")"};
}

// A number as the dialogue reads an answer; an empty or refused one is a
// usage error naming the option.
Real real_value(std::string_view name, std::string_view value) {
  const RealAnswer answer = convert_real_answer(value);
  if (value.empty() || answer.refusal != Refusal::None) {
    usage_error(std::string(name) + " needs a number, not '" + std::string(value) + "'");
  }
  return answer.value;
}

// A whole number in first … last, written in decimal digits.
int whole_value(std::string_view name, std::string_view value, int first, int last) {
  int result = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), result);
  if (value.empty() || error != std::errc() || end != value.data() + value.size() ||
      result < first || result > last) {
    usage_error(std::string(name) + " needs a whole number from " + std::to_string(first) + " to " +
                std::to_string(last) + ", not '" + std::string(value) + "'");
  }
  return result;
}

// ---------------------------------------------------------------------------
// Number texts. Each is locale-free (std::to_chars).

std::string fixed(double x, int decimals) {
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed, decimals);
  return {buffer, result.ptr};
}

std::string significant(double x, int digits) {
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::general, digits);
  return {buffer, result.ptr};
}

// The shortest text that reads back as the same Real.
std::string shortest(Real x) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, x.value());
  return {buffer, result.ptr};
}

std::string potential_name(const PotentialInputs& p) {
  if (p.pot == 1_r) return "hydrogen-like";
  if (p.pot == 2_r) return "Velarquin";
  return "Green-Sellin-Zachor";
}

// The parameters of the question, as (name, text) pairs, in the options'
// order.
std::vector<std::pair<std::string, std::string>> parameters(const LevelQuestion& q) {
  std::vector<std::pair<std::string, std::string>> list;
  const PotentialInputs& p = q.potential;
  list.emplace_back("potential", shortest(p.pot));
  list.emplace_back("z", shortest(p.Z));
  if (p.pot == 2_r) {
    list.emplace_back("a", shortest(p.A));
    list.emplace_back("a1", shortest(p.a1));
    list.emplace_back("a2", shortest(p.a2));
  }
  if (p.pot == 3_r) {
    list.emplace_back("h", shortest(p.H));
    list.emplace_back("d", shortest(p.D));
    list.emplace_back("n", shortest(p.N));
  }
  list.emplace_back("l", std::to_string(q.l));
  if (q.points) list.emplace_back("points", shortest(*q.points));
  if (q.rmax) list.emplace_back("rmax", shortest(*q.rmax));
  if (q.count) list.emplace_back("count", std::to_string(*q.count));
  list.emplace_back("emin", shortest(q.emin));
  return list;
}

// One state's columns, in the order of the header.
std::vector<std::string> column_names(const LevelQuestion& q) {
  std::vector<std::string> names = {"n",      "l",    "nodes",  "energy",  "grid_energy",
                                    "points", "rmax", "mean_r", "mean_r2", "r_of_max"};
  if (q.potential.pot == 1_r) names.emplace_back("exact");
  return names;
}

// `missing`: the text of a grid_energy the dialogue cannot have.
std::vector<std::string> columns(const LevelQuestion& q, const BoundState& s,
                                 const std::string& missing) {
  std::vector<std::string> values = {
      std::to_string(s.n),
      std::to_string(s.l),
      std::to_string(s.nodes),
      fixed(s.energy, 9),
      s.grid_energy ? significant(s.grid_energy->value(), 9) : missing,
      shortest(s.points),
      shortest(s.rmax),
      significant(s.mean_r, 9),
      significant(s.mean_r2, 9),
      significant(s.r_of_max, 9)};
  if (q.potential.pot == 1_r) {
    const double z = q.potential.Z.value();
    values.push_back(fixed(-z * z / (2.0 * s.n * s.n), 9));
  }
  return values;
}

// Why a state has no grid_energy, for standard error.
std::string why_no_grid_energy(const BoundState& s) {
  const std::string grid = "points=" + shortest(s.points) + " rmax=" + shortest(s.rmax);
  switch (s.grid_energy_gap) {
    case GridEnergyGap::StartUnderflows:
      return "at rmax=" + shortest(s.rmax) +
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

std::string table(const LevelsRequest& request, const std::vector<BoundState>& states) {
  const LevelQuestion& q = request.question;
  std::string text = "# " + potential_name(q.potential) + " potential:";
  for (const auto& [name, value] : parameters(q))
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
  std::string text = "{";
  for (const auto& [name, value] : parameters(q)) {
    text.append("\"").append(name).append("\": ").append(value).append(", ");
  }
  text += "\"states\": [";
  const std::vector<std::string> names = column_names(q);
  for (std::size_t i = 0; i < states.size(); ++i) {
    const std::vector<std::string> values = columns(q, states[i], "null");
    text += i > 0 ? ",\n  {" : "\n  {";
    for (std::size_t c = 0; c < names.size(); ++c) {
      text += (c > 0 ? ", \"" : "\"") + names[c] + "\": " + values[c];
    }
    text += "}";
  }
  text += states.empty() ? "]}\n" : "\n]}\n";
  return text;
}

}  // namespace

LevelsRequest parse_levels_arguments(std::span<const std::string_view> arguments) {
  LevelsRequest request;
  LevelQuestion& q = request.question;
  std::optional<int> pot;
  std::optional<int> l;
  std::vector<std::string> given;
  // The parameters that belong to one potential only.
  std::vector<std::string> of_velarquin;
  std::vector<std::string> of_gsz;

  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    if (!argument.starts_with("--")) {
      usage_error("talvorin levels takes only options: '" + std::string(argument) + "'");
    }
    const std::size_t equals = argument.find('=');
    const std::string name(argument.substr(0, equals));
    if (name == "--help") {
      if (equals != std::string_view::npos) usage_error("--help takes no value");
      request.help = true;
      continue;
    }
    for (const std::string& before : given) {
      if (before == name) usage_error(name + " is given twice");
    }
    given.push_back(name);
    // --name VALUE is taken as well as --name=VALUE.
    std::string_view value;
    if (equals != std::string_view::npos) {
      value = argument.substr(equals + 1);
    } else if (i + 1 < arguments.size()) {
      value = arguments[++i];
    } else {
      usage_error(name + " needs a value");
    }

    if (name == "--potential") {
      pot = whole_value(name, value, 1, 3);
    } else if (name == "--z") {
      q.potential.Z = real_value(name, value);
    } else if (name == "--a") {
      q.potential.A = real_value(name, value);
      of_velarquin.push_back(name);
    } else if (name == "--a1") {
      q.potential.a1 = real_value(name, value);
      of_velarquin.push_back(name);
    } else if (name == "--a2") {
      q.potential.a2 = real_value(name, value);
      of_velarquin.push_back(name);
    } else if (name == "--h") {
      q.potential.H = real_value(name, value);
      of_gsz.push_back(name);
    } else if (name == "--d") {
      q.potential.D = real_value(name, value);
      if (q.potential.D == 0_r) usage_error("--d must not be 0");
      of_gsz.push_back(name);
    } else if (name == "--n") {
      q.potential.N = real_value(name, value);
      of_gsz.push_back(name);
    } else if (name == "--l") {
      l = whole_value(name, value, 0, 30);
    } else if (name == "--points") {
      // Made odd as the dialogue makes its point count odd.
      const int points = whole_value(name, value, 5, PointArray::kMostPoints);
      const int odd_points = points / 2 * 2 + 1;
      q.points = Real(static_cast<float>(odd_points));
    } else if (name == "--rmax") {
      q.rmax = real_value(name, value);
      if (!(*q.rmax > 0_r))
        usage_error("--rmax must be positive, not '" + std::string(value) + "'");
    } else if (name == "--count") {
      q.count = whole_value(name, value, 1, kMostLevels);
    } else if (name == "--emin") {
      q.emin = real_value(name, value);
      if (!(q.emin < 0_r)) usage_error("--emin must be negative, not '" + std::string(value) + "'");
    } else if (name == "--format") {
      if (value == "table") {
        request.format = LevelFormat::Table;
      } else if (value == "csv") {
        request.format = LevelFormat::Csv;
      } else if (value == "json") {
        request.format = LevelFormat::Json;
      } else {
        usage_error("--format must be table, csv or json, not '" + std::string(value) + "'");
      }
    } else {
      usage_error("unknown option '" + name + "'");
    }
  }
  if (request.help) return request;

  if (!pot) usage_error("--potential is missing");
  if (!l) usage_error("--l is missing");
  q.potential.pot = Real(static_cast<float>(*pot));
  q.l = *l;
  bool z_given = false;
  for (const std::string& name : given) z_given = z_given || name == "--z";
  if (!z_given) q.potential.Z = 1_r;

  const auto require = [&given](const std::string& name, int of) {
    for (const std::string& before : given) {
      if (before == name) return;
    }
    usage_error(name + " is missing (potential " + std::to_string(of) + " needs it)");
  };
  const auto refuse = [](const std::vector<std::string>& names, int of) {
    if (!names.empty()) usage_error(names.front() + " belongs to potential " + std::to_string(of));
  };
  if (*pot == 2) {
    for (const char* name : {"--a", "--a1", "--a2"}) require(name, 2);
  } else {
    refuse(of_velarquin, 2);
  }
  if (*pot == 3) {
    for (const char* name : {"--h", "--d", "--n"}) require(name, 3);
  } else {
    refuse(of_gsz, 3);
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

int run_levels(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& err) {
  LevelsRequest request;
  try {
    request = parse_levels_arguments(arguments);
  } catch (const LevelsUsageError& error) {
    err << "talvorin levels: " << error.message << "\n";
    return 2;
  }
  if (request.help) {
    out << levels_help_text();
    return 0;
  }
  const LevelSearch answer = search_bound_states(request.question);
  if (answer.failure != LevelFailure::None) {
    err << "talvorin levels: " << answer.reason << "\n";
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
  }
  if (request.question.count && static_cast<int>(states.size()) < *request.question.count) {
    err << "talvorin levels: only " << states.size()
        << " bound states lie below emin=" << shortest(request.question.emin) << "\n";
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
  return run_levels(arguments, std::cout, std::cerr);
}

std::string levels_help_text() {
  return "Usage: " + std::string(kUsage) +
         "\n"
         "Lists the bound states of one potential and one angular momentum L, lowest first,\n"
         "found with the dialogue's own Numerov solver.\n"
         "\n"
         "  --potential=1|2|3    1 hydrogen-like -Z/r, 2 Velarquin, 3 Green-Sellin-Zachor\n"
         "  --z=Z                nuclear charge (default 1)\n"
         "  --a=A --a1=A1 --a2=A2  the parameters of potential 2\n"
         "  --h=H --d=D --n=N    the parameters of potential 3 (N: electrons of the atom)\n"
         "  --l=L                angular momentum, 0 to 30\n"
         "  --points=NPTS        grid intervals for grid_energy, made odd as the dialogue does\n"
         "                       (default: for each state the grid, of those tried, where\n"
         "                       grid_energy comes nearest energy; within 1e-6 hartree unless\n"
         "                       the dialogue's Real rounding leaves it further off)\n"
         "  --rmax=RMAX          outer radius (default: where each state has decayed)\n"
         "  --count=K            the K lowest states, 1 to 20 (default: every state below\n"
         "                       --emin, at most 20)\n"
         "  --emin=E             only states below E hartree (default -0.001)\n"
         "  --format=table|csv|json  the listing's form (default table)\n"
         "\n"
         "Columns: n, l, nodes, energy (converged, hartree), grid_energy (the energy to type\n"
         "into the dialogue with the listed points and rmax), points, rmax, mean_r <r>,\n"
         "mean_r2 <r^2>, r_of_max (where |P| is largest) and, for potential 1, exact.\n"
         "A state whose grid_energy the dialogue cannot give on its grid is listed without\n"
         "it, and standard error says why. Exit status: 0, 1 when the search fails, 2 for a\n"
         "usage error.\n";
}

}  // namespace talvorin
