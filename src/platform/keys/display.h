// A display back end as a session drives it: the presenter and the bell the
// program speaks to, and what the key wait needs of the display. Every back
// end (the window, the terminal, none, the page) is a Display; the two with
// a window of their own (the window and the page) are also an OwnWindow,
// and those that live beside descriptors (all but the page) a
// DescriptorWait (posix/fd_wait.h), through which a feed that reads a
// descriptor waits without leaving the display unattended.
//
// Call order, for the whole life of a session:
//   1. the display is made by the platform's opening, before the program
//      runs (a window is open and shows the empty screen);
//   2. while the program runs, Presenter::screen_changed after each change
//      of the screen, and Bell::ring, in any order and any number of times;
//   3. at each key wait (SessionKeys::wait_key): show_now() first, then
//      handle_events(), then, while no key is waiting, the feed's own wait
//      (OwnWindow::wait_for_event or DescriptorWait::wait_readable) and
//      handle_events() again after it;
//   4. restore() once the program has ended (again from the platform's
//      destruction, where it does nothing); after it the display is not
//      called again but for restore() itself.
#pragma once

#include <string>
#include <vector>

#include "platform/bell.h"
#include "platform/keys/pc_keyboard.h"
#include "platform/presenter.h"

namespace talvorin::platform {

class Display : public Presenter, public Bell {
 public:
  // Called at each key wait, before anything else: shows the screen as it
  // stands, whatever the frame rate.
  virtual void show_now() = 0;

  // Called at each key wait after show_now(), and again after each wait of
  // the feed: handles the display's pending events without blocking (a
  // window's resizing, exposure, closing and keys; a terminal's resizing
  // and continuing after a stop).
  virtual void handle_events() = 0;

  // Called once when the program has ended, and again (doing nothing) when
  // the platform is destroyed: gives the display back as it was at start
  // (closing the window, leaving the terminal's own screen).
  virtual void restore() = 0;

  // Called when a view starts or stops taking the mouse
  // (KeySource::set_pointer_wanted). A display whose mouse is always
  // reported (a window, the page) does nothing.
  virtual void set_pointer_wanted(bool /*wanted*/) {}
};

// What a screenshot that the user asked for (a PrtSc) became: the file's
// name when it was saved, otherwise why it was not.
struct ScreenshotOutcome {
  bool saved = false;
  std::string detail;  // "talvorin-001.png", or "shots/talvorin-001.png: No space left on device"
};

// A display with a window of its own, which has its own keyboard and shows
// its own notes: the SDL window, the browser's page.
class OwnWindow {
 public:
  virtual ~OwnWindow() = default;

  // Called by the key wait after each handle_events(): whether the user
  // closed the window (the page never is); the key wait then ends the
  // program as the break key does.
  virtual bool closed() const = 0;

  // Called by the window's key feed after handle_events(): moves the keys
  // typed in the window since the last call to `keys`.
  virtual void take_keys(std::vector<KeyAction>& keys) = 0;

  // Called by the window's key feed when no key is waiting: blocks until
  // the window has an event to handle or `timeout_ms` has passed (-1: no
  // limit), without spinning.
  virtual void wait_for_event(int timeout_ms) = 0;

  // Called after each screenshot, taken or failed: the window shows the
  // outcome where the user looks (the window's title for a few seconds).
  virtual void screenshot_taken(const ScreenshotOutcome& outcome) = 0;

 protected:
  OwnWindow() = default;
  OwnWindow(const OwnWindow&) = default;
  OwnWindow& operator=(const OwnWindow&) = default;
};

}  // namespace talvorin::platform
