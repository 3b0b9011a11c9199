#include "explore/interactive_loop.h"

#include "base/run_time_error.h"
#include "explore/explorer_view.h"

namespace talvorin {

namespace {

// While the work runs on its thread, the key wait looks at it this often,
// to draw what it finishes as it comes.
constexpr int kBackgroundLook_ms = 50;
// Without a thread the work is done here a piece at a time, and the key
// wait between two pieces gives the page its turn.
constexpr int kForegroundTurn_ms = 1;

bool is_break(const KeyPoll& event) {
  if (event.kind != KeyPoll::Kind::Key) return false;
  const Key key = event.key;
  return key.kind == Key::Kind::CtrlBreak ||
         (key.kind == Key::Kind::Character && key.code == ascii::kCtrlC);
}

// The next event, or NoneYet when the work has something new to draw.
KeyPoll next_loop_event(InteractiveView& view, KeySource& keys) {
  // With the work done (or a script's keys), an event, however long it
  // takes to come.
  if (!view.work_left() || !keys.live()) return keys.poll_key(-1);
  for (;;) {
    const KeyPoll poll =
        keys.poll_key(view.work_in_background() ? kBackgroundLook_ms : kForegroundTurn_ms);
    if (poll.kind != KeyPoll::Kind::NoneYet) return poll;
    if (view.do_work()) return poll;
  }
}

ViewStep handle_loop_event(InteractiveView& view, const KeyPoll& event, TextScreen& screen,
                           BreakRow break_row) {
  if (is_break(event)) break_the_loop(screen, break_row);
  return view.handle_event(event);
}

bool is_event(const KeyPoll& poll) {
  return poll.kind == KeyPoll::Kind::Key || poll.kind == KeyPoll::Kind::Pointer;
}

LoopEnding ending_of(ViewStep step) {
  return step == ViewStep::Close ? LoopEnding::Closed : LoopEnding::Ended;
}

}  // namespace

void break_the_loop(TextScreen& screen, BreakRow break_row) {
  if (break_row == BreakRow::Cleared) {
    for (int column = 1; column <= kTextColumns; ++column)
      screen.put_character({kBottomRow, column}, ' ');
  }
  screen.set_cursor(kBottomRow, 1);
  throw BreakRequest{};
}

LoopEnding run_view(InteractiveView& view, KeySource& keys, TextScreen& screen,
                    BreakRow break_row) {
  for (;;) {
    if (!keys.live()) view.finish_work();
    view.draw();
    const KeyPoll poll = next_loop_event(view, keys);
    if (poll.kind == KeyPoll::Kind::Ended) return LoopEnding::Ended;
    if (!is_event(poll)) continue;  // more of the work: draw it
    if (const ViewStep step = handle_loop_event(view, poll, screen, break_row);
        step != ViewStep::GoOn)
      return ending_of(step);
    // Every event that came meanwhile, before the next frame.
    for (;;) {
      const KeyPoll more = keys.poll_key(0);
      if (!is_event(more)) break;
      if (const ViewStep step = handle_loop_event(view, more, screen, break_row);
          step != ViewStep::GoOn)
        return ending_of(step);
    }
  }
}

}  // namespace talvorin
