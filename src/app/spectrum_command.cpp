#include "app/spectrum_command.h"

#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/front_end.h"
#include "dialogue/text_screen.h"
#include "explore/grotrian_view.h"
#include "explore/interactive_loop.h"
#include "platform/screenshots/screenshot.h"
#include "results/listing_texts.h"
#include "spectrum/grotrian_diagram.h"
#include "spectrum/spectrum_computation.h"
#include "spectrum/spectrum_listing.h"
#include "spectrum/spectrum_request.h"
#include "target_choices.h"

namespace talvorin {

namespace {

// Writes the two CSV tables into the request's folder; false (told on
// `err`) when one cannot be written.
bool write_csv_files(const SpectrumRequest& request, const Spectrum& spectrum, std::ostream& err) {
  for (const SpectrumTable table : {SpectrumTable::Levels, SpectrumTable::Lines}) {
    SpectrumRequest listing = request;
    listing.format = SpectrumFormat::Csv;
    listing.table = table;
    const std::string path =
        *request.csv_folder + "/" + (table == SpectrumTable::Levels ? "levels.csv" : "lines.csv");
    std::ofstream file(path, std::ios::binary);
    file << format_spectrum(listing, spectrum);
    file.close();
    if (!file) {
      err << "talvorin spectrum: --csv-files=" << *request.csv_folder << ": " << path
          << " cannot be written\n";
      return false;
    }
  }
  return true;
}

// The diagram until Esc (or the end of the keys, or the break), through
// the closing steps as the explorer ends. Tab and Shift+Tab move the
// highlight from level to level, its facts on the row below the diagram;
// a click on a level highlights that one.
RunEnding show_spectrum_diagram(FrontEnd& front_end, const SpectrumRequest& request,
                                const Spectrum& spectrum) {
  TextScreen& screen = front_end.screen();
  KeySource& keys = front_end.platform().keys();
  return front_end.run_to_the_end([&] {
    const PointerWanted mouse(keys);
    GrotrianView diagram(screen, spectrum, grotrian_title(request.question.potential));
    // The break's words go over the diagram's bottom row as it is drawn.
    run_view(diagram, keys, screen, BreakRow::AsDrawn);
  });
}

// The spectrum the request asks for, its picture and CSV files written and
// its notes told on `err`; none (told on `err`) when it cannot be found or
// a file cannot be written.
std::optional<Spectrum> computed_spectrum(const SpectrumRequest& request, std::ostream& err) {
  // The states are finished on every processor where the target has threads.
  ThreadWorkers workers;
  SpectrumAnswer answer =
      compute_spectrum(request.question, target::kBackgroundThreads ? &workers : nullptr);
  if (answer.failure) {
    err << "talvorin spectrum: " << *answer.failure << "\n";
    return std::nullopt;
  }
  const Spectrum& spectrum = answer.spectrum;
  if (request.picture_file) {
    try {
      write_png(grotrian_picture(spectrum, grotrian_title(request.question.potential)),
                *request.picture_file, request.platform.screenshot_aspect);
    } catch (const ScreenshotError& error) {
      err << "talvorin spectrum: --picture=" << *request.picture_file << ": " << error.what()
          << "\n";
      return std::nullopt;
    }
  }
  if (request.csv_folder && !write_csv_files(request, spectrum, err)) return std::nullopt;
  for (const std::string& note : answer.notes) err << "talvorin spectrum: " << note << "\n";
  if (spectrum.lines.empty()) err << "talvorin spectrum: " << no_line_text(spectrum) << "\n";
  return std::move(answer.spectrum);
}

}  // namespace

int run_spectrum(std::span<const std::string_view> arguments, std::ostream& out,
                 std::ostream& err) {
  SpectrumRequest request;
  try {
    request = parse_spectrum_arguments(arguments);
  } catch (const SpectrumUsageError& error) {
    err << "talvorin spectrum: " << error.message << " (usage: " << spectrum_usage() << ")\n";
    return 2;
  }
  if (request.help) {
    out << spectrum_help_text();
    return 0;
  }
  if (!request.show_diagram) {
    const std::optional<Spectrum> spectrum = computed_spectrum(request, err);
    if (!spectrum) return 1;
    out << format_spectrum(request, *spectrum);
    out.flush();
    if (!out) {
      err << "talvorin spectrum: standard output cannot be written\n";
      return 1;
    }
    return 0;
  }
  // The display is opened first, so that one it refuses (a key script or a
  // screenshot folder that is not there) is told before anything is
  // computed or written; what the computation tells waits until the
  // display has given the terminal back.
  std::ostringstream told;
  const int status = run_front_end(request.platform, [&](FrontEnd& front_end) {
    const std::optional<Spectrum> spectrum = computed_spectrum(request, told);
    if (!spectrum) return RunEnding{.error_number = 0, .exit_status = 1};
    return show_spectrum_diagram(front_end, request, *spectrum);
  });
  err << told.str();
  return status;
}

int run_spectrum_command(int argc, const char* const* argv) {
  std::vector<std::string_view> arguments;
  for (int i = 2; i < argc; ++i) arguments.emplace_back(argv[i]);
  return run_spectrum(arguments, std::cout, std::cerr);
}

}  // namespace talvorin
