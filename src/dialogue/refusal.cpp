#include "dialogue/refusal.h"

#include "base/run_time_error.h"

namespace talvorin {

std::string_view refusal_message(Refusal refusal) {
  switch (refusal) {
    case Refusal::Overflow:
      return error_message(static_cast<int>(ErrorNumber::Overflow));
    case Refusal::TypeMismatch:
      // Not a run-time error of this program, so not in the error table.
      return "Type mismatch";
    case Refusal::None:
    case Refusal::RedoFromStart:
      break;
  }
  return {};
}

}  // namespace talvorin
