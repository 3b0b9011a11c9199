/*
 * Judges one finished run of the program by its exit, its output and the files it left, adding a
 * line of text to the outcome for each problem. There is an entry point for a dialogue with its
 * output captured, one for the explorer and one for a terminal session; they share the checks of
 * the exit and of the folder. The two that take a plan return before looking at the files when the
 * exit or the output already shows a problem, while the explorer's check looks at them in any
 * case. Results files are parsed strictly, line by line, and exports row by row. No state is kept
 * between calls.
 */
#include "support/session_check.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <set>

#include "base/run_time_error.h"
#include "platform/codepage/utf8.h"

namespace talvorin::soak {

namespace {

namespace fs = std::filesystem;

// The numbers of the run-time error table.
constexpr std::array kErrorNumbers = {5,  6,  7,  9,  11, 24, 25, 27, 53, 57,
                                      61, 62, 64, 67, 68, 70, 71, 72, 75, 76};

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool all_digits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), is_digit);
}

// The length of the number in free form at the start of `text` (sign
// position, digits with a point, an exponent, the final blank), or 0.
std::size_t free_form_length(std::string_view text) {
  // For " 12.5 " the sign position, two digits, the point, one digit and the final blank give 6;
  // "-1.5E+02 " gives 9. Text may follow the number, so callers that want nothing more compare the
  // result with the whole length.
  std::size_t at = 0;
  if (text.empty() || (text[0] != ' ' && text[0] != '-')) return 0;
  ++at;
  std::size_t digits = 0;
  while (at < text.size() && is_digit(text[at])) ++at, ++digits;
  if (at < text.size() && text[at] == '.') {
    ++at;
    while (at < text.size() && is_digit(text[at])) ++at, ++digits;
  }
  // A point without digits on either side is no number, but " .5 " is one.
  if (digits == 0) return 0;
  if (at < text.size() && text[at] == 'E') {
    // The length test comes first because the sign and two digits after the E are read at at + 1
    // to at + 3.
    if (at + 4 > text.size() || (text[at + 1] != '+' && text[at + 1] != '-') ||
        !is_digit(text[at + 2]) || !is_digit(text[at + 3])) {
      return 0;
    }
    at += 4;
  }
  if (at >= text.size() || text[at] != ' ') return 0;
  return at + 1;
}

// An empty text needs its own test: its length 0 would equal the 0 that stands for no number.
bool is_free_form(std::string_view text) {
  return !text.empty() && free_form_length(text) == text.size();
}

// "MM-DD-YYYY", a zone move of four blanks, "HH:MM:SS".
bool is_date_and_time(std::string_view line) {
  // 10 characters of date, 4 blanks and 8 of time make 22. The length is tested first, so the
  // fixed positions below lie inside the line.
  if (line.size() != 22 || line.substr(10, 4) != "    ") return false;
  for (const std::size_t at : {0, 1, 3, 4, 6, 7, 8, 9, 14, 15, 17, 18, 20, 21}) {
    if (!is_digit(line[at])) return false;
  }
  // Reads the two digits at a position as a value: "07" gives 7. Days go up to 31 whatever the
  // month, and hour 24 is accepted.
  const auto number = [&](std::size_t at) { return (line[at] - '0') * 10 + (line[at + 1] - '0'); };
  return line[2] == '-' && line[5] == '-' && line[16] == ':' && line[19] == ':' && number(0) >= 1 &&
         number(0) <= 12 && number(3) >= 1 && number(3) <= 31 && number(14) <= 24 &&
         number(17) <= 59 && number(20) <= 59;
}

// field B of the picture, "###.##^^^^": always two digits before the point.
bool is_field_b(std::string_view text) {
  // Zero is the one value whose first digit may be 0. Any other has two digits before the point,
  // the first not 0, as in " 12.35E-01".
  if (text == "  0.00E+00") return true;
  return text.size() == 10 && (text[0] == ' ' || text[0] == '-') && text[1] >= '1' &&
         text[1] <= '9' && is_digit(text[2]) && text[3] == '.' && is_digit(text[4]) &&
         is_digit(text[5]) && text[6] == 'E' && (text[7] == '+' || text[7] == '-') &&
         is_digit(text[8]) && is_digit(text[9]);
}

// "\r\n<message> in module TALVORIN at address SSSS:TTTT\r\n": the message
// and the two groups.
struct Report {
  std::string message;
  // The two groups stay text of four upper-case hexadecimal digits. check_session converts both to
  // numbers, while check_explorer_session compares the second as text.
  std::string subsystem;
  std::string step;
};
std::optional<Report> read_report(std::string_view text) {
  static constexpr std::string_view kMiddle = " in module TALVORIN at address ";
  // The length is tested besides the two line ends because "\r\n" alone satisfies both, and size()
  // - 4 would then wrap round.
  if (!text.starts_with("\r\n") || !text.ends_with("\r\n") ||
      text.size() < 4 + kMiddle.size() + 9 + 2) {
    return std::nullopt;
  }
  const std::string_view inside = text.substr(2, text.size() - 4);
  // The last occurrence is taken, and exactly nine characters must follow it. That makes
  // address[4] and the group from 5 on valid to read.
  const std::size_t middle = inside.rfind(kMiddle);
  if (middle == std::string_view::npos || middle == 0 ||
      middle + kMiddle.size() + 9 != inside.size()) {
    return std::nullopt;
  }
  const std::string_view address = inside.substr(middle + kMiddle.size());
  const auto hex = [](std::string_view group) {
    return std::all_of(group.begin(), group.end(),
                       [](char c) { return is_digit(c) || (c >= 'A' && c <= 'F'); });
  };
  if (address[4] != ':' || !hex(address.substr(0, 4)) || !hex(address.substr(5)))
    return std::nullopt;
  const std::string_view message = inside.substr(0, middle);
  // With two reports in a row the first would end up inside the message of the second. Its line
  // ends give it away here, so such output is not read as one report.
  if (message.find_first_of("\r\n") != std::string_view::npos) return std::nullopt;
  return Report{std::string(message), std::string(address.substr(0, 4)),
                std::string(address.substr(5))};
}

// Returns the lines without their CR LF. Empty input gives no lines and no problem, and a failure
// gives no lines either, so callers must look at `problem` to tell them apart.
std::vector<std::string> split_lines(std::string_view bytes, std::string& problem) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", start);
    if (end == std::string_view::npos) {
      problem = "the last line has no CR LF";
      return {};
    }
    std::string line(bytes.substr(start, end - start));
    // In "a\r\r\n" the pair is found at 2, which leaves "a\r" as the line; this test catches the
    // extra CR.
    if (line.find_first_of("\r\n") != std::string::npos) {
      problem = "a lone CR or LF in line " + std::to_string(lines.size() + 1);
      return {};
    }
    lines.push_back(std::move(line));
    start = end + 2;
  }
  return lines;
}

// "<text><free form number>" and nothing more.
bool is_text_and_number(std::string_view line, std::string_view text) {
  // starts_with must come first, since substr throws when the text is longer than the line.
  return line.starts_with(text) && is_free_form(line.substr(text.size()));
}

// "<first><number><zone move><second><number><rest>", the zone move being
// 1 to 14 blanks up to a multiple of 14 columns.
bool is_two_zones(std::string_view line, std::string_view first, std::string_view second,
                  std::string_view rest) {
  if (!line.starts_with(first)) return false;
  std::size_t at = first.size();
  const std::size_t number = free_form_length(line.substr(at));
  if (number == 0) return false;
  at += number;
  const std::size_t blanks_start = at;
  while (at < line.size() && line[at] == ' ') ++at;
  const std::size_t blanks = at - blanks_start;
  // "Carga nuclear Z=" takes 16 columns and " 11 " brings it to 20, so 8 blanks lead to column 28.
  // The number's own final blank is not among them. A number that ends exactly at 28 needs 14
  // blanks, up to 42.
  if (blanks < 1 || blanks > 14 || at % 14 != 0) return false;
  if (line.substr(at, second.size()) != second) return false;
  at += second.size();
  const std::size_t second_number = free_form_length(line.substr(at));
  // The second number's final blank belongs to the number, so a `rest` that starts with a blank
  // means two blanks in the line.
  return second_number != 0 && line.substr(at + second_number) == rest;
}

// Right-justifies in four columns: 7 gives "   7". A longer number is not cut but marked, so 12345
// gives "%12345".
std::string field_a(int i) {
  std::string digits = std::to_string(i);
  if (digits.size() > 4) return "%" + digits;
  return std::string(4 - digits.size(), ' ') + digits;
}

// Makes bytes fit for a message: printable ASCII stays and any other byte becomes \xHH, so 0xA2
// reads "\xA2". The cut at 300 counts characters after this change.
std::string shown(std::string_view text) {
  std::string out;
  for (const char c : text) {
    // Without the cast a byte above 127 could be negative and would index outside kHex.
    const auto code = static_cast<unsigned char>(c);
    if (code >= 32 && code < 127) {
      out += c;
    } else {
      static constexpr char kHex[] = "0123456789ABCDEF";
      out += "\\x";
      out += kHex[code >> 4];
      out += kHex[code & 15];
    }
  }
  return out.size() > 300 ? out.substr(0, 300) + "…" : out;
}

// The files a results file may have become: every regular file but the
// key script, the screenshots and an untouched existing file.
std::vector<fs::path> written_files(const fs::path& folder, std::string_view existing_before,
                                    std::vector<std::string>& problems) {
  // The paths returned are relative to `folder`, so that they can be compared with the names in a
  // plan. Screenshots are checked on the way, and one without the PNG signature is a problem but
  // not a written file.
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const fs::path relative = fs::relative(entry.path(), folder);
    if (entry.is_directory()) continue;
    if (relative == kKeyScript) continue;
    // The first component of the path decides, so files in subfolders of the screenshot folder
    // count as screenshots too.
    if (*relative.begin() == kScreenshotFolder) {
      const auto bytes = testing::file_contents(entry.path());
      if (!bytes || !bytes->starts_with("\x89PNG\r\n\x1a\n")) {
        problems.push_back("the screenshot " + relative.string() + " is no PNG");
      }
      continue;
    }
    // An existing file is left out only while its contents are unchanged; once altered, it counts
    // as written.
    if (relative == kExistingFile &&
        testing::file_contents(entry.path()) == std::string(existing_before)) {
      continue;
    }
    files.push_back(relative);
  }
  return files;
}

}  // namespace

// Takes the header lines in their fixed order and then as many data lines as the header announces.
// `problem` must be empty on entry, because any text in it after the splitting counts as a
// failure.
std::optional<ResultsHeader> read_results_file(std::string_view bytes, std::string& problem) {
  const std::vector<std::string> lines = split_lines(bytes, problem);
  if (!problem.empty()) return std::nullopt;
  // The count of lines taken so far, which is also the number of the last one, counted from 1.
  // `fail` uses it to quote that line; when the lines run out it stays, and the last line of the
  // file is quoted.
  std::size_t at = 0;
  const auto next = [&]() -> const std::string* {
    return at < lines.size() ? &lines[at++] : nullptr;
  };
  const auto fail = [&](const std::string& what) {
    problem = what + " (line " + std::to_string(at) + ": \"" +
              (at > 0 && at <= lines.size() ? shown(lines[at - 1]) : "") + "\")";
    return std::nullopt;
  };

  ResultsHeader header;
  const std::string* line = next();
  if (!line || !is_date_and_time(*line)) return fail("no date and time");
  line = next();
  // The accented letters are single bytes, not UTF-8. Each \x escape ends where the next letter is
  // no hexadecimal digit.
  if (!line || *line != "Solucion ecuaci\xa2n Schrodinger por m\x82todo de Numerov (V 2.1)")
    return fail("no title");
  line = next();
  if (!line) return fail("the header ends early");
  if (*line == "Potencial Hidrogenoide Z/r") header.potential = 1;
  if (*line == "Potencial de Velarquin") header.potential = 2;
  if (*line == "Potencial de Green-Sellin-Zachor") header.potential = 3;
  // The line that names the potential may be absent. Then the line in hand is already the one with
  // the charge, and no other may be taken.
  if (header.potential != 0) line = next();
  if (!line ||
      !is_two_zones(*line, "Carga nuclear Z=", "Momento angular L=", " (todos valores en u.a.)")) {
    return fail("no charge and angular momentum");
  }
  static constexpr std::array<std::string_view, 3> kVelarquin = {
      " Parametro A del potencial=", " Parametro a1 del potencial=",
      " Parametro a2 del potencial="};
  static constexpr std::array<std::string_view, 3> kGreenSellinZachor = {
      " Parametro H del potencial=", " Parametro D del potencial=",
      " Numero de electrones en el atomo N="};
  // Potentials 2 and 3 have three parameter lines each, in this order; potential 1 has none.
  if (header.potential == 2 || header.potential == 3) {
    for (const std::string_view text : header.potential == 2 ? kVelarquin : kGreenSellinZachor) {
      line = next();
      if (!line || !is_text_and_number(*line, text))
        return fail("no parameter line \"" + std::string(text) + "\"");
    }
  }
  line = next();
  if (!line || !is_two_zones(*line, "Energia E=", "Radio m\xa0ximo de c\xa0lculo=", "")) {
    return fail("no energy and radius");
  }
  line = next();
  static constexpr std::string_view kPointsText =
      "Valores de la funci\xa2n de onda radial P(r) en ";
  static constexpr std::string_view kPointsEnd = "  puntos";
  // At least one and at most 6 digits may stand between the two texts, so std::stoi below neither
  // fails nor overflows: the largest count is 999999.
  if (!line || !line->starts_with(kPointsText) || !line->ends_with(kPointsEnd) ||
      !all_digits(std::string_view(*line).substr(
          kPointsText.size(), line->size() - kPointsText.size() - kPointsEnd.size())) ||
      line->size() > kPointsText.size() + kPointsEnd.size() + 6) {
    return fail("no point count");
  }
  header.points = std::stoi(line->substr(kPointsText.size()));
  line = next();
  static const std::string kStepText = "Formato: i,P(i)  (valores de ri=i*h con h=";
  // The number keeps its sign position and final blank inside the parentheses, as in "h= .01 )".
  if (!line || !line->starts_with(kStepText) || !line->ends_with(")") ||
      !is_free_form(
          std::string_view(*line).substr(kStepText.size(), line->size() - kStepText.size() - 1))) {
    return fail("no step line");
  }
  for (int i = 1; i <= header.points; ++i) {
    line = next();
    if (!line)
      return fail("only " + std::to_string(i - 1) + " of " + std::to_string(header.points) +
                  " data lines");
    // For i = 12 the front is a blank, "  12" and four blanks, 9 characters, and field B takes the
    // 10 that follow. The index is compared as text, so a skipped or repeated line fails.
    const std::string front = " " + field_a(i) + "    ";
    if (!line->starts_with(front) || !is_field_b(std::string_view(*line).substr(front.size()))) {
      return fail("data line " + std::to_string(i) + " is not of the picture form");
    }
  }
  if (at != lines.size()) {
    // Moves on to the first surplus line so that `fail` quotes it. With 25 lines and 20 taken,
    // `at` becomes 21 and the count is 25 - 21 + 1 = 5.
    ++at;
    return fail(std::to_string(lines.size() - at + 1) + " lines after the last data line");
  }
  return header;
}

namespace {

// The rows of the terminal's screen after `bytes`, each character a cell:
// text goes where the cursor stands, ESC [ row ; column H moves it, ESC [ 2 J
// clears the screen, a CR or LF moves it as a terminal does; any other escape
// sequence (colours, modes) changes no cell. The soak's terminal has 30 rows
// of 100 columns.
std::vector<std::u32string> terminal_rows(std::string_view bytes) {
  constexpr int kRows = 30;
  constexpr int kColumns = 100;
  std::vector<std::u32string> rows(kRows, std::u32string(kColumns, U' '));
  int row = 1;
  int column = 1;
  // The loop header has no step: each branch moves `at` forward itself, or the loop would not end.
  for (std::size_t at = 0; at < bytes.size();) {
    const auto byte = static_cast<unsigned char>(bytes[at]);
    if (byte == 0x1b) {
      if (at + 1 < bytes.size() && bytes[at + 1] == '[') {
        std::size_t end = at + 2;
        while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7e)) ++end;
        // A sequence cut off at the end of the bytes has no effect, and nothing can follow it.
        if (end == bytes.size()) break;
        const std::string_view parameters = bytes.substr(at + 2, end - at - 2);
        if (bytes[end] == 'H') {
          const std::size_t semicolon = parameters.find(';');
          const auto number = [](std::string_view text) {
            // A missing or non-numeric parameter counts as 1, so ESC [ H goes to the top left cell
            // and ESC [ 5 H to the start of row 5.
            return text.empty() || !all_digits(text) ? 1 : std::stoi(std::string(text));
          };
          row = number(parameters.substr(0, semicolon));
          column =
              semicolon == std::string_view::npos ? 1 : number(parameters.substr(semicolon + 1));
        } else if (bytes[end] == 'J' && parameters == "2") {
          // Clearing leaves the cursor where it is.
          for (std::u32string& cells : rows) cells.assign(kColumns, U' ');
        }
        at = end + 1;
      } else {
        at += 2;  // another escape: no cell
      }
      continue;
    }
    if (byte < 0x20) {
      if (byte == '\r') column = 1;
      // A line feed keeps the column and does not scroll. Below row 30 the characters are dropped
      // until the cursor is moved back.
      if (byte == '\n') ++row;
      ++at;
      continue;
    }
    const platform::Utf8Decoded decoded = platform::decode_utf8(bytes.substr(at));
    if (decoded.status != platform::Utf8Decoded::Status::Ok) {
      // Bytes that do not decode are skipped one at a time, so reading resumes at the next valid
      // character.
      ++at;
      continue;
    }
    // Characters outside the screen are not stored, but the column still advances: a long line is
    // not wrapped to the next row.
    if (row >= 1 && row <= kRows && column >= 1 && column <= kColumns) {
      rows[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)] =
          decoded.character;
    }
    ++column;
    at += decoded.length_bytes;
  }
  return rows;
}

// Status 0, nothing on standard error, no hang, no signal.
void check_exit(const testing::ProgramRun& run, std::vector<std::string>& problems) {
  if (run.timed_out) problems.push_back("did not end within its time bound");
  if (run.killed_by_signal != 0)
    problems.push_back("ended by signal " + std::to_string(run.killed_by_signal));
  // The status is reported only for a run that ended by itself, since a killed one keeps its -1
  // and the cause is already named.
  if (!run.timed_out && run.killed_by_signal == 0 && run.exit_status != 0) {
    problems.push_back("exit status " + std::to_string(run.exit_status));
  }
  if (!run.standard_error.empty())
    problems.push_back("standard error: " + shown(run.standard_error));
}

// Each written file is the results file the walk foresaw, whole, with the
// walk's point count and potential. `normal_end` also asks for the file to
// be there at all. Returns whether a results file was found.
bool check_results_files(const SessionPlan& plan, const std::vector<fs::path>& files,
                         const fs::path& folder, bool normal_end,
                         std::vector<std::string>& problems) {
  // Becomes true for any well-formed results file, even when its points or potential then disagree
  // with the plan.
  bool found = false;
  if (files.size() > 1) problems.push_back(std::to_string(files.size()) + " files written");
  if (normal_end && files.empty() && plan.results_file) {
    problems.push_back("a normal end without the results file " + *plan.results_file);
  }
  for (const fs::path& file : files) {
    // Both paths are normalised first, so "./A.DAT" in the plan matches the file "A.DAT".
    if (!plan.results_file ||
        fs::path(*plan.results_file).lexically_normal() != file.lexically_normal()) {
      problems.push_back("a file the dialogue did not name: " + file.string());
    }
    // A file that cannot be read is treated as empty and fails at its first line.
    const auto bytes = testing::file_contents(folder / file);
    std::string problem;
    const auto header = read_results_file(bytes.value_or(""), problem);
    if (!header) {
      problems.push_back("the results file " + file.string() + " is not well formed: " + problem);
      continue;
    }
    found = true;
    if (header->points != plan.points) {
      problems.push_back("the results file has " + std::to_string(header->points) +
                         " points, not " + std::to_string(plan.points));
    }
    // Only exactly 1, 2 or 3 names a potential. A value such as 2.5 must give 0, where a plain
    // conversion would give 2.
    const int potential = plan.potential == 1.0f || plan.potential == 2.0f || plan.potential == 3.0f
                              ? static_cast<int>(plan.potential)
                              : 0;
    if (header->potential != potential) {
      problems.push_back("the results file names potential " + std::to_string(header->potential));
    }
  }
  return found;
}

}  // namespace

// Sorts the output into nothing, a break, one error report or anything else, and then decides from
// that which files may exist.
SessionOutcome check_session(const SessionPlan& plan, const testing::ProgramRun& run,
                             const fs::path& folder, std::string_view existing_before) {
  SessionOutcome outcome;
  auto& problems = outcome.problems;
  check_exit(run, problems);

  bool results_error = false;
  bool normal_end = false;
  const std::optional<Report> report = read_report(run.standard_output);
  if (run.standard_output.empty()) {
    normal_end = true;
    outcome.ending = "normal end";
  } else if (run.standard_output == "*Break*\r\n") {  // standard output is not the console
    outcome.ending = "*Break*";
  } else if (report) {
    const std::string& message = report->message;
    // 0 means that no number of the table has this message.
    int number = 0;
    for (const int candidate : kErrorNumbers) {
      if (error_message(candidate) == message) number = candidate;
    }
    if (number == 0) problems.push_back("a report of no error of the table: " + shown(message));
    outcome.ending = "error " + std::to_string(number) + " " + message + " at " +
                     report->subsystem + ":" + report->step;
    // The groups are hexadecimal and read_report has checked their digits, so std::stoi cannot
    // fail: "0018" is step 24, the last one accepted.
    const int subsystem = std::stoi(report->subsystem, nullptr, 16);
    const int step = std::stoi(report->step, nullptr, 16);
    if (subsystem < 1 || subsystem > 6)
      problems.push_back("address of no subsystem: " + report->subsystem);
    if (step < 1 || step > 24) problems.push_back("address of no dialogue step: " + report->step);
    // An error of this subsystem may leave a file behind, so files are then neither reported nor
    // parsed. After any other error, or a break, each written file is a problem.
    results_error = subsystem == static_cast<int>(Subsystem::Results);
  } else {
    outcome.ending = "other output";
    problems.push_back("standard output is neither empty, nor one report, nor *Break*: " +
                       shown(run.standard_output));
  }
  if (!problems.empty()) return outcome;

  // No file is written before the end of the dialogue, and a normal end
  // leaves exactly the results file the walk foresaw, whole.
  const std::vector<fs::path> files = written_files(folder, existing_before, problems);
  if (!normal_end) {
    if (!results_error) {
      for (const fs::path& file : files)
        problems.push_back("a file written before the end: " + file.string());
    }
    return outcome;
  }
  if (check_results_files(plan, files, folder, true, problems)) {
    outcome.ending = "normal end, results file written";
  }
  return outcome;
}

namespace {

// The export's rows "calculation,E,L,r,P,P2" after its header: calculations
// 1, 2, … of the same number of rows each.
void check_export(std::string_view bytes, std::vector<std::string>& problems) {
  // Besides the header it checks the number of columns and the grouping of the rows by
  // calculation; the values in the other columns are not read. A header without rows passes.
  constexpr std::string_view kHeader = "calculation,E,L,r,P,P2\n";
  if (!bytes.starts_with(kHeader) || !bytes.ends_with('\n')) {
    problems.push_back("the export has no header or no last line end");
    return;
  }
  bytes.remove_prefix(kHeader.size());
  int calculation = 0;
  std::size_t rows = 0;
  std::size_t rows_each = 0;
  while (!bytes.empty()) {
    const std::string_view line = bytes.substr(0, bytes.find('\n'));
    // The check that the text ends in '\n' means each line has its line end, so removing one
    // character more stays in range.
    bytes.remove_prefix(line.size() + 1);
    if (std::count(line.begin(), line.end(), ',') != 5) {
      problems.push_back("an export row without its six columns: " + shown(line));
      return;
    }
    const std::string_view number = line.substr(0, line.find(','));
    if (number != std::to_string(calculation)) {
      // The first calculation sets the number of rows that the later ones must have. With rows
      // numbered 1, 1, 1, 2, 2, 3 it becomes 3, and the change to 3 fails because calculation 2
      // had only 2 rows.
      if (calculation == 1) rows_each = rows;
      if (number != std::to_string(calculation + 1) || (calculation > 0 && rows != rows_each)) {
        problems.push_back("the export's calculation " + shown(number) + " after " +
                           std::to_string(calculation) + " with " + std::to_string(rows) + " rows");
        return;
      }
      ++calculation;
      rows = 0;
    }
    ++rows;
  }
  // No change of number follows the last calculation, so its rows are compared here. With a single
  // calculation there is nothing to compare.
  if (calculation > 1 && rows != rows_each)
    problems.push_back("the export's last calculation has " + std::to_string(rows) + " rows");
}

}  // namespace

namespace {

// The six columns of an export row.
std::vector<std::string_view> export_columns(std::string_view line) {
  // The columns are views into the caller's line and must not outlive it. Their number is not
  // fixed here; the caller checks for six.
  std::vector<std::string_view> columns;
  for (;;) {
    const std::size_t comma = line.find(',');
    columns.push_back(line.substr(0, comma));
    if (comma == std::string_view::npos) return columns;
    line.remove_prefix(comma + 1);
  }
}

std::optional<float> float_of(std::string_view text) {
  float value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be the number: a leading blank, a plus sign or anything after the digits
  // gives nothing.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Two rows that differ only in P2, each build's square of their P being
// one of the two Reals beside the exact square at their midpoint.
bool squares_at_a_midpoint(std::string_view first, std::string_view second) {
  // For P = 4097 the exact square 16785409 lies halfway between the neighbouring Reals 16785408
  // and 16785410, so builds that break the tie differently may print either. Such a pair is
  // accepted; any other difference is not.
  const std::vector<std::string_view> a = export_columns(first);
  const std::vector<std::string_view> b = export_columns(second);
  if (a.size() != 6 || b.size() != 6 || !std::equal(a.begin(), a.begin() + 5, b.begin()))
    return false;
  const std::optional<float> p = float_of(a[4]);
  const std::optional<float> square_a = float_of(a[5]);
  const std::optional<float> square_b = float_of(b[5]);
  if (!p || !square_a || !square_b) return false;
  const float below = std::min(*square_a, *square_b);
  const float above = std::max(*square_a, *square_b);
  // The two values must be direct neighbours. Equal values written differently fail here too.
  if (std::nextafter(below, std::numeric_limits<float>::infinity()) != above) return false;
  // A Real's square and the midpoint of two Reals are exact in double.
  const double exact = static_cast<double>(*p) * *p;
  // A Real has 24 significant bits, so its square needs at most 48 and the sum of two neighbours
  // 25, both within a double's 53.
  const double midpoint = (static_cast<double>(below) + above) / 2;
  // Distinct doubles of this size lie at least 2^-53 of their value apart, so the bound of 2^-61
  // lets only equal ones pass.
  return std::fabs(exact - midpoint) <= std::ldexp(exact, -61);
}

}  // namespace

// Gives nothing when the exports agree, apart from squares rounded differently at a midpoint, and
// otherwise the first line that differs. Lines count from 1, the header included.
std::optional<std::string> export_difference(std::string_view first, std::string_view second) {
  if (first == second) return std::nullopt;
  std::size_t line = 1;
  while (!first.empty() || !second.empty()) {
    const std::string_view a = first.substr(0, first.find('\n'));
    const std::string_view b = second.substr(0, second.find('\n'));
    if (a != b && !squares_at_a_midpoint(a, b)) return "line " + std::to_string(line);
    // The limit keeps the removal in range for a last line without '\n' and for an export that has
    // already ended, which then supplies empty lines.
    first.remove_prefix(std::min(first.size(), a.size() + 1));
    second.remove_prefix(std::min(second.size(), b.size() + 1));
    ++line;
  }
  return std::nullopt;
}

SessionOutcome check_explorer_session(const testing::ProgramRun& run, const fs::path& folder,
                                      std::string_view existing_before) {
  SessionOutcome outcome;
  auto& problems = outcome.problems;
  constexpr std::string_view kNoStart = "talvorin explore: no state to start from: ";
  // A start that was refused is a valid ending: status 1 and exactly one line on standard error,
  // whose only line end is its last character.
  if (!run.timed_out && run.killed_by_signal == 0 && run.exit_status == 1 &&
      run.standard_error.starts_with(kNoStart) &&
      run.standard_error.find('\n') == run.standard_error.size() - 1) {
    outcome.ending = "explorer: no state to start from";
  } else {
    // O's command lines are all standard error may hold.
    testing::ProgramRun without_command_lines = run;
    // The command lines are removed from a copy, so that check_exit reports only what else stands
    // on standard error.
    without_command_lines.standard_error = reopening_lines(run.standard_error).rest;
    check_exit(without_command_lines, problems);
    const std::optional<Report> report = read_report(run.standard_output);
    if (run.standard_output.empty()) {
      outcome.ending = "explorer: normal end";
    } else if (run.standard_output == "*Break*\r\n") {
      outcome.ending = "explorer: *Break*";
    } else if (report) {
      int number = 0;
      for (const int candidate : kErrorNumbers) {
        if (error_message(candidate) == report->message) number = candidate;
      }
      if (number == 0)
        problems.push_back("a report of no error of the table: " + shown(report->message));
      outcome.ending = "explorer: error " + std::to_string(number) + " " + report->message +
                       " at " + report->subsystem + ":" + report->step;
      // The explorer is outside the dialogue, so its reports must carry step 0000, where
      // check_session asks for 1 to 24.
      if (report->step != "0000")
        problems.push_back("a report at a dialogue step: " + report->step);
    } else {
      outcome.ending = "explorer: other output";
      problems.push_back("standard output is neither empty, nor one report, nor *Break*: " +
                         shown(run.standard_output));
    }
  }
  // The folder is checked even when problems were found above. The export is the one file accepted
  // here, and if unreadable it fails for want of its header.
  for (const fs::path& file : written_files(folder, existing_before, problems)) {
    if (file == kExplorerExport) {
      check_export(testing::file_contents(folder / file).value_or(""), problems);
    } else {
      problems.push_back("a file the explorer should not write: " + file.string());
    }
  }
  return outcome;
}

// Separates the lines that are complete explorer commands, as argument lists starting with
// "explore", from all other text. The rest keeps its order and line ends.
ReopeningLines reopening_lines(std::string_view standard_error) {
  constexpr std::string_view kCommand = "talvorin explore ";
  ReopeningLines lines;
  while (!standard_error.empty()) {
    const std::size_t end = standard_error.find('\n');
    const std::string_view line = standard_error.substr(0, end);
    const std::string_view taken =
        standard_error.substr(0, end == std::string_view::npos ? end : end + 1);
    standard_error.remove_prefix(taken.size());
    std::vector<std::string> arguments;
    // A last line without '\n' may be cut short, so it goes to the rest.
    bool command_line = end != std::string_view::npos && line.starts_with(kCommand);
    if (command_line) {
      arguments.emplace_back("explore");
      for (const std::string& word :
           testing::split(std::string(line.substr(kCommand.size())), ' ')) {
        // Each an option, a switch ("--density") or with its value.
        const std::size_t equals = word.find('=');
        // "--density" and "--z=11" pass; "--", "--=3" and "--z=" do not. One bad word, such as the
        // empty one between two blanks, sends the whole line to the rest.
        command_line = command_line && word.starts_with("--") && word.size() > 2 && equals != 2 &&
                       (equals == std::string::npos || equals + 1 < word.size());
        arguments.push_back(word);
      }
    }
    // A command needs at least one option: "talvorin explore " alone goes to the rest.
    if (command_line && arguments.size() > 1) {
      lines.command_lines.push_back(std::move(arguments));
    } else {
      lines.rest += taken;
    }
  }
  return lines;
}

// Here standard output carries the drawn screen, so it is not parsed as a report. The check looks
// at its last bytes and at the closing prompt instead.
SessionOutcome check_terminal_session(const SessionPlan& plan, const testing::ProgramRun& run,
                                      const fs::path& folder, std::string_view existing_before) {
  SessionOutcome outcome;
  auto& problems = outcome.problems;
  check_exit(run, problems);
  // Resets the colours, turns line wrap and the cursor back on and leaves the alternate screen.
  // These must be the last bytes, or the user's terminal would be left changed.
  static constexpr std::string_view kLeaveOwnScreen = "\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";
  if (!run.standard_output.ends_with(kLeaveOwnScreen)) {
    problems.push_back(
        "the terminal's last bytes do not leave the program's screen: " +
        shown(run.standard_output.substr(run.standard_output.size() -
                                         std::min<std::size_t>(run.standard_output.size(), 60))));
  }
  const bool key_wait = shows_closing_key_prompt(run.standard_output);
  outcome.ending =
      key_wait ? "terminal: report or break, then the key wait" : "terminal: no key wait";
  if (!problems.empty()) return outcome;
  const std::vector<fs::path> files = written_files(folder, existing_before, problems);
  // The output does not tell a normal end from an error, so a missing results file is allowed
  // here; one that exists is still checked in full.
  if (check_results_files(plan, files, folder, false, problems)) {
    outcome.ending = "terminal: results file written";
  }
  return outcome;
}

bool shows_closing_key_prompt(std::string_view bytes) {
  // What the terminal shows when the program leaves its own screen.
  const std::size_t left = bytes.rfind("\x1b[?1049l");
  // Cutting at the last switch back leaves the bytes that drew the program's final screen. Without
  // such a switch all bytes are used.
  if (left != std::string_view::npos) bytes = bytes.substr(0, left);
  // The screen is rebuilt rather than the bytes searched: a prompt cleared later does not count,
  // and one drawn in pieces with cursor moves or colours between them does. The whole prompt must
  // stand in one row.
  for (const std::u32string& row : terminal_rows(bytes)) {
    if (row.find(U"Hit any key to return to system") != std::u32string::npos) return true;
  }
  return false;
}

}  // namespace talvorin::soak
