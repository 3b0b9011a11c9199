// The interactive loop that every view of the explorer runs in: the frame
// drawn, then a key or a mouse event handled, and between two events the
// view's background work moved on.
//
// Its rules, the same for every view:
// - A key script's keys (a key source that is not live) all wait from the
//   start, so the view's work is finished before each frame: the screens
//   are the same on every machine.
// - A key waiting comes first, then a piece of work: where the work runs
//   on a thread of its own the loop only looks at it now and then; else
//   it does one piece here between two looks at the keys, and the key
//   wait between them gives the page its turn (it paints and takes its
//   keys).
// - Every key and mouse event that came meanwhile is handled before the
//   next frame, so that a held key never leaves the screen more than one
//   frame behind.
// - Ctrl+C and Ctrl+Break are the break: the loop ends with BreakRequest,
//   the cursor on the bottom row for the closing words.
#pragma once

#include "dialogue/text_screen.h"
#include "platform/key_source.h"

namespace talvorin {

// What a view asks of the loop after an event.
enum class ViewStep : unsigned char {
  GoOn,   // the next frame
  Close,  // this view is done: back to whatever opened it
  End,    // the whole exploration ends
};

class InteractiveView {
 public:
  virtual ~InteractiveView() = default;

  // The frame, as the view stands.
  virtual void draw() = 0;
  // A key (kind Key, never a break key) or a mouse event (kind Pointer).
  virtual ViewStep handle_event(const KeyPoll& event) = 0;

  // Whether background work is left that the frame does not show yet.
  virtual bool work_left() const { return false; }
  // Whether that work runs on a thread of its own.
  virtual bool work_in_background() const { return false; }
  // Moves the work on by one piece (or, with a thread, takes what it has
  // finished); whether there is something new to draw.
  virtual bool do_work() { return false; }
  // Finishes the work at once, for keys that are all there from the start.
  virtual void finish_work() {}
};

// How the loop ended: the view closed, or the exploration (or its input)
// ended.
enum class LoopEnding : unsigned char { Closed, Ended };

// What the break does to the screen before the closing words.
enum class BreakRow : unsigned char {
  Cleared,  // the bottom row blanked, the words on a row of their own
  AsDrawn,  // the words written over what the bottom row shows
};

// Runs `view` until it closes or ends, or the input ends.
LoopEnding run_view(InteractiveView& view, KeySource& keys, TextScreen& screen,
                    BreakRow break_row = BreakRow::Cleared);

// The break as the loop takes it: the bottom row made ready, then
// BreakRequest.
[[noreturn]] void break_the_loop(TextScreen& screen, BreakRow break_row);

}  // namespace talvorin
