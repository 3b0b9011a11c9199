// A display back end as the session drives it: the presenter and the bell
// the program speaks to, plus what the key wait needs from the display
// (show now, handle the display's own events, wait without spinning).
#pragma once

#include <string>
#include <vector>

#include "platform/bell.h"
#include "platform/presenter.h"
#include "platform/private/pc_keyboard.h"

namespace talvorin::platform {

// What became of a screenshot that a display asked for (its PrtSc): the
// file's name when it was saved, otherwise why it was not.
struct ScreenshotOutcome {
  bool saved = false;
  std::string detail;  // "talvorin-001.png", or "shots/talvorin-001.png: No space left on device"
};

class Display : public Presenter, public Bell {
 public:
  // Shows the screen as it stands, whatever the frame rate.
  virtual void show_now() = 0;

  // Handles the display's pending events without blocking: a window's
  // resizing, exposure, closing and keys; a terminal's resizing and
  // continuing after a stop.
  virtual void handle_events() = 0;

  // Blocks until `fd` has bytes to read (returns true), or the display has
  // an event to handle, or `timeout_ms` has passed (-1: no limit). With
  // `fd` -1 only the display's events and the timeout end the wait.
  virtual bool wait(int fd, int timeout_ms) = 0;

  // A screenshot was taken (a PrtSc of the display's own or of a key
  // script) or failed: a window shows the outcome in its title for a while.
  virtual void screenshot_taken(const ScreenshotOutcome& /*outcome*/) {}

  // The window was closed: the next key wait ends the program.
  virtual bool closed() const { return false; }

  // Moves the keys of the display's own keyboard (a window's) to `keys`.
  virtual void take_keys(std::vector<KeyAction>& /*keys*/) {}

  // Gives the display back as it was at start (closing the window, leaving
  // the terminal's own screen).
  virtual void restore() = 0;
};

}  // namespace talvorin::platform
