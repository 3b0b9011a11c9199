// The mouse in a key script: `{Click X,Y}` (the left button pressed and
// released at the screen pixel X,Y), `{Drag X1,Y1 X2,Y2}` (pressed at the
// first, moved while held to the second, released there) and `{Wheel+N}` or
// `{Wheel-N}` (the wheel turned N steps up or down, at the screen's centre,
// or at `{Wheel+N X,Y}`). Positions are pixels of the 640 × 200 screen,
// 0,0 its top left; the words may be written in any case.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keys/pc_keyboard.h"

namespace talvorin::platform {

// What a braced name that begins with a mouse word gives: its actions, or
// why it is no mouse event (a malformed position, a wheel of no steps).
struct MouseEntry {
  std::vector<KeyAction> actions;
  std::string refusal;  // empty when the entry is good
};

// The mouse entry `name` (the text between the braces); none when `name`
// does not begin with a mouse word (it is then a key's name).
std::optional<MouseEntry> mouse_entry_of_name(std::string_view name);

// The most wheel steps one entry turns.
inline constexpr int kMostWheelSteps = 100;

}  // namespace talvorin::platform
