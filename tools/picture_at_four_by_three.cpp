// picture_at_four_by_three IN.png OUT.png: a screenshot of the 640 × 200
// screen as the display shows it, at a 4:3 picture of 640 × 480 pixels
// (each screen row 2.4 pixel rows tall, rows repeated, never blended, as
// --screenshot-aspect=4:3 writes it, here in RGB).
// Makes the pictures of the README from screenshots taken with {PrtSc}.
#include <png.h>

#include <cstdio>
#include <vector>

#include "platform/screenshots/screenshot.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: picture_at_four_by_three IN.png OUT.png\n");
    return 2;
  }
  const talvorin::ScreenPicture picture = talvorin::read_png(argv[1]);
  constexpr int kWidth = 640;
  constexpr int kHeight = talvorin::kFourByThreeHeightPx;
  std::vector<png_byte> rgb(static_cast<std::size_t>(kWidth) * kHeight * 3);
  for (int y = 0; y < kHeight; ++y) {
    const int row = talvorin::four_by_three_screen_row(y);
    for (int x = 0; x < kWidth; ++x) {
      const auto colour =
          picture.palette[picture.colour_numbers[static_cast<std::size_t>(row * 640 + x)]];
      png_byte* pixel = &rgb[(static_cast<std::size_t>(y) * kWidth + x) * 3];
      pixel[0] = colour.red;
      pixel[1] = colour.green;
      pixel[2] = colour.blue;
    }
  }
  png_image image = {};
  image.version = PNG_IMAGE_VERSION;
  image.width = kWidth;
  image.height = kHeight;
  image.format = PNG_FORMAT_RGB;
  if (!png_image_write_to_file(&image, argv[2], 0, rgb.data(), kWidth * 3, nullptr)) {
    std::fprintf(stderr, "picture_at_four_by_three: %s\n", image.message);
    return 1;
  }
  return 0;
}
