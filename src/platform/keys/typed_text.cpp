#include "platform/keys/typed_text.h"

#include "platform/codepage/cp437.h"

namespace talvorin::platform {

std::optional<Key> key_of_typed_character(char32_t character) {
  if (character == 0) return std::nullopt;
  const std::optional<std::uint8_t> code = unicode_to_cp437(character);
  if (!code) return std::nullopt;
  // The C0 control characters and DEL are the keys that type their codes.
  const bool control_character = character < 0x20 || character == 0x7F;
  return control_character ? Key::character(*code) : Key::typed(*code);
}

}  // namespace talvorin::platform
