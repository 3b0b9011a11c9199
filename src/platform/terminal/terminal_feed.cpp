#include "platform/terminal/terminal_feed.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <string_view>
#include <vector>

namespace talvorin::platform {

KeyFeed::Result TerminalFeed::fill(std::deque<KeyAction>& queue, int caller_timeout_ms) {
  if (ended_) return Result::Ended;
  std::vector<KeyAction> actions;
  // After a lone Esc byte the rest of a sequence may still be on its way:
  // it is the Esc key once kEscapeTimeout_ms have passed since it came.
  const bool escape_pending = decoder_.waiting_for_more();
  int timeout_ms = caller_timeout_ms;
  if (escape_pending) {
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - escape_since_);
    const int left_ms = std::max(0, kEscapeTimeout_ms - static_cast<int>(waited.count()));
    if (timeout_ms < 0 || left_ms < timeout_ms) timeout_ms = left_ms;
  }
  if (wait_.wait_readable(fd_, timeout_ms)) {
    std::array<char, 4096> buffer = {};
    const long count = read_some(fd_, buffer.data(), buffer.size());
    if (count <= 0) {
      // The terminal hung up: no more keys will come.
      ended_ = true;
      decoder_.flush_after_timeout(actions);
      queue.insert(queue.end(), actions.begin(), actions.end());
      return actions.empty() ? Result::Ended : Result::Filled;
    }
    decoder_.feed(std::string_view(buffer.data(), static_cast<std::size_t>(count)), actions);
    if (decoder_.waiting_for_more() && !escape_pending)
      escape_since_ = std::chrono::steady_clock::now();
  } else if (escape_pending && std::chrono::steady_clock::now() - escape_since_ >=
                                   std::chrono::milliseconds(kEscapeTimeout_ms)) {
    decoder_.flush_after_timeout(actions);
  }
  queue.insert(queue.end(), actions.begin(), actions.end());
  return actions.empty() ? Result::Interrupted : Result::Filled;
}

void TerminalFeed::discard_typed_ahead() {
  std::vector<KeyAction> dropped;
  while (!ended_ && wait_.wait_readable(fd_, 0)) {
    std::array<char, 4096> buffer = {};
    const long count = read_some(fd_, buffer.data(), buffer.size());
    if (count <= 0) {
      ended_ = true;
      break;
    }
    decoder_.feed(std::string_view(buffer.data(), static_cast<std::size_t>(count)), dropped);
  }
  decoder_.flush_after_timeout(dropped);
}

}  // namespace talvorin::platform
