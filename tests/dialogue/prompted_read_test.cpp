// Prompted reads on the text screen: the prompt, the answer edited in place,
// the refusals and the ends of a read. The screens are compared as
// transcripts (tests/data/prompted_read_transcripts.txt): one line a row,
// its number, "|" and the characters its cells received, trailing blanks
// left out, then the cursor.
#include "dialogue/prompted_read.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/expect_error.h"
#include "support/key_notation.h"
#include "support/pictures.h"
#include "support/scripted_keys.h"
#include "support/silent_bell.h"

namespace talvorin {
namespace {

using testing::CountingBell;
using testing::ScriptedKeys;

// Rows `first` … `last` and the cursor, as text.
std::string transcript(const TextScreen& screen, int first, int last) {
  std::string text;
  for (int row = first; row <= last; ++row) {
    std::string cells;
    for (int column = 1; column <= kTextColumns; ++column) {
      const std::uint8_t c = screen.cell(CellPos{row, column}).character;
      if (c >= 32 && c < 127) {
        cells += static_cast<char>(c);
      } else {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
        cells += escaped;
      }
    }
    cells.erase(cells.find_last_not_of(' ') + 1);
    char number[8];
    std::snprintf(number, sizeof number, "%02d|", row);
    text += number + cells + '\n';
  }
  text += "cursor " + std::to_string(screen.cursor_row()) + "," +
          std::to_string(screen.cursor_column()) + '\n';
  return text;
}

std::string expected(const std::string& name) {
  return testing::data_section("prompted_read_transcripts.txt", name);
}

// The keys of a test, then the end of the input; `marks` records the cursor
// mark the screen showed at every key wait.
struct Fixture {
  explicit Fixture(const std::string& text) : keys(testing::keys(text)) {
    keys.on_wait = [this](std::size_t) { marks.push_back(screen.cursor_mark()); };
  }
  TextScreen screen;
  ScriptedKeys keys;
  CountingBell bell;
  PromptedInput input{screen, keys, bell};
  std::vector<std::optional<CursorMark>> marks;  // the mark at each wait
};

// Moves the cursor to row `row`, column 1 by line ends, as the dialogue's
// lines would.
void go_to_row(TextScreen& screen, int row) {
  while (screen.cursor_row() < row) screen.line_end();
}

TEST(PromptedRead, RefusalRowsForAbc) {
  Fixture f("abc\r5\r");
  EXPECT_EQ(f.input.read_real("carga nuclear=", PromptForm::P).value(), 5.0f);
  EXPECT_EQ(transcript(f.screen, 1, 6), expected("refused abc"));
}

TEST(PromptedRead, RefusalRowsForOverflow) {
  Fixture f("1E39\r-2.5\r");
  EXPECT_EQ(f.input.read_real("carga nuclear=", PromptForm::P).value(), -2.5f);
  EXPECT_EQ(transcript(f.screen, 1, 7), expected("refused 1E39"));
}

TEST(PromptedRead, RefusalRowsForTypeMismatchAndText) {
  Fixture f("1.5%\r\r");
  EXPECT_EQ(f.input.read_real("Ampliar origen un factor escala... [no]", PromptForm::Q).value(),
            0.0f);
  Fixture t("a,b\r\"a,b\"\r");
  EXPECT_EQ(t.input.read_text("otro c\xa0lculo con el mismo potencial? (s/n) [n]", PromptForm::Q),
            "a,b");
  EXPECT_EQ(transcript(f.screen, 1, 6) + transcript(t.screen, 1, 5),
            expected("refused type mismatch and text"));
}

TEST(PromptedRead, PromptForms) {
  Fixture f("7\r2\r");
  EXPECT_EQ(f.input.read_real("", PromptForm::Q).value(), 7.0f);
  EXPECT_EQ(f.input.read_real("numero de puntos para el calculo [500] ", PromptForm::Q).value(),
            2.0f);
  EXPECT_EQ(transcript(f.screen, 1, 3), expected("prompt forms"));
}

TEST(PromptedRead, PromptGetsNoLineEndInFront) {
  Fixture f("1\r");
  for (int i = 0; i < 75; ++i) f.screen.write_byte('-');
  EXPECT_EQ(f.input.read_real("energia=", PromptForm::P).value(), 1.0f);
  EXPECT_EQ(transcript(f.screen, 1, 3), expected("prompt wraps by the character rule"));
}

TEST(PromptedRead, AnswerAcrossTheRightEdgeIsOneLine) {
  Fixture f("0." + std::string(70, '0') + "1E70\r");
  EXPECT_EQ(f.input.read_real("Radio maximo de calculo=", PromptForm::P).value(), 0.1f);
  EXPECT_EQ(transcript(f.screen, 1, 3), expected("answer across the right edge"));
}

TEST(PromptedRead, AnswerAcrossTheBottomScrolls) {
  Fixture f(std::string(60, '1') + "{Home}{Del}{End}{Backspace}.5\r");
  go_to_row(f.screen, 24);
  for (const char c : std::string("row 24 before"))
    f.screen.write_byte(static_cast<std::uint8_t>(c));
  f.screen.line_end();  // scrolls: the prompt starts on row 24
  EXPECT_EQ(f.input.read_text("parametro A del potencial=", PromptForm::P),
            std::string(58, '1') + ".5");
  EXPECT_EQ(transcript(f.screen, 21, 25), expected("answer across the bottom scrolls"));
}

TEST(PromptedRead, ChangedPartRewrittenAndFreedCellsBlanked) {
  Fixture f("abcdef{Home}{Del}{Del}{End}{Left}{Ins}XY{Esc}42{Left}{Left}{Ins}-\r");
  EXPECT_EQ(f.input.read_real("energia=", PromptForm::P).value(), -42.0f);
  EXPECT_EQ(transcript(f.screen, 1, 2), expected("changed part rewritten"));
}

TEST(PromptedRead, EnterMovesBelowTheCursorsRow) {
  // A two-row answer with the cursor back on its first row: the cursor goes
  // to the row below that one, the answer's second row.
  Fixture f(std::string(90, '9') + "{Home}x\r1\r");
  EXPECT_EQ(f.input.read_real("energia=", PromptForm::P).value(), 1.0f);
  EXPECT_EQ(transcript(f.screen, 1, 5), expected("enter below the cursor's row"));
}

TEST(PromptedRead, AnswerFillingItsRowLeavesNoEmptyRow) {
  // "energia=" and 72 characters fill row 1 exactly.
  Fixture f(std::string(72, '2') + "\r");
  EXPECT_EQ(f.input.read_text("energia=", PromptForm::P), std::string(72, '2'));
  EXPECT_EQ(transcript(f.screen, 1, 2), expected("answer fills its row"));
}

TEST(PromptedRead, CursorMarkFollowsTheCursor) {
  Fixture f("ab{Left}{Ins}{Home}\r");
  f.input.read_text("? ", PromptForm::P);
  ASSERT_EQ(f.marks.size(), 6u);
  const ColourNumber colour = f.screen.canvas().foreground_colour();
  const std::optional<CursorMark> marks[] = {
      CursorMark{{1, 3}, false, colour},  // before any key
      CursorMark{{1, 4}, false, colour},  // after "a"
      CursorMark{{1, 5}, false, colour},  // after "b"
      CursorMark{{1, 4}, false, colour},  // after Left
      CursorMark{{1, 4}, true, colour},   // after Ins: lower half
      CursorMark{{1, 3}, false, colour},  // after Home, which turns insert off
  };
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(f.marks[i], marks[i]) << "wait " << i;
  // After Enter no mark is left, on the cells or in the pixels.
  EXPECT_FALSE(f.screen.cursor_mark().has_value());
  EXPECT_EQ(f.screen.picture_without_cursor_mark().colour_numbers,
            f.screen.canvas().picture().colour_numbers);
}

TEST(PromptedRead, BellAndKeyLine) {
  Fixture f(std::string(256, 'x') + "{Up}{F1}{Ctrl+T}{Esc}3\r");
  EXPECT_EQ(f.input.read_real("momento angular=", PromptForm::P).value(), 3.0f);
  EXPECT_EQ(f.bell.rings, 2);  // the 256th character and Up; F1 is silent
  EXPECT_TRUE(f.screen.key_line_shown());
  EXPECT_EQ(transcript(f.screen, 1, 4) + transcript(f.screen, 25, 25),
            expected("bell and key line"));
}

TEST(PromptedRead, BreakLeavesTheCursorAfterTheAnswer) {
  const char* const scripts[] = {"12{Home}{#3}", "12{Home}{Break}"};
  for (const char* script : scripts) {
    SCOPED_TRACE(script);
    Fixture f(script);
    Real E = Real(-0.5f);
    EXPECT_THROW(E = f.input.read_real("energia=", PromptForm::P), BreakRequest);
    EXPECT_EQ(E.value(), -0.5f);  // the caller's variable is untouched
    EXPECT_EQ(f.keys.discards, 1);
    EXPECT_FALSE(f.screen.cursor_mark().has_value());
    // The closing steps then write "*Break*" at the cursor.
    for (const char c : std::string("*Break*")) f.screen.write_byte(static_cast<std::uint8_t>(c));
    EXPECT_EQ(transcript(f.screen, 1, 1), "01|energia=12*Break*\ncursor 1,18\n");
  }
}

TEST(PromptedRead, EndOfInputIsInputPastEndOfFile) {
  Fixture f("abc");
  EXPECT_RUN_TIME_ERROR(
      f.input.read_text("nombre del fichero para guardar funcion de onda: [ninguno]",
                        PromptForm::Q),
      ErrorNumber::InputPastEndOfFile);
  Fixture g("");
  EXPECT_RUN_TIME_ERROR(g.input.read_real("energia=", PromptForm::P),
                        ErrorNumber::InputPastEndOfFile);
  EXPECT_FALSE(g.screen.cursor_mark().has_value());
  EXPECT_EQ(transcript(g.screen, 1, 1), "01|energia=\ncursor 1,9\n");
}

}  // namespace
}  // namespace talvorin
