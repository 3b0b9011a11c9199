// The keyboard as the program sees it: a queue of key events.
#pragma once

#include <optional>

#include "platform/key.h"

namespace talvorin {

class KeySource {
 public:
  virtual ~KeySource() = default;

  // Called whenever the program reads a key (the line editor, the key wait),
  // from the program's one thread, after any number of screen changes
  // (Presenter::screen_changed) since the last call: shows the screen as it
  // stands, then blocks, without spinning the processor, until a key event
  // arrives. The program changes nothing on the screen while it blocks.
  // Returns no key when the input has ended (the end of a key script or of
  // redirected standard input); later calls then return none as well. A
  // closed window throws BreakRequest{.window_closed = true}.
  virtual std::optional<Key> wait_key() = 0;

  // Called between two calls of wait_key, never during one: by the break
  // key, after the wait_key that read it, and by the closing steps before
  // their key wait. Drops every key event already waiting, without
  // blocking.
  virtual void discard_waiting_keys() = 0;
};

}  // namespace talvorin
