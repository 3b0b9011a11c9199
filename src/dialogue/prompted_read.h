// Prompted reads: a prompt on the text screen, one line of answer edited in
// place, and its conversion to a Real or a text.
//
// One read runs the cycle: the prompt is shown by the character rule (with
// "? " after it for form Q), the line editor takes keys until Enter, the
// cursor goes to column 1 of the row below the one it stood in, and the
// line is converted. A refused answer shows its message (for Overflow and
// Type mismatch) and "Redo from start" on rows of their own, and the prompt
// is asked again with an empty line; the caller only ever receives an
// accepted value.
//
// Ctrl+C and Ctrl+Break end the program: the cursor goes to the end of the
// answer, waiting keys are dropped and BreakRequest is thrown, so the
// closing steps write "*Break*" right after the typed characters. The end of
// the keyboard's input while a line is read is "Input past end of file".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "dialogue/text_screen.h"
#include "numerics/real.h"
#include "platform/bell.h"
#include "platform/key_source.h"

namespace talvorin {

enum class PromptForm : std::uint8_t {
  Q,  // the prompt text, then "?" and a blank
  P,  // the prompt text alone
};

class PromptedInput {
 public:
  PromptedInput(TextScreen& screen, KeySource& keys, Bell& bell)
      : screen_(screen), keys_(keys), bell_(bell) {}

  Real read_real(std::string_view prompt, PromptForm form);
  std::string read_text(std::string_view prompt, PromptForm form);

 private:
  void show_prompt(std::string_view prompt, PromptForm form);
  // Edits one answer line from the cursor on; returns it after Enter with
  // the cursor at column 1 of the row below.
  std::string edit_line();
  void show_refusal(std::string_view message);

  TextScreen& screen_;
  KeySource& keys_;
  Bell& bell_;
};

}  // namespace talvorin
