#include "spectrum/spectrum_listing.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <vector>

#include "numerics/potential_kinds.h"
#include "results/listing_texts.h"

namespace talvorin {

namespace {

// Energies and everything that follows from them alone: the digits the
// converged energies hold; the integrals and what they give: 8 digits.
constexpr int kEnergyDigits = 9;
constexpr int kIntegralDigits = 8;

using Row = std::vector<std::string>;

// The potential's kind: the options give a potential of a kind.
const PotentialKind& kind_of(const PotentialInputs& p) { return *potential_kind_of(p.pot); }

std::string parameters_text(const SpectrumRequest& request, const Spectrum& spectrum) {
  const SpectrumQuestion& q = request.question;
  const PotentialInputs& p = q.potential;
  std::string text = "potential=" + shortest_text(p.pot) + " z=" + shortest_text(p.Z);
  for (const PotentialParameterInfo& parameter : kind_of(p).parameters)
    text.append(" ")
        .append(parameter.option.substr(2))
        .append("=")
        .append(shortest_text(p.*parameter.field));
  text += " lmax=" + std::to_string(q.lmax);
  if (q.count) text += " count=" + std::to_string(*q.count);
  text += " emin=" + shortest_text(q.emin);
  text += " charge_far_out=" + significant_text(spectrum.asymptotic_charge, 9);
  return text;
}

Row level_names() { return {"n", "l", "energy", "n_star", "quantum_defect", "lifetime_s"}; }

// `missing`: the text of a value the level has not.
Row level_cells(const SpectrumLevel& level, const std::string& missing) {
  Row cells = {std::to_string(level.state.n), std::to_string(level.state.l),
               significant_kept_text(level.state.energy, kEnergyDigits)};
  if (level.effective_n) {
    // δ to the decimals of n*: the difference of the digits shown.
    cells.push_back(significant_kept_text(*level.effective_n, kEnergyDigits));
    cells.push_back(
        fixed_text(*level.quantum_defect, kept_decimals(*level.effective_n, kEnergyDigits)));
  } else {
    cells.push_back(missing);
    cells.push_back(missing);
  }
  cells.push_back(level.lifetime_s ? significant_text(*level.lifetime_s, kIntegralDigits)
                                   : missing);
  return cells;
}

Row line_value_names() {
  return {"energy",
          "wavenumber_cm",
          "wavelength_vacuum_nm",
          "wavelength_air_nm",
          "radial_integral",
          "f",
          "A"};
}

Row line_value_cells(const SpectrumLine& line, const std::string& missing) {
  return {
      significant_kept_text(line.energy, kEnergyDigits),
      significant_text(line.wavenumber_cm, kEnergyDigits),
      significant_text(line.wavelength_vacuum_nm, kEnergyDigits),
      line.wavelength_air_nm ? significant_text(*line.wavelength_air_nm, kEnergyDigits) : missing,
      significant_text(line.radial_integral, kIntegralDigits),
      significant_text(line.f, kIntegralDigits),
      significant_text(line.A_per_s, kIntegralDigits)};
}

std::string aligned(const std::vector<Row>& rows) {
  std::vector<std::size_t> widths(rows.front().size(), 0);
  for (const Row& row : rows) {
    for (std::size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], row[c].size());
  }
  std::string text;
  for (const Row& row : rows) {
    std::string line;
    for (std::size_t c = 0; c < row.size(); ++c) {
      if (c > 0) line += "  ";
      line += std::string(widths[c] - row[c].size(), ' ') + row[c];
    }
    text += line + "\n";
  }
  return text;
}

std::string table(const SpectrumRequest& request, const Spectrum& spectrum) {
  std::string text = "# " + std::string(kind_of(request.question.potential).name) +
                     " potential: " + parameters_text(request, spectrum) + "\n";
  std::vector<Row> levels = {{"state"}};
  for (const std::string& name : level_names()) levels.front().push_back(name);
  for (const SpectrumLevel& level : spectrum.levels) {
    Row row = {state_name(level.state.n, level.state.l)};
    for (std::string& cell : level_cells(level, "-")) row.push_back(std::move(cell));
    levels.push_back(std::move(row));
  }
  std::string core;
  for (const SpectrumLevel& level : spectrum.levels) {
    if (!level.state.core) continue;
    core.append(" ").append(state_name(level.state.n, level.state.l));
  }
  if (!core.empty()) {
    text.append("# core:").append(core).append(
        " (filled by the atom's other N-1 electrons: no line to or from them)\n");
  }
  text += "# levels\n" + aligned(levels);
  if (spectrum.lines.empty()) return text + "# " + no_line_text(spectrum) + "\n";
  std::vector<Row> lines = {{"upper", "lower"}};
  for (const std::string& name : line_value_names()) lines.front().push_back(name);
  lines.front().emplace_back("branching");
  for (const SpectrumLine& line : spectrum.lines) {
    const SpectrumState& upper = spectrum.levels[line.upper].state;
    const SpectrumState& lower = spectrum.levels[line.lower].state;
    Row row = {state_name(upper.n, upper.l), state_name(lower.n, lower.l)};
    for (std::string& cell : line_value_cells(line, "-")) row.push_back(std::move(cell));
    row.push_back(significant_text(line.branching, kIntegralDigits));
    lines.push_back(std::move(row));
  }
  return text + "# lines\n" + aligned(lines);
}

std::string csv_line(const Row& cells) {
  std::string line;
  for (std::size_t c = 0; c < cells.size(); ++c) line += (c > 0 ? "," : "") + cells[c];
  return line + "\n";
}

std::string csv(const SpectrumRequest& request, const Spectrum& spectrum) {
  if (request.table == SpectrumTable::Levels) {
    std::string text = csv_line(level_names());
    for (const SpectrumLevel& level : spectrum.levels) text += csv_line(level_cells(level, ""));
    return text;
  }
  Row names = {"upper_n", "upper_l", "lower_n", "lower_l"};
  for (const std::string& name : line_value_names()) names.push_back(name);
  std::string text = csv_line(names);
  for (const SpectrumLine& line : spectrum.lines) {
    const SpectrumState& upper = spectrum.levels[line.upper].state;
    const SpectrumState& lower = spectrum.levels[line.lower].state;
    Row row = {std::to_string(upper.n), std::to_string(upper.l), std::to_string(lower.n),
               std::to_string(lower.l)};
    for (std::string& cell : line_value_cells(line, "")) row.push_back(std::move(cell));
    text += csv_line(row);
  }
  return text;
}

nlohmann::ordered_json json_state(const SpectrumState& state) {
  nlohmann::ordered_json object;
  object["n"] = state.n;
  object["l"] = state.l;
  return object;
}

std::string json(const Spectrum& spectrum) {
  nlohmann::ordered_json listing;
  listing["levels"] = nlohmann::ordered_json::array();
  const Row level_keys = level_names();
  for (const SpectrumLevel& level : spectrum.levels) {
    const Row cells = level_cells(level, "");
    nlohmann::ordered_json object;
    for (std::size_t c = 0; c < level_keys.size(); ++c)
      object[level_keys[c]] = json_number(cells[c]);
    listing["levels"].push_back(object);
  }
  listing["lines"] = nlohmann::ordered_json::array();
  const Row line_keys = line_value_names();
  for (const SpectrumLine& line : spectrum.lines) {
    nlohmann::ordered_json object;
    object["upper"] = json_state(spectrum.levels[line.upper].state);
    object["lower"] = json_state(spectrum.levels[line.lower].state);
    const Row cells = line_value_cells(line, "");
    for (std::size_t c = 0; c < line_keys.size(); ++c) object[line_keys[c]] = json_number(cells[c]);
    listing["lines"].push_back(object);
  }
  return listing.dump(2) + "\n";
}

}  // namespace

std::string state_name(int n, int l) {
  constexpr std::string_view kLetters = "spdfghiklmnoqrtuvwxyz";
  const char letter =
      l < static_cast<int>(kLetters.size()) ? kLetters[static_cast<std::size_t>(l)] : '?';
  return std::to_string(n) + letter;
}

std::string no_line_text(const Spectrum& spectrum) {
  if (spectrum.levels.size() < 2) return "no line: fewer than two states are listed";
  return "no line: no two listed states outside the core have L differing by one and "
         "different energies";
}

std::string format_spectrum(const SpectrumRequest& request, const Spectrum& spectrum) {
  switch (request.format) {
    case SpectrumFormat::Csv:
      return csv(request, spectrum);
    case SpectrumFormat::Json:
      return json(spectrum);
    case SpectrumFormat::Table:
      break;
  }
  return table(request, spectrum);
}

}  // namespace talvorin
