// Code page 437 against Unicode: every code both ways.
#include "platform/codepage/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace talvorin {
namespace {

// Decodes one UTF-8 character that fills `bytes` exactly; U+FFFD if it
// does not.
char32_t decode_utf8(std::string_view bytes) {
  // The cast to unsigned char matters where char is signed: a byte such as 0xC3 would otherwise be
  // negative and pass the test for being below 0x80.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  if (bytes.size() == 1 && byte(0) < 0x80) return byte(0);
  if (bytes.size() == 2 && (byte(0) & 0xE0) == 0xC0 && (byte(1) & 0xC0) == 0x80) {
    // The lead byte gives five bits and the next byte six: é is C3 A9, so 0x03 << 6 is 0xC0, and
    // with 0x29 that makes 0xE9.
    const char32_t value = ((byte(0) & 0x1FU) << 6) | (byte(1) & 0x3FU);
    return value >= 0x80 ? value : 0xFFFD;  // no overlong forms
  }
  if (bytes.size() == 3 && (byte(0) & 0xF0) == 0xE0 && (byte(1) & 0xC0) == 0x80 &&
      (byte(2) & 0xC0) == 0x80) {
    // Four bits, then six and six: ☺ is E2 98 BA, which gives 0x2000 | 0x600 | 0x3A = 0x263A. A
    // value below 0x800 would have fitted a shorter form, so it is refused.
    const char32_t value = ((byte(0) & 0x0FU) << 12) | ((byte(1) & 0x3FU) << 6) | (byte(2) & 0x3FU);
    return value >= 0x800 ? value : 0xFFFD;
  }
  // Empty input, a wrong lead or continuation byte, and anything longer than three bytes end here.
  return 0xFFFD;
}

TEST(Cp437, EveryCodeRoundTrips) {
  std::set<char32_t> characters;
  // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would never
  // end.
  for (int code = 0; code < 256; ++code) {
    const auto byte = static_cast<std::uint8_t>(code);
    const char32_t character = cp437_to_unicode(byte);
    characters.insert(character);
    ASSERT_EQ(unicode_to_cp437(character), byte) << "code " << code;
    // Code 0 has to give one NUL byte here, since an empty string would decode to U+FFFD and not
    // to U+0000.
    ASSERT_EQ(decode_utf8(cp437_to_utf8(byte)), character) << "code " << code;
  }
  EXPECT_EQ(characters.size(), std::size_t{256}) << "no two codes show the same character";
}

TEST(Cp437, KnownCharacters) {
  struct Case {
    std::uint8_t code;
    char32_t character;
    const char* utf8;
  };
  const Case cases[] = {
      {0x00, 0x0000, ""},  // blank; its UTF-8 form is one NUL byte (checked below)
      {0x01, 0x263A, "☺"}, {0x07, 0x2022, "•"},      {0x0D, 0x266A, "♪"}, {0x1F, 0x25BC, "▼"},
      {0x20, 0x0020, " "}, {0x41, 0x0041, "A"},      {0x7E, 0x007E, "~"}, {0x7F, 0x2302, "⌂"},
      {0x80, 0x00C7, "Ç"}, {0x82, 0x00E9, "é"},  // the key script's example
      {0xA0, 0x00E1, "á"}, {0xA2, 0x00F3, "ó"},      {0xA4, 0x00F1, "ñ"}, {0xA5, 0x00D1, "Ñ"},
      {0xA8, 0x00BF, "¿"}, {0xAD, 0x00A1, "¡"},      {0xB0, 0x2591, "░"}, {0xC4, 0x2500, "─"},
      {0xDB, 0x2588, "█"}, {0xE1, 0x00DF, "ß"},  // the sharp s, also read as beta
      {0xE6, 0x00B5, "µ"}, {0xEA, 0x03A9, "Ω"},      {0xF8, 0x00B0, "°"}, {0xFD, 0x00B2, "²"},
      {0xFE, 0x25A0, "■"}, {0xFF, 0x00A0, "\u00A0"},  // no-break space
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cp437_to_unicode(c.code), c.character) << "code " << int{c.code};
    // A plain C string ends at its first NUL, so the table can't hold the one-byte form of code 0.
    // The check after the loop gives the length explicitly.
    if (c.code != 0) {
      EXPECT_EQ(cp437_to_utf8(c.code), c.utf8) << "code " << int{c.code};
    }
  }
  EXPECT_EQ(cp437_to_utf8(0), std::string_view("\0", 1));
}

// The way back accepts more characters than the way forth produces: U+007F and U+2302 both give
// 0x7F, though 0x7F itself decodes only to U+2302. A character without a code has to give an empty
// optional, not a substitute byte.
TEST(Cp437, TheWayBack) {
  struct Case {
    const char* why;
    char32_t character;
    std::optional<std::uint8_t> code;
  };
  const Case cases[] = {
      {"ASCII", U'a', 0x61},
      {"a control code keeps its byte", 0x09, 0x09},
      {"escape", 0x1B, 0x1B},
      {"DEL", 0x7F, 0x7F},
      {"its graphic character too", 0x2302, 0x7F},
      {"the smiley", 0x263A, 0x01},
      {"no euro sign", 0x20AC, std::nullopt},
      {"no Latin Extended-A", 0x0100, std::nullopt},
      {"no acute capital A", 0x00C1, std::nullopt},
      {"beyond the BMP", 0x1F600, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(unicode_to_cp437(c.character), c.code) << c.why;
}

}  // namespace
}  // namespace talvorin
