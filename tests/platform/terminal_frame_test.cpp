#include "platform/terminal/terminal_frame.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <tuple>

#include "dialogue/text_screen.h"
#include "platform/codepage/utf8.h"
#include "support/terminal_emulator.h"

namespace talvorin::platform {
namespace {

constexpr Rgb kGrey = {170, 170, 170};
constexpr Rgb kBlue = {0, 0, 170};
constexpr Rgb kRed = {170, 0, 0};
constexpr Rgb kGreen = {0, 170, 0};

// The dialogue's screen: blue text on light grey, every pixel mapped 1:1 by
// a window from (0, 0) to (639, 199).
TextScreen dialogue_screen() {
  TextScreen screen;
  screen.select_graphics_screen();
  screen.set_colours(1, 7);
  screen.canvas().set_window(Real(0.0f), Real(0.0f), Real(639.0f), Real(199.0f));
  return screen;
}

void write_text(TextScreen& screen, std::string_view text) {
  for (char c : text) screen.write_byte(static_cast<std::uint8_t>(c));
}

// A line between two pixels (column, row from the top).
void draw_pixels_line(TextScreen& screen, int c1, int r1, int c2, int r2, std::int16_t colour) {
  const auto point = [](int column, int row) {
    return LogicalPoint{Real(static_cast<float>(column)), Real(static_cast<float>(199 - row))};
  };
  screen.canvas().draw_line(point(c1, r1), point(c2, r2), colour);
}

std::string utf8(char32_t c) {
  std::string text;
  append_utf8(text, c);
  return text;
}

TEST(TerminalFrame, TextCellsShowTheirCharacters) {
  TextScreen screen = dialogue_screen();
  write_text(screen, "Hola, \x82\xA4\x01");  // é ñ ☺ in code page 437
  TerminalFrameWriter writer;
  std::string bytes;
  writer.write_frame(screen, bytes);
  TestTerminal terminal;
  terminal.apply(bytes);
  EXPECT_EQ(terminal.errors, "");
  EXPECT_EQ(terminal.row_text(1), "Hola, éñ☺" + std::string(71, ' '));
  EXPECT_EQ(terminal.at(1, 1), (TerminalCell{U'H', kBlue, kGrey}));
  // A blank is a blank on the background colour, whatever it was written in.
  EXPECT_EQ(terminal.at(1, 5), (TerminalCell{U',', kBlue, kGrey}));
  EXPECT_EQ(terminal.at(1, 6), (TerminalCell{U' ', kGrey, kGrey}));
  EXPECT_EQ(terminal.at(25, 80), (TerminalCell{U' ', kGrey, kGrey}));
}

TEST(TerminalFrame, DrawingShowsAsBraille) {
  struct Row {
    const char* name;
    int c1, r1, c2, r2;
    CellPos cell;
    char32_t glyph;
  };
  // Dots: 1 2 3 7 down the left column (pixel columns 0-3), 4 5 6 8 down
  // the right; each dot stands for 4 × 2 pixels.
  const Row rows[] = {
      {"one pixel, top left", 0, 0, 0, 0, {1, 1}, U'\u2801'},
      {"one pixel, bottom right", 7, 7, 7, 7, {1, 1}, U'\u2880'},
      {"a row through the middle", 0, 101, 639, 101, {13, 40}, U'\u2824'},
      {"a column at its left edge", 8, 0, 8, 199, {10, 2}, U'\u2847'},
      {"the whole cell", 16, 16, 23, 23, {3, 3}, U'\u28FF'},
  };
  for (const Row& row : rows) {
    TextScreen screen = dialogue_screen();
    if (std::string_view(row.name) == "the whole cell") {
      for (int r = 16; r <= 23; ++r) draw_pixels_line(screen, 16, r, 23, r, 4);
    } else {
      draw_pixels_line(screen, row.c1, row.r1, row.c2, row.r2, 4);
    }
    EXPECT_EQ(terminal_cell(screen, row.cell), (TerminalCell{row.glyph, kRed, kGrey})) << row.name;
  }
}

TEST(TerminalFrame, BrailleTakesTheMostFrequentColour) {
  TextScreen screen = dialogue_screen();
  draw_pixels_line(screen, 0, 0, 2, 0, 4);  // three red pixels
  draw_pixels_line(screen, 0, 7, 4, 7, 2);  // five green ones
  EXPECT_EQ(terminal_cell(screen, {1, 1}), (TerminalCell{U'\u28C1', kGreen, kGrey}));
}

// A cell that holds a character shows it unless a drawing covers more than
// three quarters of the cell (48 of its 64 pixels): the pixels that differ
// from the glyph alone, over it or beside it, in any colour.
TEST(TerminalFrame, TextUnderADrawingShowsUnlessTheDrawingCoversMostOfIt) {
  struct Row {
    const char* name;
    char character;
    int drawn_rows;     // full pixel rows of red drawn from the cell's top …
    int drawn_columns;  // … and then pixels of the next row, from the left
    bool shows_character;
  };
  const Row rows[] = {
      {"nothing drawn", 'm', 0, 0, true},
      {"one pixel", '-', 0, 1, true},
      {"a line across", 'm', 1, 0, true},
      {"half the cell: a thick stretch of curve", 'm', 4, 0, true},
      {"48 pixels: three quarters exactly", 'x', 6, 0, true},
      {"49 pixels: more than three quarters", 'x', 6, 1, false},
      {"the whole cell", 'x', 8, 0, false},
      // A blank holds nothing to show, so any drawing shows.
      {"one pixel over a blank", ' ', 0, 1, false},
  };
  for (const Row& row : rows) {
    TextScreen screen = dialogue_screen();
    write_text(screen, std::string(1, row.character));
    for (int y = 0; y < row.drawn_rows; ++y) draw_pixels_line(screen, 0, y, 7, y, 4);
    if (row.drawn_columns > 0) {
      draw_pixels_line(screen, 0, row.drawn_rows, row.drawn_columns - 1, row.drawn_rows, 4);
    }
    const TerminalCell cell = terminal_cell(screen, {1, 1});
    if (row.shows_character) {
      EXPECT_EQ(cell, (TerminalCell{static_cast<char32_t>(row.character), kBlue, kGrey}))
          << row.name;
    } else {
      EXPECT_EQ(cell.glyph & 0xFF00, U'\u2800') << row.name;
      EXPECT_NE(cell.glyph, U'\u2800') << row.name;
    }
  }

  // Pixels of the glyph's own colour drawn where the glyph is lit change
  // nothing; drawing in the background colour over its lit pixels does.
  TextScreen screen = dialogue_screen();
  write_text(screen, "\xDB");  // the full block: every pixel lit
  for (int y = 0; y < 7; ++y) draw_pixels_line(screen, 0, y, 7, y, 1);
  EXPECT_EQ(terminal_cell(screen, {1, 1}).glyph, U'\u2588');
  for (int y = 0; y < 7; ++y) draw_pixels_line(screen, 0, y, 7, y, 0);
  EXPECT_EQ(terminal_cell(screen, {1, 1}).glyph, U'\u28C0') << "only the last row still lit";

  // Written again, the character replaces the whole cell.
  screen.move_cursor({1, 1});
  write_text(screen, "-");
  EXPECT_EQ(terminal_cell(screen, {1, 1}).glyph, U'-');
}

TEST(TerminalFrame, CursorMarkIsReverseVideo) {
  TextScreen screen = dialogue_screen();
  write_text(screen, "ab");
  screen.move_cursor({1, 1});
  for (const bool insert : {false, true}) {
    screen.show_cursor_mark(insert);
    // The character under the mark, in the background colour on the mark's.
    EXPECT_EQ(terminal_cell(screen, {1, 1}), (TerminalCell{U'a', kGrey, kBlue})) << insert;
    EXPECT_EQ(terminal_cell(screen, {1, 2}), (TerminalCell{U'b', kBlue, kGrey})) << insert;
  }
  screen.hide_cursor_mark();
  EXPECT_EQ(terminal_cell(screen, {1, 1}), (TerminalCell{U'a', kBlue, kGrey}));
}

TEST(TerminalFrame, OnlyChangedCellsAreWritten) {
  TextScreen screen = dialogue_screen();
  TerminalFrameWriter writer;
  std::string first;
  writer.write_frame(screen, first);
  std::string unchanged;
  writer.write_frame(screen, unchanged);
  EXPECT_EQ(unchanged, "");

  screen.move_cursor({20, 1});
  write_text(screen, " 99 ");
  std::string changed;
  writer.write_frame(screen, changed);
  // One cursor move, one colour and the two digits: the blanks did not change.
  EXPECT_EQ(changed, "\x1b[20;2H\x1b[48;2;170;170;170m\x1b[38;2;0;0;170m99");

  // A new background colour changes every cell.
  screen.set_colours(1, 0);
  std::string repainted;
  writer.write_frame(screen, repainted);
  TestTerminal terminal;
  terminal.apply(first + changed + repainted);
  EXPECT_EQ(terminal.errors, "");
  EXPECT_EQ(terminal.at(1, 1).background, (Rgb{0, 0, 0}));
  EXPECT_EQ(terminal.at(25, 80).background, (Rgb{0, 0, 0}));
  EXPECT_EQ(terminal.at(20, 2), (TerminalCell{U'9', kBlue, Rgb{0, 0, 0}}));
}

TEST(TerminalFrame, WideCharactersAreFollowedByACursorMove) {
  TextScreen screen = dialogue_screen();
  write_text(screen, "\xC4\xC4x");  // ── then x
  TerminalFrameWriter writer;
  std::string bytes;
  writer.write_frame(screen, bytes);
  EXPECT_NE(bytes.find(utf8(U'─') + "\x1b[1;2H" + utf8(U'─') + "\x1b[1;3Hx"), std::string::npos);
}

// Frames written one after the other leave the terminal as one frame written
// afresh does, whatever changed in between.
TEST(TerminalFrame, IncrementalFramesMatchAFreshOne) {
  const unsigned seed = 20240611;
  std::mt19937 random(seed);
  TextScreen screen = dialogue_screen();
  TerminalFrameWriter incremental;
  TestTerminal terminal;
  for (int frame = 0; frame < 60; ++frame) {
    for (int change = 0; change < 5; ++change) {
      switch (random() % 5) {
        case 0:
          screen.move_cursor(
              {static_cast<int>(random() % 24) + 1, static_cast<int>(random() % 80) + 1});
          write_text(screen, std::string(random() % 12, static_cast<char>(32 + random() % 224)));
          break;
        case 1:
          draw_pixels_line(screen, random() % 640, random() % 200, random() % 640, random() % 200,
                           static_cast<std::int16_t>(random() % 16));
          break;
        case 2:
          screen.line_end();
          break;
        case 3:
          screen.set_colours(static_cast<int>(random() % 16), static_cast<int>(random() % 16));
          break;
        default:
          screen.move_cursor(
              {static_cast<int>(random() % 25) + 1, static_cast<int>(random() % 80) + 1});
          screen.show_cursor_mark(random() % 2 == 0);
          break;
      }
    }
    std::string bytes;
    incremental.write_frame(screen, bytes);
    terminal.apply(bytes);

    TerminalFrameWriter fresh;
    std::string all;
    fresh.write_frame(screen, all);
    TestTerminal expected;
    expected.apply(all);
    ASSERT_EQ(terminal.errors, "") << "seed " << seed;
    ASSERT_TRUE(terminal.cells == expected.cells) << "seed " << seed << ", frame " << frame;
  }
}

// A screen that is only a view: the frame writer needs nothing of the
// program's screen model. Every pixel of cell (2, 3) red on a black
// background, the cell remembering an 'A' it no longer shows, and the
// cursor mark in green on the blank cell (1, 1).
class PlainView final : public ScreenView {
 public:
  PlainView() : pixels_(std::size_t{kScreenWidthPx} * kScreenHeightPx) {
    for (int row = 0; row < kCellPx; ++row) {
      for (int column = 0; column < kCellPx; ++column) {
        pixels_[pixel_index(cell_left_px({2, 3}) + column, cell_top_px({2, 3}) + row)] = 4;
        // The mark is in the pixels, exclusive-ored over a blank cell.
        pixels_[pixel_index(column, row)] = 2;
      }
    }
    picture_ = pixels_;
    for (int row = 0; row < kCellPx; ++row) {
      for (int column = 0; column < kCellPx; ++column) picture_[pixel_index(column, row)] = 0;
    }
    letter_.character = 'A';
    letter_.colour = 1;
  }
  std::span<const ColourNumber> pixels() const override { return pixels_; }
  std::array<Rgb, kPaletteSize> palette() const override { return kStandardColours; }
  std::uint64_t change_count() const override { return 1; }
  PixelRows rows_changed_since(std::uint64_t count) const override {
    return count < 1 ? PixelRows{0, kScreenHeightPx} : PixelRows{};
  }
  const CellContent& cell(CellPos cell) const override {
    return cell == CellPos{2, 3} ? letter_ : blank_;
  }
  std::optional<CursorMark> cursor_mark() const override {
    return CursorMark{.cell = {1, 1}, .insert_mode = false, .colour = 2};
  }
  ScreenPicture picture_without_cursor_mark() const override { return {pixels_, kStandardColours}; }

 private:
  std::vector<ColourNumber> pixels_;
  std::vector<ColourNumber> picture_;
  CellContent letter_;
  CellContent blank_;
};

// Each depth writes the colours it can: 24-bit as they stand, the nearest
// of xterm's colour cube and grey ramp, or the nearest standard colour as
// the terminal's own (ANSI numbers: red 1, blue 4; bright ones from 90 and
// 100). Every standard colour is checked in 16 colours.
TEST(TerminalFrame, ColoursAreWrittenInTheTerminalsDepth) {
  struct Case {
    Rgb colour;
    const char* foreground_256;
    const char* background_256;
  };
  const Case cube_and_greys[] = {
      {{0, 0, 170}, "\x1b[38;5;19m", "\x1b[48;5;19m"},        // blue: cube 0,0,175
      {{170, 170, 170}, "\x1b[38;5;248m", "\x1b[48;5;248m"},  // light grey: the ramp's 168
      {{85, 85, 85}, "\x1b[38;5;240m", "\x1b[48;5;240m"},     // dark grey: the ramp's 88
      {{255, 255, 85}, "\x1b[38;5;227m", "\x1b[48;5;227m"},   // yellow: cube 255,255,95
      {{0, 0, 0}, "\x1b[38;5;16m", "\x1b[48;5;16m"},          // black: the cube's corner
      {{255, 255, 255}, "\x1b[38;5;231m", "\x1b[48;5;231m"},
  };
  for (const Case& c : cube_and_greys) {
    EXPECT_EQ(colour_sequence(false, c.colour, ColourDepth::Colours256), c.foreground_256);
    EXPECT_EQ(colour_sequence(true, c.colour, ColourDepth::Colours256), c.background_256);
  }
  const char* const foreground_16[kPaletteSize] = {"\x1b[30m", "\x1b[34m", "\x1b[32m", "\x1b[36m",
                                                   "\x1b[31m", "\x1b[35m", "\x1b[33m", "\x1b[37m",
                                                   "\x1b[90m", "\x1b[94m", "\x1b[92m", "\x1b[96m",
                                                   "\x1b[91m", "\x1b[95m", "\x1b[93m", "\x1b[97m"};
  const char* const background_16[kPaletteSize] = {
      "\x1b[40m",  "\x1b[44m",  "\x1b[42m",  "\x1b[46m",  "\x1b[41m",  "\x1b[45m",
      "\x1b[43m",  "\x1b[47m",  "\x1b[100m", "\x1b[104m", "\x1b[102m", "\x1b[106m",
      "\x1b[101m", "\x1b[105m", "\x1b[103m", "\x1b[107m"};
  for (int n = 0; n < kPaletteSize; ++n) {
    EXPECT_EQ(colour_sequence(false, kStandardColours[n], ColourDepth::Colours16), foreground_16[n])
        << n;
    EXPECT_EQ(colour_sequence(true, kStandardColours[n], ColourDepth::Colours16), background_16[n])
        << n;
  }
  // A colour between the standard ones takes the nearest.
  EXPECT_EQ(colour_sequence(false, {10, 10, 150}, ColourDepth::Colours16), "\x1b[34m");
  EXPECT_EQ(colour_sequence(true, {1, 2, 3}, ColourDepth::TrueColour), "\x1b[48;2;1;2;3m");

  // A whole frame in each depth: blue text on grey, no other form of colour.
  TextScreen screen = dialogue_screen();
  write_text(screen, "Hola");
  for (const auto& [depth, blue_on_grey, other_form] :
       {std::tuple{ColourDepth::TrueColour, "\x1b[48;2;170;170;170m\x1b[38;2;0;0;170mH", ";5;"},
        std::tuple{ColourDepth::Colours256, "\x1b[48;5;248m\x1b[38;5;19mH", ";2;"},
        std::tuple{ColourDepth::Colours16, "\x1b[47m\x1b[34mH", ";2;"}}) {
    TerminalFrameWriter writer(depth);
    std::string bytes;
    writer.write_frame(screen, bytes);
    EXPECT_NE(bytes.find(blue_on_grey), std::string::npos) << static_cast<int>(depth);
    EXPECT_EQ(bytes.find(other_form), std::string::npos) << static_cast<int>(depth);
  }
}

TEST(TerminalFrame, ReadsTheScreenThroughItsViewAlone) {
  const PlainView view;
  constexpr Rgb kBlack = {0, 0, 0};
  EXPECT_EQ(terminal_cell(view, {2, 3}), (TerminalCell{U'\u28FF', kRed, kBlack}))
      << "a cell whose pixels are not its character shows them as braille";
  EXPECT_EQ(terminal_cell(view, {1, 1}), (TerminalCell{U' ', kBlack, kGreen}))
      << "the cursor mark: the cell under it in reverse video";
  EXPECT_EQ(terminal_cell(view, {25, 80}), (TerminalCell{U' ', kBlack, kBlack}));
}

}  // namespace
}  // namespace talvorin::platform
