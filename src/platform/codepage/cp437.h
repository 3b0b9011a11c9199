// Code page 437, the character set of the screen, the answers and the
// results file, against Unicode.
//
// Every code 1 … 255 has a shape on the screen: 32 … 126 are ASCII, the
// codes below 32 and 127 are the PC's graphic characters (☺ ♥ ♪ ► … ⌂), and
// 128 … 255 the accented letters, box drawing and symbols. Code 0 shows as a
// blank and stands for U+0000. The terminal back end writes cells through
// this table; the key-script reader and the font generator read it the other
// way.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace talvorin {

// The Unicode character that code `code` shows.
char32_t cp437_to_unicode(std::uint8_t code);

// The same character as UTF-8 (1 to 3 bytes; U+0000 for code 0).
std::string_view cp437_to_utf8(std::uint8_t code);

// The code that shows `character`, if code page 437 has it. The C0 control
// characters U+0000 … U+001F and U+007F give their own codes as well, so a
// tab or an escape in a text keeps its byte.
std::optional<std::uint8_t> unicode_to_cp437(char32_t character);

}  // namespace talvorin
