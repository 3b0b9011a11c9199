// Random whole sessions for the soak: a key script made from a seed.
//
// The generator walks the dialogue as the program will: it keeps a run
// record of its own, converts every answer it types with the program's own
// conversions (so it knows which answers are refused and asked again) and
// runs the solver's stages on its record (so it knows when a radius is too
// large and asked again, and when the run ends by a run-time error). The
// answers mix valid ones, garbage, editing keys, huge and tiny numbers,
// every potential, zoom and energy loops, another calculation, and file
// names good and bad; a few sessions break, or their keys end in the middle
// of an answer. Where the walk cannot foresee the program (a plot that
// overflows, say) the rest of the script is simply never read.
//
// The same seed always gives the same plan, so a failing seed is replayed
// by generating it again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace talvorin::soak {

// Folders and files each session's working folder holds before the run.
inline constexpr const char* kSubFolder = "sub";              // an empty folder
inline constexpr const char* kScreenshotFolder = "shots";     // --screenshots
inline constexpr const char* kExistingFile = "existing.txt";  // replaced when named
inline constexpr const char* kKeyScript = "keys.txt";
// The bytes of kExistingFile before the run, `length` of them: more than
// the results file that may replace it, so that bytes left over would show.
std::string existing_file_contents(std::size_t length);

struct SessionPlan {
  std::uint64_t seed = 0;
  std::string key_script;  // UTF-8, for --keys
  // The same keys as the bytes of a redirected standard input (CR for
  // Enter, control codes for the editing keys), for a plan made for it.
  std::optional<std::string> standard_input;

  // What the walk foresees at the end of the dialogue, when it got there:
  // the results file at this path (relative to the working folder), with
  // this many points and this potential (1, 2, 3, or another number).
  std::optional<std::string> results_file;
  int points = 0;
  float potential = 0;

  // An explorer session's command and its options ("explore",
  // "--potential=1", …), before the display options; empty for a session
  // of the dialogue.
  std::vector<std::string> command;

  // An explorer session whose keys end with O, PrtSc and Esc, and have no
  // other way out before: the command line the last O wrote, run again,
  // must show the screen of that screenshot. `reopening_keys` counts the
  // script's O entries, that last one included.
  bool reopening_checked = false;
  int reopening_keys = 0;

  // A spectrum session's listing ("table", "csv", "json", or another word
  // the command refuses; empty when the diagram is shown instead), its CSV
  // table, and the files it asks for, relative to the working folder.
  std::string listing_format;
  std::string listing_table;
  std::optional<std::string> picture;
  std::optional<std::string> csv_folder;

  // A readable account of the walk, one line a prompt, for a failure
  // report.
  std::string walk;
};

// With `for_standard_input` the plan uses only keys that have a byte of
// their own (no function keys, Del, PrtSc or Ctrl+Break), and gives them
// as standard input too.
SessionPlan make_session_plan(std::uint64_t seed, bool for_standard_input = false);

// An explorer session (`talvorin explore`): a random case (a potential of
// each kind, usual and odd parameters, L, the grid and the starting energy
// given or left to the command), often with --export=kExplorerExport, and
// random keys: the energy and its step, L, the ladder, Enter, typed
// energies good and bad, the display keys, screenshots, now and then the
// break or the end. Only the key script is planned: what the explorer
// does with it is the program's, checked by check_explorer_session.
inline constexpr const char* kExplorerExport = "export.csv";
SessionPlan make_explorer_session_plan(std::uint64_t seed);

// A spectrum session (`talvorin spectrum`): a potential as the explorer's
// sessions draw them, --lmax, --count and --emin usual, at the edge or
// beyond, and either a listing (table, CSV of either table, JSON, or a form
// the command refuses) or the diagram on --display=none with random keys
// (Tab, Shift+Tab, Enter, clicks, the wheel, screenshots, letters it does
// not take, mostly Esc at the end); now and then --picture (into the
// working folder, its sub-folder or a folder that is missing) and
// --csv-files. The command holds every option, the display's too.
inline constexpr const char* kSpectrumPicture = "diagram.png";
SessionPlan make_spectrum_session_plan(std::uint64_t seed);

}  // namespace talvorin::soak
