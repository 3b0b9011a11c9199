// A key event in the PC's own form: a character code, or an extended key by
// its scan code, or Ctrl+Break. Every keyboard source translates into it.
//
// A character typed as text (a keyboard's text input, a terminal's UTF-8
// input, a character written in a key script) whose code lies below 32 (☺,
// ♥, §, ¶, ←, ♪ …) is a Glyph: it stands for that character and never for
// the control key that gives the same code (Esc, Enter, Ctrl+U …). Control
// codes come only from the keys themselves and the bytes of a redirected
// standard input.
#pragma once

#include <cstdint>

namespace talvorin {

struct Key {
  enum class Kind : std::uint8_t {
    Character,  // `code` is the code page 437 character code, 0 … 255
    Extended,   // `code` is the scan code of an extended key (scan:: below)
    CtrlBreak,  // Ctrl+Break (Ctrl+Pause): `code` is 0
    Glyph,      // `code` (1 … 31) is a character typed as text, never a control key
  };

  Kind kind = Kind::Character;
  std::uint8_t code = 0;

  static constexpr Key character(std::uint8_t code) { return {Kind::Character, code}; }
  static constexpr Key extended(std::uint8_t scan_code) { return {Kind::Extended, scan_code}; }
  static constexpr Key ctrl_break() { return {Kind::CtrlBreak, 0}; }
  // The key of a character typed as text: a Glyph below 32, otherwise the
  // character itself (the same key a typing key gives).
  static constexpr Key typed(std::uint8_t code) {
    return code < 32 ? Key{Kind::Glyph, code} : character(code);
  }

  friend constexpr bool operator==(Key, Key) = default;
};

// Character codes of the keys that type control codes.
namespace ascii {
constexpr std::uint8_t kCtrlC = 3;
constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kTab = 9;
constexpr std::uint8_t kEnter = 13;
constexpr std::uint8_t kEsc = 27;
}  // namespace ascii

// Scan codes of the extended keys, as the PC's keyboard BIOS reports them.
namespace scan {
constexpr std::uint8_t kAltEsc = 0x01;
constexpr std::uint8_t kCtrl2 = 0x03;  // Ctrl+2 (Ctrl+@)
constexpr std::uint8_t kAltBackspace = 0x0E;
constexpr std::uint8_t kShiftTab = 0x0F;
// Alt with a letter: Q…P, A…L, Z…M in keyboard order.
constexpr std::uint8_t kAltQ = 0x10, kAltW = 0x11, kAltE = 0x12, kAltR = 0x13, kAltT = 0x14,
                       kAltY = 0x15, kAltU = 0x16, kAltI = 0x17, kAltO = 0x18, kAltP = 0x19;
constexpr std::uint8_t kAltLeftBracket = 0x1A, kAltRightBracket = 0x1B, kAltEnter = 0x1C;
constexpr std::uint8_t kAltA = 0x1E, kAltS = 0x1F, kAltD = 0x20, kAltF = 0x21, kAltG = 0x22,
                       kAltH = 0x23, kAltJ = 0x24, kAltK = 0x25, kAltL = 0x26;
constexpr std::uint8_t kAltSemicolon = 0x27, kAltApostrophe = 0x28, kAltGrave = 0x29,
                       kAltBackslash = 0x2B;
constexpr std::uint8_t kAltZ = 0x2C, kAltX = 0x2D, kAltC = 0x2E, kAltV = 0x2F, kAltB = 0x30,
                       kAltN = 0x31, kAltM = 0x32;
constexpr std::uint8_t kAltComma = 0x33, kAltPeriod = 0x34, kAltSlash = 0x35;
constexpr std::uint8_t kAltKeypadStar = 0x37;
constexpr std::uint8_t kF1 = 0x3B;  // F1 … F10 are 0x3B … 0x44
constexpr std::uint8_t kF10 = 0x44;
constexpr std::uint8_t kHome = 0x47;
constexpr std::uint8_t kUp = 0x48;
constexpr std::uint8_t kPgUp = 0x49;
constexpr std::uint8_t kAltKeypadMinus = 0x4A;
constexpr std::uint8_t kLeft = 0x4B;
constexpr std::uint8_t kRight = 0x4D;
constexpr std::uint8_t kAltKeypadPlus = 0x4E;
constexpr std::uint8_t kEnd = 0x4F;
constexpr std::uint8_t kDown = 0x50;
constexpr std::uint8_t kPgDn = 0x51;
constexpr std::uint8_t kIns = 0x52;
constexpr std::uint8_t kDel = 0x53;
constexpr std::uint8_t kShiftF1 = 0x54;  // Shift+F1 … Shift+F10 are 0x54 … 0x5D
constexpr std::uint8_t kCtrlF1 = 0x5E;   // Ctrl+F1 … Ctrl+F10 are 0x5E … 0x67
constexpr std::uint8_t kAltF1 = 0x68;    // Alt+F1 … Alt+F10 are 0x68 … 0x71
constexpr std::uint8_t kCtrlPrtSc = 0x72;
constexpr std::uint8_t kCtrlLeft = 0x73;
constexpr std::uint8_t kCtrlRight = 0x74;
constexpr std::uint8_t kCtrlEnd = 0x75;
constexpr std::uint8_t kCtrlPgDn = 0x76;
constexpr std::uint8_t kCtrlHome = 0x77;
constexpr std::uint8_t kAlt1 = 0x78;  // Alt+1 … Alt+9 are 0x78 … 0x80, Alt+0 is 0x81
constexpr std::uint8_t kAlt0 = 0x81;
constexpr std::uint8_t kAltMinus = 0x82;
constexpr std::uint8_t kAltEquals = 0x83;
constexpr std::uint8_t kCtrlPgUp = 0x84;
constexpr std::uint8_t kF11 = 0x85;
constexpr std::uint8_t kF12 = 0x86;
constexpr std::uint8_t kShiftF11 = 0x87;
constexpr std::uint8_t kShiftF12 = 0x88;
constexpr std::uint8_t kCtrlF11 = 0x89;
constexpr std::uint8_t kCtrlF12 = 0x8A;
constexpr std::uint8_t kAltF11 = 0x8B;
constexpr std::uint8_t kAltF12 = 0x8C;
constexpr std::uint8_t kCtrlUp = 0x8D;
constexpr std::uint8_t kCtrlKeypadMinus = 0x8E;
constexpr std::uint8_t kCtrlKeypad5 = 0x8F;
constexpr std::uint8_t kCtrlKeypadPlus = 0x90;
constexpr std::uint8_t kCtrlDown = 0x91;
constexpr std::uint8_t kCtrlIns = 0x92;
constexpr std::uint8_t kCtrlDel = 0x93;
constexpr std::uint8_t kCtrlTab = 0x94;
constexpr std::uint8_t kCtrlKeypadSlash = 0x95;
constexpr std::uint8_t kCtrlKeypadStar = 0x96;
constexpr std::uint8_t kAltHome = 0x97;
constexpr std::uint8_t kAltUp = 0x98;
constexpr std::uint8_t kAltPgUp = 0x99;
constexpr std::uint8_t kAltLeft = 0x9B;
constexpr std::uint8_t kAltRight = 0x9D;
constexpr std::uint8_t kAltEnd = 0x9F;
constexpr std::uint8_t kAltDown = 0xA0;
constexpr std::uint8_t kAltPgDn = 0xA1;
constexpr std::uint8_t kAltIns = 0xA2;
constexpr std::uint8_t kAltDel = 0xA3;
constexpr std::uint8_t kAltKeypadSlash = 0xA4;
constexpr std::uint8_t kAltTab = 0xA5;
constexpr std::uint8_t kAltKeypadEnter = 0xA6;
}  // namespace scan

}  // namespace talvorin
