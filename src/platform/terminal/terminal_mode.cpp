#include "platform/terminal/terminal_mode.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace talvorin::platform {

namespace {

// Every signal whose default action ends the process: one left out would
// leave the terminal raw. SIGKILL cannot be caught; SIGTRAP and SIGPROF
// belong to debuggers and profilers, whose own handlers must keep them.
constexpr std::array kEndingSignals = {
    SIGTERM, SIGHUP,  SIGINT,  SIGQUIT, SIGPIPE, SIGABRT, SIGSEGV,   SIGBUS,  SIGFPE,    SIGILL,
    SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ, SIGSYS,  SIGVTALRM, SIGPOLL, SIGSTKFLT, SIGPWR};
constexpr std::array kNoticeSignals = {SIGTSTP, SIGCONT, SIGWINCH};
constexpr int kSignalSlots = 65;

struct TerminalRecord {
  int input_fd = -1;
  bool raw = false;
  termios saved = {};
  termios raw_settings = {};

  int output_fd = -1;
  bool own_screen = false;
  std::array<char, 64> enter = {};
  std::size_t enter_length = 0;
  std::array<char, 64> leave = {};
  std::size_t leave_length = 0;

  bool handlers_installed = false;
  bool atexit_registered = false;
  std::array<struct sigaction, kSignalSlots> previous = {};
  std::array<bool, kSignalSlots> handled = {};

  int notice_read_fd = -1;
  int notice_write_fd = -1;
  volatile sig_atomic_t resized = 0;
  volatile sig_atomic_t continued = 0;
};

// The one record the signal handlers reach (see the header).
TerminalRecord g_terminal;  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

void write_all(int fd, const char* bytes, std::size_t length) {
  while (length > 0) {
    const ssize_t written = ::write(fd, bytes, length);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes += written;
    length -= static_cast<std::size_t>(written);
  }
}

// Async-signal-safe: write and tcsetattr only.
void give_back_terminal() {
  if (g_terminal.own_screen)
    write_all(g_terminal.output_fd, g_terminal.leave.data(), g_terminal.leave_length);
  if (g_terminal.raw) ::tcsetattr(g_terminal.input_fd, TCSANOW, &g_terminal.saved);
}

bool in_foreground(int fd) { return ::tcgetpgrp(fd) == ::getpgrp(); }

void take_terminal_again() {
  if (g_terminal.raw && in_foreground(g_terminal.input_fd)) {
    ::tcsetattr(g_terminal.input_fd, TCSANOW, &g_terminal.raw_settings);
  }
  if (g_terminal.own_screen) {
    write_all(g_terminal.output_fd, g_terminal.enter.data(), g_terminal.enter_length);
  }
}

void post_notice() {
  const char byte = 1;
  if (g_terminal.notice_write_fd >= 0) {
    [[maybe_unused]] const ssize_t ignored = ::write(g_terminal.notice_write_fd, &byte, 1);
  }
}

void on_ending_signal(int signal_number) {
  give_back_terminal();
  // The signal takes the course it had before: usually the default one,
  // which ends the process once this handler returns (the signal is
  // blocked until then); a fault is raised again by the faulting
  // instruction.
  ::sigaction(signal_number, &g_terminal.previous[signal_number], nullptr);
  ::raise(signal_number);
}

void on_notice_signal(int signal_number) {
  const int saved_errno = errno;
  if (signal_number == SIGTSTP) {
    give_back_terminal();
    struct sigaction stop = {};
    stop.sa_handler = SIG_DFL;
    ::sigemptyset(&stop.sa_mask);
    ::sigaction(SIGTSTP, &stop, nullptr);
    sigset_t just_stop;
    ::sigemptyset(&just_stop);
    ::sigaddset(&just_stop, SIGTSTP);
    ::sigprocmask(SIG_UNBLOCK, &just_stop, nullptr);
    ::raise(SIGTSTP);
    // Continued: SIGCONT's handler has taken the terminal again.
    struct sigaction again = {};
    again.sa_handler = on_notice_signal;
    ::sigemptyset(&again.sa_mask);
    again.sa_flags = SA_RESTART;
    ::sigaction(SIGTSTP, &again, nullptr);
  } else if (signal_number == SIGCONT) {
    take_terminal_again();
    g_terminal.continued = 1;
    post_notice();
  } else {
    g_terminal.resized = 1;
    post_notice();
  }
  errno = saved_errno;
}

void restore_at_exit() { restore_terminal(); }

void install_handlers() {
  if (g_terminal.handlers_installed) return;
  g_terminal.handlers_installed = true;

  int fds[2] = {-1, -1};
  if (::pipe(fds) == 0) {
    for (int fd : fds) {
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
      ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    g_terminal.notice_read_fd = fds[0];
    g_terminal.notice_write_fd = fds[1];
  }

  const auto install = [](int signal_number, void (*handler)(int)) {
    struct sigaction action = {};
    action.sa_handler = handler;
    ::sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    struct sigaction previous = {};
    ::sigaction(signal_number, nullptr, &previous);
    // A signal ignored at start (SIGHUP under nohup) stays ignored.
    if (previous.sa_handler == SIG_IGN) return;
    ::sigaction(signal_number, &action, &g_terminal.previous[signal_number]);
    g_terminal.handled[signal_number] = true;
  };
  for (int signal_number : kEndingSignals) install(signal_number, on_ending_signal);
  for (int signal_number : kNoticeSignals) install(signal_number, on_notice_signal);

  if (!g_terminal.atexit_registered) {
    g_terminal.atexit_registered = true;
    std::atexit(restore_at_exit);
  }
}

void remove_handlers() {
  if (!g_terminal.handlers_installed) return;
  for (int signal_number = 0; signal_number < kSignalSlots; ++signal_number) {
    if (!g_terminal.handled[signal_number]) continue;
    ::sigaction(signal_number, &g_terminal.previous[signal_number], nullptr);
    g_terminal.handled[signal_number] = false;
  }
  for (int* fd : {&g_terminal.notice_read_fd, &g_terminal.notice_write_fd}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
  g_terminal.handlers_installed = false;
}

// Blocks the handled signals while the record changes, so that a handler
// never sees it half written.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t all;
    ::sigfillset(&all);
    ::sigprocmask(SIG_BLOCK, &all, &before_);
  }
  ~SignalsHeld() { ::sigprocmask(SIG_SETMASK, &before_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t before_ = {};
};

}  // namespace

void enter_raw_mode(int fd) {
  const SignalsHeld held;
  termios saved = {};
  if (g_terminal.raw || ::tcgetattr(fd, &saved) != 0) return;
  termios raw = saved;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                        IXON | IXOFF);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;

  g_terminal.input_fd = fd;
  g_terminal.saved = saved;
  g_terminal.raw_settings = raw;
  install_handlers();
  g_terminal.raw = true;
  ::tcsetattr(fd, TCSADRAIN, &raw);
}

void enter_own_screen(int fd, std::string_view enter, std::string_view leave) {
  const SignalsHeld held;
  if (g_terminal.own_screen) return;
  g_terminal.output_fd = fd;
  g_terminal.enter_length = std::min(enter.size(), g_terminal.enter.size() - 1);
  std::memcpy(g_terminal.enter.data(), enter.data(), g_terminal.enter_length);
  g_terminal.leave_length = std::min(leave.size(), g_terminal.leave.size() - 1);
  std::memcpy(g_terminal.leave.data(), leave.data(), g_terminal.leave_length);
  install_handlers();
  g_terminal.own_screen = true;
  write_all(fd, g_terminal.enter.data(), g_terminal.enter_length);
}

void restore_terminal() {
  const SignalsHeld held;
  if (g_terminal.own_screen) {
    write_all(g_terminal.output_fd, g_terminal.leave.data(), g_terminal.leave_length);
    g_terminal.own_screen = false;
  }
  if (g_terminal.raw) {
    ::tcsetattr(g_terminal.input_fd, TCSADRAIN, &g_terminal.saved);
    g_terminal.raw = false;
  }
  remove_handlers();
  g_terminal.resized = 0;
  g_terminal.continued = 0;
}

int terminal_notice_fd() { return g_terminal.notice_read_fd; }

TerminalNotices take_terminal_notices() {
  TerminalNotices notices;
  {
    const SignalsHeld held;
    notices.resized = g_terminal.resized != 0;
    notices.continued = g_terminal.continued != 0;
    g_terminal.resized = 0;
    g_terminal.continued = 0;
  }
  std::array<char, 64> drain = {};
  while (g_terminal.notice_read_fd >= 0 &&
         ::read(g_terminal.notice_read_fd, drain.data(), drain.size()) > 0) {
  }
  return notices;
}

}  // namespace talvorin::platform
