// The checks of a spectrum session (session_check.h).
#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/screenshots/screenshot.h"
#include "support/session_check.h"

namespace talvorin::soak {

namespace {

namespace fs = std::filesystem;

// The space at the end belongs to the prefix: all_notes compares with it, and it is also what lets
// the " --" search for a usage error match an option named as the first word after the prefix.
constexpr std::string_view kNote = "talvorin spectrum: ";
// Both headers are compared byte for byte, so a column added, renamed or moved in the program's
// tables must change here too. check_csv also takes the row width from them: 5 commas a row for
// levels, 10 for lines.
constexpr std::string_view kLevelsHeader = "n,l,energy,n_star,quantum_defect,lifetime_s";
constexpr std::string_view kLinesHeader =
    "upper_n,upper_l,lower_n,lower_l,energy,wavenumber_cm,wavelength_vacuum_nm,"
    "wavelength_air_nm,radial_integral,f,A";

// The callers count on no empty piece after a final newline: one_line wants exactly one piece from
// a text that ends in '\n', and check_csv would report such a piece as a bad row.
std::vector<std::string> lines_of(const std::string& text) { return testing::split(text, '\n'); }

// Keeps a failure report short: at most the first 200 bytes, with the ellipsis only when something
// was cut off.
std::string shown_start(std::string_view text) {
  return "\"" + std::string(text.substr(0, 200)) + (text.size() > 200 ? "…\"" : "\"");
}

// Every line of standard error one of the command's own, whole.
bool all_notes(const std::string& error) {
  // A last line without its newline was cut short, so it fails even when its prefix is right.
  if (!error.empty() && !error.ends_with('\n')) return false;
  const std::vector<std::string> lines = lines_of(error);
  return std::all_of(lines.begin(), lines.end(), [](const std::string& line) {
    // The prefix alone, with no words after it, does not count as a note.
    return line.starts_with(kNote) && line.size() > kNote.size();
  });
}

// A CSV table: its header, then rows of as many cells.
void check_csv(const std::string& text, std::string_view header, const std::string& what,
               std::vector<std::string>& problems) {
  if (!text.ends_with('\n')) {
    problems.push_back(what + " does not end with a line end");
    return;
  }
  const std::vector<std::string> lines = lines_of(text);
  // The emptiness test comes first because lines[0] needs an element.
  if (lines.empty() || lines[0] != header) {
    problems.push_back(what + " starts with no header of its table: " + shown_start(text));
    return;
  }
  // Counts commas, one fewer than the cells; header and rows are counted alike, so the comparison
  // holds. A comma inside a quoted cell would count as a separator.
  const auto cells = [](const std::string& line) {
    return std::count(line.begin(), line.end(), ',');
  };
  // Starts after the header, so the number reported is that of the data row, from 1. A table of
  // the header alone passes. Cells other than the first may be empty.
  for (std::size_t k = 1; k < lines.size(); ++k) {
    if (cells(lines[k]) != cells(lines[0]) || lines[k].empty() || lines[k][0] == ',') {
      problems.push_back(what + " row " + std::to_string(k) +
                         " is out of form: " + shown_start(lines[k]));
      // One bad row is enough for the report; a table wrong throughout would otherwise flood it.
      return;
    }
  }
}

// The tests run from the outside in: operator[] on a const object requires that the key exists, so
// contains must come before it. A number written as 1.0 is not an integer here.
bool is_state(const nlohmann::json& state) {
  return state.is_object() && state.contains("n") && state["n"].is_number_integer() &&
         state.contains("l") && state["l"].is_number_integer();
}

// The JSON listing: its levels, each a state with an energy, and its lines,
// each between two states.
void check_json(const std::string& text, std::vector<std::string>& problems) {
  // The last argument turns exceptions off: a text that does not parse gives a discarded value,
  // which is tested next.
  const nlohmann::json listing = nlohmann::json::parse(text, nullptr, false);
  if (listing.is_discarded()) {
    problems.push_back("the JSON listing does not parse: " + shown_start(text));
    return;
  }
  // At least one level is required, but the array of lines may be empty.
  if (!listing.is_object() || !listing.contains("levels") || !listing["levels"].is_array() ||
      listing["levels"].empty() || !listing.contains("lines") || !listing["lines"].is_array()) {
    problems.push_back("the JSON listing has not its levels and lines: " + shown_start(text));
    return;
  }
  for (const nlohmann::json& level : listing["levels"]) {
    // The energy must be strictly below zero: -0.5 passes, 0 is reported.
    if (!is_state(level) || !level.contains("energy") || !level["energy"].is_number() ||
        !(level["energy"].get<double>() < 0)) {
      problems.push_back("a JSON level out of form: " + level.dump());
      return;
    }
  }
  for (const nlohmann::json& line : listing["lines"]) {
    if (!line.is_object() || !line.contains("upper") || !is_state(line["upper"]) ||
        !line.contains("lower") || !is_state(line["lower"]) || !line.contains("A") ||
        !line["A"].is_number()) {
      problems.push_back("a JSON line out of form: " + line.dump());
      return;
    }
  }
}

// The table: its header line, the levels' section and either the lines'
// section or the words that there is no line.
void check_table(const std::string& text, std::vector<std::string>& problems) {
  // The newline before each heading means that no section can open the text. Only the levels'
  // heading must fill its line; the other two may go on with more words. The order of the sections
  // is not tested.
  const bool sections = text.find("\n# levels\n") != std::string::npos &&
                        (text.find("\n# lines") != std::string::npos ||
                         text.find("\n# no line") != std::string::npos);
  if (!text.starts_with("# ") || !text.ends_with('\n') || !sections) {
    problems.push_back("the table is out of form: " + shown_start(text));
  }
}

void check_listing(const SessionPlan& plan, const std::string& text,
                   std::vector<std::string>& problems) {
  if (plan.listing_format == "json") {
    check_json(text, problems);
  } else if (plan.listing_format == "csv") {
    // With no table named, the plan holds an empty string and the levels' header is expected.
    const bool lines = plan.listing_table == "lines";
    check_csv(text, lines ? kLinesHeader : kLevelsHeader, "the CSV listing", problems);
  } else {
    check_table(text, problems);
  }
}

// The files the session wrote, by their path in the folder: all but the
// key script and an untouched existing file.
std::set<std::string> written_files(const fs::path& folder, std::string_view existing_before) {
  std::set<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    // Folders do not count as written, so the prepared empty ones need no exception.
    if (entry.is_directory()) continue;
    const std::string relative = fs::relative(entry.path(), folder).string();
    if (relative == kKeyScript) continue;
    // Told by content, not by time: the existing file counts as written only once its bytes differ
    // from those before the run.
    if (relative == kExistingFile &&
        testing::file_contents(entry.path()) == std::string(existing_before)) {
      continue;
    }
    files.insert(relative);
  }
  return files;
}

void check_picture(const fs::path& file, const std::string& what,
                   std::vector<std::string>& problems) {
  // A picture that cannot be read becomes a problem in the list, so the remaining files are still
  // checked.
  try {
    const PalettePicture picture = read_palette_png(file);
    if (picture.width_px <= 0 || picture.height_px <= 0) problems.push_back(what + " is empty");
  } catch (const std::exception& error) {
    problems.push_back(what + " is no PNG picture: " + error.what());
  }
}

// Each written file one the session asked for, well formed.
void check_files(const SessionPlan& plan, const fs::path& folder, std::string_view existing_before,
                 bool written, std::vector<std::string>& problems) {
  const std::set<std::string> files = written_files(folder, existing_before);
  // A refused run may leave nothing new behind, not even a file it was asked for.
  if (!written) {
    for (const std::string& file : files) problems.push_back("a refused run wrote " + file);
    return;
  }
  std::set<std::string> expected;
  if (plan.picture) {
    expected.insert(*plan.picture);
    if (!files.contains(*plan.picture)) problems.push_back("no picture " + *plan.picture);
  }
  if (plan.csv_folder) {
    for (const auto& [name, header] :
         {std::pair{"levels.csv", kLevelsHeader}, std::pair{"lines.csv", kLinesHeader}}) {
      // Built as a relative path, such as sub/levels.csv, to match the form written_files gives.
      const std::string file = (fs::path(*plan.csv_folder) / name).string();
      expected.insert(file);
      const auto bytes = testing::file_contents(folder / file);
      if (!bytes) {
        problems.push_back("no table " + file);
      } else {
        check_csv(*bytes, header, file, problems);
      }
    }
  }
  for (const std::string& file : files) {
    // Screenshots are accepted in any number, each only having to be a readable picture.
    if (file.starts_with(std::string(kScreenshotFolder) + "/")) {
      check_picture(folder / file, "the screenshot " + file, problems);
    } else if (file == plan.picture) {
      check_picture(folder / file, "the picture " + file, problems);
    } else if (!expected.contains(file)) {
      problems.push_back("a file the spectrum should not write: " + file);
    }
  }
}

}  // namespace

// The exit status picks the checks: 0 must give the planned output and files, 2 a usage error and
// 1 a single sentence, both without files; any other status is itself a problem. The helpers
// append to the outcome's problems.
SessionOutcome check_spectrum_session(const SessionPlan& plan, const testing::ProgramRun& run,
                                      const fs::path& folder, std::string_view existing_before) {
  SessionOutcome outcome;
  auto& problems = outcome.problems;
  if (run.timed_out) problems.push_back("did not end within its time bound");
  if (run.killed_by_signal != 0)
    problems.push_back("ended by signal " + std::to_string(run.killed_by_signal));
  // After a timeout or a signal the output and files may be half written, so checking them would
  // only add noise.
  if (!problems.empty()) {
    outcome.ending = "spectrum: did not end by itself";
    return outcome;
  }
  const bool diagram = plan.listing_format.empty();
  const std::vector<std::string> error_lines = lines_of(run.standard_error);
  const bool one_line = error_lines.size() == 1 && run.standard_error.ends_with('\n') &&
                        all_notes(run.standard_error);
  if (run.exit_status == 0) {
    if (!all_notes(run.standard_error))
      problems.push_back("standard error holds more than notes: " +
                         shown_start(run.standard_error));
    if (!diagram) {
      // The listing is checked against the plan's form only on status 0, since a plan may also
      // carry an option that gets the run refused.
      outcome.ending = "spectrum: " + plan.listing_format + " listing";
      check_listing(plan, run.standard_output, problems);
    } else if (run.standard_output == "*Break*\r\n") {
      outcome.ending = "spectrum: diagram, *Break*";
    } else {
      outcome.ending = "spectrum: diagram";
      if (!run.standard_output.empty())
        problems.push_back("the diagram wrote " + shown_start(run.standard_output));
    }
    check_files(plan, folder, existing_before, true, problems);
  } else if (run.exit_status == 2) {
    outcome.ending = "spectrum: usage error";
    // The one line must also hold an option's name, found by a space and two dashes.
    if (!one_line || run.standard_error.find(" --") == std::string::npos)
      problems.push_back("a usage error that names no option in one line: " +
                         shown_start(run.standard_error));
    check_files(plan, folder, existing_before, false, problems);
  } else if (run.exit_status == 1) {
    outcome.ending = "spectrum: nothing to list";
    if (!one_line)
      problems.push_back("status 1 without its one sentence: " + shown_start(run.standard_error));
    check_files(plan, folder, existing_before, false, problems);
  } else {
    outcome.ending = "spectrum: status " + std::to_string(run.exit_status);
    problems.push_back("exit status " + std::to_string(run.exit_status));
  }
  // Holds for every status but 0, the unexpected ones included.
  if (run.exit_status != 0 && !run.standard_output.empty())
    problems.push_back("a refused run wrote on standard output: " +
                       shown_start(run.standard_output));
  return outcome;
}

}  // namespace talvorin::soak
