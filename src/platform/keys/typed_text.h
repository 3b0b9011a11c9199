// Characters typed as text: a window's text input, a terminal's UTF-8
// input and the characters of a key script. Such a character is always the
// character, never a control key: ← (code 27) is not Esc, ♪ (13) not Enter,
// § (21) not Ctrl+U. The control characters themselves (a tab, an escape
// written into a key script) stand for the keys that type them.
#pragma once

#include <optional>

#include "platform/key.h"

namespace talvorin::platform {

// The key that typing `character` gives; nothing for U+0000 and for a
// character that code page 437 does not have.
std::optional<Key> key_of_typed_character(char32_t character);

}  // namespace talvorin::platform
