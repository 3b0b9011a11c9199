// Whole child processes timed by the kernel's accounting: the processor
// time (user and system) of one run of a program, its standard input and
// output on a file or a pseudo-terminal. For the benchmarks that weigh a
// whole run of the program, start-up included, against a bare program.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace talvorin::bench {

inline double seconds(const timeval& time) {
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

// Where a child's standard input and output go: both on `terminal` (a
// pseudo-terminal) when one is given, otherwise `input` and /dev/null.
struct ChildStreams {
  const PseudoTerminal* terminal = nullptr;
  std::string input = "/dev/null";
};

// Runs `arguments` (the program's path first); its processor time in
// seconds, or a negative value when it did not run or end with status 0.
inline double processor_time(const std::vector<std::string>& arguments,
                             const ChildStreams& streams = {}) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const PseudoTerminal* terminal = streams.terminal;
  const char* input = terminal != nullptr ? terminal->name().c_str() : streams.input.c_str();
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

}  // namespace talvorin::bench
