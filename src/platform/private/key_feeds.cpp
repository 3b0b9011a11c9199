/*
 * Fills the one key queue from a script, redirected bytes, a terminal or a window. Apart from the
 * script, a feed waits through the display, takes what has come and appends the actions made from
 * it. When that gives no action, the result is Interrupted and the caller may ask again. The two
 * descriptor feeds remember an end or a read error in ended_ and do not read again after it.
 */
#include "platform/private/key_feeds.h"

#include <unistd.h>

#include <array>
#include <cerrno>

namespace talvorin::platform {

namespace {

// Reads what `fd` has now: the count of bytes, 0 at its end, -1 for an
// error (which ends the input as its end does).
ssize_t read_some(int fd, std::array<char, 4096>& buffer) {
  for (;;) {
    const ssize_t count = ::read(fd, buffer.data(), buffer.size());
    if (count >= 0 || errno != EINTR) return count;
  }
}

}  // namespace

void ByteKeyDecoder::feed(std::string_view bytes, std::deque<KeyAction>& queue) {
  for (const char byte : bytes) {
    // Looks at the flag the previous byte left, perhaps in an earlier call, before the next line
    // replaces it. In CR LF LF the CR is queued, the first LF is skipped and clears the flag, and
    // the second LF gives an Enter of its own.
    const bool line_feed_of_a_pair = byte == '\n' && after_carriage_return_;
    after_carriage_return_ = byte == '\r';
    if (line_feed_of_a_pair) continue;
    const std::uint8_t code = byte == '\n' ? ascii::kEnter : static_cast<std::uint8_t>(byte);
    queue.push_back(KeyAction::of(Key::character(code)));
  }
}

KeyFeed::Result ScriptFeed::fill(std::deque<KeyAction>& queue, Display& /*display*/) {
  if (next_ == keys_.size()) return Result::Ended;
  queue.push_back(keys_[next_++]);
  return Result::Filled;
}

KeyFeed::Result ByteFeed::fill(std::deque<KeyAction>& queue, Display& display) {
  if (ended_) return Result::Ended;
  if (!display.wait(fd_, -1)) return Result::Interrupted;
  std::array<char, 4096> buffer = {};
  const ssize_t count = read_some(fd_, buffer);
  if (count <= 0) {
    ended_ = true;
    return Result::Ended;
  }
  const std::size_t before = queue.size();
  decoder_.feed(std::string_view(buffer.data(), static_cast<std::size_t>(count)), queue);
  // A read that holds only the LF of a split CR LF appends nothing, which must not count as
  // Filled.
  return queue.size() > before ? Result::Filled : Result::Interrupted;
}

KeyFeed::Result TerminalFeed::fill(std::deque<KeyAction>& queue, Display& display) {
  if (ended_) return Result::Ended;
  std::vector<KeyAction> actions;
  // After a lone Esc byte the rest of a sequence may still be on its way.
  const int timeout_ms = decoder_.waiting_for_more() ? kEscapeTimeout_ms : -1;
  if (display.wait(fd_, timeout_ms)) {
    std::array<char, 4096> buffer = {};
    const ssize_t count = read_some(fd_, buffer);
    if (count <= 0) {
      // The terminal hung up: no more keys will come.
      ended_ = true;
      // A lone Esc still held by the decoder is a key too: it is handed over first, and the next
      // call returns Ended.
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

void TerminalFeed::discard_typed_ahead(Display& display) {
  std::vector<KeyAction> dropped;
  // With a timeout of 0 the wait only checks, so the loop stops as soon as nothing is ready.
  while (!ended_ && display.wait(fd_, 0)) {
    std::array<char, 4096> buffer = {};
    const ssize_t count = read_some(fd_, buffer);
    if (count <= 0) {
      ended_ = true;
      break;
    }
    decoder_.feed(std::string_view(buffer.data(), static_cast<std::size_t>(count)), dropped);
  }
  // Empties the decoder as well, so that half a dropped sequence cannot join up with keys typed
  // later.
  decoder_.flush_after_timeout(dropped);
}

KeyFeed::Result WindowFeed::fill(std::deque<KeyAction>& queue, Display& display) {
  std::vector<KeyAction> keys;
  display.take_keys(keys);
  // Waits only when the display holds no key already; otherwise the wait could block with a key at
  // hand.
  if (keys.empty()) {
    display.wait(-1, -1);
    display.handle_events();
    display.take_keys(keys);
  }
  queue.insert(queue.end(), keys.begin(), keys.end());
  return keys.empty() ? Result::Interrupted : Result::Filled;
}

void WindowFeed::discard_typed_ahead(Display& display) {
  std::vector<KeyAction> dropped;
  // Events are handled first, so that keys still pending among them are dropped too.
  display.handle_events();
  display.take_keys(dropped);
}

}  // namespace talvorin::platform
