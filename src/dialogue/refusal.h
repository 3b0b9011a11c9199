// Why a prompted read refuses an answer, and what it shows for it.
//
// A refused answer is asked again: Overflow and TypeMismatch first show their
// message on a line of its own, then every refusal shows "Redo from start".
#pragma once

#include <cstdint>
#include <string_view>

namespace talvorin {

enum class Refusal : std::uint8_t {
  None,           // the answer is accepted
  Overflow,       // the number is too large for a Real
  TypeMismatch,   // a "%" or "&" mark after a number it does not fit
  RedoFromStart,  // something other than blanks follows the value
};

// The message shown before "Redo from start"; empty for RedoFromStart.
std::string_view refusal_message(Refusal refusal);

inline constexpr std::string_view kRedoFromStart = "Redo from start";

}  // namespace talvorin
