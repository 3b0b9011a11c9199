// make_icon SCREENSHOT.png ICON.png: the program's icon from a screenshot of
// its own screen (taken with {PrtSc}, see tools/icon.keys).
//
// The icon is a square of the screen as the display shows it, below the two
// text rows at the top: the 640 × 200 screen is seen at 4:3, a pixel 2.4
// times as tall as wide, so 432 columns and 180 rows from the left edge and
// row 16 make a square. That square is reduced to 128 × 128 pixels by area averaging
// (each icon pixel the mean colour of the part of the screen it covers,
// weighted by the covered area), so that the plot's one-pixel lines stay
// visible as softer lines instead of vanishing as they would with point
// sampling. The arithmetic is integral, so the icon is the same on every
// machine.
#include <png.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/screenshots/screenshot.h"

namespace {

constexpr int kScreenWidthPx = 640;
constexpr int kSquareTopPx = 16;      // the first row under the two text rows
constexpr int kSquareWidthPx = 432;   // screen columns of the square (180 × 2.4)
constexpr int kSquareHeightPx = 180;  // screen rows of the square
constexpr int kIconSizePx = 128;

// The part of source cell `index` (of `source_cells` cells in all) that
// icon pixel `target` (of kIconSizePx) covers, in units of 1/kIconSizePx of
// a source cell: icon pixel t covers [t·source_cells, (t+1)·source_cells)
// and source cell s covers [s·kIconSizePx, (s+1)·kIconSizePx).
int overlap(int target, int index, int source_cells) {
  const int begin = std::max(target * source_cells, index * kIconSizePx);
  const int end = std::min((target + 1) * source_cells, (index + 1) * kIconSizePx);
  return std::max(0, end - begin);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_icon SCREENSHOT.png ICON.png\n");
    return 2;
  }
  talvorin::ScreenPicture picture;
  try {
    picture = talvorin::read_png(argv[1]);
  } catch (const talvorin::ScreenshotError& error) {
    std::fprintf(stderr, "make_icon: %s\n", error.what());
    return 1;
  }

  std::vector<png_byte> rgb(static_cast<std::size_t>(kIconSizePx) * kIconSizePx * 3);
  for (int y = 0; y < kIconSizePx; ++y) {
    const int first_row = y * kSquareHeightPx / kIconSizePx;
    const int last_row =
        std::min(kSquareHeightPx - 1, ((y + 1) * kSquareHeightPx - 1) / kIconSizePx);
    for (int x = 0; x < kIconSizePx; ++x) {
      const int first_column = x * kSquareWidthPx / kIconSizePx;
      const int last_column =
          std::min(kSquareWidthPx - 1, ((x + 1) * kSquareWidthPx - 1) / kIconSizePx);
      std::array<std::int64_t, 3> sum = {};
      std::int64_t weight_sum = 0;
      for (int row = first_row; row <= last_row; ++row) {
        const int row_weight = overlap(y, row, kSquareHeightPx);
        for (int column = first_column; column <= last_column; ++column) {
          const std::int64_t weight =
              static_cast<std::int64_t>(row_weight) * overlap(x, column, kSquareWidthPx);
          const auto colour = picture.palette[picture.colour_numbers[static_cast<std::size_t>(
              (kSquareTopPx + row) * kScreenWidthPx + column)]];
          sum[0] += weight * colour.red;
          sum[1] += weight * colour.green;
          sum[2] += weight * colour.blue;
          weight_sum += weight;
        }
      }
      png_byte* pixel = &rgb[(static_cast<std::size_t>(y) * kIconSizePx + x) * 3];
      for (std::size_t channel = 0; channel < 3; ++channel) {
        // Rounded to nearest, halves up.
        pixel[channel] = static_cast<png_byte>((2 * sum[channel] + weight_sum) / (2 * weight_sum));
      }
    }
  }

  png_image image = {};
  image.version = PNG_IMAGE_VERSION;
  image.width = kIconSizePx;
  image.height = kIconSizePx;
  image.format = PNG_FORMAT_RGB;
  if (!png_image_write_to_file(&image, argv[2], 0, rgb.data(), kIconSizePx * 3, nullptr)) {
    std::fprintf(stderr, "make_icon: %s\n", image.message);
    return 1;
  }
  return 0;
}
