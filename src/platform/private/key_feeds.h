// Where the keys come from: the feeds behind the one key queue.
//
//   ScriptFeed    the keys of a --keys script, one each time one is wanted
//   ByteFeed      redirected standard input: each byte a key, a line end Enter
//   TerminalFeed  a terminal in raw mode, its escape sequences decoded
//   WindowFeed    the window's own keyboard
//
// A feed blocks through Display::wait, so the display keeps handling its
// events (a window stays responsive) while the program waits for a key.
#pragma once

#include <cstddef>
#include <deque>
#include <string_view>
#include <vector>

#include "platform/private/display.h"
#include "platform/private/pc_keyboard.h"
#include "platform/private/terminal_input.h"

namespace talvorin::platform {

class KeyFeed {
 public:
  enum class Result : unsigned char {
    Filled,       // one or more actions were appended
    Interrupted,  // the display has an event to handle first; nothing appended
    Ended,        // the input has ended; nothing appended
  };

  virtual ~KeyFeed() = default;
  KeyFeed() = default;
  KeyFeed(const KeyFeed&) = delete;
  KeyFeed& operator=(const KeyFeed&) = delete;

  // Blocks until it can append one or more actions to `queue`, the input
  // ends, or the display needs attention.
  virtual Result fill(std::deque<KeyAction>& queue, Display& display) = 0;

  // Drops what has been typed ahead, without blocking. A script or a
  // redirected input holds no typed-ahead keys: its keys are taken in
  // order each time one is read.
  virtual void discard_typed_ahead(Display& /*display*/) {}
};

class ScriptFeed final : public KeyFeed {
 public:
  explicit ScriptFeed(std::vector<KeyAction> keys) : keys_(std::move(keys)) {}
  Result fill(std::deque<KeyAction>& queue, Display& display) override;

 private:
  std::vector<KeyAction> keys_;
  std::size_t next_ = 0;
};

// The bytes of redirected input as keys: every byte the character of its
// code, except the line ends of a text file, which each type one Enter: a
// LF, a CR, or a CR LF (counted once). A CR that ends one read may meet its
// LF at the start of the next, so the decoder remembers it.
class ByteKeyDecoder {
 public:
  void feed(std::string_view bytes, std::deque<KeyAction>& queue);

 private:
  bool after_carriage_return_ = false;
};

class ByteFeed final : public KeyFeed {
 public:
  explicit ByteFeed(int fd) : fd_(fd) {}
  Result fill(std::deque<KeyAction>& queue, Display& display) override;

 private:
  int fd_ = -1;
  bool ended_ = false;
  ByteKeyDecoder decoder_;
};

class TerminalFeed final : public KeyFeed {
 public:
  // `fd` is a terminal already in raw mode.
  explicit TerminalFeed(int fd) : fd_(fd) {}
  Result fill(std::deque<KeyAction>& queue, Display& display) override;
  void discard_typed_ahead(Display& display) override;

 private:
  int fd_ = -1;
  bool ended_ = false;
  TerminalInputDecoder decoder_;
};

class WindowFeed final : public KeyFeed {
 public:
  Result fill(std::deque<KeyAction>& queue, Display& display) override;
  void discard_typed_ahead(Display& display) override;
};

}  // namespace talvorin::platform
