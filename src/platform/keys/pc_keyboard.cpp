#include "platform/keys/pc_keyboard.h"

#include <array>

namespace talvorin::platform {

namespace {

constexpr KeyAction ch(int code) {
  return KeyAction::of(Key::character(static_cast<std::uint8_t>(code)));
}
constexpr KeyAction ext(int scan_code) {
  return KeyAction::of(Key::extended(static_cast<std::uint8_t>(scan_code)));
}
constexpr KeyAction kNone = KeyAction::nothing();
constexpr KeyAction kBreak = KeyAction::of(Key::ctrl_break());
constexpr KeyAction kShot = KeyAction::screenshot();

struct Row {
  PcKey key = PcKey::A;
  KeyAction plain, shift, ctrl, alt;
};

// One row a key, in the order of PcKey. Ctrl+letter gives the control code
// 1 … 26; Alt+letter the letter key's scan code.
constexpr std::array<Row, kPcKeyCount> kRows = {{
    {PcKey::A, ch('a'), ch('A'), ch(1), ext(scan::kAltA)},
    {PcKey::B, ch('b'), ch('B'), ch(2), ext(scan::kAltB)},
    {PcKey::C, ch('c'), ch('C'), ch(3), ext(scan::kAltC)},
    {PcKey::D, ch('d'), ch('D'), ch(4), ext(scan::kAltD)},
    {PcKey::E, ch('e'), ch('E'), ch(5), ext(scan::kAltE)},
    {PcKey::F, ch('f'), ch('F'), ch(6), ext(scan::kAltF)},
    {PcKey::G, ch('g'), ch('G'), ch(7), ext(scan::kAltG)},
    {PcKey::H, ch('h'), ch('H'), ch(8), ext(scan::kAltH)},
    {PcKey::I, ch('i'), ch('I'), ch(9), ext(scan::kAltI)},
    {PcKey::J, ch('j'), ch('J'), ch(10), ext(scan::kAltJ)},
    {PcKey::K, ch('k'), ch('K'), ch(11), ext(scan::kAltK)},
    {PcKey::L, ch('l'), ch('L'), ch(12), ext(scan::kAltL)},
    {PcKey::M, ch('m'), ch('M'), ch(13), ext(scan::kAltM)},
    {PcKey::N, ch('n'), ch('N'), ch(14), ext(scan::kAltN)},
    {PcKey::O, ch('o'), ch('O'), ch(15), ext(scan::kAltO)},
    {PcKey::P, ch('p'), ch('P'), ch(16), ext(scan::kAltP)},
    {PcKey::Q, ch('q'), ch('Q'), ch(17), ext(scan::kAltQ)},
    {PcKey::R, ch('r'), ch('R'), ch(18), ext(scan::kAltR)},
    {PcKey::S, ch('s'), ch('S'), ch(19), ext(scan::kAltS)},
    {PcKey::T, ch('t'), ch('T'), ch(20), ext(scan::kAltT)},
    {PcKey::U, ch('u'), ch('U'), ch(21), ext(scan::kAltU)},
    {PcKey::V, ch('v'), ch('V'), ch(22), ext(scan::kAltV)},
    {PcKey::W, ch('w'), ch('W'), ch(23), ext(scan::kAltW)},
    {PcKey::X, ch('x'), ch('X'), ch(24), ext(scan::kAltX)},
    {PcKey::Y, ch('y'), ch('Y'), ch(25), ext(scan::kAltY)},
    {PcKey::Z, ch('z'), ch('Z'), ch(26), ext(scan::kAltZ)},
    // Of the digits only Ctrl+2 (NUL, reported as an extended key) and
    // Ctrl+6 (RS) give a key with Ctrl.
    {PcKey::Digit0, ch('0'), ch(')'), kNone, ext(scan::kAlt0)},
    {PcKey::Digit1, ch('1'), ch('!'), kNone, ext(scan::kAlt1)},
    {PcKey::Digit2, ch('2'), ch('@'), ext(scan::kCtrl2), ext(scan::kAlt1 + 1)},
    {PcKey::Digit3, ch('3'), ch('#'), kNone, ext(scan::kAlt1 + 2)},
    {PcKey::Digit4, ch('4'), ch('$'), kNone, ext(scan::kAlt1 + 3)},
    {PcKey::Digit5, ch('5'), ch('%'), kNone, ext(scan::kAlt1 + 4)},
    {PcKey::Digit6, ch('6'), ch('^'), ch(30), ext(scan::kAlt1 + 5)},
    {PcKey::Digit7, ch('7'), ch('&'), kNone, ext(scan::kAlt1 + 6)},
    {PcKey::Digit8, ch('8'), ch('*'), kNone, ext(scan::kAlt1 + 7)},
    {PcKey::Digit9, ch('9'), ch('('), kNone, ext(scan::kAlt1 + 8)},
    {PcKey::Grave, ch('`'), ch('~'), kNone, ext(scan::kAltGrave)},
    {PcKey::Minus, ch('-'), ch('_'), ch(31), ext(scan::kAltMinus)},
    {PcKey::Equals, ch('='), ch('+'), kNone, ext(scan::kAltEquals)},
    {PcKey::LeftBracket, ch('['), ch('{'), ch(27), ext(scan::kAltLeftBracket)},
    {PcKey::RightBracket, ch(']'), ch('}'), ch(29), ext(scan::kAltRightBracket)},
    {PcKey::Backslash, ch('\\'), ch('|'), ch(28), ext(scan::kAltBackslash)},
    {PcKey::Semicolon, ch(';'), ch(':'), kNone, ext(scan::kAltSemicolon)},
    {PcKey::Apostrophe, ch('\''), ch('"'), kNone, ext(scan::kAltApostrophe)},
    {PcKey::Comma, ch(','), ch('<'), kNone, ext(scan::kAltComma)},
    {PcKey::Period, ch('.'), ch('>'), kNone, ext(scan::kAltPeriod)},
    {PcKey::Slash, ch('/'), ch('?'), kNone, ext(scan::kAltSlash)},
    {PcKey::Space, ch(' '), ch(' '), ch(' '), ch(' ')},
    // Ctrl+Enter is LF, Ctrl+Backspace DEL.
    {PcKey::Enter, ch(ascii::kEnter), ch(ascii::kEnter), ch(10), ext(scan::kAltEnter)},
    {PcKey::Esc, ch(ascii::kEsc), ch(ascii::kEsc), ch(ascii::kEsc), ext(scan::kAltEsc)},
    {PcKey::Backspace, ch(ascii::kBackspace), ch(ascii::kBackspace), ch(127),
     ext(scan::kAltBackspace)},
    {PcKey::Tab, ch(ascii::kTab), ext(scan::kShiftTab), ext(scan::kCtrlTab), ext(scan::kAltTab)},
    {PcKey::Up, ext(scan::kUp), ext(scan::kUp), ext(scan::kCtrlUp), ext(scan::kAltUp)},
    {PcKey::Down, ext(scan::kDown), ext(scan::kDown), ext(scan::kCtrlDown), ext(scan::kAltDown)},
    {PcKey::Left, ext(scan::kLeft), ext(scan::kLeft), ext(scan::kCtrlLeft), ext(scan::kAltLeft)},
    {PcKey::Right, ext(scan::kRight), ext(scan::kRight), ext(scan::kCtrlRight),
     ext(scan::kAltRight)},
    {PcKey::Home, ext(scan::kHome), ext(scan::kHome), ext(scan::kCtrlHome), ext(scan::kAltHome)},
    {PcKey::End, ext(scan::kEnd), ext(scan::kEnd), ext(scan::kCtrlEnd), ext(scan::kAltEnd)},
    {PcKey::PgUp, ext(scan::kPgUp), ext(scan::kPgUp), ext(scan::kCtrlPgUp), ext(scan::kAltPgUp)},
    {PcKey::PgDn, ext(scan::kPgDn), ext(scan::kPgDn), ext(scan::kCtrlPgDn), ext(scan::kAltPgDn)},
    {PcKey::Ins, ext(scan::kIns), ext(scan::kIns), ext(scan::kCtrlIns), ext(scan::kAltIns)},
    {PcKey::Del, ext(scan::kDel), ext(scan::kDel), ext(scan::kCtrlDel), ext(scan::kAltDel)},
    {PcKey::F1, ext(scan::kF1), ext(scan::kShiftF1), ext(scan::kCtrlF1), ext(scan::kAltF1)},
    {PcKey::F2, ext(scan::kF1 + 1), ext(scan::kShiftF1 + 1), ext(scan::kCtrlF1 + 1),
     ext(scan::kAltF1 + 1)},
    {PcKey::F3, ext(scan::kF1 + 2), ext(scan::kShiftF1 + 2), ext(scan::kCtrlF1 + 2),
     ext(scan::kAltF1 + 2)},
    {PcKey::F4, ext(scan::kF1 + 3), ext(scan::kShiftF1 + 3), ext(scan::kCtrlF1 + 3),
     ext(scan::kAltF1 + 3)},
    {PcKey::F5, ext(scan::kF1 + 4), ext(scan::kShiftF1 + 4), ext(scan::kCtrlF1 + 4),
     ext(scan::kAltF1 + 4)},
    {PcKey::F6, ext(scan::kF1 + 5), ext(scan::kShiftF1 + 5), ext(scan::kCtrlF1 + 5),
     ext(scan::kAltF1 + 5)},
    {PcKey::F7, ext(scan::kF1 + 6), ext(scan::kShiftF1 + 6), ext(scan::kCtrlF1 + 6),
     ext(scan::kAltF1 + 6)},
    {PcKey::F8, ext(scan::kF1 + 7), ext(scan::kShiftF1 + 7), ext(scan::kCtrlF1 + 7),
     ext(scan::kAltF1 + 7)},
    {PcKey::F9, ext(scan::kF1 + 8), ext(scan::kShiftF1 + 8), ext(scan::kCtrlF1 + 8),
     ext(scan::kAltF1 + 8)},
    {PcKey::F10, ext(scan::kF10), ext(scan::kShiftF1 + 9), ext(scan::kCtrlF1 + 9),
     ext(scan::kAltF1 + 9)},
    {PcKey::F11, ext(scan::kF11), ext(scan::kShiftF11), ext(scan::kCtrlF11), ext(scan::kAltF11)},
    {PcKey::F12, ext(scan::kF12), ext(scan::kShiftF12), ext(scan::kCtrlF12), ext(scan::kAltF12)},
    // PrtSc and Shift+PrtSc print the screen; Alt+PrtSc is SysRq, no key.
    {PcKey::PrtSc, kShot, kShot, ext(scan::kCtrlPrtSc), kNone},
    // Pause alone holds the machine on a PC and gives no key; with Ctrl it
    // is Break.
    {PcKey::Pause, kNone, kNone, kBreak, kNone},
    {PcKey::Break, kBreak, kBreak, kBreak, kBreak},
    {PcKey::KeypadCenter, kNone, kNone, ext(scan::kCtrlKeypad5), kNone},
    {PcKey::KeypadSlash, ch('/'), ch('/'), ext(scan::kCtrlKeypadSlash), ext(scan::kAltKeypadSlash)},
    {PcKey::KeypadStar, ch('*'), ch('*'), ext(scan::kCtrlKeypadStar), ext(scan::kAltKeypadStar)},
    {PcKey::KeypadMinus, ch('-'), ch('-'), ext(scan::kCtrlKeypadMinus), ext(scan::kAltKeypadMinus)},
    {PcKey::KeypadPlus, ch('+'), ch('+'), ext(scan::kCtrlKeypadPlus), ext(scan::kAltKeypadPlus)},
    {PcKey::KeypadEnter, ch(ascii::kEnter), ch(ascii::kEnter), ch(10), ext(scan::kAltKeypadEnter)},
}};

constexpr bool rows_in_key_order() {
  for (int i = 0; i < kPcKeyCount; ++i) {
    if (static_cast<int>(kRows[i].key) != i) return false;
  }
  return true;
}
static_assert(rows_in_key_order(), "kRows must list the keys in the order of PcKey");

}  // namespace

KeyAction pc_key_action(PcKey key, PcModifiers modifiers) {
  const Row& row = kRows[static_cast<int>(key)];
  if (modifiers.alt) return row.alt;
  if (modifiers.ctrl) return row.ctrl;
  if (modifiers.shift) return row.shift;
  return row.plain;
}

std::optional<PcKeyPress> pc_key_typing(char character) {
  const KeyAction wanted = ch(static_cast<unsigned char>(character));
  for (const Row& row : kRows) {
    if (row.key > PcKey::Space) break;  // only the typing keys
    if (row.plain == wanted) return PcKeyPress{row.key, {}};
    if (row.shift == wanted) return PcKeyPress{row.key, {.shift = true}};
  }
  return std::nullopt;
}

}  // namespace talvorin::platform
