// The keyboard as the program sees it: a queue of key events.
#pragma once

#include <optional>

#include "platform/key.h"
#include "platform/pointer.h"

namespace talvorin {

// What a look at the keyboard found (KeySource::poll_key).
struct KeyPoll {
  enum class Kind : unsigned char {
    Key,      // a key event: `key`
    NoneYet,  // no key within the time given
    Ended,    // the input has ended
    Pointer,  // a mouse event: `pointer`
  };
  Kind kind = Kind::NoneYet;
  Key key = {};
  PointerEvent pointer = {};
};

class KeySource {
 public:
  virtual ~KeySource() = default;

  // Called whenever the program reads a key (the line editor, the key wait),
  // from the program's one thread, after any number of screen changes
  // (Presenter::screen_changed) since the last call: shows the screen as it
  // stands, then blocks, without spinning the processor, until a key event
  // arrives. The program changes nothing on the screen while it blocks.
  // Mouse events that come meanwhile are dropped: what reads keys alone
  // (the dialogue, the prompts) ignores the mouse.
  // Returns no key when the input has ended (the end of a key script or of
  // redirected standard input); later calls then return none as well. A
  // closed window throws BreakRequest{.window_closed = true}.
  virtual std::optional<Key> wait_key() = 0;

  // Called by a front end that works between keys (the explorer), as
  // wait_key is: shows the screen as it stands, then gives the next key
  // event if one is waiting or arrives within `timeout_ms` (0: only looks;
  // -1: waits as long as wait_key does), else NoneYet; Ended once the input
  // has ended. Mouse events come through it too, in their order among the
  // keys (Pointer). A screenshot asked for (a key script's {PrtSc}) is taken only
  // by a call that may wait (`timeout_ms` ≠ 0): keys taken without waiting
  // are taken before the front end has drawn what they change, and the
  // picture shows the screen once it has.
  virtual KeyPoll poll_key(int timeout_ms) = 0;

  // Whether the keys come from a person at a keyboard (the window, the
  // terminal, the page), so that when they come is the person's. A key
  // script's keys and redirected input are all there from the start, and
  // a front end that works between keys must then give the same screens
  // whatever the machine's speed: it finishes its work before each key.
  virtual bool live() const = 0;

  // Called between two calls of wait_key, never during one: by the break
  // key, after the wait_key that read it, and by the closing steps before
  // their key wait. Drops every key event already waiting, without
  // blocking.
  virtual void discard_waiting_keys() = 0;

  // Called by a view that takes the mouse (the explorer, the Grotrian
  // diagram) when it starts and when it ends: whether the mouse is wanted.
  // A display that must ask for the mouse (a terminal's mouse reports)
  // asks for it only while it is wanted, so that elsewhere the terminal's
  // own use of the mouse (selecting text) stays.
  virtual void set_pointer_wanted(bool /*wanted*/) {}
};

// Wants the mouse for as long as it lives, whichever way the view ends.
class PointerWanted {
 public:
  explicit PointerWanted(KeySource& keys) : keys_(keys) { keys_.set_pointer_wanted(true); }
  ~PointerWanted() { keys_.set_pointer_wanted(false); }
  PointerWanted(const PointerWanted&) = delete;
  PointerWanted& operator=(const PointerWanted&) = delete;

 private:
  KeySource& keys_;
};

}  // namespace talvorin
