// Key sequences written as text for the tables of the editor tests: a
// character stands for the key that types it, "{Name}" for a named key
// ("{Home}", "{Ctrl+Left}", "{Shift+F3}", "{Alt+X}", "{Break}"), "{#n}" for
// the key that gives character code n (the control-code twins). A text
// that is none of these is a mistake of the test: std::invalid_argument.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/key.h"

namespace talvorin::testing {

std::vector<Key> keys(std::string_view text);

}  // namespace talvorin::testing
