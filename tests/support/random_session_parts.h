// What the soak's random sessions of the explorer and of the spectrum draw
// alike: a potential's options and the mouse's entries of a key script.
#pragma once

#include <random>
#include <span>
#include <string>
#include <string_view>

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

}  // namespace talvorin::soak
