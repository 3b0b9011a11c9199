#include "platform/keys/session_keys.h"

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
  display_.show_now();
  for (;;) {
    display_.handle_events();
    if (window_ != nullptr && window_->closed()) throw BreakRequest{.window_closed = true};
    while (!queue_.empty()) {
      const KeyAction action = queue_.front();
      queue_.pop_front();
      if (action.kind == KeyAction::Kind::Screenshot) take_screenshot_();
      if (action.kind == KeyAction::Kind::Key) return action.key;
    }
    if (feed_->fill(queue_) == KeyFeed::Result::Ended && queue_.empty()) {
      return std::nullopt;
    }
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
