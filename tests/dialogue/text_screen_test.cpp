// The text screen: characters in cells, the cursor and its pending wrap,
// line ends and scrolling, the line-length rule as the output writers apply
// it through this sink, clearing, colours, the function-key line, cursor
// positioning, the key wait, the cursor mark and texts_equal.
#include "dialogue/text_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/codepage/font_8x8.h"
#include "support/counting_presenter.h"
#include "support/expect_error.h"
#include "support/pictures.h"
#include "support/scripted_keys.h"

namespace talvorin {
namespace {

using testing::CountingPresenter;
using testing::data_section;

// Bytes go in one at a time, so text longer than the row wraps by the screen's own character rule;
// no line end is placed before it, unlike write_item. The cast keeps codes above 127 intact where
// char is signed.
void write(TextScreen& screen, std::string_view text) {
  for (const char c : text) screen.write_byte(static_cast<std::uint8_t>(c));
}

// One output item as the output writers place it on a sink with a line
// width: a line end first when it does not fit in the rest of the row and
// the row is not empty; an empty item writes nothing.
void write_item(OutputSink& sink, std::string_view item) {
  // The early return also protects the tests that read the cursor afterwards: an empty item must
  // leave a pending wrap pending.
  if (item.empty()) return;
  const int n = static_cast<int>(item.size());
  // column() counts the cells already passed in this row, so the difference is the number still
  // free. At cursor column 77 it is 80 - 76 = 4, and a 5-character item goes to the next row; at
  // column 76 it is 5 and the item stays. In the pending-wrap state nothing is free, so a
  // non-empty item starts a new row. The test for column() > 0 keeps an item longer than 80
  // characters from leaving an empty row behind it.
  if (n > sink.line_width() - sink.column() && sink.column() > 0) sink.line_end();
  for (const char c : item) sink.write_byte(static_cast<std::uint8_t>(c));
}

// Rows first … last as "NN|characters", trailing blanks left out.
std::string rows(const TextScreen& screen, int first, int last) {
  std::string text;
  for (int row = first; row <= last; ++row) {
    std::string line;
    for (int column = 1; column <= kTextColumns; ++column) {
      line += static_cast<char>(screen.cell({row, column}).character);
    }
    // In a blank row find_last_not_of returns npos, and npos + 1 wraps to 0, so the whole line is
    // erased and the row reads "NN|". Because trailing blanks vanish here, a test that cares about
    // blanks at the end of a row has to look at the cells or pixels instead.
    line.erase(line.find_last_not_of(' ') + 1);
    if (row < 10) text += '0';
    text += std::to_string(row);
    text += '|';
    text += line;
    text += '\n';
  }
  return text;
}

std::string row_text(const TextScreen& screen, int row) {
  std::string text = rows(screen, row, row);
  // Takes off the three characters "NN|" in front and the line feed at the end: 3 + 1 = 4
  // characters fewer than rows() returned.
  return text.substr(3, text.size() - 4);
}

// Whether the cell's 64 pixels are exactly the character's shape in
// `colour` on colour number 0.
::testing::AssertionResult cell_shows(const TextScreen& screen, CellPos cell, std::uint8_t byte,
                                      ColourNumber colour) {
  const Glyph8x8& glyph = kFont8x8[byte];
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      // The glyph holds one byte per pixel row with the leftmost pixel in the high bit, so 0x80 >>
      // x picks pixel x counted from the left.
      const bool set = (glyph[static_cast<std::size_t>(y)] & (0x80 >> x)) != 0;
      // Cells count from 1 and pixels from 0. Cell {25, 73} therefore begins at pixel column 72 *
      // 8 = 576 and pixel row 24 * 8 = 192.
      const int column = (cell.column - 1) * 8 + x;
      const int row = (cell.row - 1) * 8 + y;
      // Clear bits are compared too, not just the set ones, so remains of an earlier character or
      // drawing inside the cell make the check fail. The background is colour number 0 whatever
      // set_colours chose, since that choice changes the palette entry and not the pixels.
      const ColourNumber expected = set ? colour : 0;
      if (screen.canvas().pixel(column, row) != expected) {
        return ::testing::AssertionFailure()
               << "pixel (" << column << "," << row << ") is "
               << int{screen.canvas().pixel(column, row)} << ", not " << int{expected};
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// --- Writing, the cursor and line ends -------------------------------------

TEST(TextScreenWriting, CharactersReplaceTheirCells) {
  TextScreen screen;
  screen.set_colours(1, 7);
  write(screen, "Hi");
  EXPECT_EQ(screen.cursor(), (CellPos{1, 3}));
  EXPECT_EQ(screen.column(), 2);
  EXPECT_EQ(screen.line_width(), 80);
  EXPECT_TRUE(cell_shows(screen, {1, 1}, 'H', 1));
  EXPECT_TRUE(cell_shows(screen, {1, 2}, 'i', 1));
  EXPECT_EQ(screen.cell({1, 1}), (CellContent{'H', 1}));
  EXPECT_EQ(screen.cell({1, 3}), (CellContent{' ', 0})) << "an untouched cell";
  // Every code has its shape, the control-code pictures included.
  screen.set_cursor(5, 1);
  // Codes such as 13 and 10 must fill a cell like any other byte here; a line end comes from
  // line_end(), not from a byte. If one of them moved the cursor, the later codes would be found
  // in the wrong cells.
  for (int code = 1; code < 256; ++code) screen.write_byte(static_cast<std::uint8_t>(code));
  for (int code = 1; code < 256; ++code) {
    // Code 1 lands in {5, 1}, code 80 in {5, 80}, code 81 in {6, 1} and code 255 in {8, 15}: 254 /
    // 80 = 3 rows down, 254 % 80 = 14 columns on.
    const CellPos cell{5 + (code - 1) / 80, 1 + (code - 1) % 80};
    ASSERT_TRUE(cell_shows(screen, cell, static_cast<std::uint8_t>(code), 1)) << "code " << code;
  }
}

// Filling column 80 does not move to the next row at once. The cursor waits at column 81, and the
// next character or line end makes the move. That is why 80 characters and a line end give {4, 1}
// and not {5, 1}, while an 81st character first goes to {4, 1} and then leaves the cursor at {4,
// 2}.
TEST(TextScreenWriting, PendingWrapAndLineEnds) {
  struct Case {
    const char* name;
    int length;      // characters written from row 3, column 1
    bool line_end;   // then a line end
    CellPos cursor;  // where the cursor stands afterwards
  };
  const Case cases[] = {
      {"79 characters", 79, false, {3, 80}},
      {"80 characters: pending wrap", 80, false, {3, 81}},
      {"80 characters and a line end: no empty row", 80, true, {4, 1}},
      {"81 characters wrap", 81, false, {4, 2}},
      {"160 characters", 160, false, {4, 81}},
      {"a line end alone", 0, true, {4, 1}},
  };
  for (const Case& c : cases) {
    TextScreen screen;
    screen.set_cursor(3, 1);
    write(screen, std::string(static_cast<std::size_t>(c.length), 'x'));
    if (c.line_end) screen.line_end();
    EXPECT_EQ(screen.cursor(), c.cursor) << c.name;
    EXPECT_EQ(screen.column(), c.cursor.column - 1) << c.name;
  }
}

TEST(TextScreenWriting, EightyCharactersThenALineEnd) {
  TextScreen screen;
  write(screen, std::string(80, '='));
  // This line end uses up the pending wrap left by the 80th character, so "next" belongs on row 2
  // and row 3 stays blank.
  screen.line_end();
  write(screen, "next");
  std::string expected = "01|";
  expected.append(80, '=');
  expected += "\n02|next\n03|\n";
  EXPECT_EQ(rows(screen, 1, 3), expected);
}

TEST(TextScreenWriting, LineEndsScrollTheViewportAndKeepRow25) {
  TextScreen screen;
  screen.set_cursor(25, 1);
  write(screen, "row 25 stays");
  screen.set_cursor(1, 1);
  for (int line = 1; line <= 30; ++line) {
    write(screen, "line " + std::to_string(line));
    screen.line_end();
  }
  EXPECT_EQ(rows(screen, 1, 25), data_section("text_screen_transcripts.txt", "thirty lines"));
  EXPECT_EQ(screen.cursor(), (CellPos{24, 1}));
  EXPECT_EQ(screen.scroll_count(), 7U);
  EXPECT_TRUE(cell_shows(screen, {1, 6}, '8', 15)) << "the pixels moved with the cells";
  EXPECT_TRUE(cell_shows(screen, {25, 1}, 'r', 15));
}

TEST(TextScreenWriting, LineEndOnRow25ScrollsAndGoesToRow24) {
  TextScreen screen;
  screen.set_cursor(24, 1);
  write(screen, "on 24");
  screen.set_cursor(25, 1);
  write(screen, "on 25");
  // Row 25 lies outside the scrolling area, so there is no row below to go to. The line end
  // scrolls rows 1 to 24 instead, moving "on 24" to row 23, and puts the cursor at the start of
  // the freed row 24.
  screen.line_end();
  EXPECT_EQ(screen.cursor(), (CellPos{24, 1}));
  EXPECT_EQ(rows(screen, 23, 25), "23|on 24\n24|\n25|on 25\n");
  // A character in the pending-wrap state on row 25 wraps the same way.
  screen.set_cursor(25, 80);
  // The 'a' fills {25, 80} and leaves the wrap pending; the 'b' then scrolls and lands in {24, 1},
  // which puts the cursor at {24, 2}.
  write(screen, "ab");
  EXPECT_EQ(screen.cursor(), (CellPos{24, 2}));
  EXPECT_EQ(row_text(screen, 24), "b");
}

TEST(TextScreenWriting, ScrollingMovesThePlotToo) {
  TextScreen screen;
  Canvas& canvas = screen.canvas();
  canvas.draw_line({0_r, 20_r}, {639_r, 199_r}, 4);  // crosses every text row
  canvas.draw_circle({300_r, 100_r}, 3_r, 2);
  // A copy is needed because the scroll changes the canvas pixels in place.
  const std::vector<ColourNumber> before(canvas.pixels().begin(), canvas.pixels().end());
  screen.set_cursor(24, 1);
  screen.line_end();
  for (int row = 0; row < 200; ++row) {
    for (int column = 0; column < 640; ++column) {
      // After one scroll, pixel rows 0 to 183 hold what stood 8 rows lower, rows 184 to 191 (text
      // row 24) are blank, and rows 192 to 199 (text row 25) are untouched. Pixel row 0, for
      // example, must equal the old row 8.
      const std::size_t source =
          static_cast<std::size_t>((row < 184 ? row + 8 : row) * 640 + column);
      const ColourNumber expected = row >= 184 && row < 192 ? 0 : before[source];
      ASSERT_EQ(canvas.pixel(column, row), expected) << "(" << column << "," << row << ")";
    }
  }
}

// The line-length rule, applied by the output writers from column() and
// line_width().
TEST(TextScreenWriting, ItemsThatDoNotFitStartANewRow) {
  struct Case {
    const char* name;
    int start_column;  // 1 … 80
    std::string item;
    CellPos first_cell;  // where the item's first character lands
  };
  const Case cases[] = {
      {"10 characters at column 75: a line end first", 75, "abcdefghij", {6, 1}},
      {" 123  at column 77: only 4 columns left", 77, " 123 ", {6, 1}},
      {" 123  at column 76: exactly 5 left", 76, " 123 ", {5, 76}},
      {"an item at column 1 never gets a line end", 1, std::string(100, 'x'), {5, 1}},
      {"81 characters at column 2", 2, std::string(81, 'y'), {6, 1}},
      {"80 characters at column 2: too long for the rest", 2, std::string(80, 'z'), {6, 1}},
  };
  for (const Case& c : cases) {
    TextScreen screen;
    screen.set_cursor(5, 1);
    // Writing start_column - 1 dots brings the cursor to the start column by way of real output,
    // so column() is what an output writer would see there.
    write(screen, std::string(static_cast<std::size_t>(c.start_column - 1), '.'));
    write_item(screen, c.item);
    EXPECT_EQ(screen.cell(c.first_cell).character, static_cast<std::uint8_t>(c.item[0])) << c.name;
    // When the item has moved down, row 5 must still hold just the dots. This catches an item that
    // was split, with its first characters written before the line end.
    if (c.first_cell.row == 6) {
      EXPECT_EQ(row_text(screen, 5), std::string(static_cast<std::size_t>(c.start_column - 1), '.'))
          << c.name << ": the row before is left as it was";
    }
  }
  // An empty item writes nothing and never ends the line.
  TextScreen screen;
  screen.set_cursor(5, 80);
  write(screen, "x");
  write_item(screen, "");
  EXPECT_EQ(screen.cursor(), (CellPos{5, 81}));
}

TEST(TextScreenWriting, LongItemWrapsByTheCharacterRule) {
  TextScreen screen;
  screen.set_cursor(23, 1);
  std::string item;
  for (int i = 0; i < 100; ++i) item += static_cast<char>('0' + i % 10);
  // The item starts at column 1, so no line end comes first: 80 characters fill row 23 and 20 go
  // to row 24. The line end that follows scrolls once, which leaves the two parts on rows 22 and
  // 23 and "next" on row 24.
  write_item(screen, item);
  screen.line_end();
  write_item(screen, "next");
  EXPECT_EQ(rows(screen, 21, 25), data_section("text_screen_transcripts.txt", "long item wraps"));
}

TEST(TextScreenWriting, ShorterCountOverLongerLeavesNoStaleDigit) {
  TextScreen screen;
  screen.set_cursor(20, 1);
  write_item(screen, " 100 ");
  screen.line_end();
  screen.set_cursor(20, 1);
  // The blank after the number does the erasing. " 100 " fills columns 1 to 5, and " 99 " covers
  // columns 1 to 4, so its last blank replaces the final 0 in column 4.
  write_item(screen, " 99 ");
  screen.line_end();
  EXPECT_EQ(rows(screen, 20, 21), "20| 99\n21|\n");
  // The pixels are checked cell by cell because rows() drops trailing blanks and reads the stored
  // characters, not what is drawn.
  for (const auto& [column, byte] :
       std::vector<std::pair<int, char>>{{1, ' '}, {2, '9'}, {3, '9'}, {4, ' '}, {5, ' '}}) {
    EXPECT_TRUE(cell_shows(screen, {20, column}, static_cast<std::uint8_t>(byte), 15))
        << "column " << column;
  }
}

// --- Text and drawings -----------------------------------------------------

TEST(TextScreenDrawing, TextOverAPlotReplacesWholeCells) {
  TextScreen screen;
  screen.set_colours(1, 7);
  Canvas& canvas = screen.canvas();
  canvas.draw_line({0_r, 3_r}, {639_r, 3_r}, 4);    // through text row 1
  canvas.draw_line({12_r, 0_r}, {12_r, 199_r}, 2);  // through column 2
  write(screen, "A ");
  EXPECT_TRUE(cell_shows(screen, {1, 1}, 'A', 1));
  EXPECT_TRUE(cell_shows(screen, {1, 2}, ' ', 1)) << "a blank erases the drawing in its cell";
  // Pixel column 16 is the first of text column 3 and pixel row 8 the first of text row 2, both
  // just outside the two cells written.
  EXPECT_EQ(canvas.pixel(16, 3), 4) << "beyond the written cells the line stays";
  EXPECT_EQ(canvas.pixel(12, 8), 2);
  EXPECT_EQ(canvas.palette()[0], 7) << "the cell background shows the background colour";
}

TEST(TextScreenDrawing, ADrawingOverTextWinsPixelByPixel) {
  TextScreen screen;
  write(screen, "AB");
  screen.canvas().draw_line({0_r, 7_r}, {15_r, 7_r}, 4);
  EXPECT_EQ(screen.canvas().pixel(2, 0), 15) << "the rest of the glyph stays";
  for (int column = 0; column < 16; ++column) EXPECT_EQ(screen.canvas().pixel(column, 7), 4);
  // Drawing changes pixels but not the stored characters, so cell() and the canvas can disagree.
  // That is why cell_shows must fail here while cell() still returns the 'A'.
  EXPECT_EQ(screen.cell({1, 1}), (CellContent{'A', 15})) << "the cell still names its character";
  EXPECT_FALSE(cell_shows(screen, {1, 1}, 'A', 15));
}

// --- Clearing, the graphics screen and colours -----------------------------

TEST(TextScreenSetUp, ProgramStart) {
  TextScreen screen;
  write(screen, "left over");
  screen.clear_screen();
  screen.select_graphics_screen();
  // The colours have to come after select_graphics_screen, which puts the foreground back to 15
  // and palette entry 0 back to 0. In the opposite order the text would not be blue on light grey.
  screen.set_colours(1, 7);
  const Canvas& canvas = screen.canvas();
  EXPECT_EQ(screen.cursor(), (CellPos{1, 1}));
  EXPECT_EQ(canvas.foreground_colour(), 1);
  EXPECT_EQ(canvas.palette_rgb()[0], (Rgb{170, 170, 170})) << "light grey background";
  EXPECT_EQ(canvas.palette_rgb()[1], (Rgb{0, 0, 170})) << "blue text";
  EXPECT_FALSE(screen.key_line_shown());
  EXPECT_TRUE(testing::set_pixels(canvas).empty());
  EXPECT_EQ(rows(screen, 1, 1), "01|\n");
  write(screen, "T");
  EXPECT_TRUE(cell_shows(screen, {1, 1}, 'T', 1));
}

TEST(TextScreenSetUp, SelectingTheGraphicsScreenResetsColours) {
  TextScreen screen;
  screen.set_colours(1, 7);
  screen.canvas().set_window(0_r, 0_r, 255_r, 175_r);
  // Selecting the graphics screen switches the window off and resets the colours, whereas
  // clear_screen keeps both, as the next test shows.
  screen.select_graphics_screen();
  EXPECT_EQ(screen.canvas().foreground_colour(), 15);
  EXPECT_EQ(screen.canvas().palette()[0], 0);
  EXPECT_FALSE(screen.canvas().window().on);
}

TEST(TextScreenSetUp, ClearScreenBlanksEverythingAndKeepsTheWindow) {
  TextScreen screen;
  screen.set_colours(1, 7);
  screen.canvas().set_window(0_r, 0_r, 255_r, 175_r);
  screen.canvas().draw_line({0_r, 0_r}, {255_r, 175_r}, 4);
  screen.set_cursor(25, 1);
  write(screen, "row 25");
  // The cursor is moved away from {1, 1} first, so that its return there can be put down to
  // clear_screen.
  screen.set_cursor(12, 30);
  screen.clear_screen();
  EXPECT_EQ(screen.cursor(), (CellPos{1, 1}));
  EXPECT_TRUE(testing::set_pixels(screen.canvas()).empty());
  EXPECT_EQ(screen.cell({25, 1}), (CellContent{' ', 0})) << "row 25 is blank with the rest";
  // The last point goes to the middle of the 640 by 200 pixels, not to the end of the line just
  // drawn.
  EXPECT_EQ(screen.canvas().last_point(), (PixelPos{320, 100}));
  EXPECT_TRUE(screen.canvas().window().on);
  EXPECT_EQ(screen.canvas().palette()[0], 7);
  EXPECT_EQ(screen.canvas().foreground_colour(), 1);
}

TEST(TextScreenSetUp, ColoursOutsideThePaletteAreIllegal) {
  TextScreen screen;
  EXPECT_RUN_TIME_ERROR(screen.set_colours(16, 7), ErrorNumber::IllegalFunctionCall);
  EXPECT_RUN_TIME_ERROR(screen.set_colours(1, -1), ErrorNumber::IllegalFunctionCall);
  // The second call had a legal foreground, 1, and an illegal background. The foreground is still
  // 15, so a refused call must not apply the half that was legal.
  EXPECT_EQ(screen.canvas().foreground_colour(), 15);
  screen.set_colours(0, 15);
  EXPECT_EQ(screen.canvas().foreground_colour(), 0);
  EXPECT_EQ(screen.canvas().palette()[0], 15);
}

// --- Cursor positioning and the function-key line --------------------------

TEST(TextScreenCursor, SetCursorAcceptsTheGrid) {
  struct Case {
    const char* name;
    int row, column;
    bool key_line;
    bool legal;
  };
  const Case cases[] = {
      {"home", 1, 1, false, true},
      {"the progress counter's place", 20, 1, false, true},
      {"last viewport cell", 24, 80, false, true},
      {"row 25 with the key line off", 25, 1, false, true},
      {"row 25 with the key line on", 25, 1, true, false},
      {"row 24 with the key line on", 24, 1, true, true},
      {"row 0", 0, 1, false, false},
      {"row 26", 26, 1, false, false},
      {"column 0", 1, 0, false, false},
      {"column 81 (only a write gets there)", 1, 81, false, false},
      {"negative", -1, -1, false, false},
  };
  for (const Case& c : cases) {
    TextScreen screen;
    if (c.key_line) screen.toggle_key_line();
    // Starting from {3, 3}, which no case asks for, shows that a refused position leaves the
    // cursor where it was.
    screen.set_cursor(3, 3);
    if (c.legal) {
      screen.set_cursor(c.row, c.column);
      EXPECT_EQ(screen.cursor(), (CellPos{c.row, c.column})) << c.name;
    } else {
      EXPECT_RUN_TIME_ERROR(screen.set_cursor(c.row, c.column), ErrorNumber::IllegalFunctionCall);
      EXPECT_EQ(screen.cursor(), (CellPos{3, 3})) << c.name;
    }
  }
}

TEST(TextScreenCursor, FunctionKeyLine) {
  TextScreen screen;
  screen.set_cursor(25, 1);
  write(screen, "old text on row 25");
  screen.set_cursor(24, 1);
  write(screen, "prompt? abc");
  const CellPos cursor = screen.cursor();
  screen.toggle_key_line();
  EXPECT_TRUE(screen.key_line_shown());
  EXPECT_EQ(screen.cursor(), cursor);
  // The key line takes over row 25, and the old text there is lost: switching the line off again
  // leaves the row blank instead of bringing the text back.
  EXPECT_EQ(rows(screen, 24, 25), data_section("text_screen_transcripts.txt", "function-key line"));
  EXPECT_TRUE(cell_shows(screen, {25, 73}, '1', 15));
  EXPECT_TRUE(cell_shows(screen, {25, 2}, ' ', 15));

  screen.toggle_key_line();
  EXPECT_FALSE(screen.key_line_shown());
  EXPECT_EQ(rows(screen, 25, 25), "25|\n");
  EXPECT_EQ(screen.cursor(), cursor);

  // hide_key_line changes nothing while the line is off.
  const std::uint64_t changes = screen.canvas().change_count();
  screen.hide_key_line();
  EXPECT_EQ(screen.canvas().change_count(), changes);
  screen.toggle_key_line();
  screen.hide_key_line();
  EXPECT_FALSE(screen.key_line_shown());
  for (int column = 1; column <= 80; ++column) {
    ASSERT_TRUE(cell_shows(screen, {25, column}, ' ', 15)) << "column " << column;
  }
}

TEST(TextScreenCursor, LineEditorCellsAndScrollCount) {
  TextScreen screen;
  screen.set_cursor(10, 5);
  screen.put_character({12, 40}, 'Q');
  EXPECT_EQ(screen.cursor(), (CellPos{10, 5})) << "put_character leaves the cursor";
  EXPECT_TRUE(cell_shows(screen, {12, 40}, 'Q', 15));
  // move_cursor takes column 81, the pending-wrap position that set_cursor refuses. The 'w'
  // therefore goes to {8, 1} and not into row 7.
  screen.move_cursor({7, 81});
  EXPECT_EQ(screen.column(), 80);
  write(screen, "w");
  EXPECT_EQ(screen.cell({8, 1}).character, 'w') << "the pending wrap moved on first";
  EXPECT_EQ(screen.scroll_count(), 0U);
  screen.move_cursor({24, 1});
  // With the cursor on row 24 both line ends scroll, so the 'Q' goes from row 12 to row 10.
  // scroll_count() tells a caller that remembers a cell how far its text has moved.
  screen.line_end();
  screen.line_end();
  EXPECT_EQ(screen.scroll_count(), 2U);
  EXPECT_EQ(screen.cell({10, 40}).character, 'Q') << "two scrolls moved it two rows up";
}

// --- The cursor mark -------------------------------------------------------

TEST(TextScreenCursorMark, ExclusiveOrOfTheTextColour) {
  struct Case {
    const char* name;
    bool insert_mode;
    int first_row;  // first pixel row of the cell that is inverted
  };
  const Case cases[] = {{"overwrite: the whole cell", false, 0},
                        {"insert: the lower half", true, 4}};
  for (const Case& c : cases) {
    TextScreen screen;
    screen.set_colours(1, 7);
    write(screen, "ab");
    screen.set_cursor(1, 2);
    const std::vector<ColourNumber> before(screen.canvas().pixels().begin(),
                                           screen.canvas().pixels().end());
    screen.show_cursor_mark(c.insert_mode);
    ASSERT_TRUE(screen.cursor_mark().has_value());
    EXPECT_EQ(*screen.cursor_mark(), (CursorMark{{1, 2}, c.insert_mode, 1})) << c.name;
    for (int row = 0; row < 8; ++row) {
      for (int column = 8; column < 16; ++column) {
        const ColourNumber was = before[static_cast<std::size_t>(row * 640 + column)];
        // The text colour is 1, so exclusive-or swaps 0 and 1: glyph pixels turn to background and
        // background pixels to the text colour. Applying it a second time restores the cell, which
        // is how hiding can work without a saved copy.
        const ColourNumber expected = row >= c.first_row ? was ^ 1 : was;
        EXPECT_EQ(screen.canvas().pixel(column, row), expected)
            << c.name << " (" << column << "," << row << ")";
      }
    }
    // Screenshots leave the mark out.
    EXPECT_EQ(screen.picture_without_cursor_mark().colour_numbers, before) << c.name;
    screen.hide_cursor_mark();
    EXPECT_FALSE(screen.cursor_mark().has_value());
    EXPECT_TRUE(std::equal(before.begin(), before.end(), screen.canvas().pixels().begin()))
        << c.name << ": hiding leaves the pixels as they were";
  }
}

TEST(TextScreenCursorMark, TakenAwayBeforeAnythingElseIsDrawn) {
  struct Case {
    const char* name;
    void (*draw)(TextScreen&);
  };
  const Case cases[] = {
      {"write", [](TextScreen& s) { s.write_byte('z'); }},
      {"line end with a scroll", [](TextScreen& s) { s.line_end(); }},
      {"put_character elsewhere",
       [](TextScreen& s) {
         s.put_character({3, 3}, 'k');
       }},
      {"function-key line", [](TextScreen& s) { s.toggle_key_line(); }},
      {"a second mark", [](TextScreen& s) { s.show_cursor_mark(true); }},
  };
  for (const Case& c : cases) {
    // The same drawing with and without a mark shown before it.
    TextScreen marked;
    TextScreen plain;
    for (TextScreen* screen : {&marked, &plain}) {
      screen->set_cursor(24, 5);
      write(*screen, "answer");
      // The cursor stands on the 's' of "answer", so the mark inverts a cell that has a glyph in
      // it, and row 24 makes the line-end case scroll. If the mark were still there during a
      // scroll, its inverted pixels would move up, and hiding it later would invert the wrong
      // cell.
      screen->set_cursor(24, 7);
    }
    marked.show_cursor_mark(false);
    c.draw(marked);
    c.draw(plain);
    // A case may end with a mark showing, as the second mark does, so the pictures are then
    // compared with the mark taken out. An earlier mark that was not removed would still show up
    // as a difference.
    if (marked.cursor_mark()) {
      EXPECT_EQ(marked.picture_without_cursor_mark().colour_numbers,
                plain.picture_without_cursor_mark().colour_numbers)
          << c.name;
    } else {
      EXPECT_TRUE(std::equal(plain.canvas().pixels().begin(), plain.canvas().pixels().end(),
                             marked.canvas().pixels().begin()))
          << c.name;
    }
  }
}

TEST(TextScreenCursorMark, InThePendingWrapStateMarksColumn80) {
  TextScreen screen;
  screen.set_cursor(3, 80);
  write(screen, "x");
  screen.show_cursor_mark(false);
  // The cursor is at {3, 81}, where there is no cell to invert, so the mark goes on the last real
  // one.
  EXPECT_EQ(screen.cursor_mark()->cell, (CellPos{3, 80}));
  // Clearing has to forget the mark as well as wipe its pixels; a mark still on record would be
  // inverted back into the blank screen when hidden.
  screen.clear_screen();
  EXPECT_FALSE(screen.cursor_mark().has_value()) << "cleared with the pixels";
  EXPECT_TRUE(testing::set_pixels(screen.canvas()).empty());
}

// --- The key wait ----------------------------------------------------------

using testing::ScriptedKeys;

TEST(TextScreenKeyWait, WhichKeysEndIt) {
  struct Case {
    const char* name;
    Key key;
    bool ends;
  };
  const Case cases[] = {
      {"a letter", Key::character('a'), true},
      {"Enter", Key::character(ascii::kEnter), true},
      {"Esc", Key::character(ascii::kEsc), true},
      {"Ctrl+C", Key::character(ascii::kCtrlC), true},
      {"a code above 127", Key::character(0xA4), true},
      {"Ctrl+Break counts as a key press", Key::ctrl_break(), true},
      {"Left", Key::extended(scan::kLeft), true},
      {"Down", Key::extended(scan::kDown), true},
      {"Home", Key::extended(scan::kHome), true},
      {"PgDn", Key::extended(scan::kPgDn), true},
      {"Ins", Key::extended(scan::kIns), true},
      {"Del", Key::extended(scan::kDel), true},
      {"Ctrl+Left", Key::extended(scan::kCtrlLeft), true},
      {"Ctrl+End", Key::extended(scan::kCtrlEnd), true},
      {"Ctrl+PgUp", Key::extended(scan::kCtrlPgUp), true},
      {"Shift+Tab", Key::extended(scan::kShiftTab), true},
      {"Ctrl+2", Key::extended(scan::kCtrl2), true},
      {"F1", Key::extended(scan::kF1), true},
      {"F10", Key::extended(scan::kF10), true},
      {"Shift+F1", Key::extended(scan::kShiftF1), true},
      {"Ctrl+F5", Key::extended(static_cast<std::uint8_t>(scan::kCtrlF1 + 4)), true},
      {"Alt+F10", Key::extended(static_cast<std::uint8_t>(scan::kAltF1 + 9)), true},
      {"F11", Key::extended(scan::kF11), true},
      {"Alt+F12", Key::extended(scan::kAltF12), true},
      {"Alt+Q", Key::extended(scan::kAltQ), true},
      {"Alt+L", Key::extended(scan::kAltL), true},
      {"Alt+M", Key::extended(scan::kAltM), true},
      {"Alt+1", Key::extended(scan::kAlt1), true},
      {"Alt+0", Key::extended(scan::kAlt0), true},
      {"Ctrl+Up is dropped", Key::extended(scan::kCtrlUp), false},
      {"Ctrl+Down", Key::extended(scan::kCtrlDown), false},
      {"Alt+Backspace", Key::extended(scan::kAltBackspace), false},
      {"Alt+Left", Key::extended(scan::kAltLeft), false},
      {"Ctrl+Ins", Key::extended(scan::kCtrlIns), false},
      {"Ctrl+Tab", Key::extended(scan::kCtrlTab), false},
      {"Ctrl+PrtSc", Key::extended(scan::kCtrlPrtSc), false},
      {"between the Alt letter rows", Key::extended(0x1A), false},
      {"Alt+- (not a letter or digit)", Key::extended(0x82), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ends_key_wait(c.key), c.ends) << c.name;
    TextScreen screen;
    // The extra 'x' shows which key ended the wait. If the first key does, 'x' is left over and
    // the count is 1; if it is dropped, the wait goes on, takes 'x' and leaves 0.
    ScriptedKeys keys({c.key, Key::character('x')});
    screen.wait_key(keys);
    EXPECT_EQ(keys.left(), c.ends ? 1U : 0U) << c.name << ": a dropped key does not end the wait";
  }
}

TEST(TextScreenKeyWait, DropsKeysUntilOneEndsIt) {
  TextScreen screen;
  ScriptedKeys keys({Key::extended(scan::kCtrlUp), Key::extended(scan::kAltBackspace),
                     Key::character(' '), Key::character('y')});
  screen.wait_key(keys);
  // Two dropped keys and the space make three waits, and the 'y' stays in the queue for whoever
  // reads next.
  EXPECT_EQ(keys.waits, 3);
  EXPECT_EQ(keys.left(), 1U);
}

TEST(TextScreenKeyWait, TheEndOfInputEndsTheProgramNormally) {
  TextScreen screen;
  ScriptedKeys keys({Key::extended(scan::kCtrlUp)});
  EXPECT_THROW(screen.wait_key(keys), NormalEndRequest);
  // The first wait returns the dropped key, and the second finds the script used up and leads to
  // the exception. Without it, wait_key would have no way out once input has ended.
  EXPECT_EQ(keys.waits, 2);
}

// --- Presenter, texts_equal ------------------------------------------------

TEST(TextScreenPresenter, ToldOfChangesOnly) {
  CountingPresenter presenter;
  TextScreen screen(&presenter);
  struct Step {
    const char* name;
    void (*run)(TextScreen&);
    bool changes;
  };
  // The steps share one screen, so their order matters: set_cursor goes to row 24 so that the next
  // line end scrolls, and the mark must be shown before it can be hidden. By the clear step the
  // 'a' has scrolled away and the screen is blank, yet a call is still expected.
  const Step steps[] = {
      {"write", [](TextScreen& s) { s.write_byte('a'); }, true},
      {"line end without scroll", [](TextScreen& s) { s.line_end(); }, false},
      {"set_cursor", [](TextScreen& s) { s.set_cursor(24, 1); }, false},
      {"line end with scroll", [](TextScreen& s) { s.line_end(); }, true},
      {"colours", [](TextScreen& s) { s.set_colours(1, 7); }, true},
      {"mark", [](TextScreen& s) { s.show_cursor_mark(false); }, true},
      {"mark hidden", [](TextScreen& s) { s.hide_cursor_mark(); }, true},
      {"hide_key_line while off", [](TextScreen& s) { s.hide_key_line(); }, false},
      {"clear", [](TextScreen& s) { s.clear_screen(); }, true},
      {"a plot",
       [](TextScreen& s) {
         s.canvas().plot_point({1_r, 1_r});
       },
       true},
  };
  for (const Step& step : steps) {
    const int before = presenter.calls;
    step.run(screen);
    // At least one call is asked for, not an exact number, so a step may tell the presenter more
    // than once.
    EXPECT_EQ(presenter.calls > before, step.changes) << step.name;
  }
}

TEST(TextsEqual, SameBytesOnly) {
  struct Case {
    std::string_view a, b;
    bool equal;
  };
  // The pair with a zero byte needs its length given, since a string_view made from a plain
  // literal would stop at "a" and the two would look equal.
  const Case cases[] = {
      {"s", "s", true},
      {"s", "S", false},  // no case folding
      {"", "", true},
      {"", "s", false},
      {"s ", "s", false},  // nothing is trimmed
      {" s", "s", false},
      {"otro", "otra", false},
      {std::string_view("a\0b", 3), std::string_view("a\0c", 3), false},
      {"\xA4", "\xA4", true},  // ñ in code page 437
  };
  for (const Case& c : cases) {
    EXPECT_EQ(texts_equal(c.a, c.b), c.equal) << "\"" << c.a << "\" and \"" << c.b << "\"";
    // The swapped call checks that the order of the arguments does not matter, for instance when
    // just one of them is empty or has an extra blank.
    EXPECT_EQ(texts_equal(c.b, c.a), c.equal);
  }
}

}  // namespace
}  // namespace talvorin
