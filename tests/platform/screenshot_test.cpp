// Screenshots: the PNG's chunks as written, the picture read back, the file
// names, and the failures of real files.
#include "platform/screenshots/screenshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "dialogue/text_screen.h"

namespace talvorin {
namespace {

namespace fs = std::filesystem;

// A fresh empty folder for one test.
fs::path empty_folder(const std::string& name) {
  // Each test passes its own name, so no two share a folder. What an earlier run left is removed
  // first, because the tests on file names count on which numbers are already taken.
  const fs::path folder = fs::path(::testing::TempDir()) / ("talvorin_screenshot_" + name);
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

// A file that can't be opened gives an empty vector, not an error, so callers check the size or
// the chunks they find.
std::vector<std::uint8_t> file_bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Needs four bytes from at on; nothing here checks that. Each byte is widened before its shift,
// since a byte of 128 or more shifted by 24 would not fit a signed int. Example: 00 00 02 80 gives
// 2 << 8 | 128 = 640.
std::uint32_t big_endian(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
         std::uint32_t{bytes[at + 2]} << 8 | std::uint32_t{bytes[at + 3]};
}

// The chunks of a PNG file by type (the last of each type), read without
// libpng.
std::map<std::string, std::vector<std::uint8_t>> chunks(const std::vector<std::uint8_t>& png) {
  std::map<std::string, std::vector<std::uint8_t>> found;
  // The first chunk follows the 8-byte signature.
  std::size_t at = 8;
  // A chunk takes 12 bytes besides its data: length, type and checksum, 4 each. With <= the
  // closing IEND, which has no data and ends the file, is still read.
  while (at + 12 <= png.size()) {
    const std::uint32_t length = big_endian(png, at);
    const std::string type(png.begin() + static_cast<std::ptrdiff_t>(at + 4),
                           png.begin() + static_cast<std::ptrdiff_t>(at + 8));
    // assign replaces what an earlier chunk of the same type left, so of several IDAT chunks only
    // the last stays. The checksum after the data is skipped, not compared.
    found[type].assign(png.begin() + static_cast<std::ptrdiff_t>(at + 8),
                       png.begin() + static_cast<std::ptrdiff_t>(at + 8 + length));
    // The 13-byte IHDR at 8 puts the next chunk at 8 + 12 + 13 = 33.
    at += 12 + length;
  }
  return found;
}

// The dialogue's screen with text, a plot in every colour and a scroll.
TextScreen sample_screen() {
  TextScreen screen;
  screen.select_graphics_screen();
  screen.set_colours(1, 7);
  Canvas& canvas = screen.canvas();
  canvas.set_window(0_r, 0_r, 255_r, 175_r);
  canvas.draw_line({0_r, 86_r}, {255_r, 86_r}, -1);
  canvas.draw_line({0_r, 0_r}, {0_r, 175_r}, -1);
  // One slanted line for each of the 16 colours, so that the round trip below meets every colour
  // number. x runs from 8 to 248 and the far end from 14 to 254, all inside the window's 0 to 255.
  for (int colour = 0; colour < 16; ++colour) {
    const Real x = Real(static_cast<float>(16 * colour + 8));
    canvas.draw_line({x, 10_r}, {store(Extended(x) + 6_r), 160_r},
                     static_cast<std::int16_t>(colour));
    canvas.draw_circle({x, 100_r}, 1_r, 2);
  }
  for (const char c : std::string("Pmax= .5341 en r= 2.75"))
    screen.write_byte(static_cast<std::uint8_t>(c));
  screen.line_end();
  for (const char c : std::string("Ampliar origen un factor escala... [no]? ")) {
    screen.write_byte(static_cast<std::uint8_t>(c));
  }
  return screen;
}

TEST(Screenshot, ChunksOfTheWrittenFile) {
  const fs::path folder = empty_folder("chunks");
  const TextScreen screen = sample_screen();
  const fs::path file = folder / "picture.png";
  write_png(screen.picture_without_cursor_mark(), file);

  const std::vector<std::uint8_t> png = file_bytes(file);
  ASSERT_GT(png.size(), 8U);
  // The fixed PNG signature. Its line ends and its byte above 127 show up a file written in text
  // mode or cut to 7 bits.
  EXPECT_EQ(std::vector<std::uint8_t>(png.begin(), png.begin() + 8),
            (std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}));
  const auto found = chunks(png);
  ASSERT_TRUE(found.contains("IHDR"));
  // IHDR is width and height in 4 bytes each, then one byte each for bit depth, colour type,
  // compression, filter and interlacing; hence the offsets 0, 4, 8, 9 and 12.
  const std::vector<std::uint8_t>& header = found.at("IHDR");
  ASSERT_EQ(header.size(), 13U);
  EXPECT_EQ(big_endian(header, 0), 640U);
  EXPECT_EQ(big_endian(header, 4), 200U);
  EXPECT_EQ(header[8], 4) << "4 bits a pixel";
  EXPECT_EQ(header[9], 3) << "palette colour type";
  EXPECT_EQ(header[12], 0) << "not interlaced";

  ASSERT_TRUE(found.contains("PLTE"));
  const std::vector<std::uint8_t>& palette = found.at("PLTE");
  ASSERT_EQ(palette.size(), 48U) << "16 entries";
  // Entry 0 is not the standard black: it takes the background set by set_colours(1, 7), colour 7.
  // That is why the loop over the standard colours leaves it out.
  EXPECT_EQ(std::vector<std::uint8_t>(palette.begin(), palette.begin() + 6),
            (std::vector<std::uint8_t>{170, 170, 170, 0, 0, 170}))
      << "entry 0 the light grey background, entry 1 blue";
  // Three bytes an entry: entry 2 is at bytes 6 to 8, entry 15 at 45 to 47.
  for (std::size_t entry = 2; entry < 16; ++entry) {
    EXPECT_EQ(palette[entry * 3], kStandardColours[entry].red) << entry;
    EXPECT_EQ(palette[entry * 3 + 1], kStandardColours[entry].green) << entry;
    EXPECT_EQ(palette[entry * 3 + 2], kStandardColours[entry].blue) << entry;
  }

  ASSERT_TRUE(found.contains("pHYs"));
  // Two 4-byte densities and a unit byte. At 2.4 the 200 rows stand as tall as 480 square pixels,
  // which makes 640 across a 4:3 picture.
  const std::vector<std::uint8_t>& density = found.at("pHYs");
  ASSERT_EQ(density.size(), 9U);
  // 12 pixels a unit across, 5 down: a pixel 2.4 times as tall as wide.
  EXPECT_EQ(big_endian(density, 0), 12U);
  EXPECT_EQ(big_endian(density, 4), 5U);
  EXPECT_EQ(density[8], 0) << "no unit: only the aspect";
  // IEND comes last, so finding it shows that the lengths led the walk through the whole file.
  EXPECT_TRUE(found.contains("IEND"));
}

TEST(Screenshot, ReadsBackTheSameColourNumbersAndPalette) {
  const fs::path folder = empty_folder("round_trip");
  const TextScreen screen = sample_screen();
  const ScreenPicture written = screen.picture_without_cursor_mark();
  const fs::path file = folder / "picture.png";
  write_png(written, file);
  const ScreenPicture read = read_png(file);
  EXPECT_EQ(read.palette, written.palette);
  // Stops here on a wrong size, before the contents are compared.
  ASSERT_EQ(read.colour_numbers.size(), written.colour_numbers.size());
  EXPECT_TRUE(read.colour_numbers == written.colour_numbers);
  // Checks the sample rather than the writer: a colour number missing from the picture would leave
  // its round trip untested.
  std::vector<bool> seen(16, false);
  for (const ColourNumber colour : read.colour_numbers) seen[colour] = true;
  EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 16) << "every colour number is in it";
}

TEST(Screenshot, FourByThreeRepeatsEachScreenRowAsTheWindowDoes) {
  const fs::path folder = empty_folder("four_by_three");
  const ScreenPicture native = sample_screen().picture_without_cursor_mark();
  // The folder is empty, so the first number is taken.
  const fs::path file = save_screenshot(native, folder, ScreenshotAspect::FourByThree);
  EXPECT_EQ(file.filename(), "talvorin-001.png");

  const auto found = chunks(file_bytes(file));
  ASSERT_TRUE(found.contains("IHDR"));
  EXPECT_EQ(big_endian(found.at("IHDR"), 0), 640U);
  EXPECT_EQ(big_endian(found.at("IHDR"), 4), 480U);
  EXPECT_EQ(found.at("IHDR")[8], 4) << "4 bits a pixel, as the native picture";
  ASSERT_TRUE(found.contains("pHYs"));
  EXPECT_EQ(big_endian(found.at("pHYs"), 0), 1U) << "square pixels";
  EXPECT_EQ(big_endian(found.at("pHYs"), 4), 1U) << "square pixels";

  // read_png refuses this height, as the end of the test shows, so the 4:3 file goes through
  // read_palette_png.
  const PalettePicture wide = read_palette_png(file);
  ASSERT_EQ(wide.width_px, 640);
  ASSERT_EQ(wide.height_px, 480);
  EXPECT_EQ(wide.palette, native.palette);
  // Row by row: picture row y shows screen row floor(y × 200 / 480), so
  // the screen rows take 3, 2, 3, 2, 2 picture rows in turn (12 for every
  // 5), each screen row shown whole and in order.
  std::vector<int> repeats(kScreenHeightPx, 0);
  for (int y = 0; y < wide.height_px; ++y) {
    // 200 / 480 is 5 / 12, and the integer division rounds down: y = 0, 1, 2 give row 0, y = 3, 4
    // give row 1, y = 5, 6, 7 give row 2, and the last, y = 479, gives 2395 / 12 = 199.
    const int row = y * 5 / 12;
    ++repeats[static_cast<std::size_t>(row)];
    const auto shown = wide.indices.begin() + static_cast<std::ptrdiff_t>(y) * 640;
    const auto screen_row = native.colour_numbers.begin() + static_cast<std::ptrdiff_t>(row) * 640;
    ASSERT_TRUE(std::equal(shown, shown + 640, screen_row)) << "picture row " << y;
  }
  // Counting the repeats shows that no screen row is dropped: 40 groups of five rows at 12 picture
  // rows each make up the 480.
  for (int row = 0; row < kScreenHeightPx; ++row) {
    EXPECT_EQ(repeats[static_cast<std::size_t>(row)], (row % 5 == 0 || row % 5 == 2) ? 3 : 2)
        << "screen row " << row;
  }

  // The native picture of the same screen stays 640 × 200.
  const fs::path plain = save_screenshot(native, folder);
  // Both shapes share one run of numbers: the 4:3 file holds 001.
  EXPECT_EQ(plain.filename(), "talvorin-002.png");
  EXPECT_TRUE(read_png(plain).colour_numbers == native.colour_numbers);
  EXPECT_THROW(read_png(file), ScreenshotError) << "read_png takes only the screen's own size";
}

TEST(Screenshot, LeavesOutTheCursorMark) {
  const fs::path folder = empty_folder("cursor_mark");
  TextScreen screen = sample_screen();
  // A copy taken before the mark is shown, to compare the saved picture with.
  const std::vector<ColourNumber> unmarked(screen.canvas().pixels().begin(),
                                           screen.canvas().pixels().end());
  screen.show_cursor_mark(false);
  const fs::path file = save_screenshot(screen.picture_without_cursor_mark(), folder);
  EXPECT_TRUE(read_png(file).colour_numbers == unmarked);
  EXPECT_TRUE(screen.cursor_mark().has_value()) << "the screen keeps showing it";
}

TEST(Screenshot, TakesTheFirstUnusedNumber) {
  const fs::path folder = empty_folder("names");
  const ScreenPicture picture = sample_screen().picture_without_cursor_mark();
  // Files already there are neither overwritten nor renumbered.
  std::ofstream(folder / "talvorin-002.png") << "someone else's";
  std::ofstream(folder / "talvorin-004.png") << "someone else's";
  // The gaps are filled from the lowest up: 1, then 3 between the two files, then 5 after them.
  const char* expected[] = {"talvorin-001.png", "talvorin-003.png", "talvorin-005.png"};
  for (const char* name : expected) EXPECT_EQ(save_screenshot(picture, folder), folder / name);
  // Still the 14 characters of the text written above, so the file was left alone.
  EXPECT_EQ(file_bytes(folder / "talvorin-002.png").size(), 14U);
  EXPECT_EQ(file_bytes(folder / "talvorin-004.png").size(), 14U);
  int files = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    EXPECT_EQ(entry.path().extension(), ".png") << "no partial file left: " << entry.path();
    ++files;
  }
  // Two files from before and three saved.
  EXPECT_EQ(files, 5);
}

TEST(Screenshot, NumbersGoOnPast999) {
  const fs::path folder = empty_folder("many");
  // Takes every three-digit number, so the next has to be 1000.
  for (int number = 1; number <= 999; ++number) {
    char name[32];
    // %03d pads to at least three digits and cuts nothing off.
    std::snprintf(name, sizeof name, "talvorin-%03d.png", number);
    std::ofstream(folder / name) << "x";
  }
  EXPECT_EQ(save_screenshot(sample_screen().picture_without_cursor_mark(), folder),
            folder / "talvorin-1000.png");
}

TEST(Screenshot, Failures) {
  const ScreenPicture picture = sample_screen().picture_without_cursor_mark();
  const fs::path folder = empty_folder("failures");
  EXPECT_THROW(save_screenshot(picture, folder / "no such folder"), ScreenshotError);
  // The failed save has not created the missing folder either.
  EXPECT_TRUE(fs::is_empty(folder));
  // On Linux /dev/full opens normally and fails each write for lack of space, so the error comes
  // while writing, not on opening. Systems without it skip this part.
  if (fs::exists("/dev/full")) {
    EXPECT_THROW(write_png(picture, "/dev/full"), ScreenshotError) << "a full disk";
    EXPECT_THROW(write_png(picture, "/dev/full", ScreenshotAspect::FourByThree), ScreenshotError)
        << "a full disk, at 4:3";
  }
  std::ofstream(folder / "not.png") << "not a picture at all";
  EXPECT_THROW(read_png(folder / "not.png"), ScreenshotError);
  EXPECT_THROW(read_png(folder / "missing.png"), ScreenshotError);
  ScreenPicture wrong_size = picture;
  // 100 colour numbers instead of the 640 × 200 = 128000 of a full screen.
  wrong_size.colour_numbers.resize(100);
  EXPECT_THROW(write_png(wrong_size, folder / "small.png"), ScreenshotError);
}

}  // namespace
}  // namespace talvorin
