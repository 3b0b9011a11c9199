// The explorer: what its keys change, what it reads of a trial energy, and
// whole explorations over scripted keys on a screen in memory.
#include "explore/explorer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "dialogue/text_screen.h"
#include "explore/explorer_view.h"
#include "explore/ladder.h"
#include "explore/trial.h"
#include "numerics/bound_states.h"
#include "results/number_forms.h"
#include "support/scripted_keys.h"
#include "support/silent_bell.h"

namespace talvorin {
namespace {

using testing::ScriptedKeys;

constexpr Key kUp = Key::extended(scan::kUp);
constexpr Key kDown = Key::extended(scan::kDown);
constexpr Key kPgUp = Key::extended(scan::kPgUp);
constexpr Key kPgDn = Key::extended(scan::kPgDn);
constexpr Key kLeft = Key::extended(scan::kLeft);
constexpr Key kRight = Key::extended(scan::kRight);
constexpr Key kTab = Key::character(ascii::kTab);
constexpr Key kShiftTab = Key::extended(scan::kShiftTab);
constexpr Key kEnter = Key::character(ascii::kEnter);
constexpr Key kEsc = Key::character(ascii::kEsc);
constexpr Key kF1 = Key::extended(scan::kF1);

PotentialInputs hydrogen() {
  PotentialInputs p;
  p.pot = 1_r;
  p.Z = 1_r;
  return p;
}

ExplorerState hydrogen_state(float E, float step) {
  ExplorerState state;
  state.potential = hydrogen();
  state.npts = Real(2001.0f);
  state.rmax = Real(40.0f);
  state.E = Real(E);
  state.step = Real(step);
  return state;
}

TEST(ExplorerKeys, EachKeyChangesWhatItNames) {
  struct Row {
    const char* why;
    Key key;
    int steps;   // of E = -0.45 by the step 0.01, in the Reals' arithmetic
    float step;  // the step after the key
    int l;
    KeyRequest request;
  };
  const Row rows[] = {
      {"Up adds the step", kUp, 1, 0.01f, 0, KeyRequest::None},
      {"Down takes it away", kDown, -1, 0.01f, 0, KeyRequest::None},
      {"PgUp makes the step ten times larger", kPgUp, 0, 0.1f, 0, KeyRequest::None},
      {"PgDn ten times smaller", kPgDn, 0, 0.001f, 0, KeyRequest::None},
      {"Right is L + 1", kRight, 0, 0.01f, 1, KeyRequest::NewL},
      {"Left at L = 0 stays", kLeft, 0, 0.01f, 0, KeyRequest::None},
      {"Tab: the next state", kTab, 0, 0.01f, 0, KeyRequest::NextState},
      {"Shift+Tab: the one before", kShiftTab, 0, 0.01f, 0, KeyRequest::PreviousState},
      {"Enter: the eigenvalue", kEnter, 0, 0.01f, 0, KeyRequest::Converge},
      {"E: an energy typed", Key::character('e'), 0, 0.01f, 0, KeyRequest::TypeEnergy},
      {"Esc leaves", kEsc, 0, 0.01f, 0, KeyRequest::Leave},
      {"Ctrl+C breaks", Key::character(ascii::kCtrlC), 0, 0.01f, 0, KeyRequest::Break},
      {"so does Ctrl+Break", Key::ctrl_break(), 0, 0.01f, 0, KeyRequest::Break},
      {"a key of no meaning", Key::character('x'), 0, 0.01f, 0, KeyRequest::None},
  };
  for (const Row& row : rows) {
    ExplorerState state = hydrogen_state(-0.45f, 0.01f);
    EXPECT_EQ(apply_key(state, row.key), row.request) << row.why;
    const Real expected =
        row.steps == 0 ? Real(-0.45f)
                       : store(Extended(Real(-0.45f)) +
                               (row.steps > 0 ? Extended(Real(0.01f)) : -Extended(Real(0.01f))));
    EXPECT_EQ(state.E.value(), expected.value()) << row.why;
    EXPECT_FLOAT_EQ(state.step.value(), row.step) << row.why;
    EXPECT_EQ(state.l, row.l) << row.why;
  }
}

TEST(ExplorerKeys, TheEnergyStaysBelowZeroAndTheHelpTakesOneKey) {
  ExplorerState state = hydrogen_state(-0.005f, 0.01f);
  apply_key(state, kUp);
  EXPECT_EQ(state.E.value(), -0.005f) << "Up would leave the bound states";
  EXPECT_FALSE(state.note.empty());
  apply_key(state, kDown);
  EXPECT_TRUE(state.note.empty());

  apply_key(state, Key::character('d'));
  apply_key(state, Key::character('V'));
  EXPECT_TRUE(state.density);
  EXPECT_FALSE(state.potential_shown);

  apply_key(state, kF1);
  EXPECT_TRUE(state.help);
  const Real E = state.E;
  EXPECT_EQ(apply_key(state, kDown), KeyRequest::None);
  EXPECT_FALSE(state.help);
  EXPECT_EQ(state.E.value(), E.value()) << "the key that closes the help does nothing else";
}

// The value at the origin changes sign where the node count changes, at
// the grid's eigenvalue, and the node count is the state's.
TEST(ExplorerTrial, TheOriginValueTurnsOverAtTheEigenvalue) {
  NumerovRecord record;
  record.npts = Real(2001.0f);
  record.P = PointArray::create(record.npts);
  record.potential = hydrogen();
  record.L = 0_r;
  record.Rmax = Real(40.0f);
  const Trial below = try_energy(record, Real(-0.51f));
  const Trial above = try_energy(record, Real(-0.49f));
  ASSERT_TRUE(below.solved && above.solved);
  EXPECT_NE(below.origin.value() < 0, above.origin.value() < 0);
  EXPECT_EQ(std::abs(above.nodes - below.nodes), 1) << "a node passes the origin";
  const Trial too_far = try_energy(record, Real(-0.5f));
  EXPECT_TRUE(too_far.solved);

  record.Rmax = Real(500.0f);
  const Trial underflow = try_energy(record, Real(-0.5f));
  EXPECT_FALSE(underflow.solved);
  EXPECT_EQ(underflow.failure, "radio maximo demasiado grande");
}

std::string row_text(const TextScreen& screen, int row) {
  std::string text;
  for (int column = 1; column <= kTextColumns; ++column) {
    text += static_cast<char>(screen.cell({row, column}).character);
  }
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

struct Exploration {
  explicit Exploration(std::vector<Key> keys) : keys(std::move(keys)) {}
  void run(const ExplorerStart& start) {
    Explorer explorer(screen, keys, bell, start, false, nullptr);
    explorer.run();
    state = explorer.state();
  }
  TextScreen screen;
  ScriptedKeys keys;
  testing::SilentBell bell;
  ExplorerState state;
};

ExplorerStart hydrogen_start(float E) {
  return {
      .potential = hydrogen(), .l = 0, .npts = Real(2001.0f), .rmax = Real(40.0f), .E = Real(E)};
}

TEST(Explorer, EnterMarksTheGridsGroundStateAndTabGoesUpTheLadder) {
  Exploration exploration({kEnter});
  exploration.run(hydrogen_start(-0.45f));
  ASSERT_TRUE(exploration.state.marked.has_value());
  EXPECT_NEAR(exploration.state.marked->value(), -0.5, 1e-4);
  EXPECT_EQ(exploration.state.E.value(), exploration.state.marked->value());
  EXPECT_NE(row_text(exploration.screen, 1).find("nodos=0"), std::string::npos)
      << row_text(exploration.screen, 1);

  Exploration up({kEnter, kTab});
  up.run(hydrogen_start(-0.45f));
  EXPECT_NEAR(up.state.E.value(), -0.125, 1e-4);
  EXPECT_NE(row_text(up.screen, 1).find("nodos=1"), std::string::npos) << row_text(up.screen, 1);
  EXPECT_NE(row_text(up.screen, 4).find("calculo"), 0u) << "the ladder is in";
}

// A script whose keys come in two bursts: a poll without waiting finds
// none after the first `burst` keys once, as when a person pauses.
class TwoBursts final : public ScriptedKeys {
 public:
  TwoBursts(std::vector<Key> keys, std::size_t burst)
      : ScriptedKeys(std::move(keys)), burst_(burst) {}
  KeyPoll poll_key(int timeout_ms) override {
    if (timeout_ms == 0 && !paused_ && waits == static_cast<int>(burst_)) {
      paused_ = true;
      return {KeyPoll::Kind::NoneYet, {}};
    }
    return ScriptedKeys::poll_key(timeout_ms);
  }

 private:
  std::size_t burst_;
  bool paused_ = false;
};

// The help on the screen, then a key that closes it and E together: the
// energy is typed on the frame without the help.
TEST(Explorer, TheEnergyIsTypedOnTheFrameOfTheKeysBeforeIt) {
  TwoBursts keys({kF1, kF1, Key::character('e')}, 1);
  TextScreen screen;
  testing::SilentBell bell;
  Explorer explorer(screen, keys, bell, hydrogen_start(-0.45f), false, nullptr);
  bool help_shown = false;
  keys.on_wait = [&](std::size_t read) {
    if (read != 2) return;
    for (int row = 1; row <= kTextRows; ++row) {
      if (row_text(screen, row).find("Teclas del explorador") != std::string::npos)
        help_shown = true;
    }
  };
  // The script ends inside the editor, which ends the exploration there.
  EXPECT_ANY_THROW(explorer.run());
  EXPECT_TRUE(help_shown) << "the first burst's frame shows the help";
  for (int row = 1; row <= kTextRows; ++row) {
    EXPECT_EQ(row_text(screen, row).find("Teclas del explorador"), std::string::npos)
        << "row " << row << ": " << row_text(screen, row);
  }
  EXPECT_EQ(row_text(screen, kTextRows).rfind("energia=", 0), 0u);
}

TEST(Explorer, HeldKeysAreDrawnOnceTheyAreAllIn) {
  std::vector<Key> keys(100, kUp);
  Exploration exploration(keys);
  exploration.run(hydrogen_start(-0.45f));
  // A hundred steps of the starting step, 0.001, in the Reals' arithmetic.
  Real E = Real(-0.45f);
  for (int i = 0; i < 100; ++i) E = store(Extended(E) + Real(0.001f));
  EXPECT_EQ(exploration.state.E.value(), E.value());
  EXPECT_EQ(row_text(exploration.screen, 1).substr(0, 2 + significant_text(E, 9).size()),
            "E=" + significant_text(E, 9));
}

// E types an energy on the bottom row with the dialogue's own editor: a
// refused answer is told as the dialogue tells it, and asked again.
TEST(Explorer, AnEnergyTypedOnTheBottomRowWithTheDialoguesRefusals) {
  std::vector<Key> keys = {Key::character('e')};
  for (const Key key : testing::typed("abc\n-0.3\n")) keys.push_back(key);
  Exploration exploration(keys);
  bool refused = false;
  exploration.keys.on_wait = [&](std::size_t) {
    for (int row = 1; row <= kTextRows; ++row) {
      refused = refused || row_text(exploration.screen, row) == "Redo from start";
    }
  };
  exploration.run(hydrogen_start(-0.45f));
  EXPECT_TRUE(refused);
  EXPECT_EQ(exploration.state.E.value(), -0.3f);
  EXPECT_FLOAT_EQ(exploration.state.step.value(), 0.001f) << "a step fit for the energy typed";

  Exploration positive({Key::character('E'), Key::character('1'), kEnter});
  positive.run(hydrogen_start(-0.45f));
  EXPECT_EQ(positive.state.E.value(), -0.45f) << "the explorer keeps to bound states";
  EXPECT_EQ(row_text(positive.screen, 2), "la energia debe ser negativa");
}

// The ladder's search on its thread: a newer question drops the one before,
// whose answer never shows, and the ladder can be dropped while searching.
TEST(ExplorerLadder, ANewQuestionDropsTheOneBefore) {
  Ladder ladder(true);
  ladder.start(hydrogen(), 0, Real(2001.0f), Real(40.0f));
  ladder.start(hydrogen(), 1, Real(2001.0f), Real(40.0f));
  ladder.wait();
  ASSERT_TRUE(ladder.ready());
  ASSERT_FALSE(ladder.rungs().empty()) << ladder.failure();
  EXPECT_EQ(ladder.rungs().front().n, 2) << "the 2p, the lowest state of L = 1";

  Ladder dropped(true);
  dropped.start(hydrogen(), 0, Real(16383.0f), Real(200.0f));
}  // the second ladder's destruction ends its search

// A search whose progress throws stops before the states not begun.
TEST(ExplorerLadder, AProgressThatThrowsStopsTheSearch) {
  struct Stop {};
  class StopAtFirst final : public LevelProgress {
   public:
    void state_done(const BoundState& /*state*/, int /*done*/, int /*total*/) override {
      ++told;
      throw Stop{};
    }
    int told = 0;
  };
  StopAtFirst progress;
  LevelQuestion question;
  question.potential = hydrogen();
  question.count = 5;
  EXPECT_THROW(search_bound_states(question, {.progress = &progress}), Stop);
  EXPECT_EQ(progress.told, 1);
}

}  // namespace
}  // namespace talvorin
