// What the program's start costs in processor time (user and system, of the
// child process alone, from the kernel's accounting), against a bare C++
// program that prints its version and exits: `talvorin --version`, a
// session without a display to its first prompt, ended there by the end of
// standard input (the run-time error report, the closing steps), and the
// same session drawn in a terminal (a pseudo-terminal of 80 x 25, its key
// script empty). None loads the window module nor SDL, so each should cost
// within twice the bare program.
//
// Each iteration runs the bare program and then the measured one, so the
// two meet the same machine load; the iteration's time is the measured
// program's, and `times_bare` is the ratio of the two totals.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

double seconds(const timeval& time) {
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) * 1e-6;
}

// A pseudo-terminal of 80 x 25 whose output is read and dropped.
class PseudoTerminal {
 public:
  PseudoTerminal() : master_(posix_openpt(O_RDWR | O_NOCTTY)) {
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    const char* name = ptsname(master_);
    if (name == nullptr) return;
    name_ = name;
    const winsize size = {.ws_row = 25, .ws_col = 80, .ws_xpixel = 0, .ws_ypixel = 0};
    ioctl(master_, TIOCSWINSZ, &size);
  }
  ~PseudoTerminal() {
    if (master_ >= 0) close(master_);
  }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  const std::string& name() const { return name_; }

  // Reads what the terminal was sent until its other side is closed by
  // all (the program has ended).
  void drain() const {
    char bytes[4096];
    while (read(master_, bytes, sizeof bytes) > 0) {
    }
  }

 private:
  int master_ = -1;
  std::string name_;
};

// Runs `arguments` with standard input and output on `terminal` (a
// pseudo-terminal's name) or else on /dev/null; its processor time in
// seconds, or a negative value when it did not run or end with status 0.
double processor_time(const std::vector<std::string>& arguments,
                      const PseudoTerminal* terminal = nullptr) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const char* input = terminal != nullptr ? terminal->name().c_str() : "/dev/null";
  const char* output = terminal != nullptr ? terminal->name().c_str() : "/dev/null";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, input, O_RDWR | O_NOCTTY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, output, O_RDWR | O_NOCTTY, 0);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1.0;
  if (terminal != nullptr) terminal->drain();
  int status = 0;
  rusage usage = {};
  if (wait4(child, &status, 0, &usage) != child) return -1.0;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1.0;
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void measure(benchmark::State& state, const std::vector<std::string>& arguments,
             bool in_terminal = false) {
  double program_total = 0.0;
  double bare_total = 0.0;
  for (auto _ : state) {
    const double bare = processor_time({TALVORIN_BARE_PROGRAM});
    double program = -1.0;
    if (in_terminal) {
      const PseudoTerminal terminal;
      if (!terminal.name().empty()) program = processor_time(arguments, &terminal);
    } else {
      program = processor_time(arguments);
    }
    if (bare < 0.0 || program < 0.0) {
      state.SkipWithError("a program did not run or did not end with status 0");
      return;
    }
    bare_total += bare;
    program_total += program;
    state.SetIterationTime(program);
  }
  state.counters["bare_us"] =
      benchmark::Counter(bare_total * 1e6, benchmark::Counter::kAvgIterations);
  if (bare_total > 0.0) state.counters["times_bare"] = program_total / bare_total;
}

void BM_BareProgram(benchmark::State& state) {
  for (auto _ : state) {
    const double bare = processor_time({TALVORIN_BARE_PROGRAM});
    if (bare < 0.0) {
      state.SkipWithError("the bare program did not run");
      return;
    }
    state.SetIterationTime(bare);
  }
}
BENCHMARK(BM_BareProgram)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_Version(benchmark::State& state) { measure(state, {TALVORIN_PROGRAM, "--version"}); }
BENCHMARK(BM_Version)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_SessionWithoutDisplay(benchmark::State& state) {
  // The window is not named in the environment for the child either way:
  // --display=none never looks for one.
  measure(state, {TALVORIN_PROGRAM, "--display=none"});
}
BENCHMARK(BM_SessionWithoutDisplay)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_SessionInTerminal(benchmark::State& state) {
  const std::filesystem::path script =
      std::filesystem::temp_directory_path() / ("talvorin-startup-" + std::to_string(getpid()));
  std::ofstream{script};
  measure(state, {TALVORIN_PROGRAM, "--display=terminal", "--keys=" + script.string()}, true);
  std::filesystem::remove(script);
}
BENCHMARK(BM_SessionInTerminal)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
