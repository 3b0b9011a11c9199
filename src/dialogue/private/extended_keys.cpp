#include "dialogue/private/extended_keys.h"

#include <array>

#include "platform/key.h"

namespace talvorin {

namespace {

// A run of scan codes first … last and what they do.
struct Row {
  std::uint8_t first = 0;
  std::uint8_t last = 0;
  EditAction action = EditAction::Ignore;
};

constexpr Row one(std::uint8_t scan_code, EditAction action) {
  return {scan_code, scan_code, action};
}

constexpr Row kRows[] = {
    // The editing keys.
    one(scan::kLeft, EditAction::Left),
    one(scan::kRight, EditAction::Right),
    one(scan::kHome, EditAction::Home),
    one(scan::kEnd, EditAction::End),
    one(scan::kCtrlLeft, EditAction::WordLeft),
    one(scan::kCtrlRight, EditAction::WordRight),
    one(scan::kCtrlEnd, EditAction::EraseToEnd),
    one(scan::kIns, EditAction::ToggleInsert),
    one(scan::kDel, EditAction::Delete),
    // Cursor keys with no use in a one-line answer: the bell.
    one(scan::kUp, EditAction::Bell),
    one(scan::kDown, EditAction::Bell),
    one(scan::kPgUp, EditAction::Bell),
    one(scan::kPgDn, EditAction::Bell),
    one(scan::kCtrlHome, EditAction::Bell),
    one(scan::kCtrlPgUp, EditAction::Bell),
    one(scan::kCtrlPgDn, EditAction::Bell),
    one(scan::kShiftTab, EditAction::Bell),
    one(scan::kCtrl2, EditAction::Bell),
    // F1 … F10, F11 and F12 carry no text in this program: nothing.
    {scan::kF1, scan::kF10, EditAction::Ignore},
    one(scan::kF11, EditAction::Ignore),
    one(scan::kF12, EditAction::Ignore),
    // Shift, Ctrl and Alt with F1 … F10, then with F11 and F12: the bell.
    {scan::kShiftF1, scan::kAltF1 + 9, EditAction::Bell},
    {scan::kShiftF11, scan::kAltF12, EditAction::Bell},
    // Alt with a letter (Q … P, A … L, Z … M) or a digit: the bell.
    {scan::kAltQ, scan::kAltP, EditAction::Bell},
    {scan::kAltA, scan::kAltL, EditAction::Bell},
    {scan::kAltZ, scan::kAltM, EditAction::Bell},
    {scan::kAlt1, scan::kAlt0, EditAction::Bell},
};

constexpr std::array<std::optional<EditAction>, 256> make_table() {
  std::array<std::optional<EditAction>, 256> table{};
  for (const Row& row : kRows) {
    for (int code = row.first; code <= row.last; ++code)
      table[static_cast<std::size_t>(code)] = row.action;
  }
  return table;
}

constexpr std::array<std::optional<EditAction>, 256> kTable = make_table();

}  // namespace

std::optional<EditAction> extended_key_action(std::uint8_t scan_code) { return kTable[scan_code]; }

}  // namespace talvorin
