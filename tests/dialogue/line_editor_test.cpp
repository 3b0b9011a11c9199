// The line editor's key table: key sequences in, the line, the cursor, the
// insert mode and the bells out.
#include "dialogue/line_editor.h"

#include <gtest/gtest.h>

#include <string>

#include "support/key_notation.h"

namespace talvorin {
namespace {

using testing::keys;

// Runs scripts of keys through a fresh LineEditor and compares the state it ends in with a table
// of expected values. type_keys presses the keys one by one and adds up what each EditStep
// reports; expect_rows checks line, cursor, insert mode and bells for a whole table. Tests that
// need the outcome, the key line switches or a single step's redraw range call type_keys
// themselves. A row that leaves out its last fields still checks them: it expects overwrite mode
// and no bell.
struct EditorRow {
  const char* why;
  std::string keys;
  std::string line;
  std::size_t cursor = 0;
  bool insert = false;
  int bells = 0;
};

struct Typed {
  LineEditor editor;
  int bells = 0;
  int key_line_switches = 0;
  // Holds the outcome of the last key only, so a script that tests Enter or Break must end with
  // that key. An empty script leaves it at Editing.
  EditStep::Outcome last = EditStep::Outcome::Editing;
};

// Presses every key in order and does not stop at Enter or Break: keys after them would still
// reach the editor and replace `last`.
Typed type_keys(const std::string& text) {
  Typed typed;
  for (const Key key : keys(text)) {
    const EditStep step = typed.editor.press(key);
    // A step carries one bell flag, so a key adds at most one here, even a Tab that is cut short.
    typed.bells += step.bell ? 1 : 0;
    typed.key_line_switches += step.toggle_key_line ? 1 : 0;
    typed.last = step.outcome;
  }
  return typed;
}

void expect_rows(std::initializer_list<EditorRow> rows) {
  for (const EditorRow& row : rows) {
    // All rows fail at the same EXPECT lines below; the trace tells which row and which script it
    // was.
    SCOPED_TRACE(std::string(row.why) + ": " + row.keys);
    const Typed typed = type_keys(row.keys);
    EXPECT_EQ(typed.editor.line(), row.line);
    EXPECT_EQ(typed.editor.cursor(), row.cursor);
    EXPECT_EQ(typed.editor.insert_mode(), row.insert);
    EXPECT_EQ(typed.bells, row.bells);
  }
}

// A new editor starts in overwrite mode with the cursor at 0, so "abc{Home}x" replaces the a,
// while {Ins} first gives "xabc". Characters above 127 take one position each, like any other.
TEST(LineEditor, TypingOverwriteAndInsert) {
  expect_rows({
      {"typed characters", "abc", "abc", 3},
      {"overwrite replaces", "abc{Home}x", "xbc", 1},
      {"overwrite at the end appends", "ab{End}c", "abc", 3},
      {"insert inserts", "abc{Home}{Ins}x", "xabc", 1, true},
      {"insert at the end appends", "ab{Ins}c", "abc", 3, true},
      {"Ins twice", "{Ins}{Ins}", "", 0, false},
      {"Ctrl+R is Ins", "ab{Home}{Ctrl+R}x", "xab", 1, true},
      {"code page 437 characters", "\x82\xa0\xff", "\x82\xa0\xff", 3},
      {"control codes typed as glyphs", "{#1}{#4}{#15}{#16}{#17}{#19}{#22}{#23}{#24}{#25}{#26}",
       "\x01\x04\x0f\x10\x11\x13\x16\x17\x18\x19\x1a", 11},
  });
}

// Backspace at position 0 erases the character under the cursor, as Del does: "xyz" becomes "yz".
// With nothing to erase both stay silent. Backspace and Del keep insert mode; Ctrl+End and Esc
// turn it off.
TEST(LineEditor, Deleting) {
  expect_rows({
      {"Backspace at the start of xyz", "xyz{Home}{Backspace}", "yz", 0},
      {"Backspace on an empty line", "{Backspace}", "", 0},
      {"Backspace inside", "abc{Left}{Backspace}", "ac", 1},
      {"Ctrl+H is Backspace", "abc{#8}", "ab", 2},
      {"Backspace keeps insert mode", "ab{Ins}{Backspace}", "a", 1, true},
      {"Del under the cursor", "abc{Home}{Del}", "bc", 0},
      {"Del at the end does nothing", "abc{Del}", "abc", 3},
      {"Del keeps insert mode", "abc{Home}{Ins}{Del}", "bc", 0, true},
      {"Ctrl+End erases to the end", "abcd{Home}{Right}{Ctrl+End}", "a", 1},
      {"Ctrl+E is Ctrl+End", "abcd{Left}{Left}{Ctrl+E}", "ab", 2},
      {"Ctrl+End turns insert off", "ab{Ins}{Ctrl+End}", "ab", 2},
      {"Esc erases the line", "abc{Left}{Esc}", "", 0},
      {"Ctrl+U is Esc", "abc{Ins}{Ctrl+U}", "", 0},
  });
}

// Left stops silently at 0, but Right at the end of the line lengthens it by a blank: "ab" with
// the cursor at 2 becomes "ab " with the cursor at 3. Insert mode goes off even then.
TEST(LineEditor, CursorMoves) {
  expect_rows({
      {"Left", "abc{Left}", "abc", 2},
      {"Left at the start does nothing", "{Left}{Left}", "", 0},
      {"Ctrl+] is Left", "abc{#29}", "abc", 2},
      {"Left turns insert off", "ab{Ins}{Left}", "ab", 1},
      {"Right inside the line", "ab{Home}{Right}", "ab", 1},
      {"Right at the end of ab types a blank", "ab{Right}", "ab ", 3},
      {"Ctrl+Backslash is Right", "ab{#28}", "ab ", 3},
      {"Right turns insert off", "ab{Ins}{Right}", "ab ", 3},
      {"Home", "abc{Home}", "abc", 0},
      {"Ctrl+K is Home", "abc{#11}", "abc", 0},
      {"End", "abc{Home}{End}", "abc", 3},
      {"Ctrl+N is End", "abc{Home}{#14}", "abc", 3},
      {"Home and End turn insert off", "ab{Ins}{Home}{Ins}{End}", "ab", 2},
  });
}

// A word is a run of ASCII letters and digits. Ctrl+Left first skips what is not a word, then goes
// to the word's start, so "ab.." goes from 4 to 0. Ctrl+Right goes to the start of the next word,
// or to the end of the line when there is none.
TEST(LineEditor, WordMoves) {
  // The accented literal is split after \x82 because c and d are hex digits too and would be read
  // as part of the escape.
  expect_rows({
      {"to the start of the last word", "one two{Ctrl+Left}", "one two", 4},
      {"over the blank to the previous word", "one two{Ctrl+Left}{Ctrl+Left}", "one two", 0},
      {"from inside a word to its start", "hello{Left}{Left}{Ctrl+Left}", "hello", 0},
      {"over trailing non-word characters", "ab..{Ctrl+Left}", "ab..", 0},
      {"at the start stays", "ab{Home}{Ctrl+Left}", "ab", 0},
      {"Ctrl+B is Ctrl+Left", "x.y{#2}", "x.y", 2},
      {"letters and digits make words", "a1-b2{Ctrl+Left}", "a1-b2", 3},
      {"accented letters are not word characters",
       "ab\x82"
       "cd{Ctrl+Left}",
       "ab\x82"
       "cd",
       3},
      {"to the next word", "one  two{Home}{Ctrl+Right}", "one  two", 5},
      {"from inside a word", "one two{Home}{Right}{Ctrl+Right}", "one two", 4},
      {"from a blank", "a  b{Home}{Right}{Ctrl+Right}", "a  b", 3},
      {"past the last word to the end", "one two{Home}{Ctrl+Right}{Ctrl+Right}", "one two", 7},
      {"Ctrl+F is Ctrl+Right", "a-b{Home}{#6}", "a-b", 2},
      {"word moves turn insert off", "a b{Ins}{Ctrl+Left}", "a b", 2},
  });
}

// Tab fills up to the next multiple of 8, counted in the answer and not on the screen. In
// overwrite mode from position 1, its 7 blanks replace b to h of "abcdefghij" and leave "ij"
// standing.
TEST(LineEditor, Tab) {
  expect_rows({
      {"Tab at 0 types 8 blanks", "{Tab}", std::string(8, ' '), 8},
      {"Tab at 3 types 5", "abc{Tab}", "abc     ", 8},
      {"Tab at 8 types 8", "12345678{Tab}", "12345678        ", 16},
      {"Ctrl+I is Tab", "abcdefghi{#9}", "abcdefghi       ", 16},
      {"counted from the answer's start", "a{Tab}b{Tab}", "a       b       ", 16},
      {"overwrites in overwrite mode", "abcdefghij{Home}{Right}{Tab}", "a       ij", 8},
      {"inserts in insert mode", "ab{Home}{Ins}{Tab}", "        ab", 8, true},
  });
}

// Most rows turn insert on first to show that a silent or refused key leaves the mode alone;
// Ctrl+J is the exception. Each refused key rings once, so the bell count equals the number of
// such keys in the script.
TEST(LineEditor, KeysThatDoNothingOrRing) {
  expect_rows({
      {"Ctrl+J turns insert off", "ab{Ins}{#10}", "ab", 2, false},
      {"function keys do nothing", "ab{Ins}{F1}{F10}{F11}{F12}", "ab", 2, true},
      {"unnamed keys are silent", "ab{Ins}{Ctrl+Up}{Ctrl+Down}{Alt+Backspace}{#0}", "ab", 2, true},
      {"cursor keys of no use ring", "ab{Ins}{Up}{Down}{PgUp}{PgDn}", "ab", 2, true, 4},
      {"Ctrl keys of no use ring", "ab{Ins}{Ctrl+Home}{Ctrl+PgUp}{Ctrl+PgDn}{Ctrl+2}", "ab", 2,
       true, 4},
      {"control codes of no use ring", "ab{Ins}{#7}{#12}{#30}{#31}", "ab", 2, true, 4},
      {"Shift+Tab and Alt keys ring", "ab{Shift+Tab}{Alt+A}{Alt+Q}{Alt+M}{Alt+1}{Alt+0}", "ab", 2,
       false, 6},
      {"modified F1 to F10 ring", "{Shift+F1}{Ctrl+F5}{Alt+F10}", "", 0, false, 3},
      {"modified F11 and F12 ring", "{Shift+F11}{Shift+F12}{Ctrl+F11}{Ctrl+F12}{Alt+F11}{Alt+F12}",
       "", 0, false, 6},
  });
}

// A character typed as text (a window's text, a terminal's UTF-8, a
// script's character) is never an editing key, whatever its code: every
// code below 32 is either taken as a character, as its control-code twin
// would be, or refused with the bell, and it never ends, breaks, erases,
// moves or switches the key line. Every code is checked.
TEST(LineEditor, CharactersTypedAsTextAreNeverControlKeys) {
  // The same eleven codes that the {#n} row of TypingOverwriteAndInsert accepts; the two lists
  // must change together.
  const std::string typed_as_characters = "\x01\x04\x0f\x10\x11\x13\x16\x17\x18\x19\x1a";
  for (int code = 1; code < 32; ++code) {
    SCOPED_TRACE("code " + std::to_string(code));
    // {g5} is the character with code 5 typed as text, where {#5} is the control key. With "ab",
    // the cursor at 0 and insert on, an editing key would show: Esc would empty the line,
    // Backspace would erase the a, and a move would turn insert off.
    const Typed typed = type_keys("ab{Home}{Ins}{g" + std::to_string(code) + "}");
    EXPECT_EQ(typed.last, EditStep::Outcome::Editing);
    EXPECT_EQ(typed.key_line_switches, 0);
    EXPECT_TRUE(typed.editor.insert_mode());
    const bool taken = typed_as_characters.find(static_cast<char>(code)) != std::string::npos;
    if (taken) {
      EXPECT_EQ(typed.editor.line(), std::string(1, static_cast<char>(code)) + "ab");
      EXPECT_EQ(typed.editor.cursor(), 1u);
      EXPECT_EQ(typed.bells, 0);
    } else {
      EXPECT_EQ(typed.editor.line(), "ab");
      EXPECT_EQ(typed.editor.cursor(), 0u);
      EXPECT_EQ(typed.bells, 1);
    }
  }
  // The examples users met: ← is not Esc and ♪ not Enter, § is not Ctrl+U.
  expect_rows({
      {"12←34♪ keeps the whole answer", "12{g27}34{g13}", "1234", 4, false, 2},
      {"123§45 keeps the whole answer", "123{g21}45", "12345", 5, false, 1},
      {"☺ is typed as its character", "x{g1}", "x\x01", 2},
  });
}

// At 255 characters only growth is refused, so overwriting still works. Tab at 250 needs 6 blanks
// to reach 256; 5 fit and the sixth rings. After a Backspace the b fits as the 255th character and
// the c rings.
TEST(LineEditor, TheLineHoldsAt255Characters) {
  const std::string full(255, 'a');
  std::string overwritten = full;
  overwritten[0] = 'b';
  expect_rows({
      {"the 256th character rings", full + "b", full, 255, false, 1},
      {"inserting into a full line rings", full + "{Home}{Ins}b", full, 0, true, 1},
      {"overwriting in a full line works", full + "{Home}b", overwritten, 1},
      {"Right at the end of a full line rings", full + "{Right}", full, 255, false, 1},
      {"Tab stops at 255 and rings", std::string(250, 'a') + "{Tab}",
       std::string(250, 'a') + "     ", 255, false, 1},
      {"a character after a Backspace fits again", full + "{Backspace}bc", full.substr(1) + "b",
       255, false, 1},
  });
}

// Needs its own row type because EditorRow has no place for an outcome or for key line switches.
TEST(LineEditor, EnterBreakAndTheKeyLine) {
  struct Row {
    const char* why;
    std::string keys;
    EditStep::Outcome outcome;
    int key_line_switches = 0;
  };
  const Row rows[] = {
      {"Enter ends the line", "ab{Home}{Enter}", EditStep::Outcome::Enter},
      {"Ctrl+M is Enter", "ab{#13}", EditStep::Outcome::Enter},
      {"Ctrl+C breaks", "ab{#3}", EditStep::Outcome::Break},
      {"Ctrl+Break breaks", "ab{Break}", EditStep::Outcome::Break},
      {"Ctrl+T switches the key line", "a{Ctrl+T}b{Ctrl+T}", EditStep::Outcome::Editing, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    const Typed typed = type_keys(row.keys);
    EXPECT_EQ(typed.last, row.outcome);
    EXPECT_EQ(typed.key_line_switches, row.key_line_switches);
  }
  // Enter turns insert mode off; the line stays whole wherever the cursor is.
  const Typed entered = type_keys("abc{Home}{Ins}{Enter}");
  EXPECT_EQ(entered.editor.line(), "abc");
  EXPECT_FALSE(entered.editor.insert_mode());
  // Ctrl+T leaves the line and the insert mode alone.
  const Typed switched = type_keys("ab{Ins}{Ctrl+T}");
  EXPECT_EQ(switched.editor.line(), "ab");
  EXPECT_TRUE(switched.editor.insert_mode());
}

// What the screen must redraw after a key: the line from `changed_from` on,
// and the cells up to the old length when it got shorter.
TEST(LineEditor, StepsSayWhatToRedraw) {
  struct Row {
    const char* why;
    std::string before;  // keys typed first
    std::string key;     // the key whose step is checked
    std::size_t changed_from;
    // The length before the key, reported even when nothing changed. Ctrl+End at 1 in "abcd" gives
    // 1 and 4: the cells of positions 1 to 3 are to be blanked.
    std::size_t old_length;
  };
  constexpr std::size_t kNone = EditStep::kNoChange;
  const Row rows[] = {
      {"typing at the end", "ab", "c", 2, 2},
      {"overwriting inside", "abc{Home}{Right}", "x", 1, 3},
      {"inserting inside", "abc{Home}{Ins}", "x", 0, 3},
      {"Backspace", "abc{Left}", "{Backspace}", 1, 3},
      {"Del at the start", "abc{Home}", "{Del}", 0, 3},
      {"Esc", "abc", "{Esc}", 0, 3},
      {"Ctrl+End", "abcd{Left}{Left}{Left}", "{Ctrl+End}", 1, 4},
      {"Tab", "ab", "{Tab}", 2, 2},
      {"Right at the end", "ab", "{Right}", 2, 2},
      {"a move changes nothing", "abc", "{Left}", kNone, 3},
      {"the refused 256th character", std::string(255, 'a'), "b", kNone, 255},
      {"Esc on an empty line", "", "{Esc}", kNone, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    Typed typed = type_keys(row.before);
    // Pressed here and not through type_keys, which drops the redraw fields of its steps. Only the
    // first key of `key` is used, and at() throws if the notation yields none.
    const EditStep step = typed.editor.press(keys(row.key).at(0));
    EXPECT_EQ(step.changed_from, row.changed_from);
    EXPECT_EQ(step.old_length, row.old_length);
  }
}

}  // namespace
}  // namespace talvorin
