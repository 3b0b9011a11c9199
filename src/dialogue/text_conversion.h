// The text conversion of an answer.
//
// Leading blanks are skipped. A text in double quotes runs to the next double
// quote (or to the end of the answer) and keeps its commas and blanks; any
// other text runs to the first comma or the end, less its trailing spaces.
// Only blanks may follow the text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "dialogue/refusal.h"

namespace talvorin {

// The text at the start of an answer and the index just past it.
struct TextReading {
  std::string text;
  std::size_t end = 0;
};

TextReading read_text_value(std::string_view answer);

// A whole answer to a text prompt: the text when `refusal` is None.
struct TextAnswer {
  std::string text;
  Refusal refusal = Refusal::None;
};

TextAnswer convert_text_answer(std::string_view answer);

}  // namespace talvorin
