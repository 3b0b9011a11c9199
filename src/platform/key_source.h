// The keyboard as the program sees it: a queue of key events.
#pragma once

#include <optional>

#include "platform/key.h"

namespace talvorin {

class KeySource {
 public:
  virtual ~KeySource() = default;

  // Called whenever the program reads a key (the line editor, the key wait).
  // Shows the screen as it stands, then blocks, without spinning the
  // processor, until a key event arrives. Returns no key when the input has
  // ended (the end of a key script or of redirected standard input). A
  // closed window throws BreakRequest{.window_closed = true}.
  virtual std::optional<Key> wait_key() = 0;

  // Called by the break key and the closing key wait: drops every key event
  // already waiting, without blocking.
  virtual void discard_waiting_keys() = 0;
};

}  // namespace talvorin
