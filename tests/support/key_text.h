// Key actions written as text, for transcripts: a character as its decimal
// code, a character typed as text below 32 as g and its code, an extended key as x and its scan
// code in hex, Ctrl+Break as brk, a screenshot as shot; separated by blanks.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "platform/keys/pc_keyboard.h"

namespace talvorin::platform {

inline std::string key_text(KeyAction action) {
  switch (action.kind) {
    case KeyAction::Kind::Nothing:
      return "none";
    case KeyAction::Kind::Screenshot:
      return "shot";
    case KeyAction::Kind::Pointer: {
      static constexpr const char* kKinds[] = {"press", "motion", "release", "wheel"};
      const PointerEvent& pointer = action.pointer;
      std::string text = std::string(kKinds[static_cast<int>(pointer.kind)]) + "@" +
                         std::to_string(pointer.x_px) + "," + std::to_string(pointer.y_px);
      if (pointer.kind == PointerEvent::Kind::Wheel)
        text += (pointer.wheel_steps > 0 ? "+" : "") + std::to_string(pointer.wheel_steps);
      return text;
    }
    case KeyAction::Kind::Key:
      break;
  }
  switch (action.key.kind) {
    case Key::Kind::Character:
      return std::to_string(action.key.code);
    case Key::Kind::CtrlBreak:
      return "brk";
    case Key::Kind::Glyph:
    case Key::Kind::Extended:
      break;
  }
  char text[8] = {};
  if (action.key.kind == Key::Kind::Glyph) {
    std::snprintf(text, sizeof text, "g%u", static_cast<unsigned>(action.key.code));
  } else {
    std::snprintf(text, sizeof text, "x%02X", static_cast<unsigned>(action.key.code));
  }
  return text;
}

template <typename Actions>
std::string keys_text(const Actions& actions) {
  std::string text;
  for (const KeyAction& action : actions) {
    if (!text.empty()) text += ' ';
    text += key_text(action);
  }
  return text;
}

}  // namespace talvorin::platform
