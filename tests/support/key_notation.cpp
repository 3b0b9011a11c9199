#include "support/key_notation.h"

#include <optional>
#include <stdexcept>
#include <string>

#include "platform/keys/key_names.h"

namespace talvorin::testing {

namespace {

// A name of the key script's table, "#n" for the key that gives the
// character code n, or "gn" for the character of code n typed as text.
Key named(const std::string& name) {
  if (name.size() >= 2 && name[0] == 'g' && name[1] >= '0' && name[1] <= '9') {
    return Key::typed(static_cast<std::uint8_t>(std::stoi(name.substr(1))));
  }
  if (name.size() >= 2 && name[0] == '#') {
    return Key::character(static_cast<std::uint8_t>(std::stoi(name.substr(1))));
  }
  const std::optional<platform::KeyAction> action = platform::key_of_name(name);
  if (!action || action->kind != platform::KeyAction::Kind::Key) {
    throw std::invalid_argument("unknown key name {" + name + "}");
  }
  return action->key;
}

}  // namespace

std::vector<Key> keys(std::string_view text) {
  std::vector<Key> result;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '{') {
      const std::size_t close = text.find('}', i);
      if (close == std::string_view::npos) {
        throw std::invalid_argument("unclosed { in " + std::string(text));
      }
      result.push_back(named(std::string(text.substr(i + 1, close - i - 1))));
      i = close;
    } else {
      result.push_back(Key::character(static_cast<std::uint8_t>(text[i])));
    }
  }
  return result;
}

}  // namespace talvorin::testing
