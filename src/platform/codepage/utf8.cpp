#include "platform/codepage/utf8.h"

namespace talvorin::platform {

Utf8Decoded decode_utf8(std::string_view bytes) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  if (lead < 0x80) return {Utf8Decoded::Status::Ok, lead, 1};

  std::size_t length = 0;
  char32_t character = 0;
  char32_t smallest = 0;  // below this the form is overlong
  if ((lead & 0xE0) == 0xC0) {
    length = 2, character = lead & 0x1F, smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, character = lead & 0x0F, smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, character = lead & 0x07, smallest = 0x10000;
  } else {
    return {Utf8Decoded::Status::Invalid, 0, 1};
  }

  for (std::size_t i = 1; i < length; ++i) {
    if (i >= bytes.size()) return {Utf8Decoded::Status::Truncated, 0, i};
    const auto next = static_cast<unsigned char>(bytes[i]);
    // A byte that cannot continue the character ends the bad sequence
    // before it, so it is read again as the start of the next one.
    if ((next & 0xC0) != 0x80) return {Utf8Decoded::Status::Invalid, 0, i};
    character = (character << 6) | (next & 0x3F);
  }
  if (character < smallest || character > 0x10FFFF ||
      (character >= 0xD800 && character <= 0xDFFF)) {
    return {Utf8Decoded::Status::Invalid, 0, length};
  }
  return {Utf8Decoded::Status::Ok, character, length};
}

void append_utf8(std::string& out, char32_t character) {
  if (character < 0x80) {
    out += static_cast<char>(character);
  } else if (character < 0x800) {
    out += static_cast<char>(0xC0 | (character >> 6));
    out += static_cast<char>(0x80 | (character & 0x3F));
  } else if (character < 0x10000) {
    out += static_cast<char>(0xE0 | (character >> 12));
    out += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (character & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (character >> 18));
    out += static_cast<char>(0x80 | ((character >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (character & 0x3F));
  }
}

}  // namespace talvorin::platform
