#include "dialogue/text_conversion.h"

#include "dialogue/private/blanks.h"

namespace talvorin {

TextReading read_text_value(std::string_view answer) {
  const std::size_t start = skip_blanks(answer, 0);
  if (start < answer.size() && answer[start] == '"') {
    // Everything up to the closing quote, which is dropped; without one, the rest.
    const std::size_t close = answer.find('"', start + 1);
    if (close == std::string_view::npos) return {std::string(answer.substr(start + 1)), answer.size()};
    return {std::string(answer.substr(start + 1, close - start - 1)), close + 1};
  }
  // Up to the first comma, less trailing spaces (a trailing tab stays).
  const std::size_t comma = answer.find(',', start);
  const std::size_t end = comma == std::string_view::npos ? answer.size() : comma;
  std::string_view text = answer.substr(start, end - start);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return {std::string(text), end};
}

TextAnswer convert_text_answer(std::string_view answer) {
  TextReading reading = read_text_value(answer);
  if (!only_blanks_from(answer, reading.end)) return {std::string(), Refusal::RedoFromStart};
  return {std::move(reading.text), Refusal::None};
}

}  // namespace talvorin
