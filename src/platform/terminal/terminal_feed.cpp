#include "platform/terminal/terminal_feed.h"

#include <array>
#include <string_view>
#include <vector>

namespace talvorin::platform {

KeyFeed::Result TerminalFeed::fill(std::deque<KeyAction>& queue) {
  if (ended_) return Result::Ended;
  std::vector<KeyAction> actions;
  // After a lone Esc byte the rest of a sequence may still be on its way.
  const int timeout_ms = decoder_.waiting_for_more() ? kEscapeTimeout_ms : -1;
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
  } else if (timeout_ms >= 0) {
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
