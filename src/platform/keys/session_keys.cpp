#include "platform/keys/session_keys.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "base/run_time_error.h"

namespace talvorin::platform {

SessionKeys::SessionKeys(Display& display, OwnWindow* window, std::unique_ptr<KeyFeed> feed,
                         bool holds_typed_ahead, std::function<void()> take_screenshot)
    : display_(display),
      window_(window),
      feed_(std::move(feed)),
      holds_typed_ahead_(holds_typed_ahead),
      take_screenshot_(std::move(take_screenshot)) {}

std::optional<Key> SessionKeys::wait_key() {
  for (;;) {
    const KeyPoll poll = poll_key(-1);
    if (poll.kind == KeyPoll::Kind::Pointer) continue;  // a reader of keys ignores the mouse
    if (poll.kind == KeyPoll::Kind::Key) return poll.key;
    return std::nullopt;
  }
}

KeyPoll SessionKeys::poll_key(int timeout_ms) {
  display_.show_now();
  const auto started = std::chrono::steady_clock::now();
  for (;;) {
    display_.handle_events();
    if (window_ != nullptr && window_->closed()) throw BreakRequest{.window_closed = true};
    while (!queue_.empty()) {
      const KeyAction action = queue_.front();
      if (action.kind == KeyAction::Kind::Screenshot && timeout_ms == 0) return {};
      queue_.pop_front();
      if (action.kind == KeyAction::Kind::Screenshot) take_screenshot_();
      if (action.kind == KeyAction::Kind::Key) return {KeyPoll::Kind::Key, action.key, {}};
      if (action.kind == KeyAction::Kind::Pointer)
        return {KeyPoll::Kind::Pointer, {}, action.pointer};
    }
    int left_ms = -1;
    if (timeout_ms >= 0) {
      const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
          std::chrono::steady_clock::now() - started);
      left_ms = std::max(0, timeout_ms - static_cast<int>(waited.count()));
    }
    const KeyFeed::Result result = feed_->fill(queue_, left_ms);
    if (result == KeyFeed::Result::Ended && queue_.empty()) return {KeyPoll::Kind::Ended, {}};
    if (result == KeyFeed::Result::Interrupted && left_ms == 0 && queue_.empty()) return {};
  }
}

void SessionKeys::discard_waiting_keys() {
  // Keys of a script or of redirected input are not typed ahead: they are
  // each read in turn.
  if (!holds_typed_ahead_) return;
  queue_.clear();
  feed_->discard_typed_ahead();
}

}  // namespace talvorin::platform
