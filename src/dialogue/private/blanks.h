// The blanks of an answer: spaces and tab characters.
#pragma once

#include <cstddef>
#include <string_view>

namespace talvorin {

constexpr bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The index of the first character at or after `from` that is not a blank.
constexpr std::size_t skip_blanks(std::string_view answer, std::size_t from) {
  while (from < answer.size() && is_blank(answer[from])) ++from;
  return from;
}

// After the value only blanks may follow, up to the end of the answer.
constexpr bool only_blanks_from(std::string_view answer, std::size_t from) {
  return skip_blanks(answer, from) == answer.size();
}

}  // namespace talvorin
