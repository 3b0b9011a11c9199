// Arbitrary bytes as keys for the line editor, each finished line through
// both conversions, and the bytes themselves as an answer.
//
// A byte is the key that gives that character code, except that 0 starts a
// two-byte key: 0 then 255 is Ctrl+Break, 0 then 254 is the character 0, and
// 0 then any other byte is the extended key of that scan code.
//
// What must hold: the line never exceeds 255 characters and the cursor stays
// on it; every finished line ends in a value or a refusal, and an accepted
// value is a finite Real.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "dialogue/line_editor.h"
#include "dialogue/real_conversion.h"
#include "dialogue/text_conversion.h"

namespace {

using talvorin::Key;
using talvorin::LineEditor;
using talvorin::Refusal;

void check(bool condition) {
  if (!condition) std::abort();
}

void convert(std::string_view answer) {
  const talvorin::RealAnswer real = talvorin::convert_real_answer(answer);
  if (real.refusal == Refusal::None) {
    check(__builtin_isfinite(real.value.value()));
  } else {
    check(real.refusal == Refusal::Overflow || real.refusal == Refusal::TypeMismatch ||
          real.refusal == Refusal::RedoFromStart);
  }
  const talvorin::TextAnswer text = talvorin::convert_text_answer(answer);
  check(text.refusal == Refusal::None || text.refusal == Refusal::RedoFromStart);
  check(text.text.size() <= answer.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  convert(bytes.substr(0, LineEditor::kMaxLength));

  LineEditor editor;
  for (std::size_t i = 0; i < size; ++i) {
    Key key = Key::character(data[i]);
    if (data[i] == 0 && i + 1 < size) {
      const std::uint8_t next = data[++i];
      key = next == 255 ? Key::ctrl_break() : next == 254 ? Key::character(0) : Key::extended(next);
    }
    const std::size_t length_before = editor.line().size();
    const talvorin::EditStep step = editor.press(key);
    check(editor.line().size() <= LineEditor::kMaxLength);
    check(editor.cursor() <= editor.line().size());
    check(step.old_length == length_before);
    check(step.changed_from == talvorin::EditStep::kNoChange ||
          step.changed_from <= std::max(length_before, editor.line().size()));
    if (step.outcome == talvorin::EditStep::Outcome::Enter) {
      convert(editor.line());
      editor = LineEditor();
    } else if (step.outcome == talvorin::EditStep::Outcome::Break) {
      editor = LineEditor();
    }
  }
  return 0;
}
