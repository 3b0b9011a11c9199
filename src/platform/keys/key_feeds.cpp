#include "platform/keys/key_feeds.h"

#include <unistd.h>

#include <array>
#include <cerrno>

namespace talvorin::platform {

long read_some(int fd, char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t count = ::read(fd, buffer, size);
    if (count >= 0 || errno != EINTR) return count;
  }
}

void ByteKeyDecoder::feed(std::string_view bytes, std::deque<KeyAction>& queue) {
  for (const char byte : bytes) {
    const bool line_feed_of_a_pair = byte == '\n' && after_carriage_return_;
    after_carriage_return_ = byte == '\r';
    if (line_feed_of_a_pair) continue;
    const std::uint8_t code = byte == '\n' ? ascii::kEnter : static_cast<std::uint8_t>(byte);
    queue.push_back(KeyAction::of(Key::character(code)));
  }
}

KeyFeed::Result ScriptFeed::fill(std::deque<KeyAction>& queue, int /*timeout_ms*/) {
  if (next_ == keys_.size()) return Result::Ended;
  queue.push_back(keys_[next_++]);
  return Result::Filled;
}

KeyFeed::Result ByteFeed::fill(std::deque<KeyAction>& queue, int timeout_ms) {
  if (ended_) return Result::Ended;
  if (!wait_.wait_readable(fd_, timeout_ms)) return Result::Interrupted;
  std::array<char, 4096> buffer = {};
  const long count = read_some(fd_, buffer.data(), buffer.size());
  if (count <= 0) {
    ended_ = true;
    return Result::Ended;
  }
  const std::size_t before = queue.size();
  decoder_.feed(std::string_view(buffer.data(), static_cast<std::size_t>(count)), queue);
  return queue.size() > before ? Result::Filled : Result::Interrupted;
}

KeyFeed::Result WindowFeed::fill(std::deque<KeyAction>& queue, int timeout_ms) {
  std::vector<KeyAction> keys;
  window_.take_keys(keys);
  if (keys.empty() && timeout_ms != 0) {
    window_.wait_for_event(timeout_ms);
    display_.handle_events();
    window_.take_keys(keys);
  }
  queue.insert(queue.end(), keys.begin(), keys.end());
  return keys.empty() ? Result::Interrupted : Result::Filled;
}

void WindowFeed::discard_typed_ahead() {
  std::vector<KeyAction> dropped;
  display_.handle_events();
  window_.take_keys(dropped);
}

}  // namespace talvorin::platform
