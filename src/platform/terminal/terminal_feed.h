// The terminal as the keyboard: its bytes, read in raw mode, decoded from
// the terminal's escape sequences into the PC's key events (see
// terminal_input.h).
#pragma once

#include <chrono>
#include <deque>

#include "platform/keys/key_feeds.h"
#include "platform/posix/fd_wait.h"
#include "platform/terminal/terminal_input.h"

namespace talvorin::platform {

class TerminalFeed final : public KeyFeed {
 public:
  // `fd` is a terminal already in raw mode, waited for through `wait`.
  TerminalFeed(int fd, DescriptorWait& wait) : fd_(fd), wait_(wait) {}
  Result fill(std::deque<KeyAction>& queue, int timeout_ms) override;
  void discard_typed_ahead() override;

 private:
  int fd_ = -1;
  DescriptorWait& wait_;
  bool ended_ = false;
  TerminalInputDecoder decoder_;
  // When the decoder began to wait for the rest of a sequence.
  std::chrono::steady_clock::time_point escape_since_;
};

}  // namespace talvorin::platform
