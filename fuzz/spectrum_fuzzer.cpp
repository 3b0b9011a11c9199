// Arbitrary bytes as the command line of `talvorin spectrum` and the keys of
// its Grotrian diagram: the option table's parsing, the potential's options,
// the searches of every L, the radial functions on one grid, the lines, the
// three listings and the diagram drawn as Tab, Shift+Tab and a pointer pick
// its levels.
//
// The input is text up to its first empty line, one argument a line; the
// bytes after that line are the diagram's keys, as fuzz_keys.h decodes them
// (Tab, Shift+Tab as 0 then its scan code, Esc, Ctrl+C, any other key
// ignored as the diagram ignores it), except that 0x80 and the two bytes
// after it are a pointer position on the screen, the level drawn there
// picked. A command line that asks for at most kMostStates states per L,
// up to L = kMostL, and names no file (--picture, --csv-files, --keys,
// --screenshots) and no display runs whole, as the command runs it; any
// other has its question's count capped at kMostStates and its lmax at
// kMostL, and is computed, listed in each format and drawn. The caps keep
// one input fast: each state costs a search, some seconds for a whole
// spectrum under the sanitizers; and no fuzzed path is ever written.
//
// What must hold: a bad command line is a usage error told on one line;
// a spectrum that cannot be given says why on one line; otherwise its
// levels have energies finite and below emin, n > l, n* and the quantum
// defect finite where given; its lines join levels of L one apart, the
// upper above the lower, in the order of the upper level then the lower,
// with finite positive wavelengths (an air one from 200 nm on, shorter
// than the vacuum one), f and A finite and not negative, the branching
// ratios of an upper level summing to 1, and a lifetime for exactly the
// levels with a line down; every listing ends with a line feed and the
// JSON one parses with a level and a line for each; the whole command ends
// with status 0, 1 or 2, each line of standard error the command's; the
// diagram places every level on the screen and picks only its levels.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/spectrum_command.h"
#include "dialogue/text_screen.h"
#include "fuzz_keys.h"
#include "spectrum/grotrian_diagram.h"
#include "spectrum/spectrum_computation.h"
#include "spectrum/spectrum_listing.h"
#include "spectrum/spectrum_request.h"

namespace {

using namespace talvorin;

using talvorin::fuzzing::check;
using talvorin::fuzzing::decode_keys;

constexpr int kMostStates = 2;
constexpr int kMostL = 3;
// The byte that starts a pointer position, and the keys read at most.
constexpr std::uint8_t kPointer = 0x80;
constexpr std::size_t kMostKeys = 256;

bool one_line(const std::string& text) {
  return !text.empty() && text.find('\n') == std::string::npos;
}

bool finite_positive(double x) { return std::isfinite(x) && x > 0; }

// Every line of `told` is one of the command's: "talvorin spectrum: …",
// or the start-up's own ("talvorin: …").
bool lines_of_the_command(const std::string& told) {
  std::istringstream lines(told);
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with("talvorin spectrum: ") && !line.starts_with("talvorin: ")) return false;
  }
  return told.empty() || told.ends_with('\n');
}

void check_spectrum(const SpectrumQuestion& question, const Spectrum& spectrum) {
  const std::vector<SpectrumLevel>& levels = spectrum.levels;
  check(!levels.empty());
  for (const SpectrumLevel& level : levels) {
    const SpectrumState& s = level.state;
    check(s.l >= 0 && s.l <= question.lmax && s.n > s.l);
    check(std::isfinite(s.energy) && s.energy < question.emin.value());
    check(!level.effective_n || finite_positive(*level.effective_n));
    check(!level.quantum_defect || std::isfinite(*level.quantum_defect));
  }
  std::vector<double> branching(levels.size(), 0.0);
  std::vector<bool> has_line_down(levels.size(), false);
  for (std::size_t k = 0; k < spectrum.lines.size(); ++k) {
    const SpectrumLine& line = spectrum.lines[k];
    check(line.upper < levels.size() && line.lower < levels.size());
    const SpectrumState& upper = levels[line.upper].state;
    const SpectrumState& lower = levels[line.lower].state;
    check(std::abs(upper.l - lower.l) == 1 && !upper.core && !lower.core);
    check(finite_positive(line.energy) && upper.energy > lower.energy);
    check(finite_positive(line.wavenumber_cm) && finite_positive(line.wavelength_vacuum_nm));
    check(line.wavelength_air_nm.has_value() ==
          (line.wavelength_vacuum_nm >= kShortestAirWavelength_nm));
    check(!line.wavelength_air_nm || (finite_positive(*line.wavelength_air_nm) &&
                                      *line.wavelength_air_nm < line.wavelength_vacuum_nm));
    check(std::isfinite(line.radial_integral));
    check(std::isfinite(line.f) && line.f >= 0 && std::isfinite(line.A_per_s) && line.A_per_s >= 0);
    check(line.branching >= 0 && line.branching <= 1 + 1e-12);
    if (k > 0) {
      const SpectrumLine& before = spectrum.lines[k - 1];
      check(before.upper < line.upper || (before.upper == line.upper && before.lower < line.lower));
    }
    branching[line.upper] += line.branching;
    has_line_down[line.upper] = true;
  }
  for (std::size_t k = 0; k < levels.size(); ++k) {
    check(levels[k].lifetime_s.has_value() == has_line_down[k]);
    if (has_line_down[k]) {
      check(finite_positive(*levels[k].lifetime_s));
      check(std::fabs(branching[k] - 1) < 1e-9);
    }
  }
}

void check_listings(SpectrumRequest request, const Spectrum& spectrum) {
  for (const SpectrumFormat format :
       {SpectrumFormat::Table, SpectrumFormat::Csv, SpectrumFormat::Json}) {
    request.format = format;
    for (const SpectrumTable table : {SpectrumTable::Levels, SpectrumTable::Lines}) {
      request.table = table;
      const std::string listing = format_spectrum(request, spectrum);
      check(listing.ends_with('\n'));
      if (format == SpectrumFormat::Csv) {
        // A header, then a row for each level or line.
        const std::size_t rows =
            table == SpectrumTable::Levels ? spectrum.levels.size() : spectrum.lines.size();
        check(static_cast<std::size_t>(std::count(listing.begin(), listing.end(), '\n')) ==
              rows + 1);
      }
      if (format == SpectrumFormat::Json) {
        const nlohmann::json parsed = nlohmann::json::parse(listing, nullptr, false);
        check(!parsed.is_discarded());
        check(parsed["levels"].size() == spectrum.levels.size());
        check(parsed["lines"].size() == spectrum.lines.size());
      }
    }
  }
  if (spectrum.lines.empty()) check(one_line(no_line_text(spectrum)));
}

// The diagram under the keys, as the command's display runs it: Tab and
// Shift+Tab move the highlight, Esc or the break end, a pointer picks the
// level drawn where it points.
void check_diagram(const SpectrumQuestion& question, const Spectrum& spectrum,
                   const std::uint8_t* data, std::size_t size) {
  const std::vector<GrotrianPlace> places = grotrian_places(spectrum);
  check(places.size() == spectrum.levels.size());
  for (const GrotrianPlace& place : places) {
    check(place.left_px >= 0 && place.left_px <= place.right_px && place.right_px < kScreenWidthPx);
    check(place.y_px >= 0 && place.y_px < kScreenHeightPx);
  }
  const ScreenPicture picture = grotrian_picture(spectrum, grotrian_title(question.potential));
  check(picture.colour_numbers.size() == std::size_t{kScreenWidthPx} * kScreenHeightPx);

  TextScreen screen;
  const std::string title = grotrian_title(question.potential);
  std::optional<std::size_t> highlighted;
  const auto draw = [&] {
    std::string facts;
    if (highlighted) {
      check(*highlighted < spectrum.levels.size());
      facts = grotrian_level_facts(spectrum, *highlighted);
      check(one_line(facts));
    }
    draw_grotrian_diagram(screen, spectrum, title, highlighted, facts);
  };
  draw();
  std::size_t start = 0;
  const auto press = [&](std::size_t end) {
    for (const Key& key : decode_keys(data + start, end - start)) {
      const bool character = key.kind == Key::Kind::Character;
      if (key.kind == Key::Kind::CtrlBreak || (character && key.code == ascii::kCtrlC) ||
          (character && key.code == ascii::kEsc))
        return false;
      const bool tab = character && key.code == ascii::kTab;
      if (tab || (key.kind == Key::Kind::Extended && key.code == scan::kShiftTab)) {
        highlighted = next_grotrian_level(highlighted, spectrum.levels.size(), tab);
        draw();
      }
    }
    return true;
  };
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      ++i;  // a two-byte key, left to decode_keys
      continue;
    }
    if (data[i] != kPointer || i + 2 >= size) continue;
    if (!press(i)) return;
    const int x_px = data[i + 1] * kScreenWidthPx / 256;
    const int y_px = data[i + 2] * kScreenHeightPx / 256;
    const std::optional<std::size_t> picked = grotrian_level_at(spectrum, x_px, y_px);
    if (picked) {
      check(*picked < spectrum.levels.size());
      // A level is picked within its reach of where it is drawn.
      check(std::abs(places[*picked].y_px - y_px) <= kGrotrianPickReach_px);
      highlighted = picked;
      draw();
    }
    i += 2;
    start = i + 1;
  }
  press(size);
}

// The command as it runs from the command line, its output kept here.
void run_whole(std::span<const std::string_view> arguments, const SpectrumRequest& request) {
  std::ostringstream out;
  std::ostringstream err;
  const int status = run_spectrum(arguments, out, err);
  check(status == 0 || status == 1 || status == 2);
  check(lines_of_the_command(err.str()));
  if (status == 0) {
    check(out.str().ends_with('\n'));
    if (request.format == SpectrumFormat::Json) check(nlohmann::json::accept(out.str()));
  } else {
    check(out.str().empty() || request.help);
    check(!err.str().empty());
  }
  if (status == 2) check(std::count(err.str().begin(), err.str().end(), '\n') == 1);
}

// --keys and --screenshots are taken only with --display.
bool names_a_file_or_a_display(const SpectrumRequest& request) {
  return request.picture_file || request.csv_folder || request.show_diagram;
}

void fuzz_spectrum(std::span<const std::string_view> arguments, const std::uint8_t* keys,
                   std::size_t key_count) {
  SpectrumRequest request;
  try {
    request = parse_spectrum_arguments(arguments);
  } catch (const SpectrumUsageError& error) {
    check(one_line(error.message));
    return;
  }
  if (request.help) {
    check(spectrum_help_text().ends_with('\n'));
    return;
  }
  const SpectrumQuestion& asked = request.question;
  if (asked.count && *asked.count <= kMostStates && asked.lmax <= kMostL &&
      !names_a_file_or_a_display(request)) {
    run_whole(arguments, request);
    return;
  }
  SpectrumQuestion question = asked;
  question.count = std::min(question.count.value_or(kMostStates), kMostStates);
  question.lmax = std::min(question.lmax, kMostL);
  const SpectrumAnswer answer = compute_spectrum(question);
  if (answer.failure) {
    check(one_line(*answer.failure));
    return;
  }
  for (const std::string& note : answer.notes) check(one_line(note));
  check_spectrum(question, answer.spectrum);
  check_listings(request, answer.spectrum);
  check_diagram(question, answer.spectrum, keys, key_count);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // The arguments end at the first empty line; the keys follow it.
  std::size_t end = text.find("\n\n");
  const std::string_view command = text.substr(0, end);
  const std::size_t keys_start = end == std::string_view::npos ? size : end + 2;
  std::vector<std::string_view> arguments;
  for (std::string_view rest = command; !rest.empty();) {
    end = rest.find('\n');
    arguments.push_back(rest.substr(0, end));
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  const std::size_t key_count = std::min(size - keys_start, kMostKeys);
  fuzz_spectrum(arguments, data + keys_start, key_count);
  return 0;
}
