// Key sequences written as text for the tables of the editor tests: a
// character stands for the key that types it, "{Name}" for a key named as
// in a key script (the platform's one table of key names: "{Home}",
// "{Ctrl+Left}", "{Shift+F3}", "{Alt+X}", "{Break}"), and, for the tests
// only, "{#n}" for the key that gives character code n (the control-code
// twins, which a script types as the characters themselves), and "{gn}"
// for the character of code n typed as text (☺ as {g1}, ← as {g27}). A text
// that is none of these is a mistake of the test: std::invalid_argument.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/key.h"

namespace talvorin::testing {

std::vector<Key> keys(std::string_view text);

}  // namespace talvorin::testing
