#include "spectrum/spectrum_request.h"

#include <algorithm>
#include <vector>

#include "dialogue/potential_options.h"
#include "numerics/bound_states.h"
#include "platform/option_table.h"

namespace talvorin {

namespace {

constexpr OptionRow kSpectrumRows[] = {
    {.name = "--lmax", .value = "L", .help = "every L from 0 to L, at most 6 (default 3)"},
    {.name = "--count",
     .value = "K",
     .help = "the K lowest states of each L, 1 to 20 (default: every state\n"
             "below --emin, at most 20)"},
    {.name = "--emin", .value = "E", .help = "only states below E hartree (default -0.001)"},
    {.name = "--format", .value = "table|csv|json", .help = "the listing's form (default table)"},
    {.name = "--table",
     .value = "levels|lines",
     .help = "the CSV's table: the levels or the lines (default levels)"},
    {.name = "--picture", .value = "FILE.png", .help = "writes the Grotrian diagram as a PNG"},
    {.name = "--csv-files",
     .value = "DIR",
     .help = "writes levels.csv and lines.csv, the two CSV tables, into the\n"
             "folder DIR (with the listing or the diagram)"},
};

constexpr OptionRow kHelpRows[] = {
    {.name = "--help", .value = "", .help = "show this text", .alias = "-h"},
};

// The rows of `rows` but those named in `left_out`.
std::vector<OptionRow> rows_without(std::span<const OptionRow> rows,
                                    std::initializer_list<std::string_view> left_out) {
  std::vector<OptionRow> kept;
  for (const OptionRow& row : rows) {
    if (std::find(left_out.begin(), left_out.end(), row.name) == left_out.end())
      kept.push_back(row);
  }
  return kept;
}

// The potential's rows without the dialogue grid's and L's.
std::span<const OptionRow> potential_rows() {
  static const std::vector<OptionRow> rows =
      rows_without(potential_option_rows(false), {"--l", "--points", "--rmax"});
  return rows;
}

// The display's rows without --export.
std::span<const OptionRow> display_rows() {
  static const std::vector<OptionRow> rows = rows_without(display_option_rows(), {"--export"});
  return rows;
}

}  // namespace

std::string spectrum_usage() {
  return "talvorin spectrum " +
         usage_options({potential_rows(), kSpectrumRows, display_rows(), kHelpRows});
}

SpectrumRequest parse_spectrum_arguments(std::span<const std::string_view> arguments) {
  SpectrumRequest request;
  SpectrumQuestion& q = request.question;
  try {
    const GivenOptions given =
        parse_options({potential_rows(), kSpectrumRows, display_rows(), kHelpRows}, arguments);
    if (given.has("--help")) {
      request.help = true;
      return request;
    }
    q.potential = read_potential_options(given, false).potential;
    if (given.has("--lmax"))
      q.lmax = whole_value("--lmax", given.value("--lmax"), 0, kLargestSpectrumL);
    const StateSelection selection = read_state_selection(given);
    q.count = selection.count;
    if (selection.emin) q.emin = *selection.emin;
    if (given.has("--format")) {
      constexpr SpectrumFormat kFormats[] = {SpectrumFormat::Table, SpectrumFormat::Csv,
                                             SpectrumFormat::Json};
      request.format =
          kFormats[choice_value("--format", given.value("--format"), {"table", "csv", "json"})];
    }
    if (given.has("--table")) {
      request.table = choice_value("--table", given.value("--table"), {"levels", "lines"}) == 0
                          ? SpectrumTable::Levels
                          : SpectrumTable::Lines;
      if (request.format != SpectrumFormat::Csv) {
        throw OptionError{"--table chooses the CSV's table: it needs --format=csv"};
      }
    }
    if (given.has("--picture")) request.picture_file = std::string(given.value("--picture"));
    if (given.has("--csv-files")) request.csv_folder = std::string(given.value("--csv-files"));
    request.platform = read_display_options(given);
    request.show_diagram = given.has("--display");
    for (const char* name : {"--keys", "--screenshots", "--fail-status"}) {
      if (given.has(name) && !request.show_diagram) {
        throw OptionError{std::string(name) +
                          " belongs to the diagram's display: it needs --display"};
      }
    }
    if (request.show_diagram && (given.has("--format") || given.has("--table"))) {
      throw OptionError{std::string(given.has("--format") ? "--format" : "--table") +
                        " chooses the listing, which --display replaces by the diagram"};
    }
  } catch (const OptionError& error) {
    throw SpectrumUsageError{error.message};
  }
  return request;
}

std::string spectrum_help_text() {
  return "Usage: " + spectrum_usage() +
         "\n"
         "Lists the bound states of one potential for every L up to --lmax, and the\n"
         "electric-dipole lines between them (L changing by one), with the states found as\n"
         "`talvorin levels` finds them and their radial functions at those energies.\n"
         "\n" +
         options_help({potential_rows(), kSpectrumRows, display_rows(), kHelpRows}, 26) +
         "\n"
         "Levels: n, l, energy (hartree), n_star = Zc/sqrt(-2E) with Zc the potential's\n"
         "charge far out, quantum_defect = n - n_star, lifetime_s = 1/(sum of A) over the\n"
         "listed states below (none for a state with no line down).\n"
         "Lines: upper and lower state, energy (hartree), wavenumber_cm (1/cm),\n"
         "wavelength_vacuum_nm, wavelength_air_nm (above 200 nm, IAU standard air, Morton\n"
         "2000), radial_integral <upper|r|lower>, f (absorption oscillator strength, lower\n"
         "to upper), A (emission rate, 1/s) and, in the table, the branching ratio of the\n"
         "upper state. Atomic units, infinite nuclear mass, CODATA 2018 constants.\n"
         "\n"
         "With --display the Grotrian diagram is shown instead of the listing: one column\n"
         "of levels for each L, their heights the logarithm of the binding energy, the lines\n"
         "in the colour of their wavelength where it is visible (else grey), the strongest\n"
         "drawn thickest. Tab and Shift+Tab highlight the next or the previous level (by L,\n"
         "then n), its energy, n*, quantum defect and lifetime told on the row below the\n"
         "diagram; PrtSc takes a screenshot, Esc ends. --picture writes the same diagram\n"
         "as a PNG.\n"
         "\n"
         "Exit status: 0; 1 when no state can be listed; 2 for a usage error.\n";
}

}  // namespace talvorin
