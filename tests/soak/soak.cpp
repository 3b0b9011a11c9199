/*
 * Runs seeded random sessions of the program on a pool of threads and gathers what they leave into
 * one tally. Each session gets its own folder: the plan made from its seed is written there, the
 * program runs in it under a time bound, and a check for that kind of session lists the problems.
 * A second run of the same seed on another build can then be compared by ending, output and files.
 * The workers share only a counter that hands out session indexes and the tally, which a mutex
 * guards. The tally may be read without the mutex once every worker is joined; describe then turns
 * it into text.
 */
#include "soak/soak.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

#include "platform/screenshots/screenshot.h"
#include "support/program_run.h"
#include "support/session_check.h"
#include "support/temporary_folder.h"

namespace talvorin::soak {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// What a session left behind: each file of its folder by its path in the
// folder, the key script aside, and its standard output.
using FolderBytes = std::map<std::string, std::string>;

// What one run hands back to its caller. The files are held as bytes in memory, so two runs can be
// compared after both sessions are over and their folders are no longer in use.
struct SessionResult {
  SessionReport report;  // problems empty when sound
  std::chrono::milliseconds duration{0};
  FolderBytes files;
};

// A results file's date and time line ("MM-DD-YYYY    HH:MM:SS") depends on
// when the run wrote it; it is blanked for a comparison of two runs.
bool looks_like_date_and_time(std::string_view line) {
  // A '0' here stands for any digit, and every other character must match as it is. Only the shape
  // counts, so "99-99-9999    99:99:99" passes too.
  constexpr std::string_view kForm = "00-00-0000    00:00:00";
  if (line.size() != kForm.size()) return false;
  for (std::size_t at = 0; at < kForm.size(); ++at) {
    const bool digit = line[at] >= '0' && line[at] <= '9';
    if (kForm[at] == '0' ? !digit : line[at] != kForm[at]) return false;
  }
  return true;
}

// Works on its own copy of the bytes. The line is overwritten with as many '#' as it had
// characters, so the length and all later offsets stay the same and `end` remains valid after the
// replacement.
std::string without_date_and_time(std::string bytes) {
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find("\r\n", start);
    // A last line without a line end is looked at as well. For "ab\r\ncd" the second line starts
    // at 4, `end` becomes 6 and `start` then 8, which ends the loop.
    if (end == std::string::npos) end = bytes.size();
    if (looks_like_date_and_time(std::string_view(bytes).substr(start, end - start))) {
      bytes.replace(start, end - start, end - start, '#');
    }
    start = end + 2;
  }
  return bytes;
}

// Goes through subfolders too and names each file by its path relative to `folder`, so that runs
// in two different folders give the same keys. Folders themselves leave no entry; an empty one
// goes unnoticed in a comparison.
FolderBytes folder_bytes(const fs::path& folder) {
  FolderBytes files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    const std::string name = fs::relative(entry.path(), folder).string();
    if (name == kKeyScript) continue;
    std::string bytes = testing::read_file_bytes(entry.path().string());
    // A PNG is binary, so its bytes are kept as they are; the blanking is meant for text and could
    // hide a difference there.
    files[name] = entry.path().extension() == ".png" ? bytes : without_date_and_time(bytes);
  }
  return files;
}

// The first difference between two runs of one session, or nothing: every
// file byte for byte, but for the squares of an export that the power's
// contract leaves to each build (export_difference).
std::optional<std::string> first_difference(const SessionResult& a, const SessionResult& b,
                                            bool compare_output) {
  // The ending comes first because a run that ended otherwise will usually differ in its files
  // too, and the ending says more. Only one difference is ever returned, so later ones show up
  // once the earlier is gone.
  if (a.report.ending != b.report.ending) {
    return "ending \"" + a.report.ending + "\" against \"" + b.report.ending + "\"";
  }
  if (compare_output && a.report.standard_output != b.report.standard_output) {
    return std::string("standard output");
  }
  for (const auto& [name, bytes] : a.files) {
    const auto other = b.files.find(name);
    if (other == b.files.end()) return name + " only in the first run";
    if (name == kExplorerExport) {
      if (const auto line = export_difference(bytes, other->second)) return name + " " + *line;
    } else if (other->second != bytes) {
      return name;
    }
  }
  // Names found in both runs were compared above, so this pass looks only for files that the first
  // run lacks.
  for (const auto& [name, bytes] : b.files) {
    if (!a.files.contains(name)) return name + " only in the second run";
  }
  return std::nullopt;
}

// The pixel rows of the explorer's note row (text row 2), where O says
// that it wrote its command line: the one row a reopened screen lacks.
constexpr std::size_t kNoteTop_px = 8;
// The first pixel row below the note: rows 8 to 15 are left out, row 16 is compared again.
constexpr std::size_t kNoteBottom_px = 16;

// The last screenshot in `folder` by its number, or nothing.
std::optional<fs::path> last_screenshot(const fs::path& folder) {
  std::optional<fs::path> last;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    // talvorin-NNN.png, more digits after 999: the longer name the later.
    const std::string name = entry.path().filename().string();
    const std::string last_name = last ? last->filename().string() : "";
    // Length is compared before text: talvorin-1000.png (17 characters) comes after
    // talvorin-999.png (16), though as text "1" sorts before "9". Among names of one length the
    // text order is the number order.
    if (!last || name.size() > last_name.size() ||
        (name.size() == last_name.size() && name > last_name))
      last = entry.path();
  }
  return last;
}

// Where the screen that `arguments` (O's command line) reopens differs
// from the screenshot `shown`, taken right after that O, or nothing.
std::optional<std::string> reopening_difference(const std::vector<std::string>& arguments,
                                                const fs::path& shown, const fs::path& binary,
                                                const std::vector<std::string>& launcher,
                                                std::chrono::milliseconds bound) {
  // A folder apart from the session's, so that the picture found below is this run's and the
  // session's own files stay as they were for folder_bytes.
  testing::TemporaryFolder folder;
  fs::create_directory(folder.path() / kScreenshotFolder);
  // Takes one picture of the screen as it opens, then leaves. No other key may come first, or the
  // picture would no longer be of the reopened screen alone.
  testing::write_file_bytes(folder.file(kKeyScript), "{PrtSc}{Esc}");
  testing::ProgramRequest request;
  request.binary = binary;
  request.launcher = launcher;
  request.arguments = arguments;
  for (const std::string& option :
       {std::string("--display=none"), std::string("--keys=") + kKeyScript,
        std::string("--screenshots=") + kScreenshotFolder})
    request.arguments.push_back(option);
  request.working_folder = folder.path();
  request.time_bound = bound;
  const testing::ProgramRun run = testing::run_talvorin(request);
  // This run has to be silent as well as successful. The session's own run is different: there the
  // command lines written by O are read from standard error.
  if (run.timed_out || run.killed_by_signal != 0 || run.exit_status != 0 ||
      !run.standard_output.empty() || !run.standard_error.empty()) {
    return "the reopened run did not end normally (status " + std::to_string(run.exit_status) +
           ", signal " + std::to_string(run.killed_by_signal) + "): " + run.standard_error;
  }
  const std::optional<fs::path> reopened = last_screenshot(folder.path() / kScreenshotFolder);
  if (!reopened) return std::string("the reopened run took no screenshot");
  // An unreadable picture becomes a problem of this session. In a soak this runs on a worker
  // thread, where an exception that got out of the thread would end the whole process.
  try {
    const ScreenPicture before = read_png(shown);
    const ScreenPicture after = read_png(*reopened);
    // The pixels are numbers into the palette, so equal numbers mean equal colours only once the
    // palettes agree.
    if (before.palette != after.palette) return std::string("another palette");
    for (std::size_t at = 0; at < before.colour_numbers.size(); ++at) {
      // Pixels are stored row after row: index 3 * width + 5 is row 3, column 5.
      const std::size_t row = at / static_cast<std::size_t>(kScreenWidthPx);
      if (row >= kNoteTop_px && row < kNoteBottom_px) continue;
      if (before.colour_numbers[at] != after.colour_numbers[at]) {
        return "the reopened screen differs first at pixel (" +
               std::to_string(at % static_cast<std::size_t>(kScreenWidthPx)) + ", " +
               std::to_string(row) + ")";
      }
    }
  } catch (const std::exception& error) {
    return std::string("a screenshot does not read back: ") + error.what();
  }
  return std::nullopt;
}

// The pseudo-terminal maker: script(1) of util-linux.
constexpr const char* kScript = "/usr/bin/script";

// `launcher`: the words that start `binary` (see ProgramRequest).
SessionResult run_session(std::uint64_t seed, const fs::path& binary,
                          std::chrono::milliseconds bound, SessionKind kind,
                          const std::vector<std::string>& launcher) {
  // At most one of these four is true. With none of them it is a plain key-script session, which
  // the last branch of each choice below handles.
  const bool on_terminal = kind == SessionKind::Terminal;
  const bool from_standard_input = kind == SessionKind::StandardInput;
  const bool explorer = kind == SessionKind::Explorer;
  const bool spectrum = kind == SessionKind::Spectrum;
  SessionResult result;
  // The report is filled in for every session, sound or not; it counts as a failure only if
  // `problems` ends up with an entry.
  SessionReport& failure = result.report;
  failure.seed = seed;
  failure.binary = binary.string();
  for (const std::string& word : launcher) {
    failure.launcher += (failure.launcher.empty() ? "" : " ") + word;
  }
  failure.on_terminal = on_terminal;
  failure.from_standard_input = from_standard_input;
  failure.explorer = explorer;
  failure.spectrum = spectrum;
  // The plan follows from the seed and the kind alone, not from the build. That is what lets a
  // replay or a comparison repeat the same keys. A terminal session shares its plan with the
  // key-script session of that seed.
  failure.plan = explorer   ? make_explorer_session_plan(seed)
                 : spectrum ? make_spectrum_session_plan(seed)
                            : make_session_plan(seed, from_standard_input);
  const SessionPlan& plan = failure.plan;

  testing::TemporaryFolder folder;
  fs::create_directory(folder.path() / kSubFolder);
  fs::create_directory(folder.path() / kScreenshotFolder);
  testing::write_file_bytes(folder.file(kKeyScript), plan.key_script);
  // Longer than any results file of the plan, so that a replacement that
  // kept old bytes shows.
  const std::string existing = existing_file_contents(
      plan.results_file == kExistingFile ? 2048 + 24 * static_cast<std::size_t>(plan.points) : 100);
  // With 50 points the length asked for is 2048 + 24 * 50 = 3248; a plan that writes to another
  // file asks for 100. The file must be there before the run, and the check below gets the same
  // bytes to hold against what it finds.
  testing::write_file_bytes(folder.file(kExistingFile), existing);

  testing::ProgramRequest request;
  request.launcher = launcher;
  // The branches below pick these by index: 0 is the key script, 1 the screenshot folder. Both are
  // relative names, resolved in the working folder set further down.
  const std::vector<std::string> options = {std::string("--keys=") + kKeyScript,
                                            std::string("--screenshots=") + kScreenshotFolder};
  if (on_terminal) {
    // Standard input and output the terminal, with the keys of the script:
    // the reports on the screen, then the closing key wait.
    // script(1) is a program of this machine; the build's own launcher,
    // if any, goes in its command.
    std::string launcher;
    // The command passes through a shell, so each word is quoted to keep a path with blanks in one
    // piece. This must happen before request.launcher is emptied below.
    for (const std::string& word : request.launcher) launcher += "'" + word + "' ";
    request.binary = kScript;
    // script(1) itself is started directly; the launcher would otherwise be applied to it as well
    // as to the program.
    request.launcher = {};
    // With -e, script returns the exit status of its command, and exec puts the program in the
    // shell's place, so the status that the check sees is the program's. stty sets the size before
    // the program starts. The typescript goes to /dev/null and so leaves no extra file in the
    // folder.
    request.arguments = {"-qec",
                         "stty rows 30 cols 100 && exec " + launcher + "'" + binary.string() +
                             "' --display=terminal " + options[0] + " " + options[1],
                         "/dev/null"};
  } else if (from_standard_input) {
    request.binary = binary;
    // No --keys here: the keys come through standard input.
    request.arguments = {"--display=none", options[1]};
    request.standard_input = plan.standard_input;
  } else if (spectrum) {
    // The plan's command holds the display's options too.
    request.binary = binary;
    request.arguments = plan.command;
  } else {
    request.binary = binary;
    request.arguments = plan.command;
    for (const std::string& option : {std::string("--display=none"), options[0], options[1]})
      request.arguments.push_back(option);
  }
  request.working_folder = folder.path();
  request.time_bound = bound;
  // Only the run is timed, including any launcher or script(1). Making the plan, checking and
  // reopening are not part of the longest session in the tally.
  const auto start = Clock::now();
  const testing::ProgramRun run = testing::run_talvorin(request);
  result.duration = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);

  // The explorer's check is not given the plan, so the part that depends on it, the reopening,
  // follows separately below.
  SessionOutcome outcome = explorer   ? check_explorer_session(run, folder.path(), existing)
                           : spectrum ? check_spectrum_session(plan, run, folder.path(), existing)
                           : on_terminal
                               ? check_terminal_session(plan, run, folder.path(), existing)
                               : check_session(plan, run, folder.path(), existing);
  failure.ending = std::move(outcome.ending);
  failure.problems = std::move(outcome.problems);
  failure.largest_resident_kib = run.largest_resident_kib;
  // The last O's command line reopens the screen of the screenshot taken
  // right after it, where every O of the script wrote its line (none met
  // the help, the diagram or an end before).
  if (explorer && plan.reopening_checked && failure.problems.empty() &&
      failure.ending == "explorer: normal end") {
    const ReopeningLines lines = reopening_lines(run.standard_error);
    const std::optional<fs::path> shown = last_screenshot(folder.path() / kScreenshotFolder);
    // With fewer lines than O keys, the last line might belong to an earlier O and the last
    // picture to another screen. The comparison is then skipped, not failed, and
    // `reopening_compared` stays false.
    if (static_cast<int>(lines.command_lines.size()) == plan.reopening_keys && shown) {
      failure.reopening_compared = true;
      // Runs the same build again with the whole time bound anew, so an explorer session may take
      // up to two bounds.
      if (const auto difference =
              reopening_difference(lines.command_lines.back(), *shown, binary, launcher, bound))
        failure.problems.push_back(*difference);
    }
  }
  failure.standard_output = run.standard_output;
  // Read last, after the check and while the folder is still in scope.
  result.files = folder_bytes(folder.path());
  return result;
}

}  // namespace

// The same path as a session of the soak, but with no comparison build; the files and the duration
// are dropped.
SessionReport run_one_session(std::uint64_t seed, const fs::path& binary,
                              const std::vector<std::string>& launcher,
                              std::chrono::milliseconds bound, SessionKind kind) {
  return run_session(seed, binary, bound, kind, launcher).report;
}

SoakTally run_soak(const SoakOptions& options) {
  SoakTally tally;
  std::mutex guard;
  // Hands each index to exactly one worker. It may end above options.sessions, as each worker that
  // finds no work left has still raised it once.
  std::atomic<std::uint64_t> next{0};
  const auto start = Clock::now();
  const auto deadline = start + options.total_bound;

  const auto worker = [&] {
    for (;;) {
      // Asked only between sessions: a running one is finished, so the soak can overrun its bound
      // by the length of a session. Asking before an index is taken also means that no index is
      // taken and then dropped, so the seeds that ran form an unbroken range, as describe prints
      // it.
      if (Clock::now() >= deadline) {
        const std::lock_guard lock(guard);
        // Running out of time counts only if some session was never handed out; a deadline passed
        // after the last one was taken is no early stop.
        tally.out_of_time = tally.out_of_time || next.load() < options.sessions;
        return;
      }
      const std::uint64_t index = next.fetch_add(1);
      if (index >= options.sessions) return;
      // With 4 these are the indexes 3, 7, 11 and so on. The test for zero must stand before the
      // remainder, which would otherwise divide by zero.
      const bool second = options.second_binary && options.second_binary_every > 0 &&
                          index % options.second_binary_every == options.second_binary_every - 1;
      const fs::path& binary = second ? *options.second_binary : options.binary;
      // The explorer's sessions take the places of key-script sessions
      // of the dialogue (the middle of each `explorer_every`).
      const bool terminal = options.terminal_every > 0 && index % options.terminal_every == 0;
      const bool standard_input =
          !terminal && options.standard_input_every > 0 &&
          index % options.standard_input_every == options.standard_input_every - 1;
      // An `explorer_every` of 1 takes every session still free, since 1 / 2 is 0 and so is any
      // remainder by 1.
      const bool explorer = !terminal && !standard_input && options.explorer_every > 0 &&
                            index % options.explorer_every == options.explorer_every / 2;
      // The spectrum's, likewise, where neither of the others is.
      const bool spectrum = !terminal && !standard_input && !explorer &&
                            options.spectrum_every > 0 &&
                            index % options.spectrum_every == options.spectrum_every / 2;
      // With every 10th on a terminal, 5th from standard input, 6th explorer and 8th spectrum:
      // index 0 is terminal, 3 explorer, 12 spectrum. Index 9 fits both standard input and
      // explorer and goes to standard input. A place lost this way is not made up later, so a
      // share can be smaller than its option says.
      const SessionKind kind = terminal         ? SessionKind::Terminal
                               : standard_input ? SessionKind::StandardInput
                               : explorer       ? SessionKind::Explorer
                               : spectrum       ? SessionKind::Spectrum
                                                : SessionKind::KeyScript;
      // Runs without the lock; holding it here would make the sessions run one after another.
      SessionResult result = run_session(options.first_seed + index, binary, options.session_bound,
                                         kind, options.launcher);
      bool differs = false;
      if (options.compare_binary) {
        const SessionResult other = run_session(options.first_seed + index, *options.compare_binary,
                                                options.session_bound, kind, {});
        // Problems of the other build count against this session too, with that build's path in
        // front to tell them apart. Its time and memory do not enter the tally.
        for (const std::string& problem : other.report.problems) {
          result.report.problems.push_back(options.compare_binary->string() + ": " + problem);
        }
        if (const auto difference = first_difference(result, other, !terminal)) {
          differs = true;
          result.report.problems.push_back("differs from " + options.compare_binary->string() +
                                           ": " + *difference);
        }
      }

      // Held to the end of this round, so that the counts, the maxima and the list of failures
      // change together.
      const std::lock_guard lock(guard);
      ++tally.sessions;
      if (second) ++tally.second_binary_sessions;
      if (options.compare_binary) ++tally.compared_sessions;
      if (differs) ++tally.differing_sessions;
      if (terminal) ++tally.terminal_sessions;
      if (standard_input) ++tally.standard_input_sessions;
      if (explorer) ++tally.explorer_sessions;
      if (result.report.reopening_compared) ++tally.reopenings_compared;
      if (spectrum) ++tally.spectrum_sessions;
      // The seed is stored with its value, so that the session can be replayed. On a tie the one
      // recorded first stays, which depends on how the threads ran.
      if (result.report.largest_resident_kib > tally.largest_resident_kib) {
        tally.largest_resident_kib = result.report.largest_resident_kib;
        tally.largest_resident_seed = result.report.seed;
      }
      ++tally.endings[result.report.ending];
      if (result.duration > tally.longest_session) {
        tally.longest_session = result.duration;
        tally.longest_session_seed = result.report.seed;
      }
      if (!result.report.problems.empty()) {
        ++tally.failed_sessions;
        // The report is moved away, so everything that reads it has to come before this.
        tally.failures.push_back(std::move(result.report));
        std::sort(tally.failures.begin(), tally.failures.end(),
                  [](const SessionReport& a, const SessionReport& b) { return a.seed < b.seed; });
        // Adding, sorting and dropping the last keeps the lowest seeds, in whatever order the
        // workers finish: with 10 kept, the eleventh failure pushes out the highest seed. With 0
        // none is kept, but failed_sessions still counts them.
        if (tally.failures.size() > options.failures_kept) tally.failures.pop_back();
      }
    }
  };

  // hardware_concurrency may return 0 when the number is not known; without the 1 no worker would
  // start and no session would run.
  const unsigned jobs =
      options.jobs > 0 ? options.jobs : std::max(1u, std::thread::hardware_concurrency());
  std::vector<std::thread> workers;
  for (unsigned k = 0; k < jobs; ++k) workers.emplace_back(worker);
  // The worker refers to local variables of this function, so all threads must end before it
  // returns.
  for (std::thread& thread : workers) thread.join();
  tally.elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
  return tally;
}

// The replay line repeats the binary, the launcher and the kind, because the seed alone does not
// fix them. The launcher is quoted as a single argument since its words are joined with blanks. A
// key-script session has no flag.
std::string describe(const SessionReport& failure) {
  std::ostringstream text;
  text << "session seed " << failure.seed << " (" << failure.binary
       << "), ending: " << failure.ending << "\n";
  for (const std::string& problem : failure.problems) text << "  problem: " << problem << "\n";
  text << "  replay: talvorin_soak --replay=" << failure.seed << " --binary=" << failure.binary
       << (failure.launcher.empty() ? "" : " '--launcher=" + failure.launcher + "'")
       << (failure.on_terminal ? " --terminal" : "")
       << (failure.from_standard_input ? " --standard-input" : "")
       << (failure.explorer ? " --explorer" : "") << (failure.spectrum ? " --spectrum" : "")
       << "\n";
  if (failure.reopening_compared) text << "  reopened by the last O's command line\n";
  text << "  walk:\n";
  std::istringstream walk(failure.plan.walk);
  for (std::string line; std::getline(walk, line);) text << "    " << line << "\n";
  text << "  key script (" << failure.plan.key_script.size() << " bytes):\n"
       << failure.plan.key_script;
  // The line end printed here is not the script's own, and the note says so; an empty script gets
  // it too.
  if (!failure.plan.key_script.ends_with("\n"))
    text << "\n  (no line end at the end of the script)\n";
  return text.str();
}

std::string describe(const SoakTally& tally, const SoakOptions& options) {
  std::ostringstream text;
  // With first seed 1 and 300 sessions this reads "seeds 1 to 300". The counts are unsigned, so
  // with no session at all the subtraction would wrap around; the first seed is then printed
  // twice.
  text << "soak: " << tally.sessions << " sessions, seeds " << options.first_seed << " to "
       << options.first_seed + (tally.sessions > 0 ? tally.sessions - 1 : 0) << ", "
       << tally.elapsed.count() / 1000.0 << " s";
  if (options.second_binary)
    text << ", " << tally.second_binary_sessions << " of them with "
         << options.second_binary->string();
  if (options.compare_binary) {
    text << ", " << tally.compared_sessions << " compared with " << options.compare_binary->string()
         << " (" << tally.differing_sessions << " differing)";
  }
  if (tally.terminal_sessions > 0) text << ", " << tally.terminal_sessions << " on a terminal";
  if (tally.standard_input_sessions > 0)
    text << ", " << tally.standard_input_sessions << " from standard input";
  if (tally.explorer_sessions > 0) {
    text << ", " << tally.explorer_sessions << " of the explorer (" << tally.reopenings_compared
         << " reopened by O's command line)";
  }
  if (tally.spectrum_sessions > 0) text << ", " << tally.spectrum_sessions << " of the spectrum";
  text << "\n";
  // The endings come in alphabetical order, as the map sorts them, not by their count.
  for (const auto& [ending, count] : tally.endings) text << "  " << count << "  " << ending << "\n";
  text << "  longest session: " << tally.longest_session.count() << " ms (seed "
       << tally.longest_session_seed << ")\n";
  text << "  largest memory: " << tally.largest_resident_kib << " KiB resident (seed "
       << tally.largest_resident_seed << ")\n";
  // The full count, which can be higher than the number of failures described below, as at most
  // `failures_kept` of them are held.
  text << "  failed sessions: " << tally.failed_sessions << "\n";
  if (tally.out_of_time) text << "  stopped by its time bound before all sessions ran\n";
  for (const SessionReport& failure : tally.failures) text << describe(failure);
  return text.str();
}

}  // namespace talvorin::soak
