// A keyboard whose first keys are typed for the user: the characters of a
// text (a line break is Enter), then the keys of the keyboard underneath.
// The explorer hands its case to the dialogue so: the dialogue reads its
// answers as if the student had typed them, and the student goes on.
#pragma once

#include <cstdint>
#include <deque>
#include <string_view>

#include "platform/key.h"
#include "platform/key_source.h"

namespace talvorin {

class AnswersTypedFirst final : public KeySource {
 public:
  AnswersTypedFirst(std::string_view answers, KeySource& keyboard) : keyboard_(keyboard) {
    for (const char c : answers) {
      typed_.push_back(c == '\n' ? Key::character(ascii::kEnter)
                                 : Key::character(static_cast<std::uint8_t>(c)));
    }
  }

  std::optional<Key> wait_key() override {
    if (typed_.empty()) return keyboard_.wait_key();
    const Key key = typed_.front();
    typed_.pop_front();
    return key;
  }

  KeyPoll poll_key(int timeout_ms) override {
    if (typed_.empty()) return keyboard_.poll_key(timeout_ms);
    const Key key = typed_.front();
    typed_.pop_front();
    return {KeyPoll::Kind::Key, key};
  }

  bool live() const override { return keyboard_.live(); }
  void set_pointer_wanted(bool wanted) override { keyboard_.set_pointer_wanted(wanted); }

  // The break drops what waits: the typed answers too.
  void discard_waiting_keys() override {
    typed_.clear();
    keyboard_.discard_waiting_keys();
  }

 private:
  KeySource& keyboard_;
  std::deque<Key> typed_;
};

}  // namespace talvorin
