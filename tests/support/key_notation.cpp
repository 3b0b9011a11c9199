#include "support/key_notation.h"

#include <map>
#include <stdexcept>
#include <string>

namespace talvorin::testing {

namespace {

std::uint8_t alt_letter_scan(char letter) {
  static const std::string_view kRows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
  static const std::uint8_t kFirst[] = {scan::kAltQ, scan::kAltA, scan::kAltZ};
  for (int row = 0; row < 3; ++row) {
    const std::size_t at = kRows[row].find(letter);
    if (at != std::string_view::npos) return static_cast<std::uint8_t>(kFirst[row] + at);
  }
  throw std::invalid_argument(std::string("no Alt key for ") + letter);
}

Key named(const std::string& name) {
  static const std::map<std::string, Key> kNamed = {
      {"Enter", Key::character(ascii::kEnter)},
      {"Esc", Key::character(ascii::kEsc)},
      {"Backspace", Key::character(ascii::kBackspace)},
      {"Tab", Key::character(ascii::kTab)},
      {"Break", Key::ctrl_break()},
      {"Ctrl+Break", Key::ctrl_break()},
      {"Left", Key::extended(scan::kLeft)},
      {"Right", Key::extended(scan::kRight)},
      {"Up", Key::extended(scan::kUp)},
      {"Down", Key::extended(scan::kDown)},
      {"Home", Key::extended(scan::kHome)},
      {"End", Key::extended(scan::kEnd)},
      {"PgUp", Key::extended(scan::kPgUp)},
      {"PgDn", Key::extended(scan::kPgDn)},
      {"Ins", Key::extended(scan::kIns)},
      {"Del", Key::extended(scan::kDel)},
      {"Ctrl+Left", Key::extended(scan::kCtrlLeft)},
      {"Ctrl+Right", Key::extended(scan::kCtrlRight)},
      {"Ctrl+End", Key::extended(scan::kCtrlEnd)},
      {"Ctrl+Home", Key::extended(scan::kCtrlHome)},
      {"Ctrl+PgUp", Key::extended(scan::kCtrlPgUp)},
      {"Ctrl+PgDn", Key::extended(scan::kCtrlPgDn)},
      {"Ctrl+Up", Key::extended(scan::kCtrlUp)},
      {"Ctrl+Down", Key::extended(scan::kCtrlDown)},
      {"Ctrl+2", Key::extended(scan::kCtrl2)},
      {"Shift+Tab", Key::extended(scan::kShiftTab)},
      {"Alt+Backspace", Key::extended(scan::kAltBackspace)},
      {"F11", Key::extended(scan::kF11)},
      {"F12", Key::extended(scan::kF12)},
      {"Shift+F11", Key::extended(scan::kShiftF11)},
      {"Shift+F12", Key::extended(scan::kShiftF12)},
      {"Ctrl+F11", Key::extended(scan::kCtrlF11)},
      {"Ctrl+F12", Key::extended(scan::kCtrlF12)},
      {"Alt+F11", Key::extended(scan::kAltF11)},
      {"Alt+F12", Key::extended(scan::kAltF12)},
  };
  if (const auto found = kNamed.find(name); found != kNamed.end()) return found->second;
  if (name.size() >= 2 && name[0] == '#') {
    return Key::character(static_cast<std::uint8_t>(std::stoi(name.substr(1))));
  }
  // F1 … F10 with or without Shift, Ctrl, Alt.
  for (const auto& [prefix, first] : {std::pair<std::string, int>{"F", scan::kF1},
                                      {"Shift+F", scan::kShiftF1},
                                      {"Ctrl+F", scan::kCtrlF1},
                                      {"Alt+F", scan::kAltF1}}) {
    if (name.rfind(prefix, 0) == 0 && name.size() > prefix.size()) {
      const int number = std::stoi(name.substr(prefix.size()));
      if (number >= 1 && number <= 10)
        return Key::extended(static_cast<std::uint8_t>(first + number - 1));
    }
  }
  if (name.size() == 6 && name.rfind("Ctrl+", 0) == 0 && name[5] >= 'A' && name[5] <= 'Z') {
    return Key::character(static_cast<std::uint8_t>(name[5] - 'A' + 1));
  }
  if (name.size() == 5 && name.rfind("Alt+", 0) == 0) {
    const char c = name[4];
    if (c >= '1' && c <= '9')
      return Key::extended(static_cast<std::uint8_t>(scan::kAlt1 + (c - '1')));
    if (c == '0') return Key::extended(scan::kAlt0);
    return Key::extended(alt_letter_scan(c));
  }
  throw std::invalid_argument("unknown key name {" + name + "}");
}

}  // namespace

std::vector<Key> keys(std::string_view text) {
  std::vector<Key> result;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '{') {
      const std::size_t close = text.find('}', i);
      if (close == std::string_view::npos) {
        throw std::invalid_argument("unclosed { in " + std::string(text));
      }
      result.push_back(named(std::string(text.substr(i + 1, close - i - 1))));
      i = close;
    } else {
      result.push_back(Key::character(static_cast<std::uint8_t>(text[i])));
    }
  }
  return result;
}

}  // namespace talvorin::testing
