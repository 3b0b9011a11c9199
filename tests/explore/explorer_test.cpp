// The explorer: what its keys change, what it reads of a trial energy, and
// whole explorations over scripted keys on a screen in memory.
#include "explore/explorer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dialogue/text_screen.h"
#include "explore/explorer_view.h"
#include "explore/ladder.h"
#include "explore/trial.h"
#include "numerics/bound_states.h"
#include "platform/state_link.h"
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
  EXPECT_EQ(state.refusal, kEnergyNotNegative);
  apply_key(state, kDown);
  EXPECT_TRUE(state.refusal.empty());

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

// Up and Down keep E where a Real holds it and below 0; what they refuse
// is told until the next key, and the exploration goes on.
TEST(ExplorerKeys, AnEnergyBeyondTheRealsOrAboveZeroIsRefused) {
  struct Row {
    const char* why;
    float E;
    float step;
    Key key;
    float E_after;
    const char* refusal;
  };
  const Row rows[] = {
      {"Down past the largest Real", -3.4e38f, 1e36f, kDown, -3.4e38f, kEnergyBeyondReals},
      {"Down by a step as large as E", -3e38f, 3e38f, kDown, -3e38f, kEnergyBeyondReals},
      {"Up from there comes back", -3.4e38f, 1e36f, kUp, -3.39e38f, ""},
      {"Up to 0", -0.005f, 0.005f, kUp, -0.005f, kEnergyNotNegative},
  };
  for (const Row& row : rows) {
    ExplorerState state = hydrogen_state(row.E, row.step);
    EXPECT_EQ(apply_key(state, row.key), KeyRequest::None) << row.why;
    EXPECT_NEAR(state.E.value() / row.E_after, 1.0, 1e-6) << row.why;
    EXPECT_EQ(state.refusal, row.refusal) << row.why;
    apply_key(state, Key::character('x'));
    EXPECT_EQ(state.refusal, "") << row.why << ": the next key ends the refusal";
  }
}

// PgUp and PgDn move the step from |E|/10^6 up to |E|, whatever the scale
// of E; a step left outside the range comes back towards it.
TEST(ExplorerKeys, TheStepsRangeFollowsTheEnergy) {
  struct Row {
    const char* why;
    float E;
    float step;
    Key key;
    int presses;
    float step_after;
  };
  const Row rows[] = {
      {"down at -1e10, to |E|/10^6", -1e10f, 1e8f, kPgDn, 6, 1e4f},
      {"up at -1e10, to |E|", -1e10f, 1e8f, kPgUp, 5, 1e10f},
      {"down at -0.45", -0.45f, 1e-3f, kPgDn, 6, 1e-6f},
      {"up at -0.45", -0.45f, 1e-3f, kPgUp, 6, 0.1f},
      {"up near the largest Real, without overflow", -3.4e38f, 1e36f, kPgUp, 4, 1e38f},
      {"a step above the range comes down", -0.005f, 0.1f, kPgDn, 1, 0.01f},
      {"a step below the range goes up", -10.0f, 1e-9f, kPgUp, 1, 1e-8f},
  };
  for (const Row& row : rows) {
    ExplorerState state = hydrogen_state(row.E, row.step);
    for (int i = 0; i < row.presses; ++i) apply_key(state, row.key);
    EXPECT_NEAR(state.step.value() / row.step_after, 1.0, 1e-5) << row.why;
  }
  for (const float E : {-3e38f, -1e10f, -0.45f, -1e-30f}) {
    EXPECT_TRUE(step_fits(starting_step(Real(E)), Real(E))) << E;
  }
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
  GridTerms terms;
  const Trial below = try_energy(record, Real(-0.51f), terms);
  const Trial above = try_energy(record, Real(-0.49f), terms);
  ASSERT_TRUE(below.solved && above.solved);
  EXPECT_NE(below.origin.value() < 0, above.origin.value() < 0);
  EXPECT_EQ(std::abs(above.nodes - below.nodes), 1) << "a node passes the origin";
  const Trial too_far = try_energy(record, Real(-0.5f), terms);
  EXPECT_TRUE(too_far.solved);

  record.Rmax = Real(500.0f);
  const Trial underflow = try_energy(record, Real(-0.5f), terms);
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
  EXPECT_EQ(row_text(screen, kBottomRow).rfind("energia=", 0), 0u);
  EXPECT_EQ(row_text(screen, kTextRows), "") << "the dialogue's key line stays empty";
}

// Keys that come one a frame: a look without waiting finds none.
class OneAFrame final : public ScriptedKeys {
 public:
  using ScriptedKeys::ScriptedKeys;
  KeyPoll poll_key(int timeout_ms) override {
    if (timeout_ms == 0) return {KeyPoll::Kind::NoneYet, {}};
    return ScriptedKeys::poll_key(timeout_ms);
  }
};

// What the explorer hands its state link: the arguments that reopen each
// frame whose state changed, and the command line O asks for.
class RecordedLink final : public StateLink {
 public:
  bool has_address() const override { return true; }
  void follow(std::string_view command, std::span<const CommandArgument> arguments) override {
    EXPECT_EQ(command, "explore");
    followed.emplace_back(arguments.begin(), arguments.end());
  }
  std::string tell(std::string_view command_line) override {
    told.emplace_back(command_line);
    return "told here";
  }
  std::vector<std::vector<CommandArgument>> followed;
  std::vector<std::string> told;
};

// The value of argument `name` in `arguments`, or none.
std::optional<std::string> argument_value(const std::vector<CommandArgument>& arguments,
                                          std::string_view name) {
  for (const CommandArgument& argument : arguments) {
    if (argument.name == name) return argument.value;
  }
  return std::nullopt;
}

TEST(Explorer, TheLinkFollowsTheStateAndOTellsItsCommandLine) {
  OneAFrame keys({kUp, kUp, kF1, kF1, kRight, Key::character('o'), kEsc});
  TextScreen screen;
  testing::SilentBell bell;
  RecordedLink link;
  Explorer explorer(screen, keys, bell, hydrogen_start(-0.45f), false, nullptr);
  explorer.link_state_to(&link);
  explorer.run();
  // The start, each Up and Right: the help and O change no argument.
  ASSERT_EQ(link.followed.size(), 4u);
  struct Expected {
    const char* e;
    const char* l;
    bool view_given;  // the plot's radius fitted at another E
  };
  const Expected expected[] = {
      {"-0.45", "0", false}, {"-0.449", "0", true}, {"-0.448", "0", true}, {"-0.448", "1", false}};
  for (std::size_t k = 0; k < link.followed.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(argument_value(link.followed[k], "e"), expected[k].e);
    EXPECT_EQ(argument_value(link.followed[k], "l"), expected[k].l);
    EXPECT_EQ(argument_value(link.followed[k], "step"), "0.001");
    EXPECT_EQ(argument_value(link.followed[k], "view-rmax").has_value(), expected[k].view_given);
  }
  ASSERT_EQ(link.told.size(), 1u);
  EXPECT_EQ(link.told[0],
            "talvorin explore --potential=1 --z=1 --l=1 --points=2001 --rmax=40 --e=-0.448 "
            "--step=0.001");
  EXPECT_EQ(row_text(screen, 2), "told here");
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

// E types an energy on the bottom row with the dialogue's line editor:
// Esc or an empty answer keeps E; a refused answer keeps it too and says
// why on that row, until the next key.
TEST(Explorer, AnEnergyTypedOnTheBottomRow) {
  struct Row {
    const char* why;
    std::vector<Key> keys;  // after E
    float E;
    float step;
    const char* bottom_row;  // at the end
  };
  const Key kE = Key::character('e');
  const auto then = [](std::vector<Key> first, const std::vector<Key>& more) {
    first.insert(first.end(), more.begin(), more.end());
    return first;
  };
  const Row rows[] = {
      {"an energy", testing::typed("-0.3\n"), -0.3f, 0.001f, "F1 ayuda"},
      {"Esc after some text", then(testing::typed("-0.3"), {kEsc}), -0.45f, 0.001f, "F1 ayuda"},
      {"an empty answer", testing::typed("  \n"), -0.45f, 0.001f, "F1 ayuda"},
      {"not a number", testing::typed("abc\n"), -0.45f, 0.001f, "no es un numero: abc"},
      {"0 or above", testing::typed("1\n"), -0.45f, 0.001f, kEnergyNotNegative},
      {"beyond a Real", testing::typed("-1e39\n"), -0.45f, 0.001f, kEnergyBeyondReals},
      {"the step chosen stays where it fits", then({kPgUp, kPgUp, kE}, testing::typed("-0.3\n")),
       -0.3f, 0.1f, "F1 ayuda"},
      {"and is made anew where it does not", then({kPgUp, kPgUp, kE}, testing::typed("-0.003\n")),
       -0.003f, 1e-5f, "F1 ayuda"},
  };
  for (const Row& row : rows) {
    std::vector<Key> keys = row.keys;
    if (row.keys.front() != kPgUp) keys.insert(keys.begin(), kE);
    Exploration exploration(keys);
    exploration.run(hydrogen_start(-0.45f));
    EXPECT_FLOAT_EQ(exploration.state.E.value(), row.E) << row.why;
    EXPECT_FLOAT_EQ(exploration.state.step.value(), row.step) << row.why;
    EXPECT_EQ(row_text(exploration.screen, kBottomRow).rfind(row.bottom_row, 0), 0u)
        << row.why << ": " << row_text(exploration.screen, kBottomRow);
    for (int r = 3; r < kBottomRow; ++r) {
      EXPECT_EQ(row_text(exploration.screen, r).find("energia"), std::string::npos)
          << row.why << ": nothing of the prompt above its row, row " << r;
    }
  }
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

// Without a thread the ladder finds a state at each work(), lowest first,
// the states `talvorin levels` lists on the same grid, and then its end.
TEST(ExplorerLadder, WithoutAThreadEachWorkFindsOneState) {
  Ladder ladder(false);
  ladder.start(hydrogen(), 0, Real(2001.0f), Real(40.0f));
  EXPECT_TRUE(ladder.rungs().empty());
  ASSERT_TRUE(ladder.work());
  EXPECT_EQ(ladder.rungs().size(), 1u) << "one state, and no more, at a time";
  EXPECT_FALSE(ladder.ready());
  while (!ladder.ready()) ASSERT_TRUE(ladder.work()) << "each work brings a state or the end";
  EXPECT_FALSE(ladder.work()) << "nothing new once it is all in";
  LevelQuestion question;
  question.potential = hydrogen();
  question.points = Real(2001.0f);
  question.rmax = Real(40.0f);
  const LevelSearch listed = search_bound_states(question);
  ASSERT_EQ(ladder.rungs().size(), listed.states.size());
  for (std::size_t k = 0; k < listed.states.size(); ++k) {
    EXPECT_EQ(ladder.rungs()[k].n, listed.states[k].n);
    ASSERT_TRUE(ladder.rungs()[k].grid_energy && listed.states[k].grid_energy);
    EXPECT_EQ(ladder.rungs()[k].grid_energy->value(), listed.states[k].grid_energy->value());
  }
}

// A ladder with no state says why, in the explorer's words, on row 2.
TEST(Explorer, ALadderWithNoStateSaysWhyOnRowTwo) {
  Exploration exploration({kRight, kRight, kRight, kRight, kRight});
  ExplorerStart start = hydrogen_start(-0.45f);
  start.rmax = Real(3.0f);
  exploration.run(start);
  const std::string told = "ningun nivel con L=5 por debajo de E=-0.001 dentro de Rmax=3";
  EXPECT_EQ(row_text(exploration.screen, 2).rfind(told, 0), 0u) << row_text(exploration.screen, 2);
}

}  // namespace
}  // namespace talvorin
