// The graphics canvas: colours, the window and its mapping, clipped lines,
// points, circles, clearing and the text primitives.
//
// Most tests draw with the window off, where logical coordinates are pixel
// coordinates, so that a case names the pixels it means.
#include "plots/canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <random>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "plots/private/clip.h"
#include "support/counting_presenter.h"
#include "support/expect_error.h"
#include "support/pictures.h"

namespace talvorin {

// A band as the failures show it.
void PrintTo(PixelRows rows, std::ostream* out) {
  *out << "rows " << rows.top << " to " << rows.bottom;
}

namespace {

using testing::CountingPresenter;
using testing::data_section;
using testing::picture;
using testing::set_pixels;
using PixelSet = std::vector<std::pair<int, int>>;

LogicalPoint at(float x, float y) { return {Real(x), Real(y)}; }

// Orders by row, then by column, the order in which set_pixels lists a canvas. Pixel lists can
// then be compared directly, whatever order they were written or computed in.
PixelSet sorted(PixelSet pixels) {
  std::sort(pixels.begin(), pixels.end(), [](auto a, auto b) {
    return a.second != b.second ? a.second < b.second : a.first < b.first;
  });
  return pixels;
}

// The placement rule in its plain form: pixel k of M + 1 lies k steps along
// the major axis and ⌊k·m/M + 3/4⌋ = ⌊(4km + 3M) / 4M⌋ steps along the
// minor one, from the endpoint with the smaller column.
PixelSet reference_line(int c0, int r0, int c1, int r1) {
  // A level line is handled apart because a single point has no major axis: the division below
  // would be by 4 * 0.
  if (r0 == r1) {
    PixelSet pixels;
    for (int c = std::min(c0, c1); c <= std::max(c0, c1); ++c) pixels.emplace_back(c, r0);
    return sorted(pixels);
  }
  // The 3/4 in the rule is not symmetric, so the starting end affects which pixels are chosen.
  // Exchanging the ends here makes a line and its reverse give the same pixels. A vertical line
  // needs no exchange, as its minor offset stays 0.
  if (c1 < c0) {
    std::swap(c0, c1);
    std::swap(r0, r1);
  }
  const int dc = c1 - c0;
  const int dr = std::abs(r1 - r0);
  const int row_step = r1 > r0 ? 1 : -1;
  // On an exact diagonal either choice gives the same pixels, because the minor steps then equal
  // k.
  const bool row_major = dr >= dc;
  const int major = row_major ? dr : dc;
  const int minor = row_major ? dc : dr;
  PixelSet pixels;
  for (int k = 0; k <= major; ++k) {
    // Whole numbers keep the rule exact. For (0,0)-(8,3), k = 1 gives (12 + 24) / 32 = 1, k = 3
    // gives 60 / 32 = 1 and k = 4 gives 72 / 32 = 2. At k = 0 the result is 0 and at k = major it
    // is minor, so both ends are hit.
    const int minor_steps = (4 * k * minor + 3 * major) / (4 * major);
    if (row_major) {
      pixels.emplace_back(c0 + minor_steps, r0 + row_step * k);
    } else {
      pixels.emplace_back(c0 + k, r0 + row_step * minor_steps);
    }
  }
  return sorted(pixels);
}

// --- Colours ---------------------------------------------------------------

TEST(CanvasColours, ResolvedByTheRulesOfEachOperation) {
  struct Case {
    std::int16_t argument;
    ColourNumber line;   // draw_line, draw_line_from_last, draw_circle (foreground 1)
    ColourNumber point;  // plot_point
  };
  // The argument is cut to its low 8 bits, then limited to 15: 261 is 0x105 and gives 5, while -2
  // becomes 254 and gives 15. For lines, -1 is taken as the foreground before the cut; for a point
  // it is simply 255, so 15.
  const Case cases[] = {
      {4, 4, 4},       {0, 0, 0},
      {15, 15, 15},    {-1, 1, 15},   // the foreground for lines; 255 for a point
      {16, 15, 15},                   // above 15 gives 15
      {255, 15, 15},   {256, 0, 0},   // only the low 8 bits count
      {261, 5, 5},     {-2, 15, 15},  // 254
      {-256, 0, 0},                   // 0x FF00
      {-255, 1, 1},                   // 0x FF01
      {32767, 15, 15}, {-32768, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(resolve_line_colour(c.argument, 1), c.line) << "argument " << c.argument;
    EXPECT_EQ(resolve_point_colour(c.argument), c.point) << "argument " << c.argument;
  }
  // Every argument gives a colour number, and only −1 depends on the
  // foreground.
  for (int argument = -32768; argument <= 32767; ++argument) {
    const auto value = static_cast<std::int16_t>(argument);
    ASSERT_LE(resolve_point_colour(value), 15) << argument;
    if (argument != -1) {
      ASSERT_EQ(resolve_line_colour(value, 1), resolve_point_colour(value)) << argument;
    }
  }
}

TEST(CanvasColours, SelectingTheGraphicsScreenGivesTheStandardPalette) {
  Canvas canvas;
  EXPECT_EQ(canvas.last_point(), (PixelPos{320, 100})) << "a new canvas is as selected";
  EXPECT_EQ(canvas.foreground_colour(), 15);
  // Palette, foreground, a pixel and the last point are all moved away from their starting values
  // first, so the checks after select_graphics_mode show that it restores them.
  canvas.set_palette_entry(0, 7);
  canvas.set_foreground_colour(1);
  canvas.plot_point(at(3, 3), 5);
  canvas.select_graphics_mode();
  for (int entry = 0; entry < kPaletteSize; ++entry) {
    EXPECT_EQ(canvas.palette()[static_cast<std::size_t>(entry)], entry);
    EXPECT_EQ(canvas.palette_rgb()[static_cast<std::size_t>(entry)],
              kStandardColours[static_cast<std::size_t>(entry)]);
  }
  EXPECT_EQ(canvas.foreground_colour(), 15);
  EXPECT_FALSE(canvas.window().on);
  EXPECT_EQ(canvas.last_point(), (PixelPos{320, 100}));
  EXPECT_TRUE(set_pixels(canvas).empty());
}

TEST(CanvasColours, PaletteEntryZeroShowsTheBackgroundColour) {
  Canvas canvas;
  // Entry 0 now shows standard colour 7, the light grey 170, 170, 170. Pixels keep the number 0;
  // what changes is the colour they are shown in, and the picture handed out carries the changed
  // palette.
  canvas.set_palette_entry(0, 7);
  EXPECT_EQ(canvas.palette()[0], 7);
  EXPECT_EQ(canvas.palette_rgb()[0], (Rgb{170, 170, 170}));
  EXPECT_EQ(canvas.palette_rgb()[1], (Rgb{0, 0, 170}));
  const ScreenPicture shown = canvas.picture();
  EXPECT_EQ(shown.palette[0], (Rgb{170, 170, 170}));
  EXPECT_EQ(shown.colour_numbers.size(), std::size_t{640 * 200});
}

// --- Window and mapping ----------------------------------------------------

TEST(CanvasWindow, ScalesAreRealsRoundedOnce) {
  Canvas canvas;
  // The scales are 639 / 255 and 199 / 175: the distance between the first and last pixel, not the
  // pixel count, divided by the window's extent. The comparison is exact, so a second rounding on
  // the way would show.
  canvas.set_window(0_r, 0_r, 255_r, 175_r);
  EXPECT_TRUE(canvas.window().on);
  EXPECT_EQ(canvas.window().sx.value(), 2.5058823f);
  EXPECT_EQ(canvas.window().sy.value(), 1.1371429f);
}

TEST(CanvasWindow, BoundsArePutInIncreasingOrder) {
  Canvas canvas;
  canvas.set_window(255_r, 175_r, 0_r, 0_r);
  const Window& window = canvas.window();
  EXPECT_EQ(window.x1.value(), 0.0f);
  EXPECT_EQ(window.x2.value(), 255.0f);
  EXPECT_EQ(window.y1.value(), 0.0f);
  EXPECT_EQ(window.y2.value(), 175.0f);
  // The right end of x maps to column 639 and y = 0 to the bottom row 199, so exchanged bounds do
  // not mirror the picture.
  EXPECT_EQ(canvas.map_point(at(255, 0)), (PixelPos{639, 199}));
}

TEST(CanvasWindow, MapsTheRowsOfThePlotWindow) {
  Canvas canvas;
  canvas.set_window(0_r, 0_r, 255_r, 175_r);
  struct Case {
    float y;
    int row;
  };
  // Rows count down from the top: y = 172 gives (175 - 172) * 1.137 = 3.41, so row 3, and y = 88
  // gives 98.93, so row 99.
  const Case rows[] = {{175, 0},  {172, 3}, {88, 99}, {86, 101},
                       {84, 103}, {4, 194}, {2, 197}, {0, 199}};
  for (const Case& c : rows) EXPECT_EQ(canvas.map_point(at(0, c.y)).row, c.row) << "y " << c.y;
  EXPECT_EQ(canvas.map_point(at(0, 0)).column, 0);
  EXPECT_EQ(canvas.map_point(at(255, 0)).column, 639);
}

TEST(CanvasWindow, MappingRoundsExtendedProductsToNearestEven) {
  Canvas canvas;
  canvas.set_window(0_r, 0_r, 639_r, 199_r);  // scales exactly 1
  struct Case {
    const char* why;
    float x, y;
    PixelPos pixel;
  };
  // The row comes from 199 - y, so y = 198.5 makes the same 0.5 tie as x = 0.5. Both values of a
  // case test the same kind of tie on their own axis.
  const Case ties[] = {
      {"0.5 goes down to even", 0.5f, 198.5f, {0, 0}},
      {"1.5 goes up to even", 1.5f, 197.5f, {2, 2}},
      {"2.5 goes down to even", 2.5f, 196.5f, {2, 2}},
      {"negative ties too", -0.5f, 199.5f, {0, 0}},
      {"-1.5 to -2", -1.5f, 200.5f, {-2, -2}},
  };
  for (const Case& c : ties) EXPECT_EQ(canvas.map_point(at(c.x, c.y)), c.pixel) << c.why;

  // Products that a Real would round onto a tie: only the Extended product
  // gives the right side of it.
  canvas.set_window(0_r, 0_r, 255_r, 175_r);
  EXPECT_EQ(canvas.map_point(at(0x1.98a376p-3f, 0)).column, 1)
      << "x·sx = 0.5000000086, a Real would hold 0.5";
  EXPECT_EQ(canvas.map_point(at(0x1.327a98p-1f, 0)).column, 1)
      << "x·sx = 1.4999999883, a Real would hold 1.5";
  EXPECT_EQ(canvas.map_point(at(0, 0x1.c241eap-2f)).row, 198)
      << "(175 − y)·sy = 198.49999999, a Real difference would give 198.500015";
}

TEST(CanvasWindow, WithTheWindowOffCoordinatesArePixels) {
  Canvas canvas;
  // Ties go to the even pixel here too: 12.5 gives 12 and 7.5 gives 8. y counts downward as rows
  // do, and positions off the screen are kept, not limited to its edge.
  EXPECT_EQ(canvas.map_point(at(12.5f, 7.5f)), (PixelPos{12, 8}));
  EXPECT_EQ(canvas.map_point(at(-3, 250)), (PixelPos{-3, 250}));
}

TEST(CanvasWindow, Failures) {
  Canvas canvas;
  // Equal bounds give an extent of 0, and the scale divides by it. Each axis is tried separately.
  EXPECT_RUN_TIME_ERROR(canvas.set_window(1_r, 0_r, 1_r, 1_r), ErrorNumber::DivisionByZero);
  EXPECT_RUN_TIME_ERROR(canvas.set_window(0_r, 5_r, 1_r, 5_r), ErrorNumber::DivisionByZero);
  // 639 / 1e−38 is far above the largest Real: the store overflows.
  EXPECT_RUN_TIME_ERROR(canvas.set_window(0_r, 0_r, Real(1e-38f), 1_r), ErrorNumber::Overflow);
  EXPECT_RUN_TIME_ERROR(canvas.set_window(0_r, 0_r, 1_r, Real(1e-38f)), ErrorNumber::Overflow);
  // The scales must be worked out before any of the window is stored, or a failure on the second
  // axis would leave it half changed.
  EXPECT_FALSE(canvas.window().on) << "a failed set_window changes nothing";

  // A pixel position outside the 16-bit range cannot exist.
  canvas.set_window(0_r, 0_r, 255_r, 175_r);
  // 20000 * 2.506 is about 50118, above 32767. In the next call the row is 30175 * 1.137, about
  // 34313, so drawing fails in the same way as mapping.
  EXPECT_RUN_TIME_ERROR(canvas.map_point(at(20000, 0)), ErrorNumber::Overflow);
  EXPECT_RUN_TIME_ERROR(canvas.plot_point(at(0, -30000)), ErrorNumber::Overflow);
  // The limit applies after rounding, and the largest 16-bit column itself is still allowed.
  EXPECT_EQ(canvas.map_point(at(13076, 0)).column, 32767) << "13076·sx = 32766.9";
}

TEST(CanvasWindow, KeepsTheLastPointAsAPixel) {
  Canvas canvas;
  canvas.plot_point(at(10, 20), 1);
  canvas.set_window(0_r, 0_r, 255_r, 175_r);
  // The last point is stored as a pixel, so a new window neither moves it nor maps it again, and
  // the next line starts at the pixel already drawn.
  EXPECT_EQ(canvas.last_point(), (PixelPos{10, 20}));
  canvas.draw_line_from_last(at(0, 175), 1);  // to pixel (0, 0)
  EXPECT_EQ(canvas.pixel(10, 20), 1);
  EXPECT_EQ(canvas.pixel(0, 0), 1);
}

// --- Lines -----------------------------------------------------------------

TEST(CanvasLines, QuarterPixelPlacement) {
  struct Case {
    const char* name;
    int c0, r0, c1, r1;
    PixelSet pixels;
  };
  // For (0,0)-(4,1) the first step gives (4 + 12) / 16 = 1, so the row changes at once. For
  // (0,0)-(5,1) it gives (4 + 15) / 20 = 0 and the change comes one column later.
  const Case cases[] = {
      {"(0,0)-(4,1)", 0, 0, 4, 1, {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}},
      {"(0,0)-(8,3)",
       0,
       0,
       8,
       3,
       {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 2}, {5, 2}, {6, 3}, {7, 3}, {8, 3}}},
      {"one point", 7, 9, 7, 9, {{7, 9}}},
      {"diagonal", 2, 5, 5, 2, {{5, 2}, {4, 3}, {3, 4}, {2, 5}}},
      // A slope of 1/5 is below a quarter: the first step waits.
      {"(0,0)-(5,1)", 0, 0, 5, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 1}}},
      {"upward",
       0,
       3,
       8,
       0,
       {{0, 3}, {1, 2}, {2, 2}, {3, 2}, {4, 1}, {5, 1}, {6, 0}, {7, 0}, {8, 0}}},
  };
  for (const Case& c : cases) {
    Canvas canvas;
    canvas.draw_line(at(static_cast<float>(c.c0), static_cast<float>(c.r0)),
                     at(static_cast<float>(c.c1), static_cast<float>(c.r1)), 1);
    EXPECT_EQ(set_pixels(canvas), sorted(c.pixels)) << c.name;
    // The last point is the end passed second, whichever end the pixels were placed from.
    EXPECT_EQ(canvas.last_point(),
              (PixelPos{static_cast<std::int16_t>(c.c1), static_cast<std::int16_t>(c.r1)}))
        << c.name;
  }
}

TEST(CanvasLines, Pictures) {
  struct Case {
    const char* section;
    int c0, r0, c1, r1, width, height;
  };
  // The first two cases are one line drawn in both directions. The width and height are the size
  // of the area compared with the stored picture.
  const Case cases[] = {
      {"line 0,0 to 8,3", 0, 0, 8, 3, 9, 4},
      {"line 8,3 to 0,0", 8, 3, 0, 0, 9, 4},
      {"line 0,0 to 3,8", 0, 0, 3, 8, 4, 9},
  };
  for (const Case& c : cases) {
    Canvas canvas;
    canvas.draw_line(at(static_cast<float>(c.c0), static_cast<float>(c.r0)),
                     at(static_cast<float>(c.c1), static_cast<float>(c.r1)), 1);
    EXPECT_EQ(picture(canvas, 0, 0, c.width, c.height),
              data_section("canvas_pictures.txt", c.section))
        << c.section;
    // A line sets one pixel for each step along its longer side, 9 for a 9 x 4 box. Counting over
    // the whole canvas also catches pixels outside the compared area.
    EXPECT_EQ(set_pixels(canvas).size(), std::size_t(std::max(c.width, c.height)));
  }
}

// Every segment from one pixel to all pixels within 24 of it, against the
// plain placement rule.
TEST(CanvasLines, MatchTheReferencePlacement) {
  constexpr int kReach = 24;
  const int c0 = 100;
  const int r0 = 100;
  // This covers 49 * 49 segments, among them the single point, both axes and all directions. They
  // stay between 76 and 124 in both coordinates, so clipping plays no part.
  for (int dc = -kReach; dc <= kReach; ++dc) {
    for (int dr = -kReach; dr <= kReach; ++dr) {
      Canvas canvas;
      canvas.draw_line(at(static_cast<float>(c0), static_cast<float>(r0)),
                       at(static_cast<float>(c0 + dc), static_cast<float>(r0 + dr)), 3);
      ASSERT_EQ(set_pixels(canvas), reference_line(c0, r0, c0 + dc, r0 + dr))
          << "from (100,100) by (" << dc << "," << dr << ")";
    }
  }
}

TEST(CanvasLines, WholeWidthAndHeight) {
  Canvas canvas;
  canvas.draw_line(at(0, 50), at(639, 50), 2);
  EXPECT_EQ(set_pixels(canvas).size(), std::size_t{640});
  // Clearing between the lines keeps the pixels of one out of the count of the next.
  canvas.clear_canvas();
  canvas.draw_line(at(300, 0), at(300, 199), 2);
  EXPECT_EQ(set_pixels(canvas).size(), std::size_t{200});
  canvas.clear_canvas();
  canvas.draw_line(at(-5000, 50), at(5000, 50), 2);
  EXPECT_EQ(set_pixels(canvas).size(), std::size_t{640}) << "clipped at both sides";
  canvas.clear_canvas();
  canvas.draw_line(at(300, -900), at(300, 900), 2);
  EXPECT_EQ(set_pixels(canvas).size(), std::size_t{200}) << "clipped at top and bottom";
}

TEST(CanvasLines, ColourZeroErasesAndLaterDrawingsReplace) {
  Canvas canvas;
  canvas.draw_line(at(0, 10), at(20, 10), 4);
  // Colour 0 is written like any other colour, so it cuts a gap in columns 5 to 9.
  canvas.draw_line(at(5, 10), at(9, 10), 0);
  canvas.draw_line(at(15, 5), at(15, 15), 16);  // 16 draws in 15
  std::string row;
  // picture() shows 0 as a dot and 15 as f. Taking the first character of each one-pixel picture
  // leaves out its line end.
  for (int column = 0; column <= 21; ++column) row += picture(canvas, column, 10, 1, 1)[0];
  EXPECT_EQ(row, "44444.....44444f44444.");
}

// The clipper's results, computed by hand from its rules; `ends` is empty
// when nothing is drawn. The ends may come back in either order.
TEST(CanvasClipping, OutcodeClipperEnds) {
  struct Case {
    const char* name;
    PixelPos a, b;
    std::vector<PixelPos> ends;
  };
  // A crossing is rounded to a whole pixel: the right edge case meets column 639 at row 104.5 and
  // gives 104. Later edges start from that rounded point. From (700,-30) the right edge gives
  // (639,-6), from which the top is met at column 623; the exact line would meet it at 622.4.
  // Changing the order of the edges, or clipping in one step, would therefore change these
  // results.
  const Case cases[] = {
      {"inside", {10, 10}, {20, 30}, {{10, 10}, {20, 30}}},
      {"left edge", {-10, 5}, {10, 15}, {{0, 10}, {10, 15}}},
      {"right edge, u < 0 rounds down", {630, 100}, {650, 110}, {{639, 104}, {630, 100}}},
      {"top edge", {100, -20}, {110, 20}, {{105, 0}, {110, 20}}},
      {"bottom edge", {100, 190}, {120, 230}, {{104, 199}, {100, 190}}},
      {"top-left corner", {-10, -10}, {20, 20}, {{0, 0}, {20, 20}}},
      {"outside the top-left corner, left edge first", {-10, -3}, {5, 12}, {{0, 7}, {5, 12}}},
      {"top-right corner, right edge first", {650, -10}, {630, 10}, {{639, 1}, {630, 10}}},
      {"outside the top-right corner", {645, -1}, {600, 30}, {{639, 3}, {600, 30}}},
      {"bottom-left corner", {-10, 210}, {10, 190}, {{1, 199}, {10, 190}}},
      {"from just outside a corner onto it", {-1, -1}, {0, 0}, {{0, 0}, {0, 0}}},
      {"from just outside the opposite corner", {640, 200}, {639, 199}, {{639, 199}, {639, 199}}},
      {"through the bottom-right corner", {650, 210}, {600, 180}, {{632, 199}, {600, 180}}},
      {"left to right", {-100, 100}, {800, 120}, {{639, 116}, {0, 102}}},
      {"left then top", {-20, 10}, {30, -7}, {{9, 0}, {0, 3}}},
      {"corner cut just missed", {-10, 5}, {5, -10}, {}},
      {"passes above the corner", {-7, 3}, {4, -9}, {}},
      {"both left", {-10, 5}, {-1, 150}, {}},
      {"both below", {5, 200}, {600, 250}, {}},
      {"left, then top clip", {-3, -2}, {9, 7}, {{0, 0}, {9, 7}}},
      {"across the screen, top right to bottom left",
       {700, -30},
       {-50, 260},
       {{109, 199}, {623, 0}}},
      {"the whole 16-bit diagonal", {-32768, -32768}, {32767, 32767}, {{199, 199}, {0, 0}}},
      {"nearly vertical over the whole range", {320, -32768}, {321, 32767}, {{321, 199}, {321, 0}}},
      {"clipped to one corner pixel", {645, 195}, {630, 205}, {{639, 199}, {639, 199}}},
      {"touches the bottom-left corner from below", {-5, 199}, {3, 205}, {}},
  };
  for (const Case& c : cases) {
    const auto clipped = clip_segment(c.a, c.b);
    // An empty list means the segment must be rejected. "Corner cut just missed" has ends outside
    // different edges, yet it meets column 0 at row -5, above the screen.
    if (c.ends.empty()) {
      EXPECT_FALSE(clipped.has_value()) << c.name;
      continue;
    }
    // The ends are read through the optional below, so the test has to stop here if nothing came
    // back.
    ASSERT_TRUE(clipped.has_value()) << c.name;
    const bool same = clipped->first == c.ends[0] && clipped->second == c.ends[1];
    const bool exchanged = clipped->first == c.ends[1] && clipped->second == c.ends[0];
    EXPECT_TRUE(same || exchanged)
        << c.name << ": got (" << clipped->first.column << "," << clipped->first.row << ")-("
        << clipped->second.column << "," << clipped->second.row << ")";
  }
}

TEST(CanvasClipping, DrawsTheClippedSegment) {
  struct Case {
    const char* name;
    int c0, r0, c1, r1;  // the line as drawn
    int k0, l0, k1, l1;  // its part on the screen
  };
  // k0, l0 and k1, l1 are the rounded ends after clipping. The pixels are placed between those
  // ends and not along the original line, so the reference is built from them as well.
  const Case cases[] = {
      {"left edge", -10, 5, 10, 15, 0, 10, 10, 15},
      {"right edge", 630, 100, 650, 110, 639, 104, 630, 100},
      {"top edge", 100, -20, 110, 20, 105, 0, 110, 20},
      {"bottom edge", 100, 190, 120, 230, 104, 199, 100, 190},
      {"two edges", 700, -30, -50, 260, 109, 199, 623, 0},
  };
  for (const Case& c : cases) {
    Canvas canvas;
    canvas.draw_line(at(static_cast<float>(c.c0), static_cast<float>(c.r0)),
                     at(static_cast<float>(c.c1), static_cast<float>(c.r1)), 6);
    EXPECT_EQ(set_pixels(canvas), reference_line(c.k0, c.l0, c.k1, c.l1)) << c.name;
    EXPECT_EQ(canvas.last_point(),
              (PixelPos{static_cast<std::int16_t>(c.c1), static_cast<std::int16_t>(c.r1)}))
        << c.name << ": the last point is the end before clipping";
  }
}

// Segments between random positions anywhere in the 16-bit plane: the
// clipped part lies on the screen, within the segment's box, and the
// clipper ends.
TEST(CanvasClipping, RandomSegmentsStayOnTheScreen) {
  const unsigned seed = 20240611;
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> wide(-32768, 32767);
  // Even segments start and end near the screen, so that many of them cross an edge. Odd ones use
  // the whole 16-bit range, where the difference of two coordinates can reach 65535 and no longer
  // fits in 16 bits.
  std::uniform_int_distribution<int> near_column(-700, 1340);
  std::uniform_int_distribution<int> near_row(-300, 500);
  for (int n = 0; n < 20000; ++n) {
    const bool near = n % 2 == 0;
    const PixelPos a{static_cast<std::int16_t>(near ? near_column(random) : wide(random)),
                     static_cast<std::int16_t>(near ? near_row(random) : wide(random))};
    const PixelPos b{static_cast<std::int16_t>(near ? near_column(random) : wide(random)),
                     static_cast<std::int16_t>(near ? near_row(random) : wide(random))};
    const auto clipped = clip_segment(a, b);
    // A rejected segment has no ends to check; whether rejecting is right is tested by the table
    // of hand-computed cases.
    if (!clipped) continue;
    for (const PixelPos end : {clipped->first, clipped->second}) {
      ASSERT_TRUE(end.column >= 0 && end.column <= 639 && end.row >= 0 && end.row <= 199)
          << "seed " << seed << ", segment " << n;
      // Clipping may shorten a segment but must not carry an end past the box of the two original
      // ends, even after rounding.
      ASSERT_TRUE(end.column >= std::min(a.column, b.column) &&
                  end.column <= std::max(a.column, b.column) && end.row >= std::min(a.row, b.row) &&
                  end.row <= std::max(a.row, b.row))
          << "seed " << seed << ", segment " << n;
    }
  }
}

// --- Points and polylines --------------------------------------------------

TEST(CanvasPoints, OnAndOffTheScreen) {
  Canvas canvas;
  canvas.set_foreground_colour(1);
  // With no colour given, a point takes the foreground, here 1. That is not the same as passing
  // -1, which gives 15.
  canvas.plot_point(at(639, 199));
  canvas.plot_point(at(0, 0), -1);  // −1 is 255 for a point: 15
  EXPECT_EQ(canvas.pixel(639, 199), 1);
  EXPECT_EQ(canvas.pixel(0, 0), 15);
  // Taken after the two visible points, so the comparison below covers the off-screen ones alone.
  // Those lie one pixel beyond each of the four edges.
  const std::uint64_t changes = canvas.change_count();
  for (const auto& [x, y] :
       {std::pair{-1.0f, 5.0f}, {640.0f, 5.0f}, {5.0f, -1.0f}, {5.0f, 200.0f}}) {
    canvas.plot_point(at(x, y), 2);
    EXPECT_EQ(canvas.last_point(),
              (PixelPos{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)}))
        << "an off-screen point still moves the last point";
  }
  EXPECT_EQ(set_pixels(canvas).size(), std::size_t{2});
  EXPECT_EQ(canvas.change_count(), changes) << "nothing was drawn";
}

TEST(CanvasPoints, DrawLineFromLastStartsAtTheCentreAfterAClear) {
  Canvas canvas;
  canvas.plot_point(at(5, 5), 1);
  // Clearing moves the last point back to the centre, (320, 100). Without that, the line would
  // start at (5, 5).
  canvas.clear_canvas();
  canvas.draw_line_from_last(at(324, 100), 2);
  EXPECT_EQ(set_pixels(canvas),
            (PixelSet{{320, 100}, {321, 100}, {322, 100}, {323, 100}, {324, 100}}));
}

TEST(CanvasPoints, PolylineStartingAboveTheScreen) {
  Canvas canvas;
  // With both scales 1, the row is 199 - y: y = 219 is row -20 and y = 179 is row 20.
  canvas.set_window(0_r, 0_r, 639_r, 199_r);  // pixel steps, y upward
  // Start 20 rows above the top: no pixel, but the last point is there.
  canvas.plot_point(at(0, 219), 1);
  EXPECT_TRUE(set_pixels(canvas).empty());
  EXPECT_EQ(canvas.last_point(), (PixelPos{0, -20}));
  canvas.draw_line_from_last(at(20, 179), 4);  // to pixel (20, 20)
  canvas.draw_line_from_last(at(40, 179), 4);  // on to (40, 20)
  EXPECT_EQ(canvas.last_point(), (PixelPos{40, 20}));

  // This canvas has its window off, so the same lines can be given in pixel coordinates.
  Canvas expected;
  // The first piece is drawn from row 0 only: its clipped start is (10, 0).
  ASSERT_EQ(clip_segment({0, -20}, {20, 20})->first, (PixelPos{10, 0}));
  expected.draw_line(at(10, 0), at(20, 20), 4);
  expected.draw_line(at(20, 20), at(40, 20), 4);
  EXPECT_EQ(set_pixels(canvas), set_pixels(expected));
  EXPECT_EQ(canvas.pixel(10, 0), 4);
}

// --- Circles ---------------------------------------------------------------

TEST(CanvasCircles, RingsOfGivenPixelRadius) {
  struct Case {
    const char* section;
    int centre_column, centre_row, radius_px, width, height;
    std::size_t pixels;
  };
  // The height follows the ring's flattening by 107/256: radius 10 reaches 4 rows up and down,
  // since 10 * 107 / 256 is 4.18. The last number counts pixels on the whole canvas, so a stray
  // one outside the picture is noticed.
  const Case cases[] = {
      {"ring radius 3", 5, 3, 3, 11, 7, 12},
      {"ring radius 10", 12, 6, 10, 25, 13, 44},
  };
  for (const Case& c : cases) {
    Canvas canvas;
    canvas.draw_circle(at(static_cast<float>(c.centre_column), static_cast<float>(c.centre_row)),
                       Real(static_cast<float>(c.radius_px)), 2);
    EXPECT_EQ(picture(canvas, 0, 0, c.width, c.height),
              data_section("canvas_pictures.txt", c.section))
        << c.section;
    EXPECT_EQ(set_pixels(canvas).size(), c.pixels) << c.section;
    // A circle leaves the last point at its centre, not on the ring.
    EXPECT_EQ(canvas.last_point(), (PixelPos{static_cast<std::int16_t>(c.centre_column),
                                             static_cast<std::int16_t>(c.centre_row)}));
  }
}

TEST(CanvasCircles, RadiusZeroSetsTheCentre) {
  Canvas canvas;
  canvas.draw_circle(at(100, 50), 0_r, -1);
  // Radius 0 is accepted and gives a single pixel, not an empty drawing or an error.
  EXPECT_EQ(set_pixels(canvas), (PixelSet{{100, 50}}));
  EXPECT_EQ(canvas.pixel(100, 50), 15) << "−1 is the foreground";
}

// The plot's rings: radius 1/k in the window (0, 0)–(255/k, 175) is 3 pixels
// across and one row up and down, whatever k.
TEST(CanvasCircles, PlotRingsKeepTheirSizeUnderZoom) {
  for (const float k : {1.0f, 2.0f, 3.0f, 0.5f, 7.0f, 10.0f, 0.4f, 100.0f}) {
    Canvas canvas;
    // The radius and the window shrink together, so the factor k cancels: (1 / k) * (639 * k /
    // 255) is 2.506, which gives 3 pixels. The Extended quotients are stored as Reals, and the
    // values of k that do not divide evenly check that this rounding does not change the ring.
    const Real right = store(Extended(255_r) / Real(k));
    canvas.set_window(0_r, 0_r, right, 175_r);
    const Real radius = store(Extended(1_r) / Real(k));
    const Real centre_x = store(Extended(right) / 2_r);
    canvas.draw_circle({centre_x, 86_r}, radius, 2);
    const PixelSet pixels = set_pixels(canvas);
    ASSERT_EQ(pixels.size(), std::size_t{12}) << "k " << k;
    // The centre lies near column 319.5 and may round to either side, so the distances are
    // measured from the pixel the canvas really used.
    const PixelPos c = canvas.last_point();
    // These become the furthest distances from the centre in each direction; together with the
    // count of 12 they fix the ring's size.
    int left = 0, right_reach = 0, up = 0, down = 0;
    for (const auto& [column, row] : pixels) {
      left = std::max(left, c.column - column);
      right_reach = std::max(right_reach, column - c.column);
      up = std::max(up, c.row - row);
      down = std::max(down, row - c.row);
    }
    EXPECT_EQ(left, 3) << "k " << k;
    EXPECT_EQ(right_reach, 3) << "k " << k;
    EXPECT_EQ(up, 1) << "k " << k;
    EXPECT_EQ(down, 1) << "k " << k;
  }
}

TEST(CanvasCircles, OnlyOnScreenPixelsAreSet) {
  Canvas canvas;
  // Centred on the corner pixel, so about a quarter of the ring can be seen. The diagonal is drawn
  // later and replaces ring pixels where they meet.
  canvas.draw_circle(at(0, 0), 3_r, 2);
  canvas.draw_line(at(-5, -5), at(5, 5), 4);
  EXPECT_EQ(picture(canvas, 0, 0, 12, 8), data_section("canvas_pictures.txt", "corner"));
  canvas.clear_canvas();
  canvas.draw_circle(at(-100, -100), 50_r, 2);
  EXPECT_TRUE(set_pixels(canvas).empty());
  // This ring passes far outside all four edges. Parts off the screen must be dropped, not wrapped
  // round or moved to the border.
  canvas.draw_circle(at(320, 100), 30000_r, 2);
  EXPECT_TRUE(set_pixels(canvas).empty()) << "a ring around the whole screen";
}

// --- Clearing and the text primitives --------------------------------------

TEST(CanvasClear, KeepsWindowPaletteAndForeground) {
  Canvas canvas;
  canvas.set_window(0_r, 0_r, 255_r, 175_r);
  canvas.set_palette_entry(0, 7);
  canvas.set_foreground_colour(1);
  // Something has to be drawn first, so that the empty canvas below proves the clearing. It also
  // moves the last point away from the centre.
  canvas.draw_line(at(0, 0), at(255, 175), -1);
  canvas.clear_canvas();
  EXPECT_TRUE(set_pixels(canvas).empty());
  EXPECT_EQ(canvas.last_point(), (PixelPos{320, 100}));
  EXPECT_TRUE(canvas.window().on);
  EXPECT_EQ(canvas.window().x2.value(), 255.0f);
  EXPECT_EQ(canvas.palette()[0], 7);
  EXPECT_EQ(canvas.foreground_colour(), 1);
}

TEST(CanvasText, CellsReplaceXorAndScroll) {
  Canvas canvas;
  canvas.draw_line(at(0, 3), at(30, 3), 4);  // through the first cells
  // One byte for each row from the top, with the highest bit at the left: 0x80 sets the first
  // pixel of row 0 and 0x01 the last pixel of row 1.
  const std::array<std::uint8_t, 8> shape = {0x80, 0x01, 0, 0, 0, 0, 0, 0xFF};
  canvas.draw_cell(8, 0, shape, 1);
  EXPECT_EQ(picture(canvas, 0, 0, 24, 8),
            "........1...............\n"
            "...............1........\n"
            "........................\n"
            "44444444........44444444\n"
            "........................\n"
            "........................\n"
            "........................\n"
            "........11111111........\n")
      << "the cell is replaced whole, the line's pixels in it too";

  // Exclusive-or twice leaves the pixels as they were.
  const std::vector<ColourNumber> before(canvas.pixels().begin(), canvas.pixels().end());
  // The third argument is the first row of the cell to change, so rows 4 to 7 are combined with
  // colour 1. Rows 4 to 6 held 0 and become 1; row 7 held 1 and becomes 0.
  canvas.xor_cell(8, 0, 4, 1);
  EXPECT_EQ(picture(canvas, 8, 4, 8, 4), "11111111\n11111111\n11111111\n........\n");
  EXPECT_EQ(canvas.pixel(8, 3), 0) << "the upper half is untouched";
  canvas.xor_cell(8, 0, 4, 1);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), canvas.pixels().begin()));

  // Scrolling: rows 8 … 191 move up 8, rows 184 … 191 clear, 192 … 199 stay.
  Canvas scrolled;
  // The colours run from 1 to 15 and never use 0, so a cleared row cannot be mistaken for a moved
  // one. Rows 8 apart differ in colour, so a row that failed to move is seen too.
  for (int row = 0; row < 200; ++row) {
    scrolled.draw_line(at(0, static_cast<float>(row)), at(639, static_cast<float>(row)),
                       static_cast<std::int16_t>(row % 15 + 1));
  }
  scrolled.scroll_text_viewport();
  for (int row = 0; row < 200; ++row) {
    // Row 0 takes the colour of row 8, which is 9, and row 183 that of row 191, which is 12. The
    // eight rows at the bottom keep their own colours.
    const int expected = row < 184 ? (row + 8) % 15 + 1 : row < 192 ? 0 : row % 15 + 1;
    ASSERT_EQ(scrolled.pixel(0, row), expected) << "row " << row;
    ASSERT_EQ(scrolled.pixel(639, row), expected) << "row " << row;
  }
}

// --- Presenter -------------------------------------------------------------

TEST(CanvasPresenter, ToldOfEachChange) {
  CountingPresenter presenter;
  Canvas canvas(&presenter);
  struct Step {
    const char* name;
    // A lambda without captures converts to this plain function pointer, so a step can act only on
    // the canvas it is given.
    void (*run)(Canvas&);
    int calls;  // presenter calls the step makes
  };
  // The steps share one canvas and their order matters: "line from last" starts at (-1, 10), where
  // the line off the screen ended. The window is changed after the drawing steps that depend on
  // pixel coordinates. Window and foreground count 0, as they affect later drawing and not what is
  // shown.
  const Step steps[] = {
      {"line", [](Canvas& c) { c.draw_line(at(0, 0), at(10, 10), 1); }, 1},
      {"line off the screen", [](Canvas& c) { c.draw_line(at(-9, 0), at(-1, 10), 1); }, 0},
      {"line from last", [](Canvas& c) { c.draw_line_from_last(at(20, 10), 1); }, 1},
      {"point", [](Canvas& c) { c.plot_point(at(3, 3)); }, 1},
      {"point off the screen", [](Canvas& c) { c.plot_point(at(3, -3)); }, 0},
      {"circle", [](Canvas& c) { c.draw_circle(at(50, 50), 3_r, 2); }, 1},
      {"palette", [](Canvas& c) { c.set_palette_entry(0, 7); }, 1},
      {"window", [](Canvas& c) { c.set_window(0_r, 0_r, 1_r, 1_r); }, 0},
      {"foreground", [](Canvas& c) { c.set_foreground_colour(1); }, 0},
      {"clear", [](Canvas& c) { c.clear_canvas(); }, 1},
      {"cell", [](Canvas& c) { c.draw_cell(0, 0, {}, 1); }, 1},
      {"scroll", [](Canvas& c) { c.scroll_text_viewport(); }, 1},
  };
  for (const Step& step : steps) {
    const int calls_before = presenter.calls;
    const std::uint64_t count_before = canvas.change_count();
    step.run(canvas);
    EXPECT_EQ(presenter.calls - calls_before, step.calls) << step.name;
    // The change count must grow by the same amount as the calls, so a back end that polls the
    // count sees what a presenter is told.
    EXPECT_EQ(canvas.change_count() - count_before, static_cast<std::uint64_t>(step.calls))
        << step.name;
  }
}

// --- Changed rows ------------------------------------------------------------

// The rows whose pixels differ between two pictures, as one band.
PixelRows differing_rows(std::span<const ColourNumber> before,
                         std::span<const ColourNumber> after) {
  // The band starts inside out, with the top below the bottom, so the first differing row sets
  // both ends.
  PixelRows band{kScreenHeightPx, 0};
  for (int row = 0; row < kScreenHeightPx; ++row) {
    if (!std::equal(before.begin() + row * kScreenWidthPx,
                    before.begin() + (row + 1) * kScreenWidthPx,
                    after.begin() + row * kScreenWidthPx)) {
      band.top = std::min(band.top, row);
      // The bottom is one past the last row. Later differing rows overwrite it, while the top
      // keeps the first one.
      band.bottom = row + 1;
    }
  }
  // With no difference the inside-out start value is replaced by the ordinary empty band.
  return band.empty() ? PixelRows{} : band;
}

TEST(CanvasChangedRows, EachOperationMarksTheRowsItTouches) {
  struct Step {
    const char* name;
    void (*run)(Canvas&);
    // The bottom row is not included: a single point in row 50 gives {50, 51}.
    PixelRows rows;  // the band the step leaves to present
  };
  // The steps run in order on one canvas, and "line from last" depends on the step before it: from
  // (-1, 10) to (20, 30) column 0 is met at row 10.95, so 11. A palette change marks all 200 rows
  // although no pixel number changes, because the colours shown do.
  const Step steps[] = {
      {"point", [](Canvas& c) { c.plot_point(at(3, 50)); }, {50, 51}},
      {"point off the screen", [](Canvas& c) { c.plot_point(at(3, -3)); }, {}},
      {"level line", [](Canvas& c) { c.draw_line(at(0, 7), at(639, 7), 2); }, {7, 8}},
      {"line down", [](Canvas& c) { c.draw_line(at(10, 40), at(100, 10), 1); }, {10, 41}},
      {"line clipped at the bottom",
       [](Canvas& c) { c.draw_line(at(5, 190), at(5, 400), 1); },
       {190, 200}},
      {"line off the screen", [](Canvas& c) { c.draw_line(at(-9, 0), at(-1, 10), 1); }, {}},
      // From the last point, (-1, 10): clipped to the screen it starts at row 11.
      {"line from last", [](Canvas& c) { c.draw_line_from_last(at(20, 30), 1); }, {11, 31}},
      // 107/256 of the radius up and down: 20 rows become 8.
      {"circle", [](Canvas& c) { c.draw_circle(at(300, 100), 20_r, 4); }, {92, 109}},
      {"circle cut by the top", [](Canvas& c) { c.draw_circle(at(300, 2), 20_r, 4); }, {0, 11}},
      {"circle off the screen", [](Canvas& c) { c.draw_circle(at(-90, -90), 5_r, 4); }, {}},
      {"cell", [](Canvas& c) { c.draw_cell(16, 24, {0xFF}, 1); }, {24, 32}},
      {"lower half of a cell", [](Canvas& c) { c.xor_cell(16, 24, 4, 1); }, {28, 32}},
      {"scroll", [](Canvas& c) { c.scroll_text_viewport(); }, {0, 192}},
      {"palette", [](Canvas& c) { c.set_palette_entry(0, 7); }, {0, 200}},
      {"clear", [](Canvas& c) { c.clear_canvas(); }, {0, 200}},
  };
  Canvas canvas;
  canvas.select_graphics_mode();
  for (const Step& step : steps) {
    // Taken just before the step, so rows marked by earlier steps stay out of its band.
    const std::uint64_t count = canvas.change_count();
    step.run(canvas);
    EXPECT_EQ(canvas.rows_changed_since(count), step.rows) << step.name;
    // Asking from the newest count must give nothing, or a back end that is up to date would go on
    // presenting.
    EXPECT_EQ(canvas.rows_changed_since(canvas.change_count()), PixelRows{}) << step.name;
  }
}

TEST(CanvasChangedRows, TheBandSpansTheChangesSinceACount) {
  Canvas canvas;
  canvas.select_graphics_mode();
  const std::uint64_t start = canvas.change_count();
  canvas.plot_point(at(0, 10));
  const std::uint64_t after_first = canvas.change_count();
  canvas.plot_point(at(0, 100));
  // The result is one band and not a list of rows, so rows 11 to 99 are included although nothing
  // was drawn in them.
  EXPECT_EQ(canvas.rows_changed_since(start), (PixelRows{10, 101}));
  EXPECT_EQ(canvas.rows_changed_since(after_first), (PixelRows{100, 101}));
  // A row changed again later counts from its last change only.
  canvas.plot_point(at(1, 10));
  // Row 100 and the second change of row 10 both came after this count, so the band reaches up to
  // row 10 again.
  EXPECT_EQ(canvas.rows_changed_since(after_first), (PixelRows{10, 101}));
  // Selecting the graphics screen marked all rows after count 0, and the two later points do not
  // narrow that.
  EXPECT_EQ(canvas.rows_changed_since(0), (PixelRows{0, 200})) << "selecting the screen";
}

// Whatever is drawn, every row whose pixels changed lies in the band, so a
// back end that presents the band alone never leaves a stale row.
TEST(CanvasChangedRows, RandomDrawingsNeverChangeARowOutsideTheBand) {
  const std::uint32_t seed = 20261226;
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> column(-100, 740);
  std::uniform_int_distribution<int> row(-100, 300);
  std::uniform_int_distribution<int> colour(0, 15);
  std::uniform_int_distribution<int> kind(0, 5);
  Canvas canvas;
  canvas.select_graphics_mode();
  for (int i = 0; i < 2000; ++i) {
    // The comparison needs the old picture, and the canvas changes its pixels in place, so they
    // are copied before each drawing.
    const std::vector<ColourNumber> before(canvas.pixels().begin(), canvas.pixels().end());
    const std::uint64_t count = canvas.change_count();
    const auto c = static_cast<std::int16_t>(colour(random));
    const LogicalPoint a = at(static_cast<float>(column(random)), static_cast<float>(row(random)));
    const LogicalPoint b = at(static_cast<float>(column(random)), static_cast<float>(row(random)));
    switch (kind(random)) {
      case 0:
        canvas.draw_line(a, b, c);
        break;
      case 1:
        canvas.draw_line_from_last(b, c);
        break;
      case 2:
        canvas.plot_point(a, c);
        break;
      case 3:
        // The remainder keeps the sign of the column, so it lies between -59 and 59, and adding 60
        // gives a radius from 1 to 119.
        canvas.draw_circle(a, Real(static_cast<float>(column(random) % 60 + 60)), c);
        break;
      case 4:
        // Adding 100 makes the values non-negative before the remainders. The cell then starts at
        // a multiple of 8, at most column 632 and row 192, so its 8 x 8 pixels fit on the screen.
        canvas.draw_cell((column(random) + 100) / 8 % 80 * 8, (row(random) + 100) / 8 % 25 * 8,
                         {0x3C, 0x42}, static_cast<ColourNumber>(colour(random)));
        break;
      default:
        // Changes rows 3 to 7 of a cell. Exclusive-or with 1 alters every pixel it touches, so
        // this drawing cannot leave the picture as it was.
        canvas.xor_cell(8, (row(random) + 100) / 8 % 25 * 8, 3, 1);
        break;
    }
    const PixelRows changed = differing_rows(before, canvas.pixels());
    const PixelRows band = canvas.rows_changed_since(count);
    // Drawing a colour over itself or off the screen changes no pixel. The band may still name
    // rows then, which is allowed.
    if (changed.empty()) continue;
    // The band may be larger than the changed rows but not smaller, so the two are tested for
    // containment and not for equality.
    ASSERT_LE(band.top, changed.top) << "seed " << seed << ", step " << i;
    ASSERT_GE(band.bottom, changed.bottom) << "seed " << seed << ", step " << i;
  }
}

}  // namespace
}  // namespace talvorin
