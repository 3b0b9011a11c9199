// Arbitrary bytes as a key script (--keys=FILE): the reader either gives
// the keys or refuses the script with a StartupError, never anything else.
//
// What must hold: every action takes at least one byte of the script; a
// script of printable ASCII without braces is its own characters, a line
// feed being Enter.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/keys/key_script.h"
#include "platform/startup_error.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

bool plain(std::string_view text) {
  for (const char c : text) {
    if ((c < 32 || c > 126 || c == '{' || c == '}') && c != '\n') return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const auto actions = talvorin::platform::parse_key_script(text, "fuzz");
    check(actions.size() <= size);
    if (plain(text)) {
      check(actions.size() == size);
      for (std::size_t k = 0; k < size; ++k) {
        const auto code = static_cast<std::uint8_t>(text[k] == '\n' ? 13 : text[k]);
        check(actions[k] == talvorin::platform::KeyAction::of(talvorin::Key::character(code)));
      }
    }
  } catch (const talvorin::StartupError&) {
  }
  return 0;
}
