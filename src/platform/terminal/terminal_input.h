// Bytes from a terminal in raw mode to key events: xterm's CSI and SS3
// sequences with their modifiers, the Home/End and function-key forms of the
// Linux console, screen/tmux and rxvt, ESC-prefixed keys as Alt, control
// bytes as the control codes the PC gives for them, UTF-8 as code page 437;
// and xterm's mouse reports (the SGR form, and the old one of a terminal
// without it) as mouse events at the middle of the screen's character cell
// under the terminal's cell.
//
// A byte string can end inside a sequence (an Esc key is the first byte of
// every sequence): the decoder keeps such bytes until more come, or until
// the reader has seen none for the escape timeout and calls
// `flush_after_timeout`, which takes a lone Esc as the Esc key.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/keys/pc_keyboard.h"

namespace talvorin::platform {

// How long a reader waits after an Esc byte for the rest of a sequence.
constexpr int kEscapeTimeout_ms = 100;

class TerminalInputDecoder {
 public:
  // Decodes `bytes` after those kept from before; appends the key actions
  // completed (keys, and screenshots if a terminal ever sends PrtSc).
  void feed(std::string_view bytes, std::vector<KeyAction>& actions);

  // True when bytes are kept that may begin a longer sequence.
  bool waiting_for_more() const { return !kept_.empty(); }

  // No byte came for the escape timeout: the kept bytes are taken as they
  // stand (Esc alone is Esc, Esc [ is Alt+[); a cut-off sequence is dropped.
  void flush_after_timeout(std::vector<KeyAction>& actions);

 private:
  void decode(bool at_timeout, std::vector<KeyAction>& actions);

  std::string kept_;
};

}  // namespace talvorin::platform
