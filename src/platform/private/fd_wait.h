// Waiting on descriptors without spinning.
#pragma once

namespace talvorin::platform {

struct FdWaitResult {
  bool first_ready = false;   // `first` has bytes to read, or its end
  bool second_ready = false;  // `second` has bytes to read
};

// Blocks until `first` or `second` is readable, a signal arrives or
// `timeout_ms` passes (-1: no limit). A descriptor of -1 is not waited on.
FdWaitResult wait_readable(int first, int second, int timeout_ms);

// Writes all of `bytes` to `fd`, going on after interruptions; gives up
// silently when the descriptor fails (a terminal that went away).
void write_fully(int fd, const char* bytes, unsigned long length);

}  // namespace talvorin::platform
