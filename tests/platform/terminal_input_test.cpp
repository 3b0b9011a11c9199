#include "platform/terminal/terminal_input.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "platform/keys/key_feeds.h"
#include "support/key_text.h"

namespace talvorin::platform {
namespace {

// The keys of `bytes` fed at once, then after the escape timeout.
std::string decoded(std::string_view bytes) {
  TerminalInputDecoder decoder;
  std::vector<KeyAction> actions;
  decoder.feed(bytes, actions);
  decoder.flush_after_timeout(actions);
  return keys_text(actions);
}

// The same bytes fed one at a time, as a slow link delivers them.
std::string decoded_bytewise(std::string_view bytes) {
  TerminalInputDecoder decoder;
  std::vector<KeyAction> actions;
  for (char byte : bytes) decoder.feed(std::string_view(&byte, 1), actions);
  decoder.flush_after_timeout(actions);
  return keys_text(actions);
}

struct Transcript {
  const char* bytes;
  const char* keys;
};

void expect_transcripts(std::initializer_list<Transcript> transcripts) {
  for (const Transcript& t : transcripts) {
    EXPECT_EQ(decoded(t.bytes), t.keys) << "bytes: " << ::testing::PrintToString(t.bytes);
    EXPECT_EQ(decoded_bytewise(t.bytes), t.keys)
        << "bytewise: " << ::testing::PrintToString(t.bytes);
  }
}

TEST(TerminalInput, PlainBytesAndControlCodes) {
  expect_transcripts({
      {"abc 1", "97 98 99 32 49"},
      {"\r", "13"},   // Enter sends CR in raw mode
      {"\n", "10"},   // Ctrl+J
      {"\x7f", "8"},  // Backspace sends DEL…
      {"\x08", "8"},  // …or BS
      {"\t", "9"},
      {"\x03", "3"},         // Ctrl+C arrives as its byte: the break key
      {"\x01\x1a", "1 26"},  // Ctrl+A, Ctrl+Z
      {"\x1c\x1d\x1e\x1f", "28 29 30 31"},
  });
  EXPECT_EQ(decoded(std::string_view("\0", 1)), "x03");  // Ctrl+@ is Ctrl+2
}

TEST(TerminalInput, Utf8ToCodePage437) {
  expect_transcripts({
      {"é", "130"},
      {"ñÑ¿¡", "164 165 168 173"},
      {"€x", "120"},     // no code page 437 code: dropped
      {"\xC3x", "120"},  // a broken sequence is dropped, the next byte kept
      {"\xFF\xFEy", "121"},
  });
  // A character cut off at the timeout is dropped.
  EXPECT_EQ(decoded("\xE2\x94"), "");
}

// UTF-8 is typed text: the graphic characters below 32 are characters, not
// the control codes that raw bytes give (← is not Esc, ♪ not Enter, § not
// Ctrl+U, ♥ not Ctrl+C, ¶ not Ctrl+T); the bytes themselves still are.
TEST(TerminalInput, Utf8GraphicCharactersAreNeverControlKeys) {
  expect_transcripts({
      {"12←34♪", "49 50 g27 51 52 g13"},
      {"§♥¶☺", "g21 g3 g20 g1"},
      {"\r\x15\x03\x14\x1b", "13 21 3 20 27"},
  });
}

TEST(TerminalInput, CursorAndEditingKeys) {
  expect_transcripts({
      {"\x1b[A\x1b[B\x1b[C\x1b[D", "x48 x50 x4D x4B"},
      {"\x1bOA\x1bOD", "x48 x4B"},  // SS3 form (application cursor keys)
      {"\x1b[H\x1b[F\x1bOH\x1bOF", "x47 x4F x47 x4F"},
      {"\x1b[1~\x1b[4~", "x47 x4F"},  // screen, tmux, the Linux console
      {"\x1b[7~\x1b[8~", "x47 x4F"},  // rxvt
      {"\x1b[2~\x1b[3~\x1b[5~\x1b[6~", "x52 x53 x49 x51"},
      {"\x1b[Z", "x0F"},     // Shift+Tab
      {"\x1b[E\x1bOE", ""},  // keypad 5: no key
  });
}

TEST(TerminalInput, FunctionKeys) {
  expect_transcripts({
      {"\x1bOP\x1bOQ\x1bOR\x1bOS", "x3B x3C x3D x3E"},
      {"\x1b[11~\x1b[15~\x1b[17~\x1b[21~", "x3B x3F x40 x44"},
      {"\x1b[23~\x1b[24~", "x85 x86"},
      {"\x1b[[A\x1b[[E", "x3B x3F"},  // the Linux console's F1, F5
  });
}

TEST(TerminalInput, ModifierParameters) {
  expect_transcripts({
      {"\x1b[1;5A\x1b[1;5B\x1b[1;5C\x1b[1;5D", "x8D x91 x74 x73"},  // Ctrl+arrows
      {"\x1b[1;3A\x1b[1;3D", "x98 x9B"},                            // Alt+arrows
      {"\x1b[1;2C", "x4D"},                                         // Shift+Right: Right
      {"\x1b[1;5H\x1b[1;5F", "x77 x75"},                            // Ctrl+Home, Ctrl+End
      {"\x1b[5;5~\x1b[6;5~\x1b[2;5~\x1b[3;5~", "x84 x76 x92 x93"},
      {"\x1b[1;2P\x1b[1;5Q\x1b[1;3R", "x54 x5F x6A"},  // Shift+F1, Ctrl+F2, Alt+F3
      {"\x1b[15;2~\x1b[24;5~\x1b[23;3~", "x58 x8A x8B"},
      {"\x1b[1;7A", "x98"},           // Ctrl+Alt: Alt decides
      {"\x1b[1;9A", "x98"},           // Meta counts as Alt
      {"\x1bO5P\x1bO2S", "x5E x57"},  // modifier in SS3
      {"\x1bOa\x1b[b", "x8D x50"},    // rxvt Ctrl+Up, Shift+Down
  });
}

TEST(TerminalInput, EscapePrefixIsAlt) {
  expect_transcripts({
      {"\x1bx\x1bQ\x1b"
       "1",
       "x2D x10 x78"},
      {"\x1b\x7f", "x0E"},    // Alt+Backspace
      {"\x1b\r", "x1C"},      // Alt+Enter
      {"\x1b\x18", "x2D"},    // Ctrl+Alt+X is Alt+X
      {"\x1b\x1b[A", "x98"},  // Alt+Up as ESC before the sequence
      {"\x1b\x1b", "x01"},    // Alt+Esc
      {"\x1b-", "x82"},
      {"\x1b\xc3\xa9", "27 130"},  // Alt+é has no PC code: Esc, then é
  });
}

TEST(TerminalInput, LoneEscAfterTheTimeout) {
  TerminalInputDecoder decoder;
  std::vector<KeyAction> actions;
  decoder.feed("\x1b", actions);
  EXPECT_EQ(keys_text(actions), "");  // it may begin a sequence
  EXPECT_TRUE(decoder.waiting_for_more());
  decoder.flush_after_timeout(actions);
  EXPECT_EQ(keys_text(actions), "27");
  EXPECT_FALSE(decoder.waiting_for_more());

  expect_transcripts({
      {"\x1b", "27"},
      {"\x1b[", "x1A"},  // Alt+[ once nothing follows
      {"\x1bO", "x18"},  // Alt+O
      {"\x1b[1;5", ""},  // a sequence cut off is dropped
      {"a\x1b", "97 27"},
  });
}

TEST(TerminalInput, UnknownSequencesAreDroppedWhole) {
  expect_transcripts({
      {"\x1b[200~x", "120"},  // bracketed paste start: not a key
      {"\x1b[99~y", "121"},
      {"\x1b[1;5Xz", "122"},
      {"\x1bOzq", "113"},
      {"\x1b[12\x01", ""},  // a control byte breaks the sequence: both are dropped
  });
}

// Redirected standard input: its bytes are key codes as they stand, except
// the line ends of a text file. Each case is fed whole, and cut at every
// place into two reads, since a CR LF may be split between them.
// xterm's mouse reports (SGR mode 1006, with 1002's motions while a button
// is held) at the middle of the screen's 8 × 8 cell under the terminal's
// cell: the left button, its drags and the wheel; the other buttons, and
// motions without the left button, are no event. The old form of a
// terminal without SGR reports is read too, so its bytes are never typed.
TEST(TerminalInput, MouseReports) {
  expect_transcripts({
      {"\x1b[<0;1;1M", "press@4,4"},
      {"\x1b[<0;1;1m", "release@4,4"},
      {"\x1b[<0;16;11M\x1b[<32;16;9M\x1b[<0;16;9m", "press@124,84 motion@124,68 release@124,68"},
      {"\x1b[<64;61;13M", "wheel@484,100+1"},
      {"\x1b[<65;61;13M", "wheel@484,100-1"},
      {"\x1b[<80;2;2M", "wheel@12,12+1"},  // the wheel with Ctrl
      {"\x1b[<4;2;2M", "press@12,12"},     // the left button with Shift
      {"\x1b[<80;80;25M", "wheel@636,196+1"},
      {"\x1b[<0;200;60M", "press@639,199"},          // beyond the screen: its edge
      {"\x1b[<2;5;5M\x1b[<2;5;5m\x1b[<1;5;5M", ""},  // the right and middle buttons
      {"\x1b[<35;5;5M", ""},                         // a motion with no button held
      {"\x1b[<66;5;5M", ""},                         // a sideways wheel
      {"\x1b[<0;0;5M\x1b[<0;5M\x1b[<0;1;2;3M", ""},  // malformed reports
      {"\x1b[<0;3;3Ma", "press@20,20 97"},
      {"\x1b[M !!\x1b[M#!!", "press@4,4 release@4,4"},  // the old form, release is button 3
      {"\x1b[M`*\"", "wheel@76,12+1"},
  });
}

TEST(RedirectedInput, EachLineEndIsOneEnter) {
  const Transcript transcripts[] = {
      {"12\n", "49 50 13"},       // a Unix text file
      {"12\r", "49 50 13"},       // a CR alone
      {"12\r\n", "49 50 13"},     // a CR LF is one line end
      {"\n\n", "13 13"},          // empty answers, one a line
      {"\r\r\n", "13 13"},        // a CR, then a CR LF
      {"\n\r", "13 13"},          // a LF then a CR: two line ends
      {"\r\n\r\n", "13 13"},      // two CR LF lines
      {"a\n\rb", "97 13 13 98"},  // LF CR is not one pair
      {"\x1b\x03\t", "27 3 9"},   // other control bytes keep their codes
      {"\x82\xff", "130 255"},    // bytes above 127 are code page 437 codes
  };
  for (const Transcript& t : transcripts) {
    const std::string_view bytes = t.bytes;
    for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
      ByteKeyDecoder decoder;
      std::deque<KeyAction> queue;
      decoder.feed(bytes.substr(0, cut), queue);
      decoder.feed(bytes.substr(cut), queue);
      EXPECT_EQ(keys_text(queue), t.keys)
          << "bytes: " << ::testing::PrintToString(t.bytes) << " cut after " << cut;
    }
  }
}

}  // namespace
}  // namespace talvorin::platform
