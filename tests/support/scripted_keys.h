// A keyboard for tests: the keys of a script, then the end of the input.
// Before handing out each key it calls `on_wait` with the number of keys
// read so far, so a test can look at the screen at every key wait.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "platform/key_source.h"

namespace talvorin::testing {

class ScriptedKeys : public KeySource {
 public:
  explicit ScriptedKeys(std::vector<Key> keys) : keys_(std::move(keys)) {}

  std::optional<Key> wait_key() override {
    if (on_wait) on_wait(next_);
    ++waits;
    if (next_ == keys_.size()) return std::nullopt;
    return keys_[next_++];
  }
  // The next key at once, as a script's: its keys are all there.
  KeyPoll poll_key(int /*timeout_ms*/) override {
    const std::optional<Key> key = wait_key();
    if (!key) return {KeyPoll::Kind::Ended, {}};
    return {KeyPoll::Kind::Key, *key};
  }
  bool live() const override { return false; }
  // Keys typed ahead are dropped: the rest of the script, unless
  // `discard_drops_keys` is false (then the reads go on with the next key).
  void discard_waiting_keys() override {
    ++discards;
    if (discard_drops_keys) next_ = keys_.size();
  }

  std::size_t left() const { return keys_.size() - next_; }

  std::function<void(std::size_t keys_read)> on_wait;
  int waits = 0;
  int discards = 0;
  bool discard_drops_keys = true;

 private:
  std::vector<Key> keys_;
  std::size_t next_ = 0;
};

// The keys that type `text`, a line break being Enter.
inline std::vector<Key> typed(std::string_view text) {
  std::vector<Key> keys;
  for (const char c : text) {
    keys.push_back(Key::character(c == '\n' ? std::uint8_t{13} : static_cast<std::uint8_t>(c)));
  }
  return keys;
}

}  // namespace talvorin::testing
