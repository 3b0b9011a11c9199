// The one table of the extended keys the program knows: what each does in
// the line editor. A key of the table also ends the key wait; every other
// extended key is dropped by both, silently.
#pragma once

#include <cstdint>
#include <optional>

#include "dialogue/line_editor.h"

namespace talvorin {

// The line editor's action for the extended key of `scan_code`, or nothing
// when the program does not know the key.
std::optional<EditAction> extended_key_action(std::uint8_t scan_code);

}  // namespace talvorin
