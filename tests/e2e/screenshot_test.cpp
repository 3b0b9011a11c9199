// The plots as a user sees them: screenshots taken with {PrtSc} in a key
// script of a whole session, read back and checked pixel by pixel.
#include "platform/screenshots/screenshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "platform/codepage/font_8x8.h"
#include "support/program_run.h"
#include "support/temporary_folder.h"

namespace talvorin {
namespace {

using testing::ProgramRequest;
using testing::run_talvorin;
using testing::TemporaryFolder;

constexpr ColourNumber kBackground = 0;
constexpr ColourNumber kBlue = 1;
constexpr ColourNumber kGreen = 2;
constexpr ColourNumber kRed = 4;

ColourNumber at(const ScreenPicture& picture, int column, int row) {
  return picture.colour_numbers[static_cast<std::size_t>(row * kScreenWidthPx + column)];
}

// The pictures of the default hydrogen session: at the zoom question, at
// the zoom question after zoom 2, and at "otro cálculo…" over the density.
struct DefaultSessionPictures {
  DefaultSessionPictures() {
    const std::string script = "\n1\n1\n0\n-0.5\n20\n{PrtSc}2\n{PrtSc}\n\nx{PrtSc}\n\n";
    std::ofstream(folder.file("keys.txt"), std::ios::binary) << script;
    ProgramRequest request;
    request.arguments = {"--display=none", "--keys=" + folder.file("keys.txt"),
                         "--screenshots=" + folder.path().string()};
    run = run_talvorin(request);
    zoom_one = read_png(folder.file("talvorin-001.png"));
    zoom_two = read_png(folder.file("talvorin-002.png"));
    density = read_png(folder.file("talvorin-003.png"));
  }
  TemporaryFolder folder;
  testing::ProgramRun run;
  ScreenPicture zoom_one, zoom_two, density;
};

const DefaultSessionPictures& pictures() {
  static const DefaultSessionPictures session;
  return session;
}

// Whether text cell (row, column) shows exactly the glyph of `character`
// in blue on the background.
bool shows(const ScreenPicture& picture, int row, int column, std::uint8_t character) {
  const Glyph8x8& glyph = kFont8x8[character];
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool lit = (glyph[static_cast<std::size_t>(y)] >> (7 - x)) & 1;
      if (at(picture, (column - 1) * 8 + x, (row - 1) * 8 + y) != (lit ? kBlue : kBackground)) {
        return false;
      }
    }
  }
  return true;
}

TEST(Screenshots, TheSessionEndsNormally) {
  EXPECT_EQ(pictures().run.exit_status, 0);
  EXPECT_EQ(pictures().run.standard_output, "");
}

// --screenshot-aspect=4:3: the same session's first picture as the window
// shows it, 640 × 480, each picture row the screen row under its top edge.
TEST(Screenshots, FourByThreeIsTheNativePictureWithRowsRepeated) {
  TemporaryFolder folder;
  std::ofstream(folder.file("keys.txt"), std::ios::binary) << "\n1\n1\n0\n-0.5\n20\n{PrtSc}\n\n\n";
  ProgramRequest request;
  request.arguments = {"--display=none", "--keys=" + folder.file("keys.txt"),
                       "--screenshots=" + folder.path().string(), "--screenshot-aspect=4:3"};
  const testing::ProgramRun run = run_talvorin(request);
  EXPECT_EQ(run.exit_status, 0);
  const PalettePicture wide = read_palette_png(folder.file("talvorin-001.png"));
  const ScreenPicture& native = pictures().zoom_one;
  ASSERT_EQ(wide.width_px, 640);
  ASSERT_EQ(wide.height_px, 480);
  EXPECT_EQ(wide.palette, native.palette);
  for (int y = 0; y < 480; ++y) {
    const int row = y * 200 / 480;
    const auto shown = wide.indices.begin() + static_cast<std::ptrdiff_t>(y) * 640;
    const auto screen_row = native.colour_numbers.begin() + static_cast<std::ptrdiff_t>(row) * 640;
    ASSERT_TRUE(std::equal(shown, shown + 640, screen_row)) << "picture row " << y;
  }
}

TEST(Screenshots, PaletteIsLightGreyBehindBlue) {
  for (const ScreenPicture* picture : {&pictures().zoom_one, &pictures().density}) {
    EXPECT_EQ(picture->palette[0], (Rgb{170, 170, 170}));
    EXPECT_EQ(picture->palette[1], (Rgb{0, 0, 170}));
    EXPECT_EQ(picture->palette[2], (Rgb{0, 170, 0}));
    EXPECT_EQ(picture->palette[4], (Rgb{170, 0, 0}));
  }
}

TEST(Screenshots, WaveFunctionAtZoomOne) {
  const ScreenPicture& picture = pictures().zoom_one;
  // Row 1 holds the line with the maximum; the plot covers its first cells
  // (the curve's peak is at pixel column 32), the rest is plain text.
  const std::string maximum_line = "maximo valor de la funcion  .7357596  en r= .998004 ";
  for (int column = 9; column <= static_cast<int>(maximum_line.size()); ++column) {
    EXPECT_TRUE(shows(picture, 1, column, static_cast<std::uint8_t>(maximum_line[column - 1])))
        << "row 1, column " << column;
  }
  // The zoom question on row 2, after the plot's first cells.
  const std::string question = "Ampliar origen un factor escala... [no]? ";
  for (int column = 9; column <= static_cast<int>(question.size()); ++column) {
    EXPECT_TRUE(shows(picture, 2, column, static_cast<std::uint8_t>(question[column - 1])))
        << "row 2, column " << column;
  }
  // The axes: pixel row 101 between the rising curve and the ring band
  // that lies along it far out, and column 0 below the curve's start.
  for (int column = 10; column < 200; ++column) {
    EXPECT_EQ(at(picture, column, 101), kBlue) << "row 101, column " << column;
  }
  for (int row = 105; row < 200; ++row)
    EXPECT_EQ(at(picture, 0, row), kBlue) << "column 0, row " << row;
  // The first ticks, five pixels across the axis at whole radii.
  for (const int column : {32, 64, 96, 128}) {
    for (int row = 99; row <= 103; ++row) {
      if (row == 101) continue;
      EXPECT_EQ(at(picture, column, row), kBlue) << "tick at column " << column << ", row " << row;
    }
  }
  // Red curve pixels and green rings; the maximum's ring centred on row 3.
  int red = 0;
  int green = 0;
  for (const ColourNumber colour : picture.colour_numbers) {
    red += colour == kRed;
    green += colour == kGreen;
  }
  EXPECT_GT(red, 20);
  EXPECT_GT(green, 1000);
  // Grid point 25, the maximum, maps to (32, 3): its ring reaches three
  // pixels left and right and one up and down.
  EXPECT_EQ(at(picture, 29, 3), kGreen);
  EXPECT_EQ(at(picture, 35, 3), kGreen);
  EXPECT_EQ(at(picture, 32, 2), kGreen);
  EXPECT_EQ(at(picture, 32, 4), kGreen);
}

TEST(Screenshots, WaveFunctionAtZoomTwo) {
  const ScreenPicture& picture = pictures().zoom_two;
  const std::string question = "Ampliar origen un factor escala... [no]? ";
  for (int column = 12; column <= static_cast<int>(question.size()); ++column) {
    EXPECT_TRUE(shows(picture, 1, column, static_cast<std::uint8_t>(question[column - 1])))
        << "row 1, column " << column;
  }
  // Ticks every 64 pixels now: ten whole radii across the screen.
  for (const int column : {64, 128, 192, 256, 319}) {
    EXPECT_EQ(at(picture, column, 99), kBlue) << column;
    EXPECT_EQ(at(picture, column, 103), kBlue) << column;
  }
  EXPECT_EQ(at(picture, 32, 99), kBackground) << "no tick at half a radius";
}

TEST(Screenshots, ChargeDensityUnderTheQuestion) {
  const ScreenPicture& picture = pictures().density;
  // The title on row 1 is drawn over by the points and the vertical axis;
  // the question on row 2 is written over the picture.
  const std::string question = "otro c\xA0lculo con el mismo potencial? (s/n) [n]? ";
  for (int column = 12; column <= static_cast<int>(question.size()); ++column) {
    EXPECT_TRUE(shows(picture, 2, column, static_cast<std::uint8_t>(question[column - 1])))
        << "row 2, column " << column;
  }
  // The axis on row 197 across the whole width, ticks on rows 194 … 199.
  for (int column = 0; column < kScreenWidthPx; ++column) {
    EXPECT_EQ(at(picture, column, 197), kBlue) << column;
  }
  for (const int column : {32, 64, 96, 128, 160, 192, 224, 256, 288, 319, 639}) {
    for (int row = 194; row <= 199; ++row) EXPECT_EQ(at(picture, column, row), kBlue) << column;
  }
  // Blue density points only, and the densest on the top row.
  bool top_row_point = false;
  for (int column = 20; column < 45; ++column) top_row_point |= at(picture, column, 0) == kBlue;
  EXPECT_TRUE(top_row_point);
  for (const ColourNumber colour : picture.colour_numbers) {
    ASSERT_TRUE(colour == kBackground || colour == kBlue);
  }
}

// A PrtSc that cannot be written is told on standard error, one line for
// each, with the file and the reason (no file can be made in /proc); the
// session goes on. On the terminal the lines come once its screen is given
// back, after the bytes that leave the program's screen.
TEST(Screenshots, AFailureIsToldOnStandardErrorOncePerPrtSc) {
  const std::string told =
      "talvorin: screenshot not saved: /proc/talvorin-001.png: No such file or directory";
  TemporaryFolder folder;
  std::ofstream(folder.file("keys.txt"), std::ios::binary)
      << "\n1\n1\n0\n-0.5\n20\n{PrtSc}\n\nx{PrtSc}\n\n";
  ProgramRequest request;
  request.arguments = {"--display=none", "--keys=" + folder.file("keys.txt"),
                       "--screenshots=/proc"};
  request.working_folder = folder.path();
  const testing::ProgramRun run = run_talvorin(request);
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.standard_output, "");
  EXPECT_EQ(run.standard_error, told + "\n" + told + "\n");

  // The terminal back end on a pseudo-terminal (util-linux's script), whose
  // output holds the program's standard output and error in the order
  // written.
  std::string command = "TERM=xterm exec";
  for (const std::string& word : testing::built_program_launcher()) command += " '" + word + "'";
  command += " '" + request.binary.string() + "' --display=terminal --keys='" +
             folder.file("keys.txt") + "' --screenshots=/proc";
  ProgramRequest on_terminal;
  on_terminal.binary = "/usr/bin/script";
  on_terminal.launcher = {};
  on_terminal.arguments = {"-qec", command, "/dev/null"};
  on_terminal.working_folder = folder.path();
  const testing::ProgramRun terminal = run_talvorin(on_terminal);
  EXPECT_EQ(terminal.exit_status, 0) << terminal.standard_error;
  const std::string& bytes = terminal.standard_output;
  const std::size_t left = bytes.rfind("\x1b[?1049l");
  ASSERT_NE(left, std::string::npos) << "the program's screen was never left";
  EXPECT_EQ(bytes.find(told), bytes.find(told, left)) << "told before the screen was given back";
  // The terminal's line ends are back: each line ends in CR LF.
  EXPECT_NE(bytes.find(told + "\r\n" + told + "\r\n", left), std::string::npos)
      << bytes.substr(left);
  EXPECT_EQ(bytes.find(told, bytes.find(told, left) + 2 * told.size()), std::string::npos)
      << "told more than once a PrtSc";
}

}  // namespace
}  // namespace talvorin
