// The names of keys: the one table that the key script's `{Name}`, the
// tests' key notation and the transcripts read. A name is `Enter`, `Esc`,
// `Backspace`, `Tab`, `Left`, `Right`, `Up`, `Down`, `Home`, `End`, `PgUp`,
// `PgDn`, `Ins`, `Del`, `F1` … `F12`, `Break`, `PrtSc`, or a letter or digit,
// after any of the prefixes `Ctrl+`, `Alt+` and `Shift+`, in any case; `A`
// is `Shift+a`. What a named key gives is the PC keyboard's action for it
// (pc_keyboard.h).
#pragma once

#include <optional>
#include <string_view>

#include "platform/keys/pc_keyboard.h"

namespace talvorin::platform {

// The action of the key named `name`; nothing when the name is not known.
// A known combination may give no key (KeyAction::nothing(), as Alt+PrtSc).
std::optional<KeyAction> key_of_name(std::string_view name);

}  // namespace talvorin::platform
