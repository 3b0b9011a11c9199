// What the soak's random sessions of the explorer and of the spectrum draw
// alike: a potential's options, the mouse's entries of a key script and
// the draws of a plan from its seed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <string_view>

#include "support/session_plan.h"

namespace talvorin::soak {

using Words = std::span<const std::string_view>;

// The screen's pixels and the plot's band, where a drag along the left
// edge moves the explorer's energy.
inline constexpr int kScreenWidth_px = 640;
inline constexpr int kScreenHeight_px = 200;
inline constexpr int kLeftEdgeWidth_px = 12;
inline constexpr int kPlotTop_px = 16;
inline constexpr int kPlotHeight_px = 159;

// The potentials' options ("--potential=3 --z=11 --h=1.6644 …"), one
// entry a case, usual atoms weighing more.
Words potential_cases();

// One mouse entry of a key script: a click anywhere, a drag along the
// plot's left edge or anywhere, the wheel a few steps or the most an entry
// takes, at the screen's centre or anywhere.
std::string mouse_entry(std::mt19937_64& random);

// A session's plan drawn from its seed: the draws every kind of random
// session makes, one number a call, so that a seed gives the same plan
// under every compiler.
class RandomWalk {
 protected:
  explicit RandomWalk(std::uint64_t seed) : random_(seed) { plan_.seed = seed; }

  unsigned below(unsigned count) {
    return std::uniform_int_distribution<unsigned>(0, count - 1)(random_);
  }
  std::string_view pick(Words words) { return words[below(static_cast<unsigned>(words.size()))]; }

  // The options of `text`, split at blanks.
  void add_options(std::string_view text) {
    while (!text.empty()) {
      const std::size_t blank = text.find(' ');
      plan_.command.emplace_back(text.substr(0, blank));
      if (blank == std::string_view::npos) break;
      text.remove_prefix(blank + 1);
    }
  }

  std::mt19937_64 random_;
  SessionPlan plan_;
};

}  // namespace talvorin::soak
