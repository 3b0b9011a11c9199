// Code page 437 and Unicode: the character each of the 256 codes shows, and
// the code of a Unicode character. Keyboards use it to turn typed text into
// codes, the terminal to show cells as UTF-8.
#pragma once

#include <cstdint>
#include <optional>

namespace talvorin::platform {

// The Unicode character code `code` shows; code 0 shows a blank (U+0020).
char32_t unicode_of_cp437(std::uint8_t code);

// The code page 437 code that shows `character`, if there is one. Code 0 is
// nobody's code (it shows a blank, and U+0020 is code 32).
std::optional<std::uint8_t> cp437_of_unicode(char32_t character);

}  // namespace talvorin::platform
