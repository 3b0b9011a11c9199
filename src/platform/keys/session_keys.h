// The one key queue of a session, between a key feed and the program.
//
// Each time the program reads a key the display shows the screen as it
// stands and handles its events; then the queue gives its next action. A
// screenshot action in it (a key script's {PrtSc}) is carried out when the
// program reads it; a key is returned. An empty queue is filled from the
// feed, which blocks through the display without spinning.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "platform/key_source.h"
#include "platform/keys/display.h"
#include "platform/keys/key_feeds.h"

namespace talvorin::platform {

class SessionKeys final : public KeySource {
 public:
  // `window`: the display's own window, if it has one (its closing ends the
  // key wait). `holds_typed_ahead`: the feed's keys are typed ahead by a
  // user (a keyboard), so that the break key and the closing key wait drop
  // them.
  SessionKeys(Display& display, OwnWindow* window, std::unique_ptr<KeyFeed> feed,
              bool holds_typed_ahead, std::function<void()> take_screenshot);

  std::optional<Key> wait_key() override;
  KeyPoll poll_key(int timeout_ms) override;
  bool live() const override { return holds_typed_ahead_; }
  void discard_waiting_keys() override;
  void set_pointer_wanted(bool wanted) override { display_.set_pointer_wanted(wanted); }

 private:
  Display& display_;
  OwnWindow* window_ = nullptr;
  std::unique_ptr<KeyFeed> feed_;
  bool holds_typed_ahead_ = false;
  std::function<void()> take_screenshot_;
  std::deque<KeyAction> queue_;
};

}  // namespace talvorin::platform
