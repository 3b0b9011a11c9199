// The terminal as the program found it, and the two changes the program
// makes to it: raw mode on the terminal it reads keys from, and its own
// screen (the alternate screen, cursor hidden) on the terminal it draws on.
// Both are undone on every way out: the closing steps call `restore`; an
// exit without them runs it from atexit; the signals that end the process
// by default (SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGABRT, SIGSEGV,
// SIGBUS, SIGFPE, SIGILL, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ,
// SIGSYS, SIGVTALRM, SIGPOLL, SIGSTKFLT, SIGPWR; not SIGTRAP and SIGPROF,
// which debuggers and profilers handle) undo them with async-signal-safe
// calls and then take their course; SIGTSTP gives the terminal back before
// the process stops and SIGCONT takes it again.
//
// Signal handlers reach the saved settings through one record in
// terminal_mode.cpp, the only state of the platform that is not in an
// object: a handler has nowhere else to find it.
#pragma once

#include <string_view>

namespace talvorin::platform {

// What happened to the terminal since the last look, by signal.
struct TerminalNotices {
  bool resized = false;    // SIGWINCH: the window size may have changed
  bool continued = false;  // SIGCONT: the screen must be drawn anew
};

// Saves the settings of `fd` (a terminal) and switches it to raw mode:
// bytes arrive one by one, unechoed, Ctrl+C, Ctrl+Z, Ctrl+S and Ctrl+Q as
// bytes, CR as CR. Output processing is kept.
void enter_raw_mode(int fd);

// Writes `enter` to `fd` now and `leave` whenever the terminal is given back
// (each at most 63 bytes).
void enter_own_screen(int fd, std::string_view enter, std::string_view leave);

// Gives the terminal back as it was found (the own screen left first, then
// the saved settings) and removes the signal handlers. Idempotent.
void restore_terminal();

// A descriptor that becomes readable when a notice is waiting, for a
// reader's poll(); -1 before raw mode or the own screen was entered.
int terminal_notice_fd();

// The notices since the last call; clears them and drains the descriptor.
TerminalNotices take_terminal_notices();

}  // namespace talvorin::platform
