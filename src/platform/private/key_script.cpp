/*
 * Turns the text of a key script into the list of key actions it types. The parser walks the text
 * once: each step looks at the byte at position_, consumes one line break, doubled brace, named
 * key or plain character, and appends one action. The first mistake throws a StartupError with
 * file name and line, so the caller never gets part of a list.
 */
#include "platform/private/key_script.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <string>
#include <utility>

#include "platform/cp437.h"
#include "platform/private/utf8.h"
#include "platform/startup_error.h"

namespace talvorin::platform {

namespace {

struct NamedKey {
  std::string_view name;
  PcKey key;
};

// Matched without regard to case. Single letters and digits are not listed, because named_key()
// looks them up through pc_key_typing.
constexpr NamedKey kNamedKeys[] = {
    {"Enter", PcKey::Enter}, {"Esc", PcKey::Esc},   {"Backspace", PcKey::Backspace},
    {"Tab", PcKey::Tab},     {"Left", PcKey::Left}, {"Right", PcKey::Right},
    {"Up", PcKey::Up},       {"Down", PcKey::Down}, {"Home", PcKey::Home},
    {"End", PcKey::End},     {"PgUp", PcKey::PgUp}, {"PgDn", PcKey::PgDn},
    {"Ins", PcKey::Ins},     {"Del", PcKey::Del},   {"F1", PcKey::F1},
    {"F2", PcKey::F2},       {"F3", PcKey::F3},     {"F4", PcKey::F4},
    {"F5", PcKey::F5},       {"F6", PcKey::F6},     {"F7", PcKey::F7},
    {"F8", PcKey::F8},       {"F9", PcKey::F9},     {"F10", PcKey::F10},
    {"F11", PcKey::F11},     {"F12", PcKey::F12},   {"Break", PcKey::Break},
    {"PrtSc", PcKey::PrtSc},
};

// Ignores case. The casts matter: std::tolower is undefined for a negative value other than EOF,
// which a char of a non-ASCII byte can be.
bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// Holds only views of the text and the file name, so both must outlive it. Each step has to move
// position_ on or throw, or parse() would not end.
class Parser {
 public:
  Parser(std::string_view text, std::string_view file_name) : text_(text), file_name_(file_name) {}

  std::vector<KeyAction> parse() {
    // A byte-order mark at the start is no key.
    if (text_.starts_with("\xEF\xBB\xBF")) position_ = 3;
    while (position_ < text_.size()) step();
    // Moves the list out, so a parser is good for one parse.
    return std::move(keys_);
  }

 private:
  void step() {
    const char byte = text_[position_];
    if (byte == '\n') {
      ++line_;
      ++position_;
      // A line break at the very end of the text types an Enter like the others.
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
      // The doubled brace is tested first, since named_key() would take the second one as part of
      // a name.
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
    // code; a NUL is no key's.
    const std::optional<std::uint8_t> code =
        decoded.character == 0 ? std::nullopt : unicode_to_cp437(decoded.character);
    if (!code) {
      std::array<char, 16> number = {};
      std::snprintf(number.data(), number.size(), "U+%04X",
                    static_cast<unsigned>(decoded.character));
      std::string message = std::string("the character ") + number.data();
      // Below 32 the message gives the number alone: a NUL is reported as U+0000, with no quoted
      // character.
      if (decoded.character >= 32) {
        message += " '";
        append_utf8(message, decoded.character);
        message += "'";
      }
      fail(message + " has no code page 437 code");
    }
    keys_.push_back(KeyAction::of(Key::character(*code)));
    // Moves on by bytes, not characters: U+00E9 takes two bytes in UTF-8.
    position_ += decoded.length_bytes;
  }

  void named_key() {
    // Stopping at a line end as well keeps an unclosed '{' from running on to a '}' further down,
    // so the error names the right line.
    const std::size_t close = text_.find_first_of("}\r\n", position_ + 1);
    if (close == std::string_view::npos || text_[close] != '}') {
      fail("a '{' without its '}' on the line (write {{ for a brace)");
    }
    // For {Ctrl+a}, whole is all 8 bytes, kept for the error messages, and name the 6 between the
    // braces.
    const std::string_view whole = text_.substr(position_, close + 1 - position_);
    std::string_view name = whole.substr(1, whole.size() - 2);
    position_ = close + 1;

    PcModifiers modifiers;
    // Takes prefixes off the front, in whatever order they come: Ctrl+Shift+F1 becomes Shift+F1,
    // then F1. A plus that ends the name is not a separator, so {Ctrl+} leaves the loop whole and
    // fails below as an unknown key.
    for (std::size_t plus = name.find('+');
         plus != std::string_view::npos && plus + 1 < name.size(); plus = name.find('+')) {
      const std::string_view prefix = name.substr(0, plus);
      if (same_name(prefix, "Ctrl")) {
        modifiers.ctrl = true;
      } else if (same_name(prefix, "Alt")) {
        modifiers.alt = true;
      } else if (same_name(prefix, "Shift")) {
        modifiers.shift = true;
      } else {
        fail("unknown key " + std::string(whole));
      }
      name.remove_prefix(plus + 1);
    }

    std::optional<PcKey> key;
    if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0])) != 0) {
      const char character = name[0];
      const std::optional<PcKeyPress> press =
          pc_key_typing(static_cast<char>(std::tolower(static_cast<unsigned char>(character))));
      key = press->key;
      // {A} types a capital, as {Shift+a} does.
      if (std::isupper(static_cast<unsigned char>(character)) != 0) modifiers.shift = true;
    } else {
      for (const NamedKey& named : kNamedKeys) {
        if (same_name(named.name, name)) key = named.key;
      }
    }
    // An empty {} ends here too, as its name matches no entry.
    if (!key) fail("unknown key " + std::string(whole));

    const KeyAction action = pc_key_action(*key, modifiers);
    // A known key can still have no meaning with these modifiers; that is an error, so a script
    // does not lose a key unnoticed.
    if (action.kind == KeyAction::Kind::Nothing) fail(std::string(whole) + " gives no key");
    keys_.push_back(action);
  }

  // Gives messages such as "demo.txt:3: unknown key {Foo}", with lines counted from 1.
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
