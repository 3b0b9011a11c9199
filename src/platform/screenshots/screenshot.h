// Screenshots: the screen as a PNG file.
//
// The PrtSc key is taken by the platform, which saves the screen as it
// stands, without the line editor's cursor mark
// (ScreenView::picture_without_cursor_mark), as talvorin-NNN.png in the
// screenshot folder. The file is 640 × 200 with a palette of the 16 colours
// currently displayed (entry 0 the background colour), 4 bits a pixel, each
// pixel's index its colour number, and a pHYs chunk of 12 : 5 pixels a
// unit, which makes a pixel 2.4 times as tall as it is wide.
//
// At the 4:3 aspect (--screenshot-aspect=4:3) the picture is 640 × 480 as
// the window shows it: the same indices and palette, each screen row
// repeated as the window's crisp scaling repeats it (twice or three times,
// 2.4 times on average), never blended, with square pixels in pHYs.
#pragma once

#include <array>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "platform/options.h"
#include "platform/screen_view.h"

namespace talvorin {

// A screenshot could not be written or read; the message says why. This is
// not a run-time error of the program: the platform reports it and goes on.
class ScreenshotError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The height of the 4:3 picture of the screen's 640 columns.
inline constexpr int kFourByThreeHeightPx = kScreenWidthPx * 3 / 4;

// The screen row that row `picture_row` (0 … 479) of the 4:3 picture shows:
// the nearest-neighbour mapping, row r shown on the picture rows whose top
// edge falls inside it.
constexpr int four_by_three_screen_row(int picture_row) {
  return picture_row * kScreenHeightPx / kFourByThreeHeightPx;
}

// Writes `picture` to `file` at `aspect`, replacing it.
void write_png(const ScreenPicture& picture, const std::filesystem::path& file,
               ScreenshotAspect aspect = ScreenshotAspect::Native);

// Saves `picture` as talvorin-NNN.png in `folder`, NNN the first unused
// number from 001 (more digits after 999), and returns the file's path. A
// file of that name is never overwritten, even if it appears meanwhile.
std::filesystem::path save_screenshot(const ScreenPicture& picture,
                                      const std::filesystem::path& folder,
                                      ScreenshotAspect aspect = ScreenshotAspect::Native);

// Saves the screen as it stands, without the line editor's cursor mark, as
// save_screenshot of its picture does.
std::filesystem::path save_screenshot(const ScreenView& screen, const std::filesystem::path& folder,
                                      ScreenshotAspect aspect = ScreenshotAspect::Native);

// A palette picture of any size as read back: each pixel's index, row by
// row, and the first 16 palette entries.
struct PalettePicture {
  int width_px = 0;
  int height_px = 0;
  std::vector<ColourNumber> indices;
  std::array<Rgb, kPaletteSize> palette{};
};

// Reads a palette PNG (not interlaced, at most 4096 pixels each way, at
// least 16 palette entries).
PalettePicture read_palette_png(const std::filesystem::path& file);

// Reads a screenshot back: a 640 × 200 palette PNG, its pixel indices as
// colour numbers and the first 16 palette entries.
ScreenPicture read_png(const std::filesystem::path& file);

}  // namespace talvorin
