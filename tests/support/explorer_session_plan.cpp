// Random explorer sessions for the soak (session_plan.h).
#include <random>
#include <span>
#include <string>
#include <string_view>

#include "support/random_session_parts.h"
#include "support/session_plan.h"

namespace talvorin::soak {

namespace {

// The potentials' options: usual atoms, a heavy one, a shallow one.
constexpr std::string_view kCases[] = {
    "--potential=1",
    "--potential=1",
    "--potential=1 --z=2",
    "--potential=1 --z=0.5",
    "--potential=1 --z=60",
    "--potential=3 --z=11 --h=1.6644 --d=0.584 --n=11",
    "--potential=3 --z=11 --h=1.6644 --d=0.584 --n=11",
    "--potential=3 --z=19 --h=2.3 --d=0.75 --n=19",
    "--potential=2 --z=3 --a=0.5 --a1=0 --a2=0",
    "--potential=2 --z=60 --a=0.3680 --a1=5.3195 --a2=4.2284",
    "--potential=2 --z=1 --a=0.01 --a1=5 --a2=5",
};
// Each option left out (the command's default) or given.
constexpr std::string_view kAngularMomenta[] = {"", "", "--l=0", "--l=1", "--l=2", "--l=5"};
constexpr std::string_view kPointCounts[] = {"",
                                             "",
                                             "--points=101",
                                             "--points=301",
                                             "--points=501",
                                             "--points=1001",
                                             "--points=4000",
                                             "--points=5"};
constexpr std::string_view kRadii[] = {
    "", "", "--rmax=20", "--rmax=40", "--rmax=10", "--rmax=0.87", "--rmax=300", "--rmax=2"};
constexpr std::string_view kEnergies[] = {"",          "",         "--e=-0.45", "--e=-0.3",
                                          "--e=-0.01", "--e=-200", "--e=-1E10", "--e=-3.4E38"};
constexpr std::string_view kExports[] = {"", "--export=export.csv", "--export=export.csv"};

// The keys, one entry a step; repeated entries weigh more.
constexpr std::string_view kKeys[] = {
    "{Up}",        "{Up}",   "{Up}",   "{Down}", "{Down}",  "{Down}", "{PgUp}",
    "{PgDn}",      "{PgUp}", "{PgDn}", "{Left}", "{Right}", "{Tab}",  "{Tab}",
    "{Shift+Tab}", "\n",     "\n",     "\n",     "D",       "v",      "{F1}",
    "{PrtSc}",     "x",      "{Home}", "O",      "o",       "G",      "G",
};
// An answer that is no number is made of letters that are none of the
// explorer's keys: where the help is open, the E that would open the prompt
// only closes it, and the answer's letters then reach the explorer (a C
// there would hand the case to the dialogue).
constexpr std::string_view kTypedEnergies[] = {
    "-0.5", "-0.125", "-0.2", "-1E10", "-3.4E38", "-1E-30",
    "0",    "1",      "abx",  "",      "-0.0555", "-5E-1{Left}{Del}2",
};

// The keys that end a session whose reopening is checked: O writes the
// command line, the screenshot shows the screen it must reopen.
constexpr std::string_view kReopeningEnd = "O{PrtSc}{Esc}";

bool is_reopening_key(std::string_view key) { return key == "O" || key == "o"; }

class ExplorerWalk : RandomWalk {
 public:
  explicit ExplorerWalk(std::uint64_t seed) : RandomWalk(seed) {}

  SessionPlan run() {
    plan_.command.push_back("explore");
    for (const Words words : {Words(kCases), Words(kAngularMomenta), Words(kPointCounts),
                              Words(kRadii), Words(kEnergies), Words(kExports)}) {
      add_options(pick(words));
    }
    // A third of the sessions end with O and a screenshot, and have no
    // other way out before.
    plan_.reopening_checked = below(3) == 0;
    plan_.walk = "talvorin";
    for (const std::string& word : plan_.command) plan_.walk += " " + word;
    plan_.walk += "\n";
    const int keys = static_cast<int>(below(40)) + 1;
    for (int k = 0; k < keys; ++k) {
      const unsigned roll = below(100);
      std::string key;
      if (roll < 8) {
        key = "E" + std::string(pick(kTypedEnergies)) + (below(8) == 0 ? "{Esc}" : "\n");
      } else if (roll == 8) {
        if (plan_.reopening_checked) continue;
        key = below(2) == 0 ? "{Ctrl+C}" : "{Esc}";
      } else if (roll < 24) {
        key = mouse_entry(random_);
      } else {
        key = pick(kKeys);
      }
      add_key(key);
      if (key == "{Ctrl+C}" || key == "{Esc}") break;
    }
    if (plan_.reopening_checked) add_key(kReopeningEnd);
    return std::move(plan_);
  }

 private:
  void add_key(std::string_view key) {
    plan_.key_script += key;
    if (is_reopening_key(key) || key == kReopeningEnd) ++plan_.reopening_keys;
    std::string shown(key);
    if (shown.ends_with('\n')) shown.replace(shown.size() - 1, 1, "{Enter}");
    plan_.walk += "key: " + shown + "\n";
  }
};

}  // namespace

SessionPlan make_explorer_session_plan(std::uint64_t seed) { return ExplorerWalk(seed).run(); }

Words potential_cases() { return kCases; }

std::string mouse_entry(std::mt19937_64& random) {
  // Each number drawn in a statement of its own, so that the same seed
  // gives the same entries whatever order a compiler evaluates operands in.
  const auto below = [&random](int count) {
    return std::uniform_int_distribution<int>(0, count - 1)(random);
  };
  const auto anywhere = [&] {
    const int x = below(kScreenWidth_px);
    const int y = below(kScreenHeight_px);
    return std::to_string(x) + "," + std::to_string(y);
  };
  const auto wheel = [&] {
    // Mostly a few steps, now and then the most an entry takes.
    const int steps = below(8) == 0 ? 100 : below(5) + 1;
    return std::string(below(2) == 0 ? "{Wheel+" : "{Wheel-") + std::to_string(steps);
  };
  switch (below(6)) {
    case 0:
    case 1:
      return "{Click " + anywhere() + "}";
    case 2: {
      // Up or down along the plot's left edge, where a drag moves E.
      const std::string x = std::to_string(below(kLeftEdgeWidth_px));
      const int from_y = kPlotTop_px + below(kPlotHeight_px);
      const int to_y = kPlotTop_px + below(kPlotHeight_px);
      return "{Drag " + x + "," + std::to_string(from_y) + " " + x + "," + std::to_string(to_y) +
             "}";
    }
    case 3: {
      const std::string from = anywhere();
      const std::string to = anywhere();
      return "{Drag " + from + " " + to + "}";
    }
    case 4:
      return wheel() + "}";
    default: {
      const std::string wheel_entry = wheel();
      return wheel_entry + " " + anywhere() + "}";
    }
  }
}

}  // namespace talvorin::soak
