// The interactive loop's rules, with a view that writes down what the loop
// asks of it and a key source whose events come when the test says.
#include "explore/interactive_loop.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "base/run_time_error.h"
#include "explore/grotrian_view.h"
#include "spectrum/grotrian_diagram.h"

namespace talvorin {
namespace {

// Events waiting now, handed out in turn; with none waiting, a look
// (`timeout_ms` ≥ 0) finds none yet and a wait without end finds the end
// of the input. `on_empty_look` runs first at each look with none waiting,
// so a test can make an event come while the view works.
class QueuedEvents : public KeySource {
 public:
  explicit QueuedEvents(bool live) : live_(live) {}
  std::optional<Key> wait_key() override { return std::nullopt; }
  KeyPoll poll_key(int timeout_ms) override {
    timeouts_ms.push_back(timeout_ms);
    if (waiting.empty() && timeout_ms >= 0 && on_empty_look) on_empty_look();
    if (!waiting.empty()) {
      const KeyPoll poll = waiting.front();
      waiting.pop_front();
      return poll;
    }
    if (timeout_ms < 0) return {KeyPoll::Kind::Ended, {}};
    return {};
  }
  bool live() const override { return live_; }
  void discard_waiting_keys() override {}

  void add_key(char code) { waiting.push_back({KeyPoll::Kind::Key, Key::character(code), {}}); }

  std::deque<KeyPoll> waiting;
  std::vector<int> timeouts_ms;
  std::function<void()> on_empty_look;

 private:
  bool live_;
};

// A view with `pieces` pieces of work, which writes down each call: "draw"
// (with the pieces done), the keys it handles, "work", "finish". Key 'c'
// closes it, 'e' ends the exploration.
class RecordingView : public InteractiveView {
 public:
  RecordingView(int pieces, bool background) : pieces_left(pieces), background_(background) {}
  void draw() override { calls.push_back("draw" + std::to_string(pieces_done)); }
  ViewStep handle_event(const KeyPoll& event) override {
    const char code = static_cast<char>(event.key.code);
    calls.push_back(std::string(1, code));
    if (code == 'c') return ViewStep::Close;
    if (code == 'e') return ViewStep::End;
    return ViewStep::GoOn;
  }
  bool work_left() const override { return pieces_left > 0; }
  bool work_in_background() const override { return background_; }
  bool do_work() override {
    calls.push_back("work");
    --pieces_left;
    ++pieces_done;
    return true;
  }
  void finish_work() override {
    if (pieces_left > 0) calls.push_back("finish");
    pieces_done += pieces_left;
    pieces_left = 0;
  }

  int pieces_left;
  int pieces_done = 0;
  std::vector<std::string> calls;

 private:
  bool background_;
};

using Calls = std::vector<std::string>;

TEST(InteractiveLoop, AKeyScriptsKeysWaitForTheWorkAndComeInOneFrame) {
  QueuedEvents keys(false);
  for (const char code : {'a', 'b', 'c', 'z'}) keys.add_key(code);
  RecordingView view(3, false);
  TextScreen screen;
  EXPECT_EQ(run_view(view, keys, screen), LoopEnding::Closed);
  // The work finished before the first frame, then every key waiting
  // handled before the next one; the key after the closing one stays.
  EXPECT_EQ(view.calls, (Calls{"finish", "draw3", "a", "b", "c"}));
  ASSERT_EQ(keys.waiting.size(), 1u);
  EXPECT_EQ(keys.waiting.front().key.code, 'z');
}

TEST(InteractiveLoop, KeysComeBeforeTheNextPieceOfWorkAndEachPieceIsDrawn) {
  for (const bool background : {false, true}) {
    SCOPED_TRACE(background);
    QueuedEvents keys(true);
    keys.add_key('a');
    RecordingView view(2, background);
    // A key comes while the first piece is done.
    bool typed = false;
    keys.on_empty_look = [&] {
      if (view.pieces_done == 1 && !typed) {
        keys.add_key('b');
        typed = true;
      }
    };
    TextScreen screen;
    EXPECT_EQ(run_view(view, keys, screen), LoopEnding::Ended);
    EXPECT_EQ(view.calls,
              (Calls{"draw0", "a", "draw0", "work", "draw1", "b", "draw1", "work", "draw2"}));
    // While work is left the loop only looks at the keys, never waits for
    // one without end; with it done, it waits (and here finds the end).
    for (std::size_t k = 0; k + 1 < keys.timeouts_ms.size(); ++k)
      EXPECT_GE(keys.timeouts_ms[k], 0) << k;
    EXPECT_EQ(keys.timeouts_ms.back(), -1);
  }
}

TEST(InteractiveLoop, WorkWithoutAThreadLetsTheKeyWaitGiveThePageItsTurn) {
  QueuedEvents keys(true);
  RecordingView view(1, false);
  TextScreen screen;
  run_view(view, keys, screen);
  // The look between two pieces may wait (a wait of 0 only looks, and the
  // page gets no turn in it).
  ASSERT_FALSE(keys.timeouts_ms.empty());
  EXPECT_GT(keys.timeouts_ms.front(), 0);
}

TEST(InteractiveLoop, TheViewEndsTheExplorationOrClosesItself) {
  struct Row {
    char key;
    LoopEnding ending;
  };
  for (const Row row : {Row{'c', LoopEnding::Closed}, Row{'e', LoopEnding::Ended}}) {
    QueuedEvents keys(true);
    keys.add_key(row.key);
    RecordingView view(0, false);
    TextScreen screen;
    EXPECT_EQ(run_view(view, keys, screen), row.ending) << row.key;
  }
}

TEST(InteractiveLoop, CtrlCAndCtrlBreakAreTheBreakBeforeTheViewSeesThem) {
  struct Row {
    Key key;
    BreakRow break_row;
    bool bottom_row_blank;
  };
  const Row rows[] = {
      {Key::character(ascii::kCtrlC), BreakRow::Cleared, true},
      {Key{.kind = Key::Kind::CtrlBreak}, BreakRow::Cleared, true},
      {Key::character(ascii::kCtrlC), BreakRow::AsDrawn, false},
  };
  for (const Row& row : rows) {
    QueuedEvents keys(true);
    keys.waiting.push_back({KeyPoll::Kind::Key, row.key, {}});
    RecordingView view(0, false);
    TextScreen screen;
    screen.select_graphics_screen();
    screen.put_character({24, 7}, 'x');
    EXPECT_THROW(run_view(view, keys, screen, row.break_row), BreakRequest);
    EXPECT_EQ(view.calls, (Calls{"draw0"}));
    EXPECT_EQ(screen.cell({24, 7}).character == ' ', row.bottom_row_blank);
    EXPECT_EQ(screen.cursor_row(), 24);
    EXPECT_EQ(screen.cursor_column(), 1);
  }
}

Spectrum hydrogen_like() {
  Spectrum spectrum;
  for (const auto& [n, l] : {std::pair{1, 0}, {2, 0}, {2, 1}}) {
    SpectrumLevel level;
    level.state = {.n = n, .l = l, .energy = -0.5 / (n * n), .core = false};
    spectrum.levels.push_back(level);
  }
  return spectrum;
}

std::string bottom_row(const TextScreen& screen) {
  std::string text;
  for (int column = 1; column <= kTextColumns; ++column)
    text += static_cast<char>(screen.cell({24, column}).character);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

TEST(GrotrianViewAlone, TabAndAClickOnlyHighlightAndEscEnds) {
  const Spectrum spectrum = hydrogen_like();
  TextScreen screen;
  GrotrianView view(screen, spectrum, "hidrogeno");
  const GrotrianPlace place = grotrian_places(spectrum)[2];
  struct Row {
    KeyPoll event;
    ViewStep step;
    std::optional<std::size_t> facts_of;  // the level whose facts row 24 shows
  };
  const Row rows[] = {
      {{KeyPoll::Kind::Key, Key::character(ascii::kTab), {}}, ViewStep::GoOn, 0},
      {{KeyPoll::Kind::Key, Key::character(ascii::kEnter), {}}, ViewStep::GoOn, 0},
      {{KeyPoll::Kind::Key, Key::character('G'), {}}, ViewStep::GoOn, 0},
      {{KeyPoll::Kind::Pointer,
        {},
        {.kind = PointerEvent::Kind::Press, .x_px = place.left_px + 1, .y_px = place.y_px}},
       ViewStep::GoOn,
       2},
      {{KeyPoll::Kind::Key, Key::extended(scan::kShiftTab), {}}, ViewStep::GoOn, 1},
      {{KeyPoll::Kind::Key, Key::character(ascii::kEsc), {}}, ViewStep::Close, 1},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(view.handle_event(row.event), row.step);
    view.draw();
    EXPECT_EQ(bottom_row(screen), grotrian_level_facts(spectrum, *row.facts_of));
  }
}

}  // namespace
}  // namespace talvorin
