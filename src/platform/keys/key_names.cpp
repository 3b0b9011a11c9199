#include "platform/keys/key_names.h"

#include <cctype>

namespace talvorin::platform {

namespace {

struct NamedKey {
  std::string_view name;
  PcKey key;
};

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

}  // namespace

std::optional<KeyAction> key_of_name(std::string_view name) {
  PcModifiers modifiers;
  for (std::size_t plus = name.find('+'); plus != std::string_view::npos && plus + 1 < name.size();
       plus = name.find('+')) {
    const std::string_view prefix = name.substr(0, plus);
    if (same_name(prefix, "Ctrl")) {
      modifiers.ctrl = true;
    } else if (same_name(prefix, "Alt")) {
      modifiers.alt = true;
    } else if (same_name(prefix, "Shift")) {
      modifiers.shift = true;
    } else {
      return std::nullopt;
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
  if (!key) return std::nullopt;
  return pc_key_action(*key, modifiers);
}

}  // namespace talvorin::platform
