// Waiting on descriptors without spinning.
#pragma once

namespace talvorin::platform {

// How a key feed that reads a descriptor (redirected standard input, the
// terminal) waits for it while the display's own events are looked after:
// the terminal's resizing and continuing, the window's events, nothing
// more for the invisible display. Every display but the page's is one.
class DescriptorWait {
 public:
  virtual ~DescriptorWait() = default;

  // Called by the feed when it has nothing to give: blocks until `fd` has
  // bytes to read or its end (returns true), or the display has an event
  // to handle, or `timeout_ms` has passed (-1: no limit; 0: only looks).
  virtual bool wait_readable(int fd, int timeout_ms) = 0;

 protected:
  DescriptorWait() = default;
  DescriptorWait(const DescriptorWait&) = default;
  DescriptorWait& operator=(const DescriptorWait&) = default;
};

struct FdWaitResult {
  bool first_ready = false;   // `first` has bytes to read, or its end
  bool second_ready = false;  // `second` has bytes to read
};

// Blocks until `first` or `second` is readable, a signal arrives or
// `timeout_ms` passes (-1: no limit). A descriptor of -1 is not waited on.
FdWaitResult poll_readable(int first, int second, int timeout_ms);

// Writes all of `bytes` to `fd`, going on after interruptions; gives up
// silently when the descriptor fails (a terminal that went away).
void write_fully(int fd, const char* bytes, unsigned long length);

}  // namespace talvorin::platform
