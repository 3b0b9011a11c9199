// Where the keys come from: the feeds behind the one key queue of a session
// (session_keys.h).
//
//   ScriptFeed    the keys of a --keys script, one each time one is wanted
//   ByteFeed      redirected standard input: each byte a key, a line end Enter
//   WindowFeed    the keyboard of a display's own window (the window, the page)
//   TerminalFeed  a terminal in raw mode, its escape sequences decoded
//                 (terminal/terminal_feed.h)
//
// A feed that must wait blocks through its display (DescriptorWait or
// OwnWindow), so the display keeps handling its events (a window stays
// responsive) while the program waits for a key.
#pragma once

#include <cstddef>
#include <deque>
#include <string_view>
#include <vector>

#include "platform/keys/display.h"
#include "platform/keys/pc_keyboard.h"
#include "platform/posix/fd_wait.h"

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

  // Called by the key queue when it is empty: blocks until it can append
  // one or more actions to `queue`, the input ends, the display needs
  // attention or `timeout_ms` has passed (-1: no limit; 0: only looks), the
  // last two Interrupted.
  virtual Result fill(std::deque<KeyAction>& queue, int timeout_ms) = 0;

  // Called by the break key and the closing key wait: drops what has been
  // typed ahead, without blocking. A script or a redirected input holds no
  // typed-ahead keys: its keys are taken in order each time one is read.
  virtual void discard_typed_ahead() {}
};

class ScriptFeed final : public KeyFeed {
 public:
  explicit ScriptFeed(std::vector<KeyAction> keys) : keys_(std::move(keys)) {}
  Result fill(std::deque<KeyAction>& queue, int timeout_ms) override;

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
  // Reads `fd`, waiting for it through `wait`.
  ByteFeed(int fd, DescriptorWait& wait) : fd_(fd), wait_(wait) {}
  Result fill(std::deque<KeyAction>& queue, int timeout_ms) override;

 private:
  int fd_ = -1;
  DescriptorWait& wait_;
  bool ended_ = false;
  ByteKeyDecoder decoder_;
};

class WindowFeed final : public KeyFeed {
 public:
  // `display` is the display of `window`.
  WindowFeed(Display& display, OwnWindow& window) : display_(display), window_(window) {}
  Result fill(std::deque<KeyAction>& queue, int timeout_ms) override;
  void discard_typed_ahead() override;

 private:
  Display& display_;
  OwnWindow& window_;
};

// Reads what `fd` has now: the count of bytes, 0 at its end, -1 for an
// error (which ends the input as its end does).
long read_some(int fd, char* buffer, std::size_t size);

}  // namespace talvorin::platform
