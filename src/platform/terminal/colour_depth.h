// How many colours the terminal back end draws with, as the start-up rules
// choose from the terminal's names.
#pragma once

#include <cstdint>

namespace talvorin {

enum class ColourDepth : std::uint8_t {
  TrueColour,  // 24-bit colour
  Colours256,
  Colours16,
};

}  // namespace talvorin
