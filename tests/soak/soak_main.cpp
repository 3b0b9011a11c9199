// talvorin_soak: the soak by hand, for as long as wanted.
//
//   talvorin_soak [--sessions=N] [--first-seed=S] [--jobs=J] [--binary=PATH]
//                 [--second-binary=PATH] [--second-every=K] [--seconds=T]
//                 [--session-bound-ms=MS] [--chunk=N] [--terminal-every=K]
//                 [--standard-input-every=K] [--compare-binary=PATH]
//                 [--explorer-every=K] [--spectrum-every=K] [--launcher=WORDS]
//   talvorin_soak --replay=SEED [--binary=PATH] [--launcher=WORDS]
//                 [--terminal | --standard-input | --explorer | --spectrum]
//
// A soak runs its sessions in chunks and prints the counts so far after
// each one; it ends after N sessions or T seconds, with status 1 when a
// session failed. --replay runs one session again and prints its walk, its
// key script and what was wrong with it. --compare-binary runs every session
// on that build too and counts as failed each one whose files, screenshots,
// standard output or ending differ. --explorer-every=K makes every K-th
// session an explorer session (`talvorin explore` with random keys, its
// exports and screenshots; a third of them end with O, whose command line is
// run again and must reopen the screen) in a key-script session's place;
// --spectrum-every=K likewise a spectrum session (`talvorin spectrum` with
// random options, its listing, picture, tables, or its diagram with random
// keys). The counts end with the longest session and the most memory one
// held. --launcher gives the words that start
// --binary and --second-binary (the emulator, for a cross build's programs;
// by default this build's own launcher), e.g. the ARM build under qemu,
// against the native one:
//   build/release/tests/soak/talvorin_soak --binary=build/aarch64/src/talvorin
//       --launcher=qemu-aarch64 --compare-binary=build/release/src/talvorin
// or the x87 build against the software one:
//   talvorin_soak --sessions=100000 --binary=build/soft/src/talvorin
//       --compare-binary=build/soft/src/talvorin_x87 --terminal-every=10
//       --standard-input-every=5 --explorer-every=5 --spectrum-every=7
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>

#include "soak/soak.h"
#include "support/program_run.h"

namespace {

using namespace talvorin::soak;

bool take(std::string_view argument, std::string_view name, std::string& value) {
  if (!argument.starts_with(name) || argument.size() <= name.size() || argument[name.size()] != '=')
    return false;
  value = std::string(argument.substr(name.size() + 1));
  return true;
}

// `name` as a shell would find it: a name without a slash is looked for in
// the folders of PATH (the sessions are started by execv, which does not).
std::string found_on_path(const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  const char* path = std::getenv("PATH");
  std::string_view folders = path ? path : "";
  while (!folders.empty()) {
    const std::size_t colon = folders.find(':');
    const std::filesystem::path candidate = std::filesystem::path(folders.substr(0, colon)) / name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    folders = colon == std::string_view::npos ? "" : folders.substr(colon + 1);
  }
  return name;
}

int usage() {
  std::cerr << "usage: talvorin_soak [--sessions=N] [--first-seed=S] [--jobs=J] [--binary=PATH]\n"
               "                     [--second-binary=PATH] [--second-every=K] [--seconds=T]\n"
               "                     [--session-bound-ms=MS] [--chunk=N] [--terminal-every=K]\n"
               "                     [--standard-input-every=K] [--compare-binary=PATH]\n"
               "                     [--explorer-every=K] [--spectrum-every=K] [--launcher=WORDS]\n"
               "       talvorin_soak --replay=SEED [--binary=PATH] [--launcher=WORDS]\n"
               "                     [--terminal | --standard-input | --explorer | --spectrum]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  SoakOptions options;
  options.binary = talvorin::testing::built_program();
  options.launcher = talvorin::testing::built_program_launcher();
  options.sessions = 10000;
  std::uint64_t chunk = 20000;
  double seconds = 1e9;
  std::optional<std::uint64_t> replay;
  SessionKind kind = SessionKind::KeyScript;
  try {
    for (int k = 1; k < argc; ++k) {
      const std::string_view argument = argv[k];
      std::string value;
      if (take(argument, "--sessions", value)) {
        options.sessions = std::stoull(value);
      } else if (take(argument, "--first-seed", value)) {
        options.first_seed = std::stoull(value);
      } else if (take(argument, "--jobs", value)) {
        options.jobs = static_cast<unsigned>(std::stoul(value));
      } else if (take(argument, "--binary", value)) {
        // Each session runs in a folder of its own, so a build named
        // relative to here is made absolute first.
        options.binary = std::filesystem::absolute(value);
      } else if (take(argument, "--second-binary", value)) {
        options.second_binary = std::filesystem::absolute(value);
      } else if (take(argument, "--compare-binary", value)) {
        options.compare_binary = std::filesystem::absolute(value);
      } else if (take(argument, "--launcher", value)) {
        options.launcher = talvorin::testing::words_of(value);
        if (!options.launcher.empty()) options.launcher[0] = found_on_path(options.launcher[0]);
      } else if (take(argument, "--second-every", value)) {
        options.second_binary_every = static_cast<unsigned>(std::stoul(value));
      } else if (take(argument, "--seconds", value)) {
        seconds = std::stod(value);
      } else if (take(argument, "--session-bound-ms", value)) {
        options.session_bound = std::chrono::milliseconds(std::stoll(value));
      } else if (take(argument, "--chunk", value)) {
        chunk = std::max<std::uint64_t>(1, std::stoull(value));
      } else if (take(argument, "--terminal-every", value)) {
        options.terminal_every = static_cast<unsigned>(std::stoul(value));
      } else if (take(argument, "--standard-input-every", value)) {
        options.standard_input_every = static_cast<unsigned>(std::stoul(value));
      } else if (argument == "--terminal") {
        kind = SessionKind::Terminal;
      } else if (take(argument, "--explorer-every", value)) {
        options.explorer_every = static_cast<unsigned>(std::stoul(value));
      } else if (take(argument, "--spectrum-every", value)) {
        options.spectrum_every = static_cast<unsigned>(std::stoul(value));
      } else if (argument == "--spectrum") {
        kind = SessionKind::Spectrum;
      } else if (argument == "--standard-input") {
        kind = SessionKind::StandardInput;
      } else if (argument == "--explorer") {
        kind = SessionKind::Explorer;
      } else if (take(argument, "--replay", value)) {
        replay = std::stoull(value);
      } else {
        return usage();
      }
    }
  } catch (const std::exception&) {
    return usage();
  }
  // The sanitizer build reports leaks and stops at the first fault.
  setenv("ASAN_OPTIONS", "detect_leaks=1:abort_on_error=1", 0);
  setenv("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1", 0);

  if (replay) {
    const SessionReport session =
        run_one_session(*replay, options.binary, options.launcher, options.session_bound, kind);
    std::cout << describe(session);
    std::cout << "standard output: " << session.standard_output << "\n";
    return session.problems.empty() ? 0 : 1;
  }

  SoakTally total;
  const auto start = std::chrono::steady_clock::now();
  const auto limit = std::chrono::duration<double>(seconds);
  std::uint64_t done = 0;
  while (done < options.sessions) {
    const auto elapsed = std::chrono::steady_clock::now() - start;
    if (elapsed >= limit) break;
    SoakOptions part = options;
    part.first_seed = options.first_seed + done;
    part.sessions = std::min(chunk, options.sessions - done);
    part.total_bound = std::chrono::duration_cast<std::chrono::milliseconds>(limit - elapsed);
    const SoakTally tally = run_soak(part);
    total.sessions += tally.sessions;
    total.second_binary_sessions += tally.second_binary_sessions;
    total.compared_sessions += tally.compared_sessions;
    total.differing_sessions += tally.differing_sessions;
    total.terminal_sessions += tally.terminal_sessions;
    total.standard_input_sessions += tally.standard_input_sessions;
    total.explorer_sessions += tally.explorer_sessions;
    total.reopenings_compared += tally.reopenings_compared;
    total.spectrum_sessions += tally.spectrum_sessions;
    total.failed_sessions += tally.failed_sessions;
    total.out_of_time = tally.out_of_time;
    for (const auto& [ending, count] : tally.endings) total.endings[ending] += count;
    for (const SessionReport& failure : tally.failures) {
      if (total.failures.size() < options.failures_kept) total.failures.push_back(failure);
    }
    if (tally.longest_session > total.longest_session) {
      total.longest_session = tally.longest_session;
      total.longest_session_seed = tally.longest_session_seed;
    }
    if (tally.largest_resident_kib > total.largest_resident_kib) {
      total.largest_resident_kib = tally.largest_resident_kib;
      total.largest_resident_seed = tally.largest_resident_seed;
    }
    total.elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    done += tally.sessions;
    std::cout << describe(total, options) << std::flush;
    if (tally.out_of_time) break;
  }
  return total.failed_sessions == 0 ? 0 : 1;
}
