// The key script of --keys=FILE: UTF-8 text whose characters stand for the
// keys that type them, `{Name}` for a named key, `{{` and `}}` for braces,
// and a line break for Enter.
#pragma once

#include <string_view>
#include <vector>

#include "platform/keys/pc_keyboard.h"

namespace talvorin::platform {

// The keys of `text`, in order: key events and screenshots. `file_name` names
// the script in error messages. Throws StartupError for a name that is not
// known, a key combination that gives no key, a character without a code
// page 437 code, an unmatched brace or bytes that are not UTF-8.
std::vector<KeyAction> parse_key_script(std::string_view text, std::string_view file_name);

}  // namespace talvorin::platform
