#include "platform/keys/key_script.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <string>
#include <utility>

#include "platform/codepage/utf8.h"
#include "platform/keys/key_names.h"
#include "platform/keys/mouse_names.h"
#include "platform/keys/typed_text.h"
#include "platform/startup_error.h"

namespace talvorin::platform {

namespace {

class Parser {
 public:
  Parser(std::string_view text, std::string_view file_name) : text_(text), file_name_(file_name) {}

  std::vector<KeyAction> parse() {
    // A byte-order mark at the start is no key.
    if (text_.starts_with("\xEF\xBB\xBF")) position_ = 3;
    while (position_ < text_.size()) step();
    return std::move(keys_);
  }

 private:
  void step() {
    const char byte = text_[position_];
    if (byte == '\n') {
      ++line_;
      ++position_;
      keys_.push_back(KeyAction::of(Key::character(ascii::kEnter)));
      return;
    }
    if (byte == '\r') {
      // CR LF is one line break; a CR alone is one too.
      ++line_;
      position_ += text_.substr(position_).starts_with("\r\n") ? 2 : 1;
      keys_.push_back(KeyAction::of(Key::character(ascii::kEnter)));
      return;
    }
    if (byte == '{') {
      if (text_.substr(position_).starts_with("{{")) {
        keys_.push_back(KeyAction::of(Key::character('{')));
        position_ += 2;
        return;
      }
      named_key();
      return;
    }
    if (byte == '}') {
      if (!text_.substr(position_).starts_with("}}")) fail("a '}' alone (write }} for a brace)");
      keys_.push_back(KeyAction::of(Key::character('}')));
      position_ += 2;
      return;
    }
    typed_character();
  }

  void typed_character() {
    const Utf8Decoded decoded = decode_utf8(text_.substr(position_));
    if (decoded.status != Utf8Decoded::Status::Ok) fail("the text is not UTF-8");
    // A control character (a tab, an escape) is the key that types its
    // code; a printable one is that character, never a control key; a NUL
    // is no key's.
    const std::optional<Key> key = key_of_typed_character(decoded.character);
    if (!key) {
      std::array<char, 16> number = {};
      std::snprintf(number.data(), number.size(), "U+%04X",
                    static_cast<unsigned>(decoded.character));
      std::string message = std::string("the character ") + number.data();
      if (decoded.character >= 32) {
        message += " '";
        append_utf8(message, decoded.character);
        message += "'";
      }
      fail(message + " has no code page 437 code");
    }
    keys_.push_back(KeyAction::of(*key));
    position_ += decoded.length_bytes;
  }

  void named_key() {
    const std::size_t close = text_.find_first_of("}\r\n", position_ + 1);
    if (close == std::string_view::npos || text_[close] != '}') {
      fail("a '{' without its '}' on the line (write {{ for a brace)");
    }
    const std::string_view whole = text_.substr(position_, close + 1 - position_);
    const std::string_view name = whole.substr(1, whole.size() - 2);
    position_ = close + 1;

    if (std::optional<MouseEntry> mouse = mouse_entry_of_name(name)) {
      if (!mouse->refusal.empty()) fail(std::string(whole) + " " + mouse->refusal);
      keys_.insert(keys_.end(), mouse->actions.begin(), mouse->actions.end());
      return;
    }
    const std::optional<KeyAction> named = key_of_name(name);
    if (!named) fail("unknown key " + std::string(whole));
    const KeyAction action = *named;
    if (action.kind == KeyAction::Kind::Nothing) fail(std::string(whole) + " gives no key");
    keys_.push_back(action);
  }

  [[noreturn]] void fail(const std::string& what) const {
    throw StartupError{std::string(file_name_) + ":" + std::to_string(line_) + ": " + what};
  }

  std::string_view text_;
  std::string_view file_name_;
  std::size_t position_ = 0;
  int line_ = 1;
  std::vector<KeyAction> keys_;
};

}  // namespace

std::vector<KeyAction> parse_key_script(std::string_view text, std::string_view file_name) {
  return Parser(text, file_name).parse();
}

}  // namespace talvorin::platform
