// Arbitrary bytes as keys: first for the line editor model, each finished
// line through both conversions; then for whole prompted reads on a text
// screen, one read after another until the keys run out. The bytes also go
// to the conversions directly, as an answer.
//
// A byte is the key that gives that character code, except that 0 starts a
// two-byte key: 0 then 255 is Ctrl+Break, 0 then 254 is the character 0, and
// 0 then any other byte is the extended key of that scan code.
//
// What must hold: the line never exceeds 255 characters and the cursor stays
// on it; every finished line ends in a value or a refusal, and an accepted
// value is a finite Real; a prompted read ends in a value (with the cursor
// at column 1 and no cursor mark left), the break, or "Input past end of
// file" when the keys run out, and nothing else.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

#include "base/run_time_error.h"
#include "dialogue/line_editor.h"
#include "dialogue/prompted_read.h"
#include "dialogue/real_conversion.h"
#include "dialogue/text_conversion.h"
#include "dialogue/text_screen.h"
#include "fuzz_keys.h"
#include "support/scripted_keys.h"
#include "support/silent_bell.h"

namespace {

using talvorin::Key;
using talvorin::LineEditor;
using talvorin::Refusal;

using talvorin::fuzzing::check;
using talvorin::fuzzing::decode_keys;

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

void edit_with_the_model(const std::vector<Key>& keys) {
  LineEditor editor;
  for (const Key key : keys) {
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
}

void read_on_the_screen(std::vector<Key> keys) {
  talvorin::TextScreen screen;
  // The keys in order; a break drops nothing, so the reads go on after it.
  talvorin::testing::ScriptedKeys source(std::move(keys));
  source.discard_drops_keys = false;
  source.on_wait = [&screen](std::size_t) {
    // While a line is edited the mark stands in the viewport.
    const std::optional<talvorin::CursorMark> mark = screen.cursor_mark();
    check(mark.has_value() && mark->cell.row >= 1 && mark->cell.row <= talvorin::kViewportLastRow &&
          mark->cell.column >= 1 && mark->cell.column <= talvorin::kTextColumns);
  };
  talvorin::testing::SilentBell bell;
  talvorin::PromptedInput input(screen, source, bell);
  // Prompts of both forms and lengths, as the dialogue asks them.
  const std::string_view prompts[] = {"numero de puntos para el calculo [500] ", "", "energia=",
                                      "nombre del fichero para guardar funcion de onda: [ninguno]"};
  for (unsigned round = 0;; ++round) {
    const std::string_view prompt = prompts[round % 4];
    const auto form = round % 3 == 0 ? talvorin::PromptForm::P : talvorin::PromptForm::Q;
    try {
      if (round % 2 == 0) {
        check(__builtin_isfinite(input.read_real(prompt, form).value()));
      } else {
        check(input.read_text(prompt, form).size() <= LineEditor::kMaxLength);
      }
      check(screen.cursor_column() == 1 && !screen.cursor_mark().has_value());
    } catch (const talvorin::BreakRequest&) {
      check(!screen.cursor_mark().has_value());
    } catch (const talvorin::RunTimeError& error) {
      check(error.number() == talvorin::ErrorNumber::InputPastEndOfFile && source.left() == 0);
      return;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  convert(std::string_view(reinterpret_cast<const char*>(data),
                           std::min(size, LineEditor::kMaxLength)));
  std::vector<Key> keys = decode_keys(data, size);
  edit_with_the_model(keys);
  read_on_the_screen(std::move(keys));
  return 0;
}
